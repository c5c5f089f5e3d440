// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The objects behind the StatusNotifierItem's two D-Bus interfaces. Their adaptors are generated
// from the interface files in dbus/, which name the C++ types below, so what goes on the bus is
// what the published interfaces say.
#include <QDBusArgument>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QHash>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

// Declares the values carried by the two interfaces and the objects that answer for them. The
// structs mirror D-Bus structures, and the stream operators convert them in both directions.
// SniItemExport serves the icon's properties and passes clicks on to the item that owns it.
// DbusMenuExport serves the menu: GetLayout hands out ids for actions, the other calls take those
// ids back, and signals announce what changed. Its revision ties these together, showing whether a
// host's copy is still current.
class QAction;

namespace brim {

class StatusNotifierItem;

// One rendering of the icon. argb holds width * height * 4 bytes, row after row from the top
// without padding.
struct SniPixmap {
  int width = 0;
  int height = 0;
  QByteArray argb;  // 32-bit ARGB pixels, big-endian
};
using SniPixmapList = QList<SniPixmap>;
// The tooltip structure of the item interface, with members in wire order.
struct SniToolTip {
  QString iconName;
  SniPixmapList pixmaps;
  QString title;
  QString text;
};
// One menu item with its subtree. std::vector accepts the type while it is still incomplete, which
// lets a node hold its children by value.
struct MenuLayout {
  // 0 is the root menu; actions are numbered from 1.
  int id = 0;
  QVariantMap properties;
  std::vector<MenuLayout> children;
};
// The current properties of one item, used both in GetGroupProperties answers and in the change
// signal.
struct MenuItemProperties {
  int id = 0;
  QVariantMap properties;
};
using MenuItemPropertiesList = QList<MenuItemProperties>;
// An item's properties that went back to their defaults.
struct MenuItemKeys {
  int id = 0;
  QStringList names;
};
using MenuItemKeysList = QList<MenuItemKeys>;
// One entry of an EventGroup call. Only id and eventId influence what happens; data and timestamp
// are read off the bus to keep the structure complete.
struct MenuEvent {
  int id = 0;
  QString eventId;
  QDBusVariant data;
  uint timestamp = 0;
};
using MenuEventList = QList<MenuEvent>;
using MenuIdList = QList<int>;

// Each pair must handle the fields in the same order, because that order defines the D-Bus
// signature. qDBusRegisterMetaType needs both directions, even for types that are only sent.
QDBusArgument& operator<<(QDBusArgument& arg, const SniPixmap& p);
const QDBusArgument& operator>>(const QDBusArgument& arg, SniPixmap& p);
QDBusArgument& operator<<(QDBusArgument& arg, const SniToolTip& t);
const QDBusArgument& operator>>(const QDBusArgument& arg, SniToolTip& t);
QDBusArgument& operator<<(QDBusArgument& arg, const MenuLayout& m);
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuLayout& m);
QDBusArgument& operator<<(QDBusArgument& arg, const MenuItemProperties& p);
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuItemProperties& p);
QDBusArgument& operator<<(QDBusArgument& arg, const MenuItemKeys& k);
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuItemKeys& k);
QDBusArgument& operator<<(QDBusArgument& arg, const MenuEvent& e);
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuEvent& e);

// org.kde.StatusNotifierItem at /StatusNotifierItem.
class SniItemExport : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString Category READ Category)
  Q_PROPERTY(QString Id READ Id)
  Q_PROPERTY(QString Title READ Title)
  Q_PROPERTY(QString Status READ Status)
  Q_PROPERTY(int WindowId READ WindowId)
  Q_PROPERTY(QString IconThemePath READ IconThemePath)
  Q_PROPERTY(QDBusObjectPath Menu READ Menu)
  Q_PROPERTY(bool ItemIsMenu READ ItemIsMenu)
  Q_PROPERTY(QString IconName READ IconName)
  Q_PROPERTY(brim::SniPixmapList IconPixmap READ IconPixmap)
  Q_PROPERTY(QString OverlayIconName READ NoName)
  Q_PROPERTY(brim::SniPixmapList OverlayIconPixmap READ NoPixmaps)
  Q_PROPERTY(QString AttentionIconName READ NoName)
  Q_PROPERTY(brim::SniPixmapList AttentionIconPixmap READ NoPixmaps)
  Q_PROPERTY(QString AttentionMovieName READ NoName)
  Q_PROPERTY(brim::SniToolTip ToolTip READ ToolTip)

 public:
  explicit SniItemExport(StatusNotifierItem* item);

  QString Category() const { return QStringLiteral("ApplicationStatus"); }
  QString Id() const { return QStringLiteral("brimvale"); }
  QString Title() const { return QStringLiteral("Brimvale"); }
  QString Status() const { return QStringLiteral("Active"); }
  // 0 means there is no window for the panel to associate with the icon.
  int WindowId() const { return 0; }
  QString IconThemePath() const { return iconThemePath_; }
  QDBusObjectPath Menu() const;
  // False tells the panel that the item can be activated, so a primary click arrives as Activate
  // and does not merely open the menu.
  bool ItemIsMenu() const { return false; }
  QString IconName() const;
  SniPixmapList IconPixmap() const { return pixmaps_; }
  // Shared by the overlay and attention properties, which this item leaves empty.
  QString NoName() const { return QString(); }
  SniPixmapList NoPixmaps() const { return {}; }
  SniToolTip ToolTip() const;

 public slots:
  void Activate(int x, int y);
  void SecondaryActivate(int x, int y);
  void ContextMenu(int x, int y);
  void Scroll(int delta, const QString& orientation);

 private:
  // A guarded pointer: once the item is gone, clicks do nothing and the tooltip is empty.
  QPointer<StatusNotifierItem> item_;
  // Rendered in the constructor and not refreshed afterwards.
  SniPixmapList pixmaps_;
  QString iconThemePath_;
};

// com.canonical.dbusmenu at /MenuBar: the caller's QMenu as the panel sees it.
class DbusMenuExport : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_PROPERTY(uint Version READ Version)
  Q_PROPERTY(QString TextDirection READ TextDirection)
  Q_PROPERTY(QString Status READ Status)
  Q_PROPERTY(QStringList IconThemePath READ IconThemePath)

 public:
  explicit DbusMenuExport(QMenu* menu);

  uint Version() const { return 3; }
  QString TextDirection() const;
  QString Status() const { return QStringLiteral("normal"); }
  QStringList IconThemePath() const { return {}; }

  uint revision() const { return revision_; }

 public slots:
  uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                 brim::MenuLayout& layout);
  brim::MenuItemPropertiesList GetGroupProperties(const brim::MenuIdList& ids,
                                                  const QStringList& propertyNames);
  QDBusVariant GetProperty(int id, const QString& name);
  void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
  brim::MenuIdList EventGroup(const brim::MenuEventList& events);
  // True when the calling host should fetch the layout again before showing the menu.
  bool AboutToShow(int id);
  brim::MenuIdList AboutToShowGroup(const brim::MenuIdList& ids, brim::MenuIdList& idErrors);

 signals:
  // Sent when a single action changes, with its full property map; removedProps goes out empty.
  void ItemsPropertiesUpdated(const brim::MenuItemPropertiesList& updatedProps,
                              const brim::MenuItemKeysList& removedProps);
  void LayoutUpdated(uint revision, int parent);
  void ItemActivationRequested(int id, uint timestamp);

 protected:
  // Sees the action events of each menu passed to watch() and turns them into the two update
  // signals.
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void watch(QMenu* menu);
  int idOf(QAction* a);
  QAction* action(int id) const;
  QVariantMap properties(int id) const;
  MenuLayout build(int id, int depth);
  void event(int id, const QString& eventId);
  bool changedSinceRead();

  // The caller owns the menu and may delete it first; the exported tree is then an empty root.
  QPointer<QMenu> menu_;
  // Together with actions_ this forms a two-way map, and idOf() must update both. The key may
  // outlive its action, so it is compared but not dereferenced.
  QHash<QAction*, int> ids_;
  QHash<int, QPointer<QAction>> actions_;
  // Used as a set of the menus that already carry the event filter; the value has no meaning.
  QHash<QMenu*, bool> watched_;
  // The revision each host last read, by its bus name: AboutToShow tells a host whose copy is
  // older to read the menu again.
  QHash<QString, uint> readBy_;
  // Starts at 1 because 0 is the root, and only grows, so a late click cannot hit a newer item.
  int nextId_ = 1;
  // Raised by every observed menu change and compared with a host's mark only for equality.
  uint revision_ = 1;
};

}  // namespace brim

// Must stand at global scope after the complete types. QVariant::fromValue() on a MenuLayout child
// depends on it.
Q_DECLARE_METATYPE(brim::SniPixmap)
Q_DECLARE_METATYPE(brim::SniToolTip)
Q_DECLARE_METATYPE(brim::MenuLayout)
Q_DECLARE_METATYPE(brim::MenuItemProperties)
Q_DECLARE_METATYPE(brim::MenuItemKeys)
Q_DECLARE_METATYPE(brim::MenuEvent)
