// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A StatusNotifierItem of our own, with its menu exported over com.canonical.dbusmenu.
// Hand-written because Qt 6.4 settles once per process, at its first tray icon, on whether to
// speak this protocol: a panel that starts after the program (the usual order at log-in) would
// never get the icon. QSystemTrayIcon still serves XEmbed panels.
#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace brim {

class StatusNotifierItem : public QObject {
  Q_OBJECT

 public:
  // The menu stays the caller's; the panel draws it from the exported copy.
  StatusNotifierItem(const QIcon& icon, const QString& tip, QMenu* menu);
  ~StatusNotifierItem() override;

  // Puts the item on the session bus; false when the bus cannot take it. The watcher hears of it
  // through reregister().
  bool publish();
  // Registers with the watcher without waiting for it; `done` hears whether the watcher
  // accepted the item. Once after publish(), and again after the watcher restarted.
  void reregister(std::function<void(bool accepted)> done = {});
  QString busName() const;

  // What the panel sends, on the item's interface.
  void activate();
  void contextMenu();
  void secondaryActivate();

  const QIcon& icon() const { return icon_; }
  const QString& tip() const { return tip_; }
  QMenu* menu() const { return menu_; }

 signals:
  // Trigger for Activate, Context for ContextMenu, MiddleClick for SecondaryActivate, as Qt's
  // own item reports them.
  void activated(int reason);

 private:
  void tell(int reason);

  QIcon icon_;
  QString tip_;
  QPointer<QMenu> menu_;
  QString connectionName_;
  QObject* itemObject_ = nullptr;
  QObject* menuObject_ = nullptr;
};

}  // namespace brim
