// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every event handler runs inside RunHandler: an exception that escapes it skips the rest of the
// handler and goes to the error report; the program runs on. The report is replaceable so tests
// can catch what a user would have seen.
#include <QString>

#include <exception>
#include <functional>
#include <stdexcept>

namespace brim {

using ErrorReport = std::function<void(const QString& message)>;

// Installs the report; returns the previous one. The default writes to stderr until the
// application installs its message box.
ErrorReport SetErrorReport(ErrorReport report);
void ReportError(const QString& message);

template <class F>
bool RunHandler(F&& handler) noexcept {
  try {
    handler();
    return true;
  } catch (const std::exception& e) {
    ReportError(QString::fromUtf8(e.what()));
  } catch (...) {
    ReportError(QStringLiteral(QT_TRANSLATE_NOOP("ErrorReport", "Unknown error")));
  }
  return false;
}

}  // namespace brim
