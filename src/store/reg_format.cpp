#include "store/reg_format.h"

#include <QHash>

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

RegParseResult ParseRegFile(const QByteArray& bytes, RegDocument* out) {
  if (bytes.size() > kRegMaxFileSize) return {RegParseError::TooLarge, 0};
  QString text;
  if (!DecodeText(bytes, &text) || text.contains(QChar(0))) return {RegParseError::Encoding, 0};

  const QList<QStringView> lines = QStringView(text).split(u'\n');
  if (lines.isEmpty() || lines[0].trimmed() != QLatin1String(kRegHeader))
    return {RegParseError::Header, 1};

  RegDocument doc;
  // Hash indexes keep hostile files with many sections or values linear.
  QHash<QString, qsizetype> sectionIndex;
  QList<QHash<QString, qsizetype>> valueIndex;
  qsizetype current = -1;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const RegParseResult bad{RegParseError::Syntax, int(i + 1)};
    const QStringView line = lines[i].trimmed();
    if (line.isEmpty()) continue;
    if (line.startsWith(u';')) {
      if (current < 0)
        doc.preamble.append(line.toString());
      else
        doc.sections[current].entries.append(RegEntry{false, {}, line.toString()});
      continue;
    }
    if (line.startsWith(u'[')) {
      if (line.size() < 3 || !line.endsWith(u']')) return bad;
      const QString path = line.mid(1, line.size() - 2).toString();
      // A key named twice is one key, as when regedit imports the file.
      const QString folded = path.toCaseFolded();
      auto it = sectionIndex.constFind(folded);
      if (it == sectionIndex.constEnd()) {
        doc.sections.append(RegSection{path, {}});
        valueIndex.append(QHash<QString, qsizetype>());
        it = sectionIndex.insert(folded, doc.sections.size() - 1);
      }
      current = *it;
      continue;
    }
    if (current < 0) return bad;

    RegValue v;
    qsizetype pos = 0;
    if (line[0] == u'@') {
      pos = 1;
    } else if (!ParseQuoted(line, &pos, &v.name)) {
      return bad;
    }
    SkipBlanks(line, &pos);
    if (pos >= line.size() || line[pos] != u'=') return bad;
    ++pos;
    SkipBlanks(line, &pos);
    QString data = line.mid(pos).toString();
    if (data == u"-") {
      doc.sections[current].entries.append(RegEntry{false, {}, line.toString()});
      continue;
    }
    if (data.startsWith(u'"')) {
      qsizetype p = 0;
      QString s;
      if (!ParseQuoted(data, &p, &s) || p != data.size()) return bad;
      v.type = 1;
      v.data = s.toUtf8();
      v.data.append('\0');
    } else if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
      uint32_t n;
      if (!ParseHexNumber(QStringView(data).mid(6), 8, &n)) return bad;
      v.type = 4;
      const char bytes4[4] = {char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
      v.data = QByteArray(bytes4, 4);
    } else if (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
      while (data.endsWith(u'\\')) {
        data.chop(1);
        if (++i >= lines.size()) return bad;
        data += lines[i].trimmed();
      }
      if (!ParseHexValue(data, &v)) return bad;
    } else {
      return bad;
    }

    // A later value of the same name replaces the earlier one where it stood.
    RegSection& section = doc.sections[current];
    const QString folded = v.name.toCaseFolded();
    auto it = valueIndex[current].constFind(folded);
    if (it != valueIndex[current].constEnd()) {
      section.entries[*it].value = v;
    } else {
      valueIndex[current].insert(folded, section.entries.size());
      section.entries.append(RegEntry{true, v, {}});
    }
  }
  *out = std::move(doc);
  return {};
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
