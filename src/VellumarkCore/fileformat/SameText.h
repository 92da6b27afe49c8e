#pragma once

#include <QString>

namespace vellumark {

// Equality of two strings that are often copies of one another: the parser
// hands out one shared string for a repeated name or value, so the same
// characters at the same place settle it without comparing them.
inline bool sameText(const QString& a, const QString& b) noexcept
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

} // namespace vellumark
