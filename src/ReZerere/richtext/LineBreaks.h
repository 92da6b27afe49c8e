#pragma once

#include <QString>

namespace vellumark {

// Titles and labels are single-paragraph text: every line break becomes a space.
inline QString withLineBreaksAsSpaces(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}

} // namespace vellumark
