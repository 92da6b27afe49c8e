#include <VellumarkCore/theme/DocumentTheme.h>

#include <ReZerere/graphics/ColorUtilities.h>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using EventID = DocumentTheme::EventID;
using SectionID = DocumentTheme::SectionID;

PointIconID packIcon(const QString& id)
{
    return PointIconID::inIconPack(QStringLiteral("org.example.pack"), id);
}

PointIcon icon(const PointIconID& id, const QString& title)
{
    return PointIcon { id, title, nullptr };
}

IconSet iconSet(const QString& id, const QList<PointIcon>& entries)
{
    IconSet set;
    set.id = id;
    set.title = id;
    set.entries = entries;
    return set;
}

EventStyle withIcon(const EventStyle& style, const PointIconID& id)
{
    EventStyle s = style;
    s.pointShapeKey = id;
    return s;
}

QStringList titles(const IconSet& set)
{
    QStringList list;
    for (const PointIcon& entry : set.entries)
        list.append(entry.title);
    return list;
}

const PointIconID owl = packIcon(QStringLiteral("owl"));
const PointIconID bee = packIcon(QStringLiteral("bee"));
const PointIconID cat = PointIconID::notInIconPack(QStringLiteral("cat"));
const PointIconID dog = packIcon(QStringLiteral("dog"));

const QList<IconSet> installed {
    iconSet(QStringLiteral("pack"),
        { icon(owl, QStringLiteral("Owl")), icon(bee, QStringLiteral("Bee")),
            icon(dog, QStringLiteral("Dog")) }),
    iconSet(QStringLiteral("<user>"), { icon(cat, QStringLiteral("Cat")) }),
};

TEST(ThemeUpkeep, UsedIconsComeFromPointSavedStylesAndEveryEventsOwnStyle)
{
    DocumentTheme theme = DocumentTheme::standard();
    theme.setSavedEventStyle(
        EventDurationType::point, QStringLiteral("Animals"), withIcon(EventStyle::standardPoint(), owl));
    // A span saved style's icon is no use, whatever its name.
    theme.setSavedEventStyle(EventDurationType::span, QString(), withIcon(EventStyle::standardSpan(), dog));
    // A span event's own style counts.
    theme.setEventStyle(EventID(QStringLiteral("E1")), withIcon(EventStyle::standardSpan(), cat));
    theme.setEventStyle(EventID(QStringLiteral("E2")), withIcon(EventStyle::standardPoint(), bee));
    // The built-in diamond of the standard point default is left out.
    EXPECT_EQ(theme.usedPointIconIDs(), (QSet<PointIconID> { owl, cat, bee }));
}

// An icon stays in use while any event's own style carries it, through
// removals, restyling and a change of every style; a copy of the theme
// keeps its own.
TEST(ThemeUpkeep, UsedIconsFollowTheEventsStylesAsTheyChange)
{
    DocumentTheme theme = DocumentTheme::standard();
    const EventStyle owlPoint = withIcon(EventStyle::standardPoint(), owl);
    for (int i = 0; i < 300; ++i)
        theme.setEventStyle(EventID(QStringLiteral("O%1").arg(i)), owlPoint);
    theme.setEventStyle(EventID(QStringLiteral("B1")), withIcon(EventStyle::standardPoint(), bee));
    theme.setEventStyle(EventID(QStringLiteral("B2")), withIcon(EventStyle::standardSpan(), bee));
    const DocumentTheme before = theme;

    for (int i = 1; i < 300; ++i)
        theme.removeEventStyle(EventID(QStringLiteral("O%1").arg(i)));
    theme.removeEventStyle(EventID(QStringLiteral("B1")));
    EXPECT_EQ(theme.usedPointIconIDs(), (QSet<PointIconID> { owl, bee }));

    theme.setEventStyle(EventID(QStringLiteral("O0")), withIcon(EventStyle::standardPoint(), cat));
    EXPECT_EQ(theme.usedPointIconIDs(), (QSet<PointIconID> { cat, bee }));
    theme.removeEventStyle(EventID(QStringLiteral("B2")));
    EXPECT_EQ(theme.usedPointIconIDs(), (QSet<PointIconID> { cat }));

    theme.mapEventStyles([](const EventStyle& style) { return withIcon(style, dog); });
    EXPECT_EQ(theme.usedPointIconIDs(), (QSet<PointIconID> { dog }));
    theme.removeEventStyle(EventID(QStringLiteral("O0")));
    EXPECT_TRUE(theme.usedPointIconIDs().isEmpty());

    EXPECT_EQ(before.usedPointIconIDs(), (QSet<PointIconID> { owl, bee }));
}

TEST(ThemeUpkeep, UpdatingGainsTheUsedIconsSortedByTitle)
{
    DocumentTheme theme = DocumentTheme::standard();
    theme.setEventStyle(EventID(QStringLiteral("E1")), withIcon(EventStyle::standardPoint(), owl));
    theme.setEventStyle(EventID(QStringLiteral("E2")), withIcon(EventStyle::standardPoint(), cat));
    theme.setEventStyle(EventID(QStringLiteral("E3")), withIcon(EventStyle::standardPoint(), bee));
    theme.updateDocumentIconSet(installed);
    EXPECT_EQ(titles(theme.documentIconSet),
        (QStringList { QStringLiteral("Bee"), QStringLiteral("Cat"), QStringLiteral("Owl") }));
}

TEST(ThemeUpkeep, UpdatingDropsUnusedIconsAndKeepsUsedOnesTheCollectionLacks)
{
    DocumentTheme theme = DocumentTheme::standard();
    const PointIconID gone = packIcon(QStringLiteral("gone"));
    theme.documentIconSet.entries = { icon(gone, QStringLiteral("Zebra")), icon(dog, QStringLiteral("Dog")),
        icon(owl, QStringLiteral("Owl")) };
    theme.setEventStyle(EventID(QStringLiteral("E1")), withIcon(EventStyle::standardPoint(), gone));
    theme.setEventStyle(EventID(QStringLiteral("E2")), withIcon(EventStyle::standardPoint(), owl));
    // An icon no installed set holds is skipped.
    theme.setEventStyle(EventID(QStringLiteral("E3")),
        withIcon(EventStyle::standardPoint(), packIcon(QStringLiteral("nowhere"))));

    theme.updateDocumentIconSet(installed);
    EXPECT_EQ(
        titles(theme.documentIconSet), (QStringList { QStringLiteral("Owl"), QStringLiteral("Zebra") }));
}

TEST(ThemeUpkeep, TheFirstSetHoldingAnIconSuppliesIt)
{
    DocumentTheme theme = DocumentTheme::standard();
    theme.setEventStyle(EventID(QStringLiteral("E1")), withIcon(EventStyle::standardPoint(), owl));
    const QList<IconSet> sets { iconSet(QStringLiteral("a"), { icon(bee, QStringLiteral("Bee")) }),
        iconSet(QStringLiteral("b"), { icon(owl, QStringLiteral("Owl from b")) }),
        iconSet(QStringLiteral("c"), { icon(owl, QStringLiteral("Owl from c")) }) };
    theme.updateDocumentIconSet(sets);
    EXPECT_EQ(titles(theme.documentIconSet), QStringList { QStringLiteral("Owl from b") });
}

TEST(ThemeUpkeep, SortingIsStableForEqualTitles)
{
    DocumentTheme theme;
    theme.documentIconSet.entries
        = { icon(owl, QStringLiteral("b")), icon(bee, QStringLiteral("a")), icon(cat, QStringLiteral("b")),
              icon(dog, QStringLiteral("A10")), icon(packIcon(QStringLiteral("x")), QStringLiteral("A9")) };
    theme.sortIconSetEntries();
    EXPECT_EQ(titles(theme.documentIconSet),
        (QStringList { QStringLiteral("a"), QStringLiteral("A9"), QStringLiteral("A10"), QStringLiteral("b"),
            QStringLiteral("b") }));
    EXPECT_EQ(theme.documentIconSet.entries[3].id, owl);
    EXPECT_EQ(theme.documentIconSet.entries[4].id, cat);
}

TEST(ThemeUpkeep, ResettingElementStylesLeavesOnlyTheIconsOfSavedPointStyles)
{
    DocumentTheme theme = DocumentTheme::standard();
    theme.setDefaultEventStyle(EventDurationType::point, withIcon(EventStyle::standardPoint(), dog));
    theme.setEventStyle(EventID(QStringLiteral("E1")), withIcon(EventStyle::standardPoint(), owl));
    theme.setEventStyle(EventID(QStringLiteral("E2")), withIcon(EventStyle::standardPoint(), bee));
    theme.setEventStyle(EventID(QStringLiteral("E3")), withIcon(EventStyle::standardSpan(), cat));
    theme.setSectionStyle(SectionID(QStringLiteral("S1")), SectionStyle::standard());
    theme.updateDocumentIconSet(installed);
    ASSERT_EQ(theme.documentIconSet.count(), 4);

    // Reversed, to show that resetting does not sort.
    std::reverse(theme.documentIconSet.entries.begin(), theme.documentIconSet.entries.end());
    theme.documentIconSet.entries.append(icon(packIcon(QStringLiteral("later")), QStringLiteral("Ant")));
    theme.setEventStyle(EventID(QStringLiteral("E4")),
        withIcon(EventStyle::standardPoint(), packIcon(QStringLiteral("later"))));

    theme.resetElementStyles();
    EXPECT_TRUE(theme.eventStyles.isEmpty());
    EXPECT_TRUE(theme.sectionStyles.isEmpty());
    EXPECT_EQ(titles(theme.documentIconSet), QStringList { QStringLiteral("Dog") });
}

TEST(ThemeColorPalette, HasFiveHueRowsThenGreys)
{
    const QList<QColor>& palette = DocumentTheme::themeColorPalette();
    ASSERT_EQ(palette.size(), 66);
    for (const QColor& color : palette)
        EXPECT_EQ(color.alphaF(), 1);
    // Hue 0 at saturation 1, brightness 0.5; then brightness 0.77.
    EXPECT_NEAR(palette[0].redF(), 0.5, 1e-4);
    EXPECT_EQ(palette[0].greenF(), 0);
    EXPECT_EQ(palette[0].blueF(), 0);
    EXPECT_NEAR(palette[11].redF(), 0.77, 1e-4);
    EXPECT_EQ(palette[11].greenF(), 0);
    // Hue 120 in the third row: saturation 0.9, brightness 1.
    EXPECT_NEAR(palette[27].greenF(), 1, 1e-4);
    EXPECT_NEAR(palette[27].redF(), 0.1, 1e-4);
    // Hue 43 (not 45) in the first row.
    EXPECT_NEAR(palette[3].hueF() * 360, 43, 0.1);
    EXPECT_EQ(palette[55], QColor::fromRgbF(0, 0, 0));
    EXPECT_NEAR(palette[60].redF(), 0.68, 1e-4);
    EXPECT_EQ(palette[65], QColor::fromRgbF(1, 1, 1));
    EXPECT_EQ(&DocumentTheme::themeColorPalette(), &palette);
}

QList<Color> asColors(const QList<QColor>& colors)
{
    QList<Color> list;
    for (const QColor& c : colors)
        list.append(Color::sRGB(c.redF(), c.greenF(), c.blueF(), c.alphaF()));
    return list;
}

TEST(DocumentColors, ListsEachColourOnceAtMost55)
{
    DocumentTheme theme = DocumentTheme::standard();
    const QList<QColor> standardColors = theme.documentColors();
    // Background, today, the two default event graphics, the section header.
    EXPECT_EQ(standardColors.size(), 5);

    for (int i = 0; i < 10; ++i) {
        EventStyle style = EventStyle::standardSpan();
        style.timeboxColor = ColorChoice::color(Color::sRGB(0.25, 0.5, 0.75));
        theme.setEventStyle(EventID(QStringLiteral("E%1").arg(i)), style);
    }
    EXPECT_EQ(theme.documentColors().size(), standardColors.size() + 1);

    for (int i = 0; i < 60; ++i) {
        SectionStyle style = SectionStyle::standard();
        style.sectionHeaderBackgroundColor = ColorChoice::color(Color::sRGB(i / 64.0, 0.3, 0.9));
        theme.setSectionStyle(SectionID(QStringLiteral("S%1").arg(i)), style);
    }
    const QList<QColor> colors = theme.documentColors();
    EXPECT_EQ(colors.size(), 55);
    // The document's own colours come first and are kept.
    for (const Color& color : asColors(standardColors))
        EXPECT_TRUE(asColors(colors).contains(color));
}

TEST(DocumentColors, GreysComeFirstDarkToLightThenHueGroups)
{
    DocumentTheme theme;
    theme.documentStyle.backgroundColor = ColorChoice::color(Color::sRGB(0.9, 0.9, 0.9));
    theme.documentStyle.todayHighlightColor = ColorChoice::color(Color::sRGB(0, 0, 1));
    theme.documentStyle.adhocHighlightColor = ColorChoice::automatic();
    theme.documentStyle.timelineHeader.textColor = ColorChoice::color(Color::sRGB(1, 0, 0));
    theme.documentStyle.pastHighlightColor = ColorChoice::color(Color::sRGB(0.2, 0.2, 0.21));
    theme.documentStyle.weekendHighlightColor = ColorChoice::color(Color::sRGB(0, 0.5, 0));
    theme.defaultSectionStyle.sectionHeaderBackgroundColor = ColorChoice::automatic();

    const QList<Color> colors = asColors(theme.documentColors());
    ASSERT_EQ(colors.size(), 5);
    QList<PaletteSortKey> keys;
    for (const Color& c : colors)
        keys.append(paletteSortKey(c));
    EXPECT_EQ(keys[0].hueGroup, 0);
    EXPECT_EQ(keys[1].hueGroup, 0);
    EXPECT_LT(keys[0].luma, keys[1].luma);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_NEAR(colors[2].red, 1, 1e-4); // red, hue group 1
}

} // namespace
} // namespace vellumark
