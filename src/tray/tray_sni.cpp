// SPDX-License-Identifier: GPL-3.0-or-later
#include "tray/tray_sni.h"

#include "dbusmenuadaptor.h"
#include "statusnotifieritemadaptor.h"
#include "tray/tray_sni_export.h"

#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtEndian>

#include <QHash>

namespace brim {

namespace {
// Puts a tray item and its menu on the session bus and turns the panel's calls back into Qt
// actions. publish() opens a connection and registers two export objects on it; reregister() then
// announces that connection's name to the watcher. Clicks on the icon pass through SniItemExport
// to StatusNotifierItem, which emits them from the event loop. DbusMenuExport walks the live QMenu
// into numbered nodes, and a click carrying such a number is looked up and triggered. An event
// filter on the menus raises the revision at each change, and the revision decides whether a host
// must read the layout again.
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kMenuPath = QStringLiteral("/MenuBar");
// In milliseconds. A watcher silent for this long makes reregister() report false.
constexpr int kWatcherAnswerMs = 5000;
}  // namespace

// The order of the fields is the wire format, here (iiay), and the reader below must take them in
// the same order.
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
// Goes out as (sa(iiay)ss); the nested list relies on SniPixmap's own operator.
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
// Goes out as (ia{sv}av). A D-Bus signature cannot refer to itself, so each child is wrapped in a
// variant, and marshalling that variant comes back to this operator for the next level.
QDBusArgument& operator<<(QDBusArgument& arg, const MenuLayout& m) {
  arg.beginStructure();
  arg << m.id << m.properties;
  // The element type is given up front, so a leaf without children still writes a correctly typed
  // empty array.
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
    // The variant holds the child still in marshalled form, as a QDBusArgument, so it is streamed
    // out by hand and this operator recurses.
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
QDBusArgument& operator<<(QDBusArgument& arg, const MenuItemKeys& k) {
  arg.beginStructure();
  arg << k.id << k.names;
  arg.endStructure();
  return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuItemKeys& k) {
  arg.beginStructure();
  arg >> k.id >> k.names;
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

// The static initialiser makes this run once per process, however many items are created.
// StatusNotifierItem's constructor calls it, so the types are known before publish() exports
// anything that uses them.
void registerTypes() {
  static const bool done = [] {
    qDBusRegisterMetaType<SniPixmap>();
    qDBusRegisterMetaType<QList<SniPixmap>>();
    qDBusRegisterMetaType<SniToolTip>();
    qDBusRegisterMetaType<MenuLayout>();
    qDBusRegisterMetaType<MenuItemProperties>();
    qDBusRegisterMetaType<QList<MenuItemProperties>>();
    qDBusRegisterMetaType<MenuItemKeys>();
    qDBusRegisterMetaType<QList<MenuItemKeys>>();
    qDBusRegisterMetaType<MenuEvent>();
    qDBusRegisterMetaType<QList<MenuEvent>>();
    // The adaptors name the lists by these aliases (the interface files' annotations).
    qRegisterMetaType<SniPixmapList>("brim::SniPixmapList");
    qRegisterMetaType<MenuItemPropertiesList>("brim::MenuItemPropertiesList");
    qRegisterMetaType<MenuItemKeysList>("brim::MenuItemKeysList");
    qRegisterMetaType<MenuEventList>("brim::MenuEventList");
    qRegisterMetaType<MenuIdList>("brim::MenuIdList");
    return true;
  }();
  Q_UNUSED(done);
}

// Renders the icon at several sizes so the panel can choose one. Width and height are taken from
// the image and not from the requested size, because QIcon may hand back a different one. A null
// icon gives an empty list.
QList<SniPixmap> pixmaps(const QIcon& icon) {
  QList<SniPixmap> out;
  for (int size : {16, 22, 24, 32, 48, 64}) {
    const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) continue;
    SniPixmap p{image.width(), image.height(), QByteArray()};
    // Four bytes per pixel with no row padding: a 22x22 image takes 1936 bytes.
    p.argb.resize(image.width() * image.height() * 4);
    auto* dst = reinterpret_cast<quint32*>(p.argb.data());
    for (int y = 0; y < image.height(); ++y) {
      const auto* src = reinterpret_cast<const quint32*>(image.constScanLine(y));
      // Format_ARGB32 keeps a pixel as one native-endian integer, while the bus wants the bytes in
      // A, R, G, B order. 0xFF102030 becomes FF 10 20 30 whatever the machine's byte order.
      for (int x = 0; x < image.width(); ++x) *dst++ = qToBigEndian(src[x]);
    }
    out.push_back(p);
  }
  return out;
}

// dbusmenu marks the mnemonic with "_" where Qt uses "&".
QString menuLabel(const QString& text) {
  // One pass over the text: "&&" becomes a plain "&", a single "&" becomes "_", and a real "_" is
  // doubled so it is not taken for a mnemonic. "Cut && &Paste a_b" gives "Cut & _Paste a__b".
  QString out;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'&' && i + 1 < text.size() && text[i + 1] == u'&') {
      out += u'&';
      // Steps over the second "&" of the pair, which would otherwise be read as a mnemonic mark.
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

}  // namespace

// The item must not be null here. Its icon is rendered once, now, so IconPixmap answers without
// drawing again.
SniItemExport::SniItemExport(StatusNotifierItem* item)
    : item_(item), pixmaps_(pixmaps(item->icon())) {
  // An installation outside the theme folders the panel searches: its own icons folder.
  const QDir icons(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/icons"));
  // The path stays empty when there is no hicolor folder. canonicalPath() resolves the "..", so a
  // program in /opt/x/bin gives /opt/x/share/icons.
  if (icons.exists(QStringLiteral("hicolor"))) iconThemePath_ = icons.canonicalPath();
}

// Must name the path at which publish() registers the menu object, as this is how the panel finds
// the menu.
QDBusObjectPath SniItemExport::Menu() const { return QDBusObjectPath(kMenuPath); }

// The installed icon: the panel picks the size it draws and the theme's variant of it; the
// pixmaps serve a panel that does not find it.
QString SniItemExport::IconName() const { return QStringLiteral("brimvale"); }

// The tip travels as the title, with icon and body text left empty.
SniToolTip SniItemExport::ToolTip() const {
  return SniToolTip{QString(), {}, item_ ? item_->tip() : QString(), QString()};
}

// The panel's coordinates are dropped. The item only queues a notification, so this bus call
// returns before the owner reacts.
void SniItemExport::Activate(int, int) {
  if (item_) item_->activate();
}
void SniItemExport::SecondaryActivate(int, int) {
  if (item_) item_->secondaryActivate();
}
void SniItemExport::ContextMenu(int, int) {
  if (item_) item_->contextMenu();
}
void SniItemExport::Scroll(int, const QString&) {}

// With a null menu nothing is watched, and the layout is a root node without children.
DbusMenuExport::DbusMenuExport(QMenu* menu) : menu_(menu) {
  if (menu_) watch(menu_);
}

QString DbusMenuExport::TextDirection() const {
  return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl")
                                                               : QStringLiteral("ltr");
}

// The list of wanted property names is ignored and each node carries its full set. The revision is
// the return value, and the tree goes out through the last parameter.
uint DbusMenuExport::GetLayout(int parentId, int recursionDepth, const QStringList&,
                               MenuLayout& layout) {
  layout = build(parentId, recursionDepth);
  // message() is meaningful only during a bus call, so a call from within the program leaves no
  // read mark.
  if (calledFromDBus()) {
    // Hosts come and go over a session; a forgotten one merely reads the menu once more.
    if (readBy_.size() > 64) readBy_.clear();
    readBy_.insert(message().service(), revision_);
  }
  return revision_;
}

// Ids that no longer belong to a live action are left out of the answer. The root has no action,
// so it is let through by its number.
MenuItemPropertiesList DbusMenuExport::GetGroupProperties(const MenuIdList& ids,
                                                          const QStringList&) {
  MenuItemPropertiesList out;
  for (int id : ids)
    if (id == 0 || action(id)) out.push_back({id, properties(id)});
  return out;
}

QDBusVariant DbusMenuExport::GetProperty(int id, const QString& name) {
  return QDBusVariant(properties(id).value(name));
}

void DbusMenuExport::Event(int id, const QString& eventId, const QDBusVariant&, uint) {
  event(id, eventId);
}

// Handles the events in the order given and returns the ids that match no live action. The root,
// 0, counts as known.
MenuIdList DbusMenuExport::EventGroup(const MenuEventList& events) {
  MenuIdList unknown;
  for (const MenuEvent& e : events) {
    if (e.id != 0 && !action(e.id))
      unknown.push_back(e.id);
    else
      event(e.id, e.eventId);
  }
  return unknown;
}

// The id does not matter: the revision covers the whole tree, so every submenu gets the same
// answer.
bool DbusMenuExport::AboutToShow(int) { return changedSinceRead(); }

// With a changed menu and ids 0, 3 and 99, where 99 is unknown, the result is {0, 3} and idErrors
// is {99}. With an unchanged menu the result is empty, but 99 is still reported.
MenuIdList DbusMenuExport::AboutToShowGroup(const MenuIdList& ids, MenuIdList& idErrors) {
  idErrors.clear();
  MenuIdList update;
  const bool changed = changedSinceRead();
  for (int id : ids) {
    if (id != 0 && !action(id))
      idErrors.push_back(id);
    else if (changed)
      update.push_back(id);
  }
  return update;
}

// Whether the calling host's last layout is older than the menu.
bool DbusMenuExport::changedSinceRead() {
  if (!calledFromDBus()) return false;
  const auto it = readBy_.constFind(message().service());
  // A host without a mark, either new or dropped when GetLayout() cleared the table, is told to
  // read the menu.
  return it == readBy_.constEnd() || *it != revision_;
}

bool DbusMenuExport::eventFilter(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::ActionAdded:
    case QEvent::ActionRemoved:
      // The panel fetches the layout again.
      ++revision_;
      // Parent 0 is the root, so the whole tree is announced as changed, whichever submenu it
      // happened in.
      emit LayoutUpdated(revision_, 0);
      break;
    case QEvent::ActionChanged:
      // One item's text, state or check mark: only that item's properties go out. The revision
      // still moves, so a host that missed the signal reads the menu again when it opens it.
      if (QAction* a = static_cast<QActionEvent*>(e)->action()) {
        // A submenu may just have been attached to this action; without this its own changes would
        // go unnoticed until build() next reached it.
        if (a->menu()) watch(a->menu());
        const int id = idOf(a);
        ++revision_;
        emit ItemsPropertiesUpdated({MenuItemProperties{id, properties(id)}}, {});
      }
      break;
    default:
      break;
  }
  // The event is only observed: the base class returns false, so the QMenu still handles it.
  return QObject::eventFilter(watched, e);
}

// Installs the filter on a menu and, recursively, on its submenus. The menu is marked before the
// descent, so repeated calls and a submenu reached twice stop at the first line.
void DbusMenuExport::watch(QMenu* menu) {
  if (watched_.contains(menu)) return;
  watched_.insert(menu, true);
  // The mark goes with the menu, so a later QMenu allocated at the same address is watched afresh.
  connect(menu, &QObject::destroyed, this, [this, menu] { watched_.remove(menu); });
  menu->installEventFilter(this);
  for (QAction* a : menu->actions())
    if (a->menu()) watch(a->menu());
}

// Each action keeps the id it was first given for as long as it lives, so a click that
// arrives after the menu changed reaches the item it was meant for, or nothing. Ids are
// never reused; 0 is the root.
int DbusMenuExport::idOf(QAction* a) {
  auto it = ids_.constFind(a);
  // The reverse lookup guards against a recycled address: the id counts only if its QPointer still
  // leads to this very action.
  if (it != ids_.constEnd() && actions_.value(*it) == a) return *it;
  const int id = nextId_++;
  ids_.insert(a, id);
  actions_.insert(id, a);
  // The pointer serves only as a hash key here and is not dereferenced, as the action is already
  // being destroyed.
  connect(a, &QObject::destroyed, this, [this, a, id] {
    ids_.remove(a);
    actions_.remove(id);
  });
  return id;
}

// Null for an unknown id and for an action that has been deleted, so callers need a single check.
QAction* DbusMenuExport::action(int id) const {
  const QPointer<QAction> a = actions_.value(id);
  return a.data();
}

// Builds the dbusmenu properties from the action's current state. An unknown id gives an empty
// map.
QVariantMap DbusMenuExport::properties(int id) const {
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
    // An action in an exclusive group is drawn as a radio button, other checkable ones as a check
    // mark. A checked action in such a group gives "radio" with state 1.
    const bool radio = a->actionGroup() && a->actionGroup()->isExclusive();
    p.insert(QStringLiteral("toggle-type"),
             radio ? QStringLiteral("radio") : QStringLiteral("checkmark"));
    p.insert(QStringLiteral("toggle-state"), a->isChecked() ? 1 : 0);
  }
  // Set even where build() stops at its depth limit, so the host knows there are children to ask
  // for.
  if (a->menu()) p.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
  return p;
}

// A negative depth means no limit, 0 the node alone. build(0, 1) returns the root with its direct
// children: each child is built with depth 0 and returns before its own submenu is opened.
MenuLayout DbusMenuExport::build(int id, int depth) {
  MenuLayout node{id, properties(id), {}};
  QAction* a = id == 0 ? nullptr : action(id);
  QMenu* menu = id == 0 ? menu_.data() : (a ? a->menu() : nullptr);
  if (!menu || depth == 0) return node;
  watch(menu);
  // idOf() numbers actions as they are first met, so each id the host sees can be resolved by
  // later calls.
  for (QAction* child : menu->actions())
    node.children.push_back(build(idOf(child), depth < 0 ? -1 : depth - 1));
  return node;
}

void DbusMenuExport::event(int id, const QString& eventId) {
  if (!menu_) return;
  if (id == 0) {
    // The panel draws the menu, so QMenu never shows itself. Emitting its signals by hand lets
    // handlers that refresh the menu on opening still run.
    if (eventId == QLatin1String("opened")) emit menu_->aboutToShow();
    if (eventId == QLatin1String("closed")) emit menu_->aboutToHide();
    return;
  }
  if (eventId != QLatin1String("clicked")) return;
  // Run the command from the event loop, not inside the bus call.
  QPointer<QAction> target = action(id);
  if (!target) return;
  // The action is also the timer's context, so deleting it cancels the call. Its enabled state is
  // tested again because it may change between the click and this moment.
  QTimer::singleShot(0, target, [target] {
    if (target && target->isEnabled()) target->trigger();
  });
}

StatusNotifierItem::StatusNotifierItem(const QIcon& icon, const QString& tip, QMenu* menu)
    : icon_(icon), tip_(tip), menu_(menu) {
  registerTypes();
}

// The objects leave the bus before they are deleted, so no call can reach a dead one. The name is
// empty when publish() was never called. Deleting the exports also deletes their adaptors, which
// are their children.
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
  // QtDBus keeps connections by name and would return an existing one for a repeated name, so each
  // item takes a new number: brimvale-tray-1, then brimvale-tray-2.
  connectionName_ = QStringLiteral("brimvale-tray-%1").arg(++serial);
  QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_);
  if (!bus.isConnected()) return false;
  auto* item = new SniItemExport(this);
  // The adaptor attaches itself as a child of the export object, where ExportAdaptors looks for it
  // during registration.
  new StatusNotifierItemAdaptor(item);
  itemObject_ = item;
  auto* menuExport = new DbusMenuExport(menu_);
  new DbusmenuAdaptor(menuExport);
  menuObject_ = menuExport;
  // On failure the objects made so far stay in their members and the destructor cleans them up.
  if (!bus.registerObject(kItemPath, itemObject_, QDBusConnection::ExportAdaptors) ||
      !bus.registerObject(kMenuPath, menuObject_, QDBusConnection::ExportAdaptors))
    return false;
  return true;
}

// Needs a successful publish() first, since it sends over that connection.
void StatusNotifierItem::reregister(std::function<void(bool)> done) {
  QDBusConnection bus(connectionName_);
  QDBusMessage call = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath, kWatcherService,
                                                     QStringLiteral("RegisterStatusNotifierItem"));
  // The connection's unique name, of the form ":1.42", tells the watcher whom to call back.
  call << bus.baseService();
  // No wait for the answer: a watcher may call back into the item before it answers, and a
  // hung one must not hold the program.
  auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call, kWatcherAnswerMs), this);
  // With the item as parent and context, deleting it drops the pending call and `done` is not
  // called. An error reply and a timeout both arrive as false.
  connect(pending, &QDBusPendingCallWatcher::finished, this,
          [done = std::move(done)](QDBusPendingCallWatcher* reply) {
            reply->deleteLater();
            if (done) done(!reply->isError());
          });
}

QString StatusNotifierItem::busName() const {
  return connectionName_.isEmpty() ? QString() : QDBusConnection(connectionName_).baseService();
}

// Told from the event loop, never inside the panel's call: the owner may run a nested loop
// (a question, a menu) during which the panel goes and takes this item with it.
void StatusNotifierItem::activate() { tell(QSystemTrayIcon::Trigger); }
void StatusNotifierItem::contextMenu() { tell(QSystemTrayIcon::Context); }
void StatusNotifierItem::secondaryActivate() { tell(QSystemTrayIcon::MiddleClick); }

// The queued call is bound to this object, and Qt discards it if the item is destroyed first.
void StatusNotifierItem::tell(int reason) {
  QMetaObject::invokeMethod(
      this, [this, reason] { emit activated(reason); }, Qt::QueuedConnection);
}

}  // namespace brim
