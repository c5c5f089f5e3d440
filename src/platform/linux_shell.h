#pragma once
// The shell operations on a Linux desktop: the recently-used lists, the freedesktop.org Trash,
// the tray through QSystemTrayIcon and the default-handler opener.
#include "platform/shell.h"

#include <memory>

namespace brim {

class LinuxShell final : public ShellServices {
 public:
  LinuxShell();
  ~LinuxShell() override;

  void SHAddToRecentDocs(uint32_t flags, const void* path) override;
  int32_t SHQueryRecycleBinA(const char* rootPath, SHQUERYRBINFO* info) override;
  int32_t SHEmptyRecycleBinA(QWidget* owner, const char* rootPath, uint32_t flags) override;
  bool Shell_NotifyIconA(uint32_t message, NOTIFYICONDATA* data) override;
  intptr_t ShellExecuteA(QWidget* owner, const char* verb, const char* file,
                         const char* parameters, const char* directory, int showCmd) override;
  int lastError() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace brim
