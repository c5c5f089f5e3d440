/*
 * Shows a tray icon over D-Bus by exporting two objects, one for the icon and one for its menu,
 * and naming the item to the StatusNotifier watcher. Reads from the panel are answered by two
 * adaptors that take their data from the item and the QMenu. Calls from the panel go the other
 * way: clicks on the icon become the item's activated signal, and clicks in the menu trigger its
 * QActions. The constructor registers the D-Bus types, which has to precede publish(), since that
 * exports adaptors using them. The streaming operators at the top define how those types travel.
 */
#include "platform/tray_sni.h"

#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QImage>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtEndian>

namespace brim {

namespace {
// Serves as the service name and, in reregister(), as the interface name too.
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
// Watchers given only a bus name look for the item at this path, so it cannot be changed freely.
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
// The Menu property hands this path to the panel and publish() registers the menu there, so both
// must use the same constant.
const QString kMenuPath = QStringLiteral("/MenuBar");
}  // namespace

// The order of the fields is the wire format, and the matching >> must read them in the same
// order. These operators stay outside the unnamed namespace, beside their types, so that QtDBus's
// templates find them by argument-dependent lookup.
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
  // The element type is given up front so that an empty array still has a signature. Children
  // travel as variants because a D-Bus signature cannot describe a structure that contains itself.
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
    // QtDBus leaves a structure inside a variant undecoded, as a QDBusArgument, so each child is
    // read by this same operator, one level deeper.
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

// The static makes the registration run once, however many items are created. The list types need
// their own entries, as QtDBus does not derive them all from the element type's registration.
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

// Renders the icon at several sizes so the panel can pick one. An icon with nothing to draw gives
// an empty list.
QList<SniPixmap> pixmaps(const QIcon& icon) {
  QList<SniPixmap> out;
  for (int size : {16, 22, 24, 32, 48, 64}) {
    const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) continue;
    // Takes the size from the image, not from the loop, because QIcon may return a pixmap of other
    // dimensions than asked for.
    SniPixmap p{image.width(), image.height(), QByteArray()};
    // Four bytes for each pixel with no row padding: a 16 by 16 image takes 1024 bytes.
    p.argb.resize(image.width() * image.height() * 4);
    auto* dst = reinterpret_cast<quint32*>(p.argb.data());
    for (int y = 0; y < image.height(); ++y) {
      const auto* src = reinterpret_cast<const quint32*>(image.constScanLine(y));
      // The protocol wants the bytes in the order A, R, G, B whatever the machine. The pixel
      // 0x80FF0000 must go out as 80 FF 00 00, while a little-endian machine holds it as 00 00 FF
      // 80.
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
    // The doubled mark is tested first, or it would turn into two mnemonics. "&Save_as && quit"
    // becomes "_Save__as & quit": mnemonic, escaped underscore, plain ampersand.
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

// Answers the panel's property reads and turns its method calls into calls on the item. The item
// deletes the object that owns this adaptor, so the plain pointer back to it stays valid for the
// adaptor's life.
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
  // The images are rendered once here and kept, so reading IconPixmap does not draw the icon
  // again. The tip, in contrast, is fetched from the item at each read.
  ItemAdaptor(QObject* object, StatusNotifierItem* item)
      : QDBusAbstractAdaptor(object), item_(item), pixmaps_(pixmaps(item->icon())) {}

  QString Category() const { return QStringLiteral("ApplicationStatus"); }
  QString Id() const { return QStringLiteral("brimvale"); }
  QString Title() const { return QStringLiteral("Brimvale"); }
  QString Status() const { return QStringLiteral("Active"); }
  int WindowId() const { return 0; }
  QString IconName() const { return QString(); }
  QList<SniPixmap> IconPixmap() const { return pixmaps_; }
  // Shared by the overlay and attention properties, neither of which has an image here.
  QList<SniPixmap> NoPixmaps() const { return {}; }
  SniToolTip ToolTip() const { return SniToolTip{QString(), {}, item_->tip(), QString()}; }
  bool ItemIsMenu() const { return false; }
  QDBusObjectPath Menu() const { return QDBusObjectPath(kMenuPath); }

 public slots:
  // The panel passes screen coordinates with these calls; they are dropped, as the activated
  // signal carries only a reason.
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

// Presents a QMenu as a dbusmenu tree. It keeps no copy of the menu: each request walks the live
// QMenu, and ids are worked out afresh from the positions found.
class MenuAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
  Q_PROPERTY(uint Version READ Version)
  Q_PROPERTY(QString TextDirection READ TextDirection)
  Q_PROPERTY(QString Status READ Status)
  Q_PROPERTY(QStringList IconThemePath READ IconThemePath)

 public:
  MenuAdaptor(QObject* object, QMenu* menu) : QDBusAbstractAdaptor(object), menu_(menu) {
    // The filter sees the menu's action events, from which the layout signals are made.
    if (menu_) menu_->installEventFilter(this);
  }

  uint Version() const { return 3; }
  QString TextDirection() const { return QStringLiteral("ltr"); }
  QString Status() const { return QStringLiteral("normal"); }
  QStringList IconThemePath() const { return {}; }

 public slots:
  // QtDBus sends the return value first and then the reference parameter, so the reply is the
  // revision followed by the layout.
  uint GetLayout(int parentId, int recursionDepth, const QStringList&, brim::MenuLayout& layout) {
    layout = build(parentId, recursionDepth);
    return revision_;
  }
  QList<brim::MenuItemProperties> GetGroupProperties(const QList<int>& ids, const QStringList&) {
    QList<MenuItemProperties> out;
    const auto all = items();
    // Ids outside the menu are left out of the answer. Id 0, the root, is valid although it has no
    // QAction.
    for (int id : ids)
      if (id == 0 || (id > 0 && id <= all.size())) out.push_back({id, properties(id, all)});
    return out;
  }
  QDBusVariant GetProperty(int id, const QString& name) {
    return QDBusVariant(properties(id, items()).value(name));
  }
  void Event(int id, const QString& eventId, const QDBusVariant&, uint) { event(id, eventId); }
  // Runs the events it can place and returns the ids it cannot. In a menu of five items, ids 2 and
  // 9 give a call for 2 and a reply holding 9.
  QList<int> EventGroup(const QList<brim::MenuEvent>& events) {
    QList<int> unknown;
    const int count = static_cast<int>(items().size());
    for (const MenuEvent& e : events) {
      if (e.id < 0 || e.id > count)
        unknown.push_back(e.id);
      else
        event(e.id, e.eventId);
    }
    return unknown;
  }
  // False means that showing the menu needs no new fetch; changes are announced through
  // LayoutUpdated instead.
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
      case QEvent::ActionChanged:
        // The panel fetches the layout again.
        ++revision_;
        // The revision is raised before the signal, so a GetLayout made in response returns the
        // announced number. Parent 0 declares the whole tree changed, which is needed because one
        // inserted action shifts the ids after it.
        emit LayoutUpdated(revision_, 0);
        break;
      default:
        break;
    }
    return QDBusAbstractAdaptor::eventFilter(watched, e);
  }

 private:
  // The menu's items depth first; an item's id is its place in this list plus one, 0 the root.
  QList<QAction*> items() const {
    QList<QAction*> out;
    if (menu_) collect(menu_, out);
    return out;
  }
  // Puts a submenu's items right after the action that opens it. Open, Recent with A and B inside,
  // then Quit get the ids 1, 2, 3, 4 and 5.
  static void collect(QMenu* menu, QList<QAction*>& out) {
    for (QAction* a : menu->actions()) {
      out.push_back(a);
      if (QMenu* sub = a->menu()) collect(sub, out);
    }
  }
  // Takes the list from the caller so that a loop over ids collects the menu once. An id outside
  // it gives an empty map.
  QVariantMap properties(int id, const QList<QAction*>& all) const {
    QVariantMap p;
    if (id == 0) {
      p.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
      return p;
    }
    if (id < 0 || id > all.size()) return p;
    // Ids start at 1 and the list at 0; the root and out-of-range ids have returned by now.
    QAction* a = all[id - 1];
    if (a->isSeparator()) {
      p.insert(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
      p.insert(QStringLiteral("label"), menuLabel(a->text()));
    }
    p.insert(QStringLiteral("enabled"), a->isEnabled());
    p.insert(QStringLiteral("visible"), a->isVisible());
    if (a->isCheckable()) {
      // Only an exclusive group behaves like radio buttons; other checkable actions show a check
      // mark.
      const bool radio = a->actionGroup() && a->actionGroup()->isExclusive();
      p.insert(QStringLiteral("toggle-type"), radio ? QStringLiteral("radio") : QStringLiteral("checkmark"));
      p.insert(QStringLiteral("toggle-state"), a->isChecked() ? 1 : 0);
    }
    if (a->menu()) p.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    return p;
  }
  // Depth 0 gives the node alone, 1 adds its direct children, and a negative depth goes down
  // without limit. An unknown id gives a node with no properties and no children.
  MenuLayout build(int id, int depth) const {
    const auto all = items();
    MenuLayout node{id, properties(id, all), {}};
    QMenu* menu = id == 0 ? menu_.data() : (id > 0 && id <= all.size() ? all[id - 1]->menu() : nullptr);
    if (!menu || depth == 0) return node;
    for (QAction* a : menu->actions())
      node.children.push_back(build(static_cast<int>(all.indexOf(a)) + 1, depth < 0 ? -1 : depth - 1));
    return node;
  }
  void event(int id, const QString& eventId) {
    if (!menu_) return;
    if (id == 0) {
      // Emitting the menu's own signals lets slots that fill or update it on showing run, although
      // Qt never pops it up here.
      if (eventId == QLatin1String("opened")) emit menu_->aboutToShow();
      if (eventId == QLatin1String("closed")) emit menu_->aboutToHide();
      return;
    }
    const auto all = items();
    if (eventId != QLatin1String("clicked") || id < 0 || id > all.size()) return;
    // Run the command from the event loop, not inside the bus call.
    QPointer<QAction> action = all[id - 1];
    // With the action as context, the timer is dropped if the action is deleted first. Whether it
    // is enabled is asked when the timer fires, since that may have changed since the click.
    QTimer::singleShot(0, action, [action] {
      if (action && action->isEnabled()) action->trigger();
    });
  }

  // The menu is not owned here and may be deleted first. The pointer then turns null, and items()
  // and event() treat that as an empty menu.
  QPointer<QMenu> menu_;
  uint revision_ = 1;
};

}  // namespace

StatusNotifierItem::StatusNotifierItem(const QIcon& icon, const QString& tip, QMenu* menu)
    : icon_(icon), tip_(tip), menu_(menu) {
  registerTypes();
}

StatusNotifierItem::~StatusNotifierItem() {
  // The name is empty until publish() has run, and then there is no connection to take down. The
  // paths are withdrawn before the objects behind them are deleted; the adaptors go with those
  // objects as their children.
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
  // connectToBus() returns the existing connection when a name is reused, so the counter gives
  // each item its own: brimvale-tray-1, then brimvale-tray-2.
  connectionName_ = QStringLiteral("brimvale-tray-%1").arg(++serial);
  QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_);
  if (!bus.isConnected()) return false;
  itemObject_ = new QObject;
  // The adaptor belongs to the object it is created on, so the pointer need not be kept.
  new ItemAdaptor(itemObject_, this);
  menuObject_ = new QObject;
  new MenuAdaptor(menuObject_, menu_);
  if (!bus.registerObject(kItemPath, itemObject_, QDBusConnection::ExportAdaptors) ||
      !bus.registerObject(kMenuPath, menuObject_, QDBusConnection::ExportAdaptors))
    return false;
  // Comes after both objects are registered, because the watcher or panel may read the item as
  // soon as it hears of it.
  reregister();
  return true;
}

// Creates nothing, so it can be repeated on the same connection to announce the item again.
void StatusNotifierItem::reregister() {
  QDBusConnection bus(connectionName_);
  QDBusMessage call = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath, kWatcherService,
                                                     QStringLiteral("RegisterStatusNotifierItem"));
  // Sends the connection's unique name, of the form :1.42, which leads the watcher to this item
  // alone.
  call << bus.baseService();
  // No wait for the answer: a watcher may call back into the item before it answers.
  bus.send(call);
}

// Empty before publish() and also when the connection failed.
QString StatusNotifierItem::busName() const {
  return connectionName_.isEmpty() ? QString() : QDBusConnection(connectionName_).baseService();
}

// These three translate the panel's requests into QSystemTrayIcon's reasons, so a receiver can
// handle them like those of a Qt tray icon.
void StatusNotifierItem::activate() { emit activated(QSystemTrayIcon::Trigger); }
void StatusNotifierItem::contextMenu() { emit activated(QSystemTrayIcon::Context); }
void StatusNotifierItem::secondaryActivate() { emit activated(QSystemTrayIcon::MiddleClick); }

}  // namespace brim

#include "tray_sni.moc"
