#pragma once

// The text forms of display-state values, shared by the keys' attribute and
// property-list codecs and by the display-state store.

#include <VellumarkCore/dates/DateValue.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>

namespace vellumark {

// A real number read in the C locale: the whole text must be the number (no
// leading or trailing white space, nothing left over). Infinities and
// not-a-number are refused, since no display-state value can use them.
std::optional<double> parseDisplayStateNumber(const QString& text);

// The shortest decimal text that reads back as the same double. Magnitudes
// from 1e-5 up to (not including) 1e16, and zero, are written in plain
// notation with at least one digit after the point ("2.0", "0.25", "-0.0");
// other magnitudes in exponent notation with a signed two- or three-digit
// exponent ("1e+16", "2.5e-07").
QString displayStateNumberText(double value);

// "%.4d-%.2d-%.2d" of the day's year, month and day: "2024-05-03",
// "-0005-01-01", "0000-12-31".
QString displayStateDateText(DateValue day);
// A full year-month-day text (optionally followed by a time part, which is
// dropped); nothing for anything else.
std::optional<DateValue> parseDisplayStateDate(QStringView text);

// Standard Base64 with "=" padding and no line breaks.
QString strictBase64Text(const QByteArray& bytes);
// The bytes of a well-formed standard Base64 text: only the RFC 4648 alphabet,
// a length that is a multiple of four and at most two "=" at the end.
// Nothing for anything else (line breaks, spaces, URL-safe characters).
std::optional<QByteArray> parseStrictBase64(QStringView text);

// "2025-03-07T09:41:05Z": the moment in UTC to the second.
QString iso8601UTCText(const QDateTime& moment);
// The moment of exactly that form; nothing for any other text.
std::optional<QDateTime> parseISO8601UTC(QStringView text);

// Property-list values by kind: a number is an integer or a real (not a
// Boolean, not a text); strings and Booleans only of their own kind.
std::optional<double> plistNumber(const QVariant& value);
std::optional<bool> plistBool(const QVariant& value);
std::optional<QString> plistString(const QVariant& value);
// A list whose members are all strings; nothing when one is not.
std::optional<QStringList> plistStringArray(const QVariant& value);

} // namespace vellumark
