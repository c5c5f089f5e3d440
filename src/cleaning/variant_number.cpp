// SPDX-License-Identifier: GPL-3.0-or-later
#include "cleaning/variant_number.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace brim {
namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

[[noreturn]] void Refuse() { throw std::runtime_error(kInvalidVariantConversion); }

}  // namespace

double VariantToDouble(const QString& text, QChar localeDecimal) {
  // Hand-written: the platform conversions (QString::toDouble, QLocale::toDouble) also take
  // exponents, group separators and "inf", which must not count as a number of minutes here.
  qsizetype i = 0, end = text.size();
  while (i < end && IsBlank(text[i])) ++i;
  while (end > i && IsBlank(text[end - 1])) --end;

  std::string plain;  // ASCII form for from_chars: sign, digits, '.'
  if (i < end && (text[i] == u'+' || text[i] == u'-')) {
    if (text[i] == u'-') plain += '-';
    ++i;
  }
  bool digits = false, separator = false;
  for (; i < end; ++i) {
    const QChar c = text[i];
    if (IsDigit(c)) {
      plain += char(c.unicode());
      digits = true;
    } else if (!separator && (c == u'.' || c == localeDecimal)) {
      plain += '.';
      separator = true;
    } else {
      Refuse();
    }
  }
  if (!digits) Refuse();

  const char* first = plain.data();
  if (*first == '-') ++first;  // from_chars takes a leading '-' but no '+'; keep it simple
  double value = 0;
  const auto [ptr, ec] =
      std::from_chars(first, plain.data() + plain.size(), value, std::chars_format::fixed);
  if (ec != std::errc() || ptr != plain.data() + plain.size() || !std::isfinite(value)) Refuse();
  return plain.front() == '-' ? -value : value;
}

double VariantToDouble(const QString& text) {
  const QString point = QLocale::system().decimalPoint();
  return VariantToDouble(text, point.size() == 1 ? point[0] : QChar(u'.'));
}

}  // namespace brim
