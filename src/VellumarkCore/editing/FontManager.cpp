#include "VellumarkCore/editing/FontManager.h"

#include <Platform/attributed/FontFamilyCache.h>

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSet>

#include <array>
#include <mutex>
#include <utility>

namespace vellumark {

namespace {

// QFontDatabase needs the platform integration of a GUI application.
bool fontDatabaseAvailable()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

class FontDatabaseManager final : public FontManager {
public:
    QStringList availableFontFamilies() const override
    {
        return fontDatabaseAvailable() ? QFontDatabase::families() : QStringList();
    }

    std::optional<QList<Member>> availableMembers(const QString& family) const override
    {
        if (!fontDatabaseAvailable())
            return std::nullopt;
        // Asked after every edit of a selected title: each family once, until
        // the font database changes.
        static FontFamilyCache<std::optional<QList<Member>>> known;
        return known.valueFor(family, membersOf);
    }

    Font convertFont(const Font& font, const QString& family) const override
    {
        const quint32 wanted = font.symbolicTraits & (boldTrait | italicTrait);
        const std::optional<QList<Member>> members = availableMembers(family);
        if (!members || members->isEmpty())
            return Font::withFamily(family, font.pointSize, wanted);
        const Member* best = nullptr;
        int bestScore = -1;
        for (const Member& member : *members) {
            // Italic matters more than bold, and both more than a plain face
            // (no width or other variant); the first face wins a tie.
            const int score = ((member.traits & italicTrait) == (wanted & italicTrait) ? 4 : 0)
                + ((member.traits & boldTrait) == (wanted & boldTrait) ? 2 : 0)
                + (member.fontName == Font::synthesizedPostScriptName(family, member.traits) ? 1 : 0);
            if (score > bestScore) {
                best = &member;
                bestScore = score;
            }
        }
        return Font { family, best->fontName, font.pointSize, best->traits };
    }

    std::optional<Font> font(const QString& fontName, double pointSize) const override
    {
        for (const QString& family : availableFontFamilies()) {
            for (const Member& member : availableMembers(family).value_or(QList<Member>())) {
                if (member.fontName == fontName)
                    return Font { family, fontName, pointSize, member.traits };
            }
        }
        return std::nullopt;
    }

private:
    static std::optional<QList<Member>> membersOf(const QString& family)
    {
        if (!QFontDatabase::hasFamily(family))
            return std::nullopt;
        QList<Member> members;
        QSet<QString> names;
        for (const QString& style : QFontDatabase::styles(family)) {
            const int weight = QFontDatabase::weight(family, style);
            quint32 traits = 0;
            if (weight >= QFont::DemiBold)
                traits |= boldTrait;
            // An oblique face is the family's slanted one as an italic is;
            // QFontDatabase::italic() answers only for italics.
            if (QFontDatabase::font(family, style, 12).style() != QFont::StyleNormal)
                traits |= italicTrait;
            QString name = fontNameOfStyle(family, style, traits);
            // A face whose name another face took (a family with both a
            // "Regular" and a "Book") keeps a name of its own, so that each
            // face can be shown and chosen.
            if (names.contains(name))
                name = family + u'-' + style;
            name.remove(u' ');
            names.insert(name);
            members.append({ name, style, weightOnScale(weight), traits });
        }
        return members;
    }
};

std::shared_ptr<const FontManager>& installedManager()
{
    static std::shared_ptr<const FontManager> manager = std::make_shared<FontDatabaseManager>();
    return manager;
}

} // namespace

std::shared_ptr<const FontManager> FontManager::shared()
{
    return installedManager();
}

void FontManager::install(std::shared_ptr<const FontManager> manager)
{
    installedManager() = manager ? std::move(manager) : std::make_shared<FontDatabaseManager>();
}

double FontManager::weightOnScale(int qtWeight)
{
    // Qt's named weights and their places on the scale, in increasing order.
    static constexpr std::array<std::pair<int, double>, 9> stops { { { 100, 2 }, { 200, 3 }, { 300, 4 },
        { 400, 5 }, { 500, 6 }, { 600, 8 }, { 700, 9 }, { 800, 10 }, { 900, 11 } } };
    if (qtWeight <= stops.front().first)
        return stops.front().second;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (qtWeight <= stops[i].first) {
            const auto [w0, s0] = stops[i - 1];
            const auto [w1, s1] = stops[i];
            return s0 + (s1 - s0) * double(qtWeight - w0) / double(w1 - w0);
        }
    }
    return stops.back().second;
}

QString FontManager::fontNameOfStyle(const QString& family, const QString& style, quint32 traits)
{
    const QString lower = style.simplified().toLower();
    static const QStringList plainStyles { QStringLiteral("regular"), QStringLiteral("normal"),
        QStringLiteral("roman"), QStringLiteral("book"), QStringLiteral("plain"), QStringLiteral("bold"),
        QStringLiteral("italic"), QStringLiteral("oblique"), QStringLiteral("bold italic"),
        QStringLiteral("bold oblique") };
    if (plainStyles.contains(lower))
        return Font::synthesizedPostScriptName(family, traits);
    QString name = family + u'-' + style;
    name.remove(u' ');
    return name;
}

} // namespace vellumark
