// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The windows the shell shows while emptying the trash: the question before, the progress
// window during, and the report of what could not be removed after.
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>

class QProgressDialog;
class QWidget;

namespace brim {

struct EmptyResult;

// Object names, so tests and scripts can find the windows.
inline constexpr char kEmptyQuestionName[] = "emptyTrashQuestion";
inline constexpr char kEmptyProgressName[] = "emptyTrashProgress";
inline constexpr char kEmptyReportName[] = "emptyTrashReport";

// The progress window's text.
QString EmptyProgressText(uint64_t done, int64_t total, uint64_t entries, int64_t bytes);

// The question's text for a number of items (negative: not known). `oneFolder`: the one item is
// a folder, which the text says, as "1 item" alone would understate it.
QString EmptyQuestionText(int64_t items, bool oneFolder = false);

// Modal Yes/No question owned by `owner`; true only on Yes.
bool AskEmptyTrash(QWidget* owner, int64_t items, bool oneFolder = false);

// A modeless window with "n of total" items, the files and folders removed so far and the space
// freed where known, and a Cancel button; it shows itself only when the work lasts longer than
// showDelayMs, so a quick empty does not flash a window. Its bar follows the items when there are
// several, and runs without an end while the items say nothing (one big folder, or not counted).
class EmptyProgressWindow {
 public:
  EmptyProgressWindow(QWidget* owner, int64_t total, std::function<void()> onCancel,
                      int showDelayMs = 400);
  ~EmptyProgressWindow();
  EmptyProgressWindow(const EmptyProgressWindow&) = delete;
  EmptyProgressWindow& operator=(const EmptyProgressWindow&) = delete;

  // `bytes` negative: not known (nor shown while 0).
  void setDone(uint64_t done, uint64_t entries = 0, int64_t bytes = -1);
  void setCancelling();
  // What the Cancel button does: the window goes and onCancel is called (once).
  void cancel();

 private:
  QPointer<QProgressDialog> dialog_;
  int64_t total_;
};

// The report's text: the first failures with the system's reason.
QString EmptyFailureText(const EmptyResult& result);

// Modal report owned by `owner`.
void ReportEmptyFailures(QWidget* owner, const EmptyResult& result);

}  // namespace brim
