// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/reg_format.h"

#include <QHash>

#include <cerrno>

namespace brim {

namespace {

// Decodes the file's text. Anything that would not survive being written back as UTF-8 (invalid
// sequences, lone surrogates, an odd UTF-16 length) makes the file unreadable instead of being
// quietly replaced.
bool DecodeText(const QByteArray& bytes, QString* text) {
  if (bytes.startsWith("\xFF\xFE")) {
    const qsizetype n = bytes.size() - 2;
    if (n % 2 != 0) return false;
    QString decoded(n / 2, Qt::Uninitialized);
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + 2;
    for (qsizetype i = 0; i < n / 2; ++i)
      decoded[i] = QChar(char16_t(p[2 * i] | (p[2 * i + 1] << 8)));
    if (QString::fromUtf8(decoded.toUtf8()) != decoded) return false;
    *text = decoded;
    return true;
  }
  QByteArray body = bytes;
  if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
  *text = QString::fromUtf8(body);
  return text->toUtf8() == body;
}

bool HexDigit(QChar c, uint32_t* v) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9')
    *v = u - '0';
  else if (u >= 'a' && u <= 'f')
    *v = u - 'a' + 10;
  else if (u >= 'A' && u <= 'F')
    *v = u - 'A' + 10;
  else
    return false;
  return true;
}

// 1 to `maxDigits` hex digits, nothing else.
bool ParseHexNumber(QStringView s, int maxDigits, uint32_t* out) {
  if (s.isEmpty() || s.size() > maxDigits) return false;
  uint32_t v = 0;
  for (QChar c : s) {
    uint32_t d;
    if (!HexDigit(c, &d)) return false;
    v = (v << 4) | d;
  }
  *out = v;
  return true;
}

// A quoted string starting at s[*pos] == '"'; only \\ and \" are escapes, as regedit writes them.
bool ParseQuoted(QStringView s, qsizetype* pos, QString* out) {
  qsizetype p = *pos;
  if (p >= s.size() || s[p] != u'"') return false;
  ++p;
  QString text;
  while (p < s.size()) {
    const QChar c = s[p];
    if (c == u'"') {
      *pos = p + 1;
      *out = text;
      return true;
    }
    if (c == u'\\') {
      if (p + 1 >= s.size() || (s[p + 1] != u'\\' && s[p + 1] != u'"')) return false;
      text += s[p + 1];
      p += 2;
      continue;
    }
    text += c;
    ++p;
  }
  return false;
}

QString Quote(const QString& s) {
  QString out;
  out.reserve(s.size() + 2);
  out += u'"';
  for (QChar c : s) {
    if (c == u'\\' || c == u'"') out += u'\\';
    out += c;
  }
  out += u'"';
  return out;
}

void SkipBlanks(QStringView s, qsizetype* pos) {
  while (*pos < s.size() && (s[*pos] == u' ' || s[*pos] == u'\t')) ++*pos;
}

// A hex value's type and bytes: "hex:00,01" or "hex(7):41,00". `s` starts with "hex".
bool ParseHexValue(QStringView s, RegValue* v) {
  qsizetype p = 3;
  uint32_t type = 3;  // plain hex: is REG_BINARY
  if (p < s.size() && s[p] == u'(') {
    const qsizetype close = s.indexOf(u')', p);
    if (close < 0 || !ParseHexNumber(s.mid(p + 1, close - p - 1), 8, &type)) return false;
    p = close + 1;
  }
  if (p >= s.size() || s[p] != u':') return false;
  const QStringView list = s.mid(p + 1).trimmed();
  QByteArray data;
  if (!list.isEmpty()) {
    data.reserve(list.size() / 3 + 1);
    for (QStringView item : list.tokenize(u',')) {
      uint32_t b;
      if (!ParseHexNumber(item.trimmed(), 2, &b)) return false;
      data.append(char(b));
    }
  }
  v->type = type;
  v->data = data;
  return true;
}

// The text of a REG_SZ that can be written in the quoted form and read back to the same bytes:
// one terminating zero, no other zero, valid UTF-8, no control characters.
bool ShortText(const QByteArray& data, QString* text) {
  if (data.isEmpty() || data.back() != '\0') return false;
  const QByteArray body = data.chopped(1);
  for (char c : body)
    if (uchar(c) < 0x20 || c == 0x7f) return false;
  *text = QString::fromUtf8(body);
  return text->toUtf8() == body;
}

void AppendValue(QString* out, const RegValue& v) {
  QString line = v.name.isEmpty() ? QStringLiteral("@") : Quote(v.name);
  line += u'=';
  QString text;
  if (v.type == 4 && v.data.size() == 4) {
    const auto* d = reinterpret_cast<const uchar*>(v.data.constData());
    const uint32_t n = d[0] | (d[1] << 8) | (d[2] << 16) | (uint32_t(d[3]) << 24);
    line += QStringLiteral("dword:%1").arg(n, 8, 16, QLatin1Char('0'));
  } else if (v.type == 1 && ShortText(v.data, &text)) {
    line += Quote(text);
  } else {
    line += v.type == 3 ? QStringLiteral("hex:") : QStringLiteral("hex(%1):").arg(v.type, 0, 16);
    // Wrapped like regedit: lines of about 80 columns, continued with a trailing backslash.
    static constexpr char kDigits[] = "0123456789abcdef";
    line.reserve(line.size() + v.data.size() * 3 + v.data.size() / 24 * 4);
    qsizetype column = line.size();
    for (qsizetype i = 0; i < v.data.size(); ++i) {
      const uchar b = uchar(v.data[i]);
      line += QLatin1Char(kDigits[b >> 4]);
      line += QLatin1Char(kDigits[b & 15]);
      column += 2;
      if (i + 1 < v.data.size()) {
        line += u',';
        ++column;
        if (column >= 76) {
          line += QLatin1String("\\\n  ");
          column = 2;
        }
      }
    }
  }
  *out += line;
  *out += u'\n';
}

}  // namespace

const RegValue* RegSection::find(const QString& name) const {
  for (const RegEntry& e : entries)
    if (e.isValue && e.value.name.compare(name, Qt::CaseInsensitive) == 0) return &e.value;
  return nullptr;
}

void RegSection::set(const RegValue& value) {
  for (RegEntry& e : entries) {
    if (e.isValue && e.value.name.compare(value.name, Qt::CaseInsensitive) == 0) {
      e.value = value;
      return;
    }
  }
  entries.append(RegEntry{true, value, {}});
}

const RegSection* RegDocument::find(const QString& path) const {
  for (const RegSection& s : sections)
    if (s.path.compare(path, Qt::CaseInsensitive) == 0) return &s;
  return nullptr;
}

RegSection& RegDocument::ensure(const QString& path) {
  for (RegSection& s : sections)
    if (s.path.compare(path, Qt::CaseInsensitive) == 0) return s;
  sections.append(RegSection{path, {}});
  return sections.back();
}

bool RegDocument::hasKey(const QString& path) const {
  const QString below = path + u'\\';
  for (const RegSection& s : sections)
    if (s.path.compare(path, Qt::CaseInsensitive) == 0 ||
        s.path.startsWith(below, Qt::CaseInsensitive))
      return true;
  return false;
}

namespace {

// "@" or a quoted name, then "=" with blanks around it; `*pos` ends after them.
bool ParseValueName(QStringView line, qsizetype* pos, QString* name) {
  if (line[0] == u'@')
    *pos = 1;
  else if (!ParseQuoted(line, pos, name))
    return false;
  SkipBlanks(line, pos);
  if (*pos >= line.size() || line[*pos] != u'=') return false;
  ++*pos;
  SkipBlanks(line, pos);
  return true;
}

bool ParseStringData(const QString& data, RegValue* v) {
  qsizetype p = 0;
  QString s;
  if (!ParseQuoted(data, &p, &s) || p != data.size()) return false;
  v->type = 1;
  v->data = s.toUtf8();
  v->data.append('\0');
  return true;
}

bool ParseDwordData(const QString& data, RegValue* v) {
  uint32_t n;
  if (!ParseHexNumber(QStringView(data).mid(6), 8, &n)) return false;
  v->type = 4;
  const char bytes4[4] = {char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
  v->data = QByteArray(bytes4, 4);
  return true;
}

// A hex list may go on over the next lines, each but the last ending in a backslash; `*i`
// moves to the last line it takes.
bool ParseHexData(QString data, const QList<QStringView>& lines, qsizetype* i, RegValue* v) {
  while (data.endsWith(u'\\')) {
    data.chop(1);
    if (++*i >= lines.size()) return false;
    data += lines[*i].trimmed();
  }
  return ParseHexValue(data, v);
}

// The document as it is read, line by line. Hash indexes keep hostile files with many sections
// or values linear.
class RegReader {
 public:
  // False on a line that does not parse. A value may take the lines after it: `*i` moves to
  // its last.
  bool readLine(const QList<QStringView>& lines, qsizetype* i) {
    const QStringView line = lines[*i].trimmed();
    if (line.isEmpty()) return true;
    if (line.startsWith(u';')) {
      keepLine(line);
      return true;
    }
    if (line.startsWith(u'[')) return readSection(line);
    if (current_ < 0) return false;
    return readValue(line, lines, i);
  }

  RegDocument take() { return std::move(doc_); }

 private:
  // A comment, or a line kept as written.
  void keepLine(QStringView line) {
    if (current_ < 0)
      doc_.preamble.append(line.toString());
    else
      doc_.sections[current_].entries.append(RegEntry{false, {}, line.toString()});
  }

  bool readSection(QStringView line) {
    if (line.size() < 3 || !line.endsWith(u']')) return false;
    const QString path = line.mid(1, line.size() - 2).toString();
    // A key named twice is one key, as when regedit imports the file.
    const QString folded = path.toCaseFolded();
    auto it = sectionIndex_.constFind(folded);
    if (it == sectionIndex_.constEnd()) {
      doc_.sections.append(RegSection{path, {}});
      valueIndex_.append(QHash<QString, qsizetype>());
      it = sectionIndex_.insert(folded, doc_.sections.size() - 1);
    }
    current_ = *it;
    return true;
  }

  bool readValue(QStringView line, const QList<QStringView>& lines, qsizetype* i) {
    RegValue v;
    qsizetype pos = 0;
    if (!ParseValueName(line, &pos, &v.name)) return false;
    QString data = line.mid(pos).toString();
    if (data == u"-") {
      keepLine(line);  // a deletion: nothing to apply here
      return true;
    }
    bool ok = false;
    if (data.startsWith(u'"'))
      ok = ParseStringData(data, &v);
    else if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive))
      ok = ParseDwordData(data, &v);
    else if (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive))
      ok = ParseHexData(std::move(data), lines, i, &v);
    if (!ok) return false;
    store(std::move(v));
    return true;
  }

  // A later value of the same name replaces the earlier one where it stood.
  void store(RegValue v) {
    RegSection& section = doc_.sections[current_];
    const QString folded = v.name.toCaseFolded();
    auto it = valueIndex_[current_].constFind(folded);
    if (it != valueIndex_[current_].constEnd()) {
      section.entries[*it].value = std::move(v);
    } else {
      valueIndex_[current_].insert(folded, section.entries.size());
      section.entries.append(RegEntry{true, std::move(v), {}});
    }
  }

  RegDocument doc_;
  QHash<QString, qsizetype> sectionIndex_;
  QList<QHash<QString, qsizetype>> valueIndex_;
  qsizetype current_ = -1;
};

}  // namespace

int ParseRegFile(const QByteArray& bytes, RegDocument* out, int* errorLine) {
  if (errorLine) *errorLine = 0;
  if (bytes.size() > kRegMaxFileSize) return EFBIG;
  QString text;
  if (!DecodeText(bytes, &text) || text.contains(QChar(0))) return EILSEQ;

  const QList<QStringView> lines = QStringView(text).split(u'\n');
  if (lines.isEmpty() || lines[0].trimmed() != QLatin1String(kRegHeader)) {
    if (errorLine) *errorLine = 1;
    return EBADMSG;
  }
  RegReader reader;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype first = i;
    if (!reader.readLine(lines, &i)) {
      if (errorLine) *errorLine = int(first + 1);
      return EBADMSG;
    }
  }
  *out = reader.take();
  return 0;
}

QByteArray SerializeRegFile(const RegDocument& doc) {
  QString out = QLatin1String(kRegHeader) + u'\n';
  for (const QString& line : doc.preamble) out += line + u'\n';
  for (const RegSection& s : doc.sections) {
    out += u'\n';
    out += u'[' + s.path + QStringLiteral("]\n");
    for (const RegEntry& e : s.entries) {
      if (e.isValue)
        AppendValue(&out, e.value);
      else
        out += e.raw + u'\n';
    }
  }
  return out.toUtf8();
}

}  // namespace brim
