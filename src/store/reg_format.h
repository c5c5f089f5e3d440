// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The registry export text format ("Windows Registry Editor Version 5.00"), parsed into and
// written from a plain document. QtCore only, so the parser can be fuzzed on its own.
//
// Value bytes are kept exactly as stored: "name"="text" is REG_SZ holding the text's UTF-8 bytes
// plus one zero byte, dword:XXXXXXXX is a 4-byte little-endian REG_DWORD, and hex(N):/hex: carry
// the bytes of any type verbatim. Files are written as UTF-8 (no byte-order mark); UTF-8 with a
// byte-order mark and UTF-16LE with one (what exports use) are read too.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace brim {

// Larger files are refused as unreadable rather than loaded.
inline constexpr qsizetype kRegMaxFileSize = 4 * 1024 * 1024;
inline constexpr char kRegHeader[] = "Windows Registry Editor Version 5.00";

struct RegValue {
  QString name;  // empty for the key's default value, written as @
  uint32_t type = 0;
  QByteArray data;
  bool operator==(const RegValue&) const = default;
};

// One line of a section: a value, or a line kept as written (a comment, a "name"=- deletion).
struct RegEntry {
  bool isValue = false;
  RegValue value;
  QString raw;
  bool operator==(const RegEntry&) const = default;
};

struct RegSection {
  QString path;  // as in the file: HKEY_CURRENT_USER\Software\...
  QList<RegEntry> entries;

  // Names compare without regard to case, as in the registry.
  const RegValue* find(const QString& name) const;
  // Replaces the value of that name where it stands, or appends it.
  void set(const RegValue& value);
  bool operator==(const RegSection&) const = default;
};

struct RegDocument {
  QStringList preamble;  // comment lines before the first section
  QList<RegSection> sections;

  // Key paths compare without regard to case.
  const RegSection* find(const QString& path) const;
  RegSection& ensure(const QString& path);
  // True when the key has a section of its own or one below it.
  bool hasKey(const QString& path) const;
  bool operator==(const RegDocument&) const = default;
};

// Any bytes in. Returns 0, or EFBIG for a file over kRegMaxFileSize, EILSEQ for text that is
// not UTF-8 or UTF-16LE, EBADMSG for a missing header or a line that does not parse (its
// 1-based number in `*errorLine`). On failure `doc` is left untouched.
[[nodiscard]] int ParseRegFile(const QByteArray& bytes, RegDocument* doc, int* errorLine = nullptr);
// The UTF-8 text of the document; ParseRegFile reads it back to an equal document.
QByteArray SerializeRegFile(const RegDocument& doc);

}  // namespace brim
