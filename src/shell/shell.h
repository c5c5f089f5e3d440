// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The five shell operations behind the program's visible effects, gathered as one interface so
// the cleaning, tray and About code can be handed a recording fake in tests. Values and record
// layouts keep their classic numbers: callers build flags from them.
#include <cstdint>

class QIcon;
class QMenu;
class QWidget;

namespace brim {

constexpr uint32_t SHARD_PATHA = 2;

constexpr uint32_t SHERB_NOCONFIRMATION = 1;
constexpr uint32_t SHERB_NOPROGRESSUI = 2;
constexpr uint32_t SHERB_NOSOUND = 4;

constexpr uint32_t NIM_ADD = 0;
constexpr uint32_t NIM_DELETE = 2;
constexpr uint32_t NIF_MESSAGE = 1;
constexpr uint32_t NIF_ICON = 2;
constexpr uint32_t NIF_TIP = 4;

constexpr uint32_t WM_NULL = 0;
constexpr uint32_t WM_USER = 0x400;
constexpr uint32_t WM_TRAYICON = WM_USER + 1;
constexpr intptr_t WM_LBUTTONDOWN = 0x201;
constexpr intptr_t WM_LBUTTONUP = 0x202;
constexpr intptr_t WM_LBUTTONDBLCLK = 0x203;
constexpr intptr_t WM_RBUTTONDOWN = 0x204;
constexpr intptr_t WM_RBUTTONUP = 0x205;
constexpr intptr_t WM_MBUTTONDOWN = 0x207;

constexpr int SW_SHOWNORMAL = 1;

// Status values of the recycle-bin calls, in their classic form.
constexpr int32_t S_OK = 0;
constexpr int32_t E_ABORT = int32_t(0x80004004);  // the user said No or cancelled
constexpr int32_t E_FAIL = int32_t(0x80004005);   // something could not be read or removed
constexpr int32_t E_INVALIDARG = int32_t(0x80070057);
constexpr int32_t E_BUSY = int32_t(0x800700AA);  // an empty is already under way

#pragma pack(push, 1)
struct SHQUERYRBINFO {
  uint32_t cbSize = sizeof(SHQUERYRBINFO);
  int64_t i64Size = 0;
  int64_t i64NumItems = 0;
};
#pragma pack(pop)
static_assert(sizeof(SHQUERYRBINFO) == 20);

// Whoever owns a tray icon: the shell delivers the icon's mouse events here, as
// (uCallbackMessage, uID, mouse message).
class TrayWindow {
 public:
  virtual ~TrayWindow() = default;
  virtual void trayMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
  // Whether a notification area now shows the icon, told after the icon is added and at every
  // change (a panel started late, restarted or gone). Until told, the owner may take it as shown.
  virtual void trayIconSeen(bool /*seen*/) {}
};

struct NOTIFYICONDATA {
  uint32_t cbSize = 88;
  TrayWindow* hWnd = nullptr;
  uint32_t uID = 0;
  uint32_t uFlags = 0;
  uint32_t uCallbackMessage = 0;
  const QIcon* hIcon = nullptr;
  char szTip[64] = {};
  // Hosts that draw the icon's menu themselves (StatusNotifierItem) are offered this menu.
  QMenu* hostMenu = nullptr;
};

class ShellServices {
 public:
  virtual ~ShellServices() = default;
  virtual void SHAddToRecentDocs(uint32_t flags, const void* path) = 0;
  virtual int32_t SHQueryRecycleBinA(const char* rootPath, SHQUERYRBINFO* info) = 0;
  virtual int32_t SHEmptyRecycleBinA(QWidget* owner, const char* rootPath, uint32_t flags) = 0;
  virtual bool Shell_NotifyIconA(uint32_t message, NOTIFYICONDATA* data) = 0;
  // Above 32 is success; 32 or less is failure, and lastError() then holds the reason.
  virtual intptr_t ShellExecuteA(QWidget* owner, const char* verb, const char* file,
                                 const char* parameters, const char* directory, int showCmd) = 0;
  virtual int lastError() const = 0;
  // Stops an empty under way as its progress window's Cancel would (the items not wholly removed
  // stay in the trash); true when one was running. Shells that never run one need not answer.
  virtual bool CancelEmpty() { return false; }
};

}  // namespace brim
