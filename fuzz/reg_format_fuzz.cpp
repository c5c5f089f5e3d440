// libFuzzer target for the .reg parser: any bytes parse or are refused without a crash, and
// whatever parses is written back and reads again to the same document and the same text.
#include "store/reg_format.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  brim::RegDocument doc;
  if (!brim::ParseRegFile(bytes, &doc).ok()) return 0;
  doc.hasKey(QStringLiteral("HKEY_CURRENT_USER\\Software"));

  const QByteArray text = brim::SerializeRegFile(doc);
  brim::RegDocument again;
  const brim::RegParseResult r = brim::ParseRegFile(text, &again);
  if (!r.ok()) {
    std::fprintf(stderr, "written text does not parse (line %d):\n%s\n", r.line, text.constData());
    std::abort();
  }
  if (!(again == doc)) {
    std::fprintf(stderr, "document changed through a save:\n%s\n", text.constData());
    std::abort();
  }
  if (brim::SerializeRegFile(again) != text) std::abort();
  return 0;
}
