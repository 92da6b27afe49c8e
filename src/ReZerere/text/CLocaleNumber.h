#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vellumark {

// The number that the whole text spells in the C locale (strtod's syntax,
// whatever the user's locale says about decimal points); nothing when any
// part of the text is left over. Stored and typed-in numbers of files and
// fields are read through this.
std::optional<double> wholeCLocaleDouble(const QByteArray& text);

// A stored number: as wholeCLocaleDouble, and refused when empty or when it
// starts with white space or NUL (which strtod would skip).
std::optional<double> storedCLocaleDouble(const QString& text);

// The shortest text that reads back as the same double, always with a
// decimal point or exponent ("2.0", "0.1", "1e+20"), so stored and logged
// numbers read as numbers and round-trip exactly.
QString shortestDecimalText(double value);

} // namespace vellumark
