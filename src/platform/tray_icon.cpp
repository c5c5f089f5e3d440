#include "platform/tray_icon.h"

#include "platform/shell.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QIcon>
#include <QMenu>
#include <QPointer>

#include <cstring>
#include <optional>

namespace brim {

namespace {
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
// Where Qt puts its StatusNotifierItem on the session bus when it uses that protocol.
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
}  // namespace

struct TrayIcons::Impl {
  // The owner's record, kept while the icon exists; the icon picture is copied.
  std::optional<NOTIFYICONDATA> data;
  QIcon picture;
  QPointer<QMenu> hostMenu;
  std::unique_ptr<QSystemTrayIcon> icon;
  TrayBackend backend = TrayBackend::None;
  std::unique_ptr<QDBusServiceWatcher> watcher;

  void create();
  void destroy() {
    if (icon) icon->hide();
    icon.reset();
    backend = TrayBackend::None;
  }
  void deliver(QSystemTrayIcon::ActivationReason reason) {
    const intptr_t message = MouseMessage(reason, backend);
    if (message && data && data->hWnd)
      data->hWnd->trayMessage(data->uCallbackMessage, data->uID, message);
  }
};

void TrayIcons::Impl::create() {
  destroy();
  icon = std::make_unique<QSystemTrayIcon>(picture);
  if (data->uFlags & NIF_TIP)
    icon->setToolTip(QString::fromLocal8Bit(data->szTip, strnlen(data->szTip, sizeof data->szTip)));
  QObject::connect(icon.get(), &QSystemTrayIcon::activated, icon.get(),
                   [this](QSystemTrayIcon::ActivationReason reason) { deliver(reason); });
  icon->show();
  // Qt registers its item object on the shared session connection when it speaks
  // StatusNotifierItem; otherwise the icon is an XEmbed window (or nothing shows it yet).
  QDBusConnection bus = QDBusConnection::sessionBus();
  const bool sni = bus.isConnected() && bus.objectRegisteredAt(kItemPath) != nullptr;
  backend = sni ? TrayBackend::StatusNotifier : TrayBackend::XEmbed;
  // The panel draws this menu itself; on XEmbed the owner pops it, so Qt must not as well.
  if (sni && hostMenu) icon->setContextMenu(hostMenu);
}

TrayIcons::TrayIcons() : impl_(std::make_unique<Impl>()) {}

TrayIcons::~TrayIcons() { impl_->destroy(); }

bool TrayIcons::notify(uint32_t message, const NOTIFYICONDATA& data) {
  Impl& d = *impl_;
  switch (message) {
    case NIM_ADD: {
      if (d.icon) return false;  // one icon per owner, as the shell allows
      d.data = data;
      d.picture = (data.uFlags & NIF_ICON) && data.hIcon ? *data.hIcon : QIcon();
      d.hostMenu = data.hostMenu;
      d.create();
      // Qt follows XEmbed panels that come and go, but keeps the protocol it chose when the
      // icon was made: a StatusNotifier panel that starts later (the usual order when the
      // program starts with the session) gets a new icon.
      QDBusConnection bus = QDBusConnection::sessionBus();
      if (bus.isConnected() && !d.watcher) {
        d.watcher = std::make_unique<QDBusServiceWatcher>(
            kWatcherService, bus, QDBusServiceWatcher::WatchForRegistration);
        QObject::connect(d.watcher.get(), &QDBusServiceWatcher::serviceRegistered,
                         d.watcher.get(), [&d] {
                           if (d.icon && d.backend != TrayBackend::StatusNotifier) d.create();
                         });
      }
      return true;
    }
    case NIM_DELETE: {
      if (!d.icon || !d.data || d.data->uID != data.uID || d.data->hWnd != data.hWnd) return false;
      d.watcher.reset();
      d.destroy();
      d.data.reset();
      return true;
    }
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

QSystemTrayIcon* TrayIcons::icon() const { return impl_->icon.get(); }

}  // namespace brim
