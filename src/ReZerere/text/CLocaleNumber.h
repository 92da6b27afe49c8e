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

} // namespace vellumark
