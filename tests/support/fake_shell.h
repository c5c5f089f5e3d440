// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A shell that records what it is asked to do, for tests of the code above it.
#include "shell/shell.h"

#include <string>
#include <vector>

// Stands in for the desktop. Calls for recent documents, emptying, tray icons and execution each
// append one formatted line to a shared list in call order, while a recycle bin query leaves its
// arguments in the last-query fields and stays off that list. Query, execute and error results
// come from fields a test sets beforehand; emptying and tray calls succeed regardless.
struct FakeShell : brim::ShellServices {
  std::vector<std::string> calls;
  int64_t binItems = 0;
  int32_t queryStatus = 0;
  std::string lastQueryRoot;
  uint32_t lastQuerySize = 0;
  intptr_t executeResult = 42;
  int error = 0;
  std::vector<std::string> trayTips;

  void SHAddToRecentDocs(uint32_t flags, const void* path) override {
    calls.push_back("SHAddToRecentDocs(" + std::to_string(flags) + (path ? ",path" : "") + ")");
  }
  int32_t SHQueryRecycleBinA(const char* root, brim::SHQUERYRBINFO* info) override {
    lastQueryRoot = root ? root : "";
    lastQuerySize = info->cbSize;
    info->i64NumItems = binItems;
    // The item count is already filled in here, even when queryStatus reports a failure.
    return queryStatus;
  }
  int32_t SHEmptyRecycleBinA(QWidget*, const char* root, uint32_t flags) override {
    // A null root is logged as "null", which keeps it apart from an empty one.
    calls.push_back("SHEmptyRecycleBinA(\"" + std::string(root ? root : "null") + "\"," +
                    std::to_string(flags) + ")");
    return 0;
  }
  bool Shell_NotifyIconA(uint32_t message, brim::NOTIFYICONDATA* data) override {
    calls.push_back("Shell_NotifyIconA(" + std::to_string(message) + ")");
    if (data) trayTips.push_back(data->szTip);
    return true;
  }
  intptr_t ShellExecuteA(QWidget*, const char* verb, const char* file, const char*, const char*,
                         int show) override {
    calls.push_back("ShellExecuteA(" + std::string(verb) + "," + file + "," + std::to_string(show) +
                    ")");
    return executeResult;
  }
  int lastError() const override { return error; }
};
