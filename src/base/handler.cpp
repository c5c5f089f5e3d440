// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/handler.h"

#include <cstdio>

namespace brim {
namespace {
ErrorReport& CurrentReport() {
  static ErrorReport report = [](const QString& message) {
    std::fprintf(stderr, "Brimvale: %s.\n", message.toLocal8Bit().constData());
  };
  return report;
}
}  // namespace

ErrorReport SetErrorReport(ErrorReport report) {
  ErrorReport previous = std::move(CurrentReport());
  CurrentReport() = std::move(report);
  return previous;
}

void ReportError(const QString& message) {
  // Copy first: a report may install another report while it runs.
  ErrorReport report = CurrentReport();
  if (report) report(message);
}

}  // namespace brim
