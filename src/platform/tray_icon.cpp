#include "platform/tray_icon.h"

#include "shell/shell.h"
#include "platform/tray_sni.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusServiceWatcher>
#include <QIcon>
#include <QMenu>
#include <QPointer>

#include <cstring>
#include <optional>

namespace brim {

namespace {
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");

// A StatusNotifier panel is running: its watcher is on the bus and has a host.
bool statusNotifierPanel() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface() ||
      !bus.interface()->isServiceRegistered(kWatcherService).value())
    return false;
  QDBusInterface watcher(kWatcherService, kWatcherPath, kWatcherService, bus);
  return watcher.isValid() && watcher.property("IsStatusNotifierHostRegistered").toBool();
}
}  // namespace

// The icon follows the panel: our own StatusNotifierItem while a StatusNotifier panel runs,
// else QSystemTrayIcon, which Qt then shows in XEmbed trays as they come and go. Qt is only
// asked for an icon while no StatusNotifier panel runs, so its icons are always XEmbed ones.
class TrayIcons::Impl : public QObject {
  Q_OBJECT

 public:
  std::optional<NOTIFYICONDATA> data;  // the owner's record while the icon exists
  QIcon picture;
  QString tip;
  QPointer<QMenu> hostMenu;
  std::unique_ptr<QSystemTrayIcon> qtIcon;
  std::unique_ptr<StatusNotifierItem> item;
  TrayBackend backend = TrayBackend::None;
  std::unique_ptr<QDBusServiceWatcher> watcher;

  void show() {
    const bool sni = statusNotifierPanel();
    if (sni && backend == TrayBackend::StatusNotifier) {
      item->reregister();  // a restarted watcher forgets its items
      return;
    }
    if (!sni && backend == TrayBackend::XEmbed) return;
    hide();
    if (sni) {
      item = std::make_unique<StatusNotifierItem>(picture, tip, hostMenu);
      connect(item.get(), &StatusNotifierItem::activated, this,
              [this](int reason) { deliver(static_cast<QSystemTrayIcon::ActivationReason>(reason)); });
      if (item->publish()) {
        backend = TrayBackend::StatusNotifier;
        return;
      }
      item.reset();
    }
    qtIcon = std::make_unique<QSystemTrayIcon>(picture);
    qtIcon->setToolTip(tip);
    connect(qtIcon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { deliver(reason); });
    qtIcon->show();
    backend = TrayBackend::XEmbed;
  }

  void hide() {
    if (qtIcon) qtIcon->hide();
    qtIcon.reset();
    item.reset();
    backend = TrayBackend::None;
  }

  void watchPanels() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || watcher) return;
    watcher = std::make_unique<QDBusServiceWatcher>(
        kWatcherService, bus,
        QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration);
    connect(watcher.get(), &QDBusServiceWatcher::serviceRegistered, this, &Impl::panelChanged);
    connect(watcher.get(), &QDBusServiceWatcher::serviceUnregistered, this, &Impl::panelChanged);
    // A watcher may come up before its panel registers as host.
    bus.connect(kWatcherService, kWatcherPath, kWatcherService,
                QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(panelChanged()));
  }

  void stopWatching() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (watcher && bus.isConnected())
      bus.disconnect(kWatcherService, kWatcherPath, kWatcherService,
                     QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(panelChanged()));
    watcher.reset();
  }

  void deliver(QSystemTrayIcon::ActivationReason reason) {
    const intptr_t message = MouseMessage(reason, backend);
    if (message && data && data->hWnd)
      data->hWnd->trayMessage(data->uCallbackMessage, data->uID, message);
  }

 public slots:
  void panelChanged() {
    if (data) show();
  }
};

TrayIcons::TrayIcons() : impl_(std::make_unique<Impl>()) {}

TrayIcons::~TrayIcons() {
  impl_->stopWatching();
  impl_->hide();
}

bool TrayIcons::notify(uint32_t message, const NOTIFYICONDATA& data) {
  Impl& d = *impl_;
  switch (message) {
    case NIM_ADD:
      if (d.data) return false;  // one icon per owner, as the shell allows
      d.data = data;
      d.picture = (data.uFlags & NIF_ICON) && data.hIcon ? *data.hIcon : QIcon();
      d.tip = data.uFlags & NIF_TIP
                  ? QString::fromLocal8Bit(data.szTip, strnlen(data.szTip, sizeof data.szTip))
                  : QString();
      d.hostMenu = data.hostMenu;
      d.show();
      d.watchPanels();
      return true;
    case NIM_DELETE:
      if (!d.data || d.data->uID != data.uID || d.data->hWnd != data.hWnd) return false;
      d.stopWatching();
      d.hide();
      d.data.reset();
      return true;
    default:
      return false;
  }
}

intptr_t TrayIcons::MouseMessage(QSystemTrayIcon::ActivationReason reason, TrayBackend backend) {
  switch (reason) {
    case QSystemTrayIcon::DoubleClick:
      return WM_LBUTTONDBLCLK;
    case QSystemTrayIcon::Context:
      // A StatusNotifier panel draws the menu itself.
      return backend == TrayBackend::StatusNotifier ? 0 : WM_RBUTTONDOWN;
    case QSystemTrayIcon::Trigger:
      return backend == TrayBackend::StatusNotifier ? WM_LBUTTONDBLCLK : 0;
    default:
      return 0;
  }
}

TrayBackend TrayIcons::backend() const { return impl_->backend; }

QSystemTrayIcon* TrayIcons::icon() const { return impl_->qtIcon.get(); }

QString TrayIcons::statusNotifierName() const {
  return impl_->item ? impl_->item->busName() : QString();
}

}  // namespace brim

#include "tray_icon.moc"
