#pragma once

// The numbers of colours, fonts and number lists in document attributes.

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace vellumark {

// The number the whole text spells (C locale, plain or exponent form); nothing
// for text with surrounding whitespace or anything left over, and for values
// that are not finite, which would otherwise reach the layout.
std::optional<double> parseStoredNumber(QStringView text);

// The shortest text that reads back as the same number, whole numbers with
// ".0" ("1.0", "0.25", "-0.0").
QString storedNumberText(double value);

// Numbers separated by spaces (runs of spaces count as one); the empty text
// is the empty list. Nothing when any piece is not a finite number.
std::optional<QList<double>> parseNumberList(const QString& text);

// Each number as the shortest text that reads back the same, whole numbers
// with ".0", joined by single spaces.
QString formatNumberList(const QList<double>& numbers);

} // namespace vellumark
