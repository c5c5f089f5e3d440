// SPDX-License-Identifier: GPL-3.0-or-later
#include "tray/tray_icon.h"

#include "shell/shell.h"
#include "tray/tray_sni.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPointer>

#include <cstring>
#include <optional>

namespace brim {

namespace {
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
// A panel that takes longer than this to say whether it has a host counts as none for now.
constexpr int kPanelAnswerMs = 5000;

// The X platform's tray tracker: it signals when a tray manager takes or leaves the
// _NET_SYSTEM_TRAY selection. Only the xcb plugin has it, and only under this name, which is
// why the connection is made by name (as Qt's own XEmbed icon does).
QObject* TrayManagerTracker() {
  // The native interface is a QObject whose class is private to Qt; QObject is its only base.
  auto* native = reinterpret_cast<QObject*>(QGuiApplication::platformNativeInterface());
  if (!native) return nullptr;
  return native->metaObject()->indexOfSignal("systemTrayWindowChanged(QScreen*)") >= 0 ? native
                                                                                       : nullptr;
}
}  // namespace

// The icon follows the panel: our own StatusNotifierItem while a StatusNotifier panel runs,
// else QSystemTrayIcon, which Qt then shows in XEmbed trays as they come and go. Qt is only
// asked for an icon while no StatusNotifier panel runs, so its icons are always XEmbed ones.
// The panel is only ever called asynchronously: a hung panel must not freeze the program. Only
// the bus daemon itself is asked, once when the icon is added, whether a watcher runs.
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
  bool watcherRuns = false;
  bool itemRegistered = false;  // the watcher accepted our item
  bool seen = false;            // as last told to the owner
  bool told = false;
  quint64 question = 0;  // the panel question whose answer counts; older ones are stale
  QMetaObject::Connection trayManager;

  // What the panel side looks like now: asks the watcher, if one runs, whether it has a host.
  void askPanel() {
    const quint64 asked = ++question;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !watcherRuns) {
      usePanel(false);
      return;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        kWatcherService, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << kWatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(get, kPanelAnswerMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, asked](QDBusPendingCallWatcher* call) {
              call->deleteLater();
              if (asked != question || !data) return;
              const QDBusPendingReply<QDBusVariant> reply = *call;
              usePanel(!reply.isError() && reply.value().variant().toBool());
            });
  }

  void usePanel(bool sni) {
    if (sni && backend == TrayBackend::StatusNotifier) {
      registerItem();  // a restarted watcher forgets its items
      return;
    }
    if (!sni && backend == TrayBackend::XEmbed) {
      tellSeen(QSystemTrayIcon::isSystemTrayAvailable());
      return;
    }
    hide();
    if (sni) {
      item = std::make_unique<StatusNotifierItem>(picture, tip, hostMenu);
      connect(item.get(), &StatusNotifierItem::activated, this, [this](int reason) {
        deliver(static_cast<QSystemTrayIcon::ActivationReason>(reason));
      });
      if (item->publish()) {
        backend = TrayBackend::StatusNotifier;
        registerItem();
        return;
      }
      item.reset();
    }
    // Wayland has no XEmbed trays: without a StatusNotifier panel there is nowhere to show it.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
      tellSeen(false);
      return;
    }
    qtIcon = std::make_unique<QSystemTrayIcon>(picture);
    qtIcon->setToolTip(tip);
    connect(qtIcon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { deliver(reason); });
    qtIcon->show();
    backend = TrayBackend::XEmbed;
    followTrayManager();
    tellSeen(QSystemTrayIcon::isSystemTrayAvailable());
  }

  void registerItem() {
    item->reregister([this, owner = QPointer<StatusNotifierItem>(item.get())](bool accepted) {
      if (!owner || owner != item.get()) return;
      itemRegistered = accepted;
      tellSeen(accepted);
    });
  }

  // An XEmbed tray coming or going: Qt embeds the icon by itself; the owner is told.
  void followTrayManager() {
    if (trayManager) return;
    if (QObject* tracker = TrayManagerTracker())
      trayManager = connect(tracker, SIGNAL(systemTrayWindowChanged(QScreen*)), this,
                            SLOT(trayManagerChanged()));
  }

  void hide() {
    if (qtIcon) qtIcon->hide();
    qtIcon.reset();
    item.reset();
    itemRegistered = false;
    backend = TrayBackend::None;
  }

  // The owner hears of changes only, from the event loop, never inside its own call to add.
  void tellSeen(bool now) {
    if (told && seen == now) return;
    told = true;
    seen = now;
    QMetaObject::invokeMethod(
        this,
        [this, now] {
          if (data && data->hWnd && seen == now) data->hWnd->trayIconSeen(now);
        },
        Qt::QueuedConnection);
  }

  void watchPanels() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || watcher) return;
    watcher = std::make_unique<QDBusServiceWatcher>(
        kWatcherService, bus,
        QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration);
    connect(watcher.get(), &QDBusServiceWatcher::serviceRegistered, this, [this] {
      watcherRuns = true;
      panelChanged();
    });
    connect(watcher.get(), &QDBusServiceWatcher::serviceUnregistered, this, [this] {
      watcherRuns = false;
      panelChanged();
    });
    // A watcher may come up before its panel registers as host, and a host may go.
    for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
      bus.connect(kWatcherService, kWatcherPath, kWatcherService, QString::fromLatin1(signal), this,
                  SLOT(panelChanged()));
    // The daemon's answer, not the panel's: it cannot hang on a panel.
    watcherRuns = bus.interface() && bus.interface()->isServiceRegistered(kWatcherService).value();
  }

  void stopWatching() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (watcher && bus.isConnected())
      for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
        bus.disconnect(kWatcherService, kWatcherPath, kWatcherService, QString::fromLatin1(signal),
                       this, SLOT(panelChanged()));
    watcher.reset();
    watcherRuns = false;
    disconnect(trayManager);
    trayManager = {};
    ++question;
    told = false;
  }

  // From the event loop, never inside Qt's mouse handler: the owner's menu runs a nested loop,
  // and a tray that goes meanwhile takes the icon's window, whose press is still being handled.
  void deliver(QSystemTrayIcon::ActivationReason reason) {
    const intptr_t message = MouseMessage(reason, backend);
    if (!message) return;
    QMetaObject::invokeMethod(
        this,
        [this, message] {
          if (data && data->hWnd)
            data->hWnd->trayMessage(data->uCallbackMessage, data->uID, message);
        },
        Qt::QueuedConnection);
  }

 public slots:
  void panelChanged() {
    if (data) askPanel();
  }
  void trayManagerChanged() {
    if (data && backend == TrayBackend::XEmbed) tellSeen(QSystemTrayIcon::isSystemTrayAvailable());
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
      d.tip = (data.uFlags & NIF_TIP) != 0
                  ? QString::fromLocal8Bit(data.szTip, strnlen(data.szTip, sizeof data.szTip))
                  : QString();
      d.hostMenu = data.hostMenu;
      d.watchPanels();
      d.askPanel();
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
