#include <Platform/attributed/Font.h>
#include <Platform/attributed/FontFamilyCache.h>

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QHashFunctions>
#include <QPointer>

#include <atomic>
#include <mutex>

namespace vellumark {

namespace {

constexpr double fallbackPointSize = 12.0;

// QFontDatabase needs the platform integration of a GUI application.
bool fontDatabaseAvailable()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

quint32 traitsOfStyleSuffix(const QString& suffix, bool* isStyleWord)
{
    const QString lower = suffix.toLower();
    quint32 traits = 0;
    if (lower.contains(u"bold"))
        traits |= boldTrait;
    if (lower.contains(u"italic") || lower.contains(u"oblique") || suffix.endsWith(u"It"))
        traits |= italicTrait;
    static const char16_t* const styleWords[]
        = { u"roman", u"regular", u"plain", u"book", u"medium", u"light", u"thin", u"black", u"heavy",
              u"semi", u"demi", u"condensed", u"narrow", u"ultra", u"extra", u"mt" };
    bool styleWord = traits != 0;
    for (const char16_t* word : styleWords)
        styleWord = styleWord || lower.contains(QStringView(word));
    *isStyleWord = styleWord;
    return traits;
}

// The faces of an installed family: which of plain, italic, bold and bold
// italic it has. Asking the font database costs far more than a run of text,
// so each family is asked once, until the database changes.
struct FamilyFaces {
    bool installed = false;
    bool faces[4] = {};
};

FamilyFaces askFamilyFaces(const QString& familyName)
{
    FamilyFaces faces;
    faces.installed = QFontDatabase::hasFamily(familyName);
    if (faces.installed) {
        for (const QString& style : QFontDatabase::styles(familyName)) {
            const bool bold = QFontDatabase::weight(familyName, style) >= QFont::DemiBold;
            // Oblique faces count as italic.
            const bool italic = QFontDatabase::font(familyName, style, 12).style() != QFont::StyleNormal;
            faces.faces[(bold ? 2 : 0) + (italic ? 1 : 0)] = true;
        }
    }
    return faces;
}

FamilyFaces familyFaces(const QString& familyName)
{
    static FontFamilyCache<FamilyFaces> known;
    return known.valueFor(familyName, askFamilyFaces);
}

} // namespace

std::uint64_t fontDatabaseGeneration()
{
    static std::mutex mutex;
    static QPointer<QGuiApplication> watched;
    static std::atomic<std::uint64_t> generation { 1 };
    std::lock_guard lock(mutex);
    if (watched != qGuiApp) {
        watched = qGuiApp;
        ++generation;
        if (qGuiApp)
            QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] { ++generation; });
    }
    return generation;
}

Font Font::systemFont(double pointSize)
{
    static std::mutex mutex;
    static std::optional<Font> cached;
    Font font;
    {
        std::lock_guard lock(mutex);
        if (!cached && fontDatabaseAvailable())
            cached = fromQFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
        font = cached.value_or(withFamily(QStringLiteral("Sans Serif"), fallbackPointSize));
    }
    if (pointSize > 0)
        font.pointSize = pointSize;
    return font;
}

Font Font::withFamily(const QString& familyName, double pointSize, quint32 symbolicTraits)
{
    return Font { familyName, synthesizedPostScriptName(familyName, symbolicTraits), pointSize,
        symbolicTraits };
}

Font Font::named(const QString& name, double pointSize)
{
    const qsizetype dash = name.lastIndexOf(u'-');
    if (dash > 0 && dash + 1 < name.size()) {
        bool isStyleWord = false;
        const quint32 traits = traitsOfStyleSuffix(name.mid(dash + 1), &isStyleWord);
        if (isStyleWord)
            return Font { name.left(dash), name, pointSize, traits };
    }
    return withFamily(name, pointSize);
}

Font Font::fromQFont(const QFont& font)
{
    quint32 traits = 0;
    if (font.bold())
        traits |= boldTrait;
    if (font.italic())
        traits |= italicTrait;
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : fallbackPointSize;
    return withFamily(font.family(), size, traits);
}

QString Font::synthesizedPostScriptName(const QString& familyName, quint32 symbolicTraits)
{
    QString name = familyName;
    name.remove(u' ');
    const bool bold = (symbolicTraits & boldTrait) != 0;
    const bool italic = (symbolicTraits & italicTrait) != 0;
    if (bold && italic)
        name += u"-BoldItalic";
    else if (bold)
        name += u"-Bold";
    else if (italic)
        name += u"-Italic";
    return name;
}

std::optional<Font> Font::withSymbolicTraits(quint32 traits) const
{
    const quint32 wanted
        = (symbolicTraits & ~(boldTrait | italicTrait)) | (traits & (boldTrait | italicTrait));
    if (wanted == symbolicTraits)
        return *this;
    if (fontDatabaseAvailable()) {
        const FamilyFaces faces = familyFaces(familyName);
        if (faces.installed
            && !faces.faces[((wanted & boldTrait) ? 2 : 0) + ((wanted & italicTrait) ? 1 : 0)])
            return std::nullopt;
    }
    return withFamily(familyName, pointSize, wanted);
}

std::optional<Font> Font::withPointSize(double newSize) const
{
    if (!(newSize > 0))
        return std::nullopt;
    Font font = *this;
    font.pointSize = newSize;
    return font;
}

QFont Font::toQFont() const
{
    QFont font(familyName);
    font.setPointSizeF(pointSize > 0 ? pointSize : systemFont().pointSize);
    font.setBold(isBold());
    font.setItalic(isItalic());
    // A strategy of its own keeps a document's text off the font engines the
    // widgets share: drawing a document font scaled must never change how a
    // menu of the same face and size is drawn.
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

size_t qHash(const Font& font, size_t seed) noexcept
{
    return qHashMulti(seed, font.familyName, font.postScriptName, font.pointSize, font.symbolicTraits);
}

} // namespace vellumark
