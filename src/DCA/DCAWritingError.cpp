#include "DCA/DCAWritingError.h"

#include <ReZerere/localization/StringsBundle.h>

namespace vellumark::DCA {

namespace {
// Long names are shortened in the message; the user needs to recognise the
// attachment, not to read a thousand characters.
QString shownName(const QString& name)
{
    constexpr qsizetype shown = 60;
    return name.size() > shown ? name.left(shown) + QStringLiteral("…") : name;
}

QString englishFormat()
{
    return QStringLiteral("The attachment “%1” cannot be saved: its name must be 1 to 1,023 bytes long.");
}
} // namespace

WritingError::WritingError(Case errorCase, QString name)
    : m_case(errorCase)
    , m_name(std::move(name))
    , m_what(englishFormat().arg(shownName(m_name)).toStdString())
{
}

QString WritingError::localizedDescription() const
{
    return localizedMainString(englishFormat()).arg(shownName(m_name));
}

} // namespace vellumark::DCA
