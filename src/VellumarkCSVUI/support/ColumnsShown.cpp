/*
 * Words the note on left-out columns, its numbers formatted by the default locale.
 */
#include "VellumarkCSVUI/support/ColumnsShown.h"

#include <QLocale>

namespace vellumark {

QString ColumnsShown::note(std::int64_t limit, std::int64_t count)
{
    // At 100 of 100 nothing is left out.
    if (count <= limit)
        return {};
    const QLocale locale;
    return QStringLiteral("Only the first %1 of %2 columns are shown.")
        .arg(locale.toString(qlonglong(limit)), locale.toString(qlonglong(count)));
}

} // namespace vellumark
