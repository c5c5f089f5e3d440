// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shell operations on a Linux desktop: the recently-used lists, the freedesktop.org Trash,
// the tray through QSystemTrayIcon and the default-handler opener.
#include "platform/opener.h"
#include "platform/recent_docs.h"
#include "shell/shell.h"
#include "trash/thumbnails.h"
#include "trash/trash.h"

#include <functional>
#include <memory>
#include <vector>

namespace brim {

class LinuxShell final : public ShellServices {
 public:
  // Where the shell works and the windows, sound and launcher it uses. Tests replace parts.
  struct Environment {
    TrashPaths trash = TrashPaths::ForCurrentUser();
    RecentPlaces recent = RecentPlaces::ForCurrentUser();
    std::function<bool(QWidget* owner, int64_t items)> confirm;      // AskEmptyTrash
    std::function<void(QWidget* owner, const EmptyResult&)> report;  // ReportEmptyFailures
    std::function<void()> playSound;                                 // "trash-empty"
    std::function<EmptyResult(const std::vector<std::string>&, const EmptyControl&)> empty;
    std::function<int64_t(const std::vector<std::string>&)> count;  // CountTrashItems
    Launcher launch;  // StartWatched; a launcher handed in reports no later failure
    std::function<void(QWidget* owner, int error)> openFailed;  // the plain message box
    std::string thumbnailCache = ThumbnailCacheDir();           // what an empty purges; "" for none
    int progressShowDelayMs = 400;
    int countTimeoutMs = 1500;  // the count before the question, when a mount does not answer
    int pollWaitMs = 8;         // the poll's wait for a read of the home trash after a change
  };

  LinuxShell();
  explicit LinuxShell(Environment environment);
  ~LinuxShell() override;

  void SHAddToRecentDocs(uint32_t flags, const void* path) override;
  int32_t SHQueryRecycleBinA(const char* rootPath, SHQUERYRBINFO* info) override;
  int32_t SHEmptyRecycleBinA(QWidget* owner, const char* rootPath, uint32_t flags) override;
  bool Shell_NotifyIconA(uint32_t message, NOTIFYICONDATA* data) override;
  intptr_t ShellExecuteA(QWidget* owner, const char* verb, const char* file, const char* parameters,
                         const char* directory, int showCmd) override;
  int lastError() const override;
  bool CancelEmpty() override;

  // True while SHEmptyRecycleBinA runs (its question, deletion or report).
  bool emptying() const;

  // What the last calls did, for a caller that reports it (the command line). Each call's record
  // is written as it returns, so after a handler returns, the last record is its own outermost
  // call (one made inside its nested loop returned earlier).
  struct EmptyRecord {
    int32_t status = S_OK;
    bool declined = false;  // the question was answered No
    EmptyResult result;
    uint64_t entries = 0;    // files and folders removed, the items themselves included
    uint64_t bytes = 0;      // what the removed items held, when bytesKnown
    bool bytesKnown = true;  // false once an item's size could not be had cheaply
  };
  struct Outcomes {
    uint64_t emptyCalls = 0;
    EmptyRecord lastEmpty;
    uint64_t recentCalls = 0;
    RecentClearResult lastRecent;
  };
  const Outcomes& outcomes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace brim
