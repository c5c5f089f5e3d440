#pragma once
// The notification-area icon behind Shell_NotifyIconA: QSystemTrayIcon, which speaks both
// StatusNotifierItem and XEmbed, delivering mouse events to the owner as classic tray messages.
#include <cstdint>
#include <memory>

namespace brim {

struct NOTIFYICONDATA;

class TrayIcons {
 public:
  TrayIcons();
  ~TrayIcons();
  // NIM_ADD or NIM_DELETE; false when the message is unknown or nothing could be done.
  bool notify(uint32_t message, const NOTIFYICONDATA& data);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace brim
