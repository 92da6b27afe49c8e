#include <VellumarkCore/syntax/ColorSyntax.h>

#include <ReZerere/graphics/ColorUtilities.h>
#include <ReZerere/text/UserCharacters.h>
#include <Roza/style/SVGColorSyntax.h>

#include <variant>

namespace vellumark {

namespace {

std::optional<int> hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return std::nullopt;
}

// "RRGGBB" or "RGB", nothing else.
std::optional<Color> hexColor(QStringView digits)
{
    if (digits.size() != 6 && digits.size() != 3)
        return std::nullopt;
    int values[6] = {};
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const auto digit = hexDigit(digits[i]);
        if (!digit)
            return std::nullopt;
        values[i] = *digit;
    }
    if (digits.size() == 6) {
        return Color::sRGB((values[0] * 16 + values[1]) / 255.0, (values[2] * 16 + values[3]) / 255.0,
            (values[4] * 16 + values[5]) / 255.0);
    }
    return Color::sRGB(values[0] / 15.0, values[1] / 15.0, values[2] / 15.0);
}

std::optional<Color> lookUp(const QHash<QString, Color>& table, const QString& name, QStringView prefix)
{
    const QString key = name.startsWith(prefix) ? name.sliced(prefix.size()) : name;
    const auto it = table.constFind(key);
    return it == table.cend() ? std::nullopt : std::optional<Color>(*it);
}

} // namespace

QString ColorSyntax::normalizedName(QStringView name)
{
    const QString lower = lowercased(name);
    QString result;
    for (const QStringView character : characters(lower)) {
        if (character == u"-" || character == u"_" || isWhitespaceCharacter(character))
            continue;
        result += character;
    }
    return result;
}

const QHash<QString, Color>& ColorSyntax::cssColors()
{
    // CSS Level 4 added only "rebeccapurple" to the Level 3 keywords.
    static const QHash<QString, Color> table = [] {
        QHash<QString, Color> colors;
        const auto& named = svgNamedColors();
        for (auto it = named.cbegin(); it != named.cend(); ++it) {
            if (it.key() == u"rebeccapurple")
                continue;
            if (const auto* rgba = std::get_if<SVGPaint::Rgba>(&it.value().value))
                colors.insert(it.key(), Color::sRGB(rgba->red, rgba->green, rgba->blue, 1));
        }
        return colors;
    }();
    return table;
}

const QHash<QString, Color>& ColorSyntax::crayonColors()
{
    static const QHash<QString, Color> table;
    return table;
}

std::optional<ColorChoice> ColorSyntax::fromString(QStringView text, bool allowingNone, bool allowingAuto)
{
    const QString name = normalizedName(text);
    if (allowingNone && name == u"none")
        return std::nullopt;
    if (allowingAuto && (name == u"auto" || name == u"automatic"))
        return ColorChoice::automatic();
    if (const auto color = lookUp(cssColors(), name, u"css:"))
        return ColorChoice::color(*color);
    if (const auto color = lookUp(crayonColors(), name, u"crayon:"))
        return ColorChoice::color(*color);
    if (text.startsWith(u'#')) {
        if (const auto color = hexColor(text.sliced(1)))
            return ColorChoice::color(*color);
    }
    return std::nullopt;
}

QString ColorSyntax::toString(const ColorChoice& choice)
{
    const auto& color = choice.specificColor();
    if (!color)
        return ColorChoice::autoKeyword;
    const auto hex = hexString(*color, false);
    return hex ? QLatin1Char('#') + *hex : QStringLiteral("?");
}

} // namespace vellumark
