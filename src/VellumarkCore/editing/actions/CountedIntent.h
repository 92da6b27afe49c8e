#pragma once

#include <QString>

namespace vellumark {

// An undo name that depends on a count: the singular text for exactly one,
// else the prefix, the count in plain digits and the plural noun.
inline QString countedIntent(
    const QString& singular, const QString& prefix, qsizetype count, const QString& suffix)
{
    if (count == 1)
        return singular;
    return prefix + QString::number(count) + suffix;
}

} // namespace vellumark
