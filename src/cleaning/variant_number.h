// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text-to-number conversion for the minute schedule's comparisons.
//
// Accepted form: optional blanks (space or tab), one optional sign ('+' or '-'), decimal digits
// with at most one decimal separator between or after them (either '.' or the decimal separator
// of the user's locale, e.g. ','), optional blanks. At least one digit is needed. Nothing else is
// a number: no exponents, no thousands separators, no hexadecimal, no "inf"/"nan", only ASCII
// digits. Plain decimal digits convert exactly ("05" is 5). A number too large for a double is
// refused like any other non-number.
#include <QChar>
#include <QString>

namespace brim {

// The message of the error thrown when a text does not convert.
inline constexpr const char* kInvalidVariantConversion =
    QT_TRANSLATE_NOOP("ErrorReport", "Invalid variant type conversion");

// Throws std::runtime_error(kInvalidVariantConversion) when `text` is not a number.
double VariantToDouble(const QString& text);
// As above with an explicit locale decimal separator (tests).
double VariantToDouble(const QString& text, QChar localeDecimal);

}  // namespace brim
