// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/error_text.h"

#include <cstring>

namespace brim {

QString SystemErrorText(int code) {
  if (!strerrorname_np(code)) return {};
  char buffer[256];
  // The GNU strerror_r: thread-safe, translated like strerror, may return a static string.
  QString text = QString::fromLocal8Bit(strerror_r(code, buffer, sizeof buffer));
  while (!text.isEmpty() && (text.back().unicode() <= 32 || text.back() == u'.')) text.chop(1);
  return text;
}

}  // namespace brim
