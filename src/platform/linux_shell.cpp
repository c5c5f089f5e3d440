#include "platform/linux_shell.h"

#include "platform/tray_icon.h"

namespace brim {

struct LinuxShell::Impl {
  TrayIcons tray;
  int lastError = 0;
};

LinuxShell::LinuxShell() : impl_(std::make_unique<Impl>()) {}
LinuxShell::~LinuxShell() = default;

// TODO(shell): recent lists, trash, opener.
void LinuxShell::SHAddToRecentDocs(uint32_t, const void*) {}
int32_t LinuxShell::SHQueryRecycleBinA(const char*, SHQUERYRBINFO* info) {
  if (info) info->i64NumItems = 0;
  return 0;
}
int32_t LinuxShell::SHEmptyRecycleBinA(QWidget*, const char*, uint32_t) { return 0; }
bool LinuxShell::Shell_NotifyIconA(uint32_t message, NOTIFYICONDATA* data) {
  return data && impl_->tray.notify(message, *data);
}
intptr_t LinuxShell::ShellExecuteA(QWidget*, const char*, const char*, const char*, const char*,
                                   int) {
  impl_->lastError = 2;
  return 2;
}
int LinuxShell::lastError() const { return impl_->lastError; }

}  // namespace brim
