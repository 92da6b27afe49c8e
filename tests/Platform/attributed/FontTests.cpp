/*
 * Checks how a font description is derived: family and traits from a name, a new PostScript name
 * when traits change, and the conversion to and from QFont. Changes that can fail return an
 * optional, tested before it is read. Two tests depend on families installed on the machine and
 * skip themselves when these are absent.
 */
#include "AttributedPrinters.h"
#include "support/CaseNames.h"

#include <Platform/attributed/Font.h>

#include <QFont>
#include <QFontDatabase>
#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

struct NamedCase {
    const char* name;
    const char* family;
    const char* postScriptName;
    // Bits that can be combined; 0 stands for a regular face.
    quint32 traits;
};

void PrintTo(const NamedCase& c, std::ostream* out)
{
    *out << c.name;
}

class FontNames : public ::testing::TestWithParam<NamedCase> { };

TEST_P(FontNames, FamilyAndTraitsComeFromTheStyleSuffix)
{
    const NamedCase c = GetParam();
    const Font font = Font::named(QString::fromUtf8(c.name), 13);
    // Compares all four fields at once, with the size of 13 that every case uses.
    EXPECT_EQ(
        font, (Font { QString::fromUtf8(c.family), QString::fromUtf8(c.postScriptName), 13, c.traits }));
}

// An ending is split off only when it names a style. "Roman" is removed from the family but sets
// no trait, "BoldIt" sets two, and "Sans" is no style, so "Noto-Sans" stays whole. Spaces stay in
// the family but are dropped from the PostScript name.
INSTANTIATE_TEST_SUITE_P(Cases, FontNames,
    ::testing::Values(NamedCase { "Helvetica", "Helvetica", "Helvetica", 0 },
        NamedCase { "Helvetica-Bold", "Helvetica", "Helvetica-Bold", boldTrait },
        NamedCase { "Helvetica-BoldOblique", "Helvetica", "Helvetica-BoldOblique", boldTrait | italicTrait },
        NamedCase { "Times-Roman", "Times", "Times-Roman", 0 },
        NamedCase { "MinionPro-BoldIt", "MinionPro", "MinionPro-BoldIt", boldTrait | italicTrait },
        NamedCase { "Times New Roman", "Times New Roman", "TimesNewRoman", 0 },
        NamedCase { "Noto-Sans", "Noto-Sans", "Noto-Sans", 0 }),
    test::PrintedName());

TEST(Font, FamiliesThisMachineLacksKeepTheirNamesWhenTraitsChange)
{
    const Font times = Font::withFamily(QStringLiteral("Times"), 14);
    const std::optional<Font> bold = times.withSymbolicTraits(boldTrait);
    ASSERT_TRUE(bold);
    EXPECT_EQ(*bold, (Font { QStringLiteral("Times"), QStringLiteral("Times-Bold"), 14, boldTrait }));
    // Taking the trait away again has to restore the PostScript name as well, since equality
    // covers it.
    EXPECT_EQ(bold->withSymbolicTraits(0), times);
    EXPECT_EQ(bold->toQFont().family(), QStringLiteral("Times"));
    EXPECT_TRUE(bold->toQFont().bold());
}

// Document text gets font engines of its own: an engine shared with the
// widgets let drawing a timeline change how every later menu was drawn.
TEST(Font, DocumentFontsDoNotShareTheWidgetsFontEngines)
{
    const QFont widgets = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const QFont document = Font::fromQFont(widgets).toQFont();
    EXPECT_EQ(document.family(), widgets.family());
    // The style strategy is part of what Qt looks up a font engine by, so two requests that differ
    // in it get different engines even with the same family.
    EXPECT_NE(document.styleStrategy(), widgets.styleStrategy());
}

TEST(Font, InstalledFamilyWithoutTheFaceGivesNothing)
{
    // A family with a regular face only.
    const QString family = QStringLiteral("DejaVu Math TeX Gyre");
    // A family that is not installed keeps its name and still gets a bold variant, so without the
    // font the checks below would test the wrong rule.
    if (!QFontDatabase::hasFamily(family))
        GTEST_SKIP() << "needs the font " << family.toStdString();
    const Font font = Font::withFamily(family, 12);
    EXPECT_FALSE(font.withSymbolicTraits(boldTrait));
    // Asking for no traits is no failure here, because the regular face exists.
    EXPECT_EQ(font.withSymbolicTraits(0), font);
}

TEST(Font, InstalledFamilyWithTheFaceGivesIt)
{
    const QString family = QStringLiteral("DejaVu Sans");
    if (!QFontDatabase::hasFamily(family))
        GTEST_SKIP() << "needs the font " << family.toStdString();
    const std::optional<Font> boldItalic
        = Font::withFamily(family, 12).withSymbolicTraits(boldTrait | italicTrait);
    ASSERT_TRUE(boldItalic);
    // The name is the family without its spaces, followed by the style ending.
    EXPECT_EQ(boldItalic->postScriptName, QStringLiteral("DejaVuSans-BoldItalic"));
}

TEST(Font, SizesMustBePositive)
{
    const Font font = Font::withFamily(QStringLiteral("Times"), 14);
    // Fractions of a point are kept, not rounded.
    EXPECT_EQ(font.withPointSize(9.5)->pointSize, 9.5);
    EXPECT_FALSE(font.withPointSize(0));
    EXPECT_GT(Font::systemFont().pointSize, 0);
    EXPECT_EQ(Font::systemFont(20).pointSize, 20);
}

} // namespace
} // namespace vellumark
