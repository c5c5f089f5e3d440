#include "tray/tray_sni.h"

#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QImage>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtEndian>

#include <QHash>

namespace brim {

namespace {
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kMenuPath = QStringLiteral("/MenuBar");
constexpr int kWatcherAnswerMs = 5000;
}  // namespace

QDBusArgument& operator<<(QDBusArgument& arg, const SniPixmap& p) {
  arg.beginStructure();
  arg << p.width << p.height << p.argb;
  arg.endStructure();
  return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, SniPixmap& p) {
  arg.beginStructure();
  arg >> p.width >> p.height >> p.argb;
  arg.endStructure();
  return arg;
}
QDBusArgument& operator<<(QDBusArgument& arg, const SniToolTip& t) {
  arg.beginStructure();
  arg << t.iconName << t.pixmaps << t.title << t.text;
  arg.endStructure();
  return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, SniToolTip& t) {
  arg.beginStructure();
  arg >> t.iconName >> t.pixmaps >> t.title >> t.text;
  arg.endStructure();
  return arg;
}
QDBusArgument& operator<<(QDBusArgument& arg, const MenuLayout& m) {
  arg.beginStructure();
  arg << m.id << m.properties;
  arg.beginArray(qMetaTypeId<QDBusVariant>());
  for (const MenuLayout& child : m.children) arg << QDBusVariant(QVariant::fromValue(child));
  arg.endArray();
  arg.endStructure();
  return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuLayout& m) {
  arg.beginStructure();
  arg >> m.id >> m.properties;
  arg.beginArray();
  while (!arg.atEnd()) {
    QDBusVariant v;
    arg >> v;
    MenuLayout child;
    v.variant().value<QDBusArgument>() >> child;
    m.children.push_back(child);
  }
  arg.endArray();
  arg.endStructure();
  return arg;
}
QDBusArgument& operator<<(QDBusArgument& arg, const MenuItemProperties& p) {
  arg.beginStructure();
  arg << p.id << p.properties;
  arg.endStructure();
  return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuItemProperties& p) {
  arg.beginStructure();
  arg >> p.id >> p.properties;
  arg.endStructure();
  return arg;
}
QDBusArgument& operator<<(QDBusArgument& arg, const MenuEvent& e) {
  arg.beginStructure();
  arg << e.id << e.eventId << e.data << e.timestamp;
  arg.endStructure();
  return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuEvent& e) {
  arg.beginStructure();
  arg >> e.id >> e.eventId >> e.data >> e.timestamp;
  arg.endStructure();
  return arg;
}

namespace {

void registerTypes() {
  static const bool done = [] {
    qDBusRegisterMetaType<SniPixmap>();
    qDBusRegisterMetaType<QList<SniPixmap>>();
    qDBusRegisterMetaType<SniToolTip>();
    qDBusRegisterMetaType<MenuLayout>();
    qDBusRegisterMetaType<MenuItemProperties>();
    qDBusRegisterMetaType<QList<MenuItemProperties>>();
    qDBusRegisterMetaType<MenuEvent>();
    qDBusRegisterMetaType<QList<MenuEvent>>();
    return true;
  }();
  Q_UNUSED(done);
}

QList<SniPixmap> pixmaps(const QIcon& icon) {
  QList<SniPixmap> out;
  for (int size : {16, 22, 24, 32, 48, 64}) {
    const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) continue;
    SniPixmap p{image.width(), image.height(), QByteArray()};
    p.argb.resize(image.width() * image.height() * 4);
    auto* dst = reinterpret_cast<quint32*>(p.argb.data());
    for (int y = 0; y < image.height(); ++y) {
      const auto* src = reinterpret_cast<const quint32*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x) *dst++ = qToBigEndian(src[x]);
    }
    out.push_back(p);
  }
  return out;
}

// dbusmenu marks the mnemonic with "_" where Qt uses "&".
QString menuLabel(const QString& text) {
  QString out;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'&' && i + 1 < text.size() && text[i + 1] == u'&') {
      out += u'&';
      ++i;
    } else if (c == u'&') {
      out += u'_';
    } else if (c == u'_') {
      out += QStringLiteral("__");
    } else {
      out += c;
    }
  }
  return out;
}

class ItemAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
  Q_PROPERTY(QString Category READ Category)
  Q_PROPERTY(QString Id READ Id)
  Q_PROPERTY(QString Title READ Title)
  Q_PROPERTY(QString Status READ Status)
  Q_PROPERTY(int WindowId READ WindowId)
  Q_PROPERTY(QString IconName READ IconName)
  Q_PROPERTY(QList<brim::SniPixmap> IconPixmap READ IconPixmap)
  Q_PROPERTY(QString OverlayIconName READ IconName)
  Q_PROPERTY(QList<brim::SniPixmap> OverlayIconPixmap READ NoPixmaps)
  Q_PROPERTY(QString AttentionIconName READ IconName)
  Q_PROPERTY(QList<brim::SniPixmap> AttentionIconPixmap READ NoPixmaps)
  Q_PROPERTY(brim::SniToolTip ToolTip READ ToolTip)
  Q_PROPERTY(bool ItemIsMenu READ ItemIsMenu)
  Q_PROPERTY(QDBusObjectPath Menu READ Menu)

 public:
  ItemAdaptor(QObject* object, StatusNotifierItem* item)
      : QDBusAbstractAdaptor(object), item_(item), pixmaps_(pixmaps(item->icon())) {}

  QString Category() const { return QStringLiteral("ApplicationStatus"); }
  QString Id() const { return QStringLiteral("brimvale"); }
  QString Title() const { return QStringLiteral("Brimvale"); }
  QString Status() const { return QStringLiteral("Active"); }
  int WindowId() const { return 0; }
  QString IconName() const { return QString(); }
  QList<SniPixmap> IconPixmap() const { return pixmaps_; }
  QList<SniPixmap> NoPixmaps() const { return {}; }
  SniToolTip ToolTip() const { return SniToolTip{QString(), {}, item_->tip(), QString()}; }
  bool ItemIsMenu() const { return false; }
  QDBusObjectPath Menu() const { return QDBusObjectPath(kMenuPath); }

 public slots:
  void Activate(int, int) { item_->activate(); }
  void SecondaryActivate(int, int) { item_->secondaryActivate(); }
  void ContextMenu(int, int) { item_->contextMenu(); }
  void Scroll(int, const QString&) {}

 signals:
  void NewTitle();
  void NewIcon();
  void NewAttentionIcon();
  void NewOverlayIcon();
  void NewToolTip();
  void NewStatus(const QString& status);

 private:
  StatusNotifierItem* item_;
  QList<SniPixmap> pixmaps_;
};

class MenuAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
  Q_PROPERTY(uint Version READ Version)
  Q_PROPERTY(QString TextDirection READ TextDirection)
  Q_PROPERTY(QString Status READ Status)
  Q_PROPERTY(QStringList IconThemePath READ IconThemePath)

 public:
  MenuAdaptor(QObject* object, QMenu* menu) : QDBusAbstractAdaptor(object), menu_(menu) {
    if (menu_) watch(menu_);
  }

  uint Version() const { return 3; }
  QString TextDirection() const { return QStringLiteral("ltr"); }
  QString Status() const { return QStringLiteral("normal"); }
  QStringList IconThemePath() const { return {}; }

 public slots:
  uint GetLayout(int parentId, int recursionDepth, const QStringList&, brim::MenuLayout& layout) {
    layout = build(parentId, recursionDepth);
    return revision_;
  }
  QList<brim::MenuItemProperties> GetGroupProperties(const QList<int>& ids, const QStringList&) {
    QList<MenuItemProperties> out;
    for (int id : ids)
      if (id == 0 || action(id)) out.push_back({id, properties(id)});
    return out;
  }
  QDBusVariant GetProperty(int id, const QString& name) {
    return QDBusVariant(properties(id).value(name));
  }
  void Event(int id, const QString& eventId, const QDBusVariant&, uint) { event(id, eventId); }
  QList<int> EventGroup(const QList<brim::MenuEvent>& events) {
    QList<int> unknown;
    for (const MenuEvent& e : events) {
      if (e.id != 0 && !action(e.id))
        unknown.push_back(e.id);
      else
        event(e.id, e.eventId);
    }
    return unknown;
  }
  bool AboutToShow(int) { return false; }
  QList<int> AboutToShowGroup(const QList<int>&, QList<int>& idErrors) {
    idErrors.clear();
    return {};
  }

 signals:
  void LayoutUpdated(uint revision, int parent);
  void ItemsPropertiesUpdated(const QList<brim::MenuItemProperties>& updated,
                              const QList<brim::MenuItemProperties>& removed);
  void ItemActivationRequested(int id, uint timestamp);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::ActionAdded:
      case QEvent::ActionRemoved:
        // The panel fetches the layout again.
        ++revision_;
        emit LayoutUpdated(revision_, 0);
        break;
      case QEvent::ActionChanged:
        // One item's text, state or check mark: only that item's properties go out.
        if (QAction* a = static_cast<QActionEvent*>(e)->action()) {
          if (a->menu()) watch(a->menu());
          const int id = idOf(a);
          emit ItemsPropertiesUpdated({MenuItemProperties{id, properties(id)}}, {});
        }
        break;
      default:
        break;
    }
    return QDBusAbstractAdaptor::eventFilter(watched, e);
  }

 private:
  void watch(QMenu* menu) {
    if (watched_.contains(menu)) return;
    watched_.insert(menu, true);
    connect(menu, &QObject::destroyed, this, [this, menu] { watched_.remove(menu); });
    menu->installEventFilter(this);
    for (QAction* a : menu->actions())
      if (a->menu()) watch(a->menu());
  }
  // Each action keeps the id it was first given for as long as it lives, so a click that
  // arrives after the menu changed reaches the item it was meant for, or nothing. Ids are
  // never reused; 0 is the root.
  int idOf(QAction* a) {
    auto it = ids_.constFind(a);
    if (it != ids_.constEnd() && actions_.value(*it) == a) return *it;
    const int id = nextId_++;
    ids_.insert(a, id);
    actions_.insert(id, a);
    connect(a, &QObject::destroyed, this, [this, a, id] {
      ids_.remove(a);
      actions_.remove(id);
    });
    return id;
  }
  QAction* action(int id) const {
    const QPointer<QAction> a = actions_.value(id);
    return a.data();
  }
  QVariantMap properties(int id) const {
    QVariantMap p;
    if (id == 0) {
      p.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
      return p;
    }
    QAction* a = action(id);
    if (!a) return p;
    if (a->isSeparator()) {
      p.insert(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
      p.insert(QStringLiteral("label"), menuLabel(a->text()));
    }
    p.insert(QStringLiteral("enabled"), a->isEnabled());
    p.insert(QStringLiteral("visible"), a->isVisible());
    if (a->isCheckable()) {
      const bool radio = a->actionGroup() && a->actionGroup()->isExclusive();
      p.insert(QStringLiteral("toggle-type"),
               radio ? QStringLiteral("radio") : QStringLiteral("checkmark"));
      p.insert(QStringLiteral("toggle-state"), a->isChecked() ? 1 : 0);
    }
    if (a->menu()) p.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    return p;
  }
  MenuLayout build(int id, int depth) {
    MenuLayout node{id, properties(id), {}};
    QAction* a = id == 0 ? nullptr : action(id);
    QMenu* menu = id == 0 ? menu_.data() : (a ? a->menu() : nullptr);
    if (!menu || depth == 0) return node;
    watch(menu);
    for (QAction* child : menu->actions())
      node.children.push_back(build(idOf(child), depth < 0 ? -1 : depth - 1));
    return node;
  }
  void event(int id, const QString& eventId) {
    if (!menu_) return;
    if (id == 0) {
      if (eventId == QLatin1String("opened")) emit menu_->aboutToShow();
      if (eventId == QLatin1String("closed")) emit menu_->aboutToHide();
      return;
    }
    if (eventId != QLatin1String("clicked")) return;
    // Run the command from the event loop, not inside the bus call.
    QPointer<QAction> target = action(id);
    if (!target) return;
    QTimer::singleShot(0, target, [target] {
      if (target && target->isEnabled()) target->trigger();
    });
  }

  QPointer<QMenu> menu_;
  QHash<QAction*, int> ids_;
  QHash<int, QPointer<QAction>> actions_;
  QHash<QMenu*, bool> watched_;
  int nextId_ = 1;
  uint revision_ = 1;
};

}  // namespace

StatusNotifierItem::StatusNotifierItem(const QIcon& icon, const QString& tip, QMenu* menu)
    : icon_(icon), tip_(tip), menu_(menu) {
  registerTypes();
}

StatusNotifierItem::~StatusNotifierItem() {
  if (!connectionName_.isEmpty()) {
    QDBusConnection bus(connectionName_);
    bus.unregisterObject(kItemPath);
    bus.unregisterObject(kMenuPath);
    QDBusConnection::disconnectFromBus(connectionName_);
  }
  delete itemObject_;
  delete menuObject_;
}

bool StatusNotifierItem::publish() {
  // A connection of the item's own, so that its name on the bus is the item's.
  static int serial = 0;
  connectionName_ = QStringLiteral("brimvale-tray-%1").arg(++serial);
  QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_);
  if (!bus.isConnected()) return false;
  itemObject_ = new QObject;
  new ItemAdaptor(itemObject_, this);
  menuObject_ = new QObject;
  new MenuAdaptor(menuObject_, menu_);
  if (!bus.registerObject(kItemPath, itemObject_, QDBusConnection::ExportAdaptors) ||
      !bus.registerObject(kMenuPath, menuObject_, QDBusConnection::ExportAdaptors))
    return false;
  return true;
}

void StatusNotifierItem::reregister(std::function<void(bool)> done) {
  QDBusConnection bus(connectionName_);
  QDBusMessage call = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath, kWatcherService,
                                                     QStringLiteral("RegisterStatusNotifierItem"));
  call << bus.baseService();
  // No wait for the answer: a watcher may call back into the item before it answers, and a
  // hung one must not hold the program.
  auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call, kWatcherAnswerMs), this);
  connect(pending, &QDBusPendingCallWatcher::finished, this,
          [done = std::move(done)](QDBusPendingCallWatcher* reply) {
            reply->deleteLater();
            if (done) done(!reply->isError());
          });
}

QString StatusNotifierItem::busName() const {
  return connectionName_.isEmpty() ? QString() : QDBusConnection(connectionName_).baseService();
}

void StatusNotifierItem::activate() { emit activated(QSystemTrayIcon::Trigger); }
void StatusNotifierItem::contextMenu() { emit activated(QSystemTrayIcon::Context); }
void StatusNotifierItem::secondaryActivate() { emit activated(QSystemTrayIcon::MiddleClick); }

}  // namespace brim

#include "tray_sni.moc"
