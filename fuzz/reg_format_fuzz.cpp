// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the .reg parser: any bytes parse or are refused without a crash, and
// whatever parses is written back and reads again to the same document and the same text.
#include "store/reg_format.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  brim::RegDocument doc;
  if (brim::ParseRegFile(bytes, &doc) != 0) return 0;
  (void)doc.hasKey(QStringLiteral("HKEY_CURRENT_USER\\Software"));

  const QByteArray text = brim::SerializeRegFile(doc);
  brim::RegDocument again;
  int line = 0;
  if (brim::ParseRegFile(text, &again, &line) != 0) {
    std::fprintf(stderr, "written text does not parse (line %d):\n%s\n", line, text.constData());
    std::abort();
  }
  if (!(again == doc)) {
    std::fprintf(stderr, "document changed through a save:\n%s\n", text.constData());
    std::abort();
  }
  if (brim::SerializeRegFile(again) != text) std::abort();
  return 0;
}
