// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The notification-area icon behind Shell_NotifyIconA, delivering mouse events to the owner as
// classic tray messages: a StatusNotifierItem while such a panel runs (it may start later than
// the program), else QSystemTrayIcon in an XEmbed tray.
#include <QSystemTrayIcon>

#include <cstdint>
#include <memory>

namespace brim {

struct NOTIFYICONDATA;

// How the icon reaches the panel; the two report mouse events differently.
enum class TrayBackend {
  None,            // no icon
  XEmbed,          // an embedded window: real clicks, double-clicks and right-button presses
  StatusNotifier,  // the panel draws the icon and its menu and sends only activations
};

class TrayIcons {
 public:
  TrayIcons();
  ~TrayIcons();
  // NIM_ADD or NIM_DELETE; false when the message is unknown, the icon is already there (add)
  // or is not this record's (delete).
  bool notify(uint32_t message, const NOTIFYICONDATA& data);

  // The tray message standing for Qt's activation on the given backend, or 0 when the owner
  // is not told. A StatusNotifier panel's activation stands for the double-click and it shows
  // the menu itself; an XEmbed single click (Trigger, also sent ahead of every double-click)
  // means nothing.
  static intptr_t MouseMessage(QSystemTrayIcon::ActivationReason reason, TrayBackend backend);

  TrayBackend backend() const;
  // Qt's icon while the backend is XEmbed, else null.
  QSystemTrayIcon* icon() const;
  // The item's name on the session bus while the backend is StatusNotifier, else empty.
  QString statusNotifierName() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace brim
