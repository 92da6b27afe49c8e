#include <ReZerere/text/CLocaleNumber.h>

#include <QLocale>

#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace vellumark {

std::optional<double> wholeCLocaleDouble(const QByteArray& text)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    if (!cLocale)
        return std::nullopt;
    char* end = nullptr;
    const double value = strtod_l(text.constData(), &end, cLocale);
    if (end != text.constData() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> storedCLocaleDouble(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    switch (text.front().unicode()) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u'\0':
        return std::nullopt;
    default:
        return wholeCLocaleDouble(text.toUtf8());
    }
}

QString shortestDecimalText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace vellumark
