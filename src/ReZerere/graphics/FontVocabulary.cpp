#include <ReZerere/graphics/FontVocabulary.h>

#include <ReZerere/logging/Log.h>

#include <QFontDatabase>
#include <QStringList>

namespace vellumark {

namespace {

// The installed family of that name; PostScript names drop the spaces
// ("DejaVuSans-Bold" names the family "DejaVu Sans").
std::optional<QString> installedFamily(QString family)
{
    family.remove(u' ');
    for (QString installed : QFontDatabase::families()) {
        const QString name = installed;
        if (installed.remove(u' ').compare(family, Qt::CaseInsensitive) == 0)
            return name;
    }
    return std::nullopt;
}

} // namespace

Font qv_named(const QString& name, double size)
{
    Font font = Font::named(name, size);
    if (const std::optional<QString> family = installedFamily(font.familyName); family && !name.isEmpty()) {
        font.familyName = *family;
        return font;
    }
    logError(QStringLiteral("failed to get font named ") + name);
    return Font::systemFont(size);
}

Font qv_designatedNoteStorageFont()
{
    return Font::named(QStringLiteral("Helvetica"), 12);
}

Font qv_body()
{
    return Font::fromQFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}

Font qv_headline()
{
    Font font = Font::systemFont(0);
    return font.withSymbolicTraits(font.symbolicTraits | boldTrait).value_or(font);
}

Font qv_monospace()
{
    return Font::fromQFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

Font qv_defaultForRichText()
{
    return Font::systemFont(0);
}

std::optional<QString> qv_familyName(const Font& font)
{
    if (font.familyName.isEmpty())
        return std::nullopt;
    return font.familyName;
}

bool qv_isEmojiFont(const Font& font)
{
    const std::optional<QString> family = qv_familyName(font);
    return family == QStringLiteral("Apple Color Emoji") || family == QStringLiteral("Noto Color Emoji");
}

Font qv_withSize(const Font& font, double size)
{
    return font.withPointSize(size).value_or(font);
}

Font qv_bold(const Font& font)
{
    return font.withSymbolicTraits(font.symbolicTraits | boldTrait).value_or(font);
}

Font qv_boldWithSize(const Font& font, double size)
{
    if (const std::optional<Font> bold = font.withSymbolicTraits(font.symbolicTraits | boldTrait))
        if (const std::optional<Font> sized = bold->withPointSize(size))
            return *sized;
    if (const std::optional<Font> sized = font.withPointSize(size))
        return *sized;
    return font;
}

} // namespace vellumark
