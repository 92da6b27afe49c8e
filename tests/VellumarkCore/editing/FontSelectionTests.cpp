/*
 * Tests how the fonts in a selection are summed up and how changes are sent back. An accumulator
 * reduces the fonts to common or multiple values, a FontSelection is refreshed from a target
 * through it, and each change returns to the target as an intent name with a function applied to
 * its fonts. RecordingTarget plays the target, and selectionOver builds a fresh selection from its
 * current fonts. Tests on the FontSelectionWithFakeFonts fixture install a fixed font table, while
 * some others read the machine's fonts and skip if DejaVu Sans is absent.
 */
#include "VellumarkCore/editing/SelectionTestSupport.h"

#include <VellumarkCore/editing/FontManager.h>
#include <VellumarkCore/editing/FontSelection.h>

#include <Platform/attributed/AttributedString.h>
#include <ReZerere/richtext/RichText.h>

#include <support/CaseNames.h>
#include <support/LogProbe.h>
#include <support/QStringPrinting.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;

// The two fonts differ in family, size and traits, so a selection holding both has no common value
// for family or size.
const Font fontA = Font::withFamily(u"Alpha"_s, 12);
const Font fontB = Font::withFamily(u"Beta"_s, 14, boldTrait);

// A target that keeps the fonts it holds and the intents it was sent.
class RecordingTarget final : public FontChanging {
public:
    QList<Font> fonts;
    QStringList intents;

    void computeFontSelection(SelectionFontAccumulator& accumulator) const override
    {
        accumulator.addFonts(fonts);
    }
    void applyFontChange(const QString& intent, const FontTransformation& transformation) override
    {
        // One entry is added per call, however many fonts change, so an empty list proves that no
        // change was sent at all.
        intents.append(intent);
        for (Font& font : fonts)
            font = transformation(font);
    }
};

FontSelection selectionOver(RecordingTarget& target)
{
    FontSelection selection;
    selection.refresh(target);
    return selection;
}

// Fonts from a fixed table instead of the machine's.
class FakeFontManager final : public FontManager {
public:
    // The table order is not the order in which faces are shown: sorted, it becomes Gamma,
    // Gamma-Italic, Gamma-Black. Face indexes in the tests below refer to the sorted list.
    QList<Member> gamma { { u"Gamma-Black"_s, u"Black"_s, 9, boldTrait },
        { u"Gamma-Italic"_s, u"Italic"_s, 5, italicTrait }, { u"Gamma"_s, u"Regular"_s, 5, 0 } };

    // Alpha is offered as a family, yet availableMembers knows only Gamma, so a selection in Alpha
    // has no faces to list.
    QStringList availableFontFamilies() const override { return { u"Alpha"_s, u"Gamma"_s }; }
    std::optional<QList<Member>> availableMembers(const QString& family) const override
    {
        if (family == u"Gamma")
            return gamma;
        return std::nullopt;
    }
    Font convertFont(const Font& font, const QString& family) const override
    {
        // Size and traits carry over to the new family, so only the family, and the names that
        // follow from it, change.
        return Font::withFamily(family, font.pointSize, font.symbolicTraits);
    }
    std::optional<Font> font(const QString& name, double size) const override
    {
        for (const Member& m : gamma)
            if (m.fontName == name)
                return Font { u"Gamma"_s, name, size, m.traits };
        return std::nullopt;
    }
};

class FontSelectionWithFakeFonts : public ::testing::Test {
protected:
    void SetUp() override { FontManager::install(std::make_shared<FakeFontManager>()); }
    // The installed manager outlives a single test, so the fake has to be taken out again; the
    // tests that look for DejaVu Sans would otherwise see its table.
    void TearDown() override { FontManager::install(nullptr); }
};

TEST(SelectionFontAccumulator, SecondOfAnEqualFontChangesNothing)
{
    SelectionFontAccumulator acc;
    EXPECT_TRUE(acc.isEmpty());
    acc.addFonts({ fontA, fontA });
    EXPECT_FALSE(acc.multiple);
    EXPECT_EQ(acc.family, SelectionAttributeValue<QString>::commonValue(u"Alpha"_s));
    EXPECT_EQ(acc.face, SelectionAttributeValue<QString>::commonValue(fontA.postScriptName));
    EXPECT_EQ(acc.size, SelectionAttributeValue<double>::commonValue(12));

    // The accumulator keeps its state between calls: fontA from the first call is still the first
    // font, and fontB is what makes the selection multiple.
    acc.addFonts({ fontB, fontA });
    EXPECT_TRUE(acc.multiple);
    EXPECT_EQ(acc.firstFont, fontA);
    EXPECT_TRUE(acc.family.isMultipleValues());
    EXPECT_TRUE(acc.size.isMultipleValues());
}

TEST(SelectionFontAccumulator, FontWithoutFamilyLeavesTheFamily)
{
    SelectionFontAccumulator acc;
    acc.add(fontA);
    // An empty family name is passed over instead of counting as a second family, so Alpha stays
    // common. The face name does differ and becomes multiple, while both sizes are 12 and stay
    // common.
    acc.add(Font { QString(), u"Nameless"_s, 12, 0 });
    EXPECT_EQ(acc.family, SelectionAttributeValue<QString>::commonValue(u"Alpha"_s));
    EXPECT_TRUE(acc.face.isMultipleValues());
    EXPECT_EQ(acc.size, SelectionAttributeValue<double>::commonValue(12));
}

TEST(SelectionFontAccumulator, InsertionPointTakesTheCharacterBefore)
{
    AttributedString text(u"ab"_s, AttributeDictionary {});
    // Ranges are given as start and end offsets, so "a" gets fontA and "b" gets fontB.
    text.addAttribute(AttributeKey::font, fontA, { 0, 1 });
    text.addAttribute(AttributeKey::font, fontB, { 1, 2 });
    SelectionFontAccumulator atStart;
    // Nothing precedes offset 0, so the first character's font is used. At offset 2 the character
    // before is "b", which gives fontB. Empty text has no character on either side, and the
    // accumulator stays empty.
    atStart.addFontsIn(text, TextRange { 0, 0 });
    EXPECT_EQ(atStart.firstFont, fontA);
    SelectionFontAccumulator atEnd;
    atEnd.addFontsIn(text, TextRange { 2, 2 });
    EXPECT_EQ(atEnd.firstFont, fontB);
    SelectionFontAccumulator whole;
    whole.addFontsIn(text);
    EXPECT_TRUE(whole.multiple);
    SelectionFontAccumulator empty;
    empty.addFontsIn(AttributedString(), TextRange { 0, 0 });
    EXPECT_TRUE(empty.isEmpty());
}

TEST(SelectionFontAccumulator, RichTextAddsEachDistinctFontInOrder)
{
    RichText text = RichText::fromString(u"one "_s, fontB);
    text.append(u"two "_s, fontA);
    // The third run repeats the font of the first, so the text holds two distinct fonts, and the
    // first in text order is fontB.
    text.append(u"three"_s, fontB);
    SelectionFontAccumulator acc;
    acc.addFontsOf(text);
    EXPECT_EQ(acc.firstFont, fontB);
    EXPECT_TRUE(acc.multiple);
}

TEST(FontSelection, FacesSortByWeightThenUprightFirst)
{
    using Face = FontSelection::FaceForFamily;
    const Face black { u"Black"_s, u"X-Black"_s, 9, false };
    const Face italic { u"Italic"_s, u"X-Italic"_s, 5, true };
    const Face regular { u"Regular"_s, u"X"_s, 5, false };
    // Weight decides first, which puts Black (9) last. Regular and Italic tie at 5, and there the
    // upright face goes ahead of the italic one.
    EXPECT_EQ(
        FontSelection::sortedFaces({ black, italic, regular }), (QList<Face> { regular, italic, black }));
}

TEST(FontManager, WeightScaleKeepsOrderAndNamedPoints)
{
    EXPECT_EQ(FontManager::weightOnScale(400), 5);
    EXPECT_EQ(FontManager::weightOnScale(700), 9);
    double previous = -1;
    for (int weight = 1; weight <= 1000; weight += 33) {
        const double scaled = FontManager::weightOnScale(weight);
        // Equal results are allowed, so neighbouring weights may share a point on the scale, but a
        // heavier weight must never land below a lighter one. Starting from -1 lets the first
        // weight pass with any result from there up.
        EXPECT_GE(scaled, previous) << weight;
        previous = scaled;
    }
    // Spaces are dropped from the family and "Oblique" is written as "Italic". "Book" without
    // traits adds no suffix, while a style such as "ExtraLight" is kept as it is.
    EXPECT_EQ(FontManager::fontNameOfStyle(u"DejaVu Sans"_s, u"Bold Oblique"_s, boldTrait | italicTrait),
        u"DejaVuSans-BoldItalic"_s);
    EXPECT_EQ(FontManager::fontNameOfStyle(u"DejaVu Sans"_s, u"Book"_s, 0), u"DejaVuSans"_s);
    EXPECT_EQ(FontManager::fontNameOfStyle(u"DejaVu Sans"_s, u"ExtraLight"_s, 0), u"DejaVuSans-ExtraLight"_s);
}

TEST(FontManager, InstalledFontsListTheirFacesByWeight)
{
    const QString family = u"DejaVu Sans"_s;
    if (!FontSelection::availableFontFamilies().contains(family))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    RecordingTarget target;
    target.fonts = { Font::withFamily(family, 12) };
    const FontSelection selection = selectionOver(target);
    // With fewer than two faces the order check below would hold for any list.
    ASSERT_GE(selection.facesForFamily.size(), 2);
    EXPECT_EQ(selection.facesForFamily, FontSelection::sortedFaces(selection.facesForFamily));
    const auto bold = std::find_if(selection.facesForFamily.cbegin(), selection.facesForFamily.cend(),
        [](const FontSelection::FaceForFamily& face) { return face.faceName == u"DejaVuSans-Bold"; });
    // Stops the test here if the bold face is missing, since the next line dereferences the
    // iterator.
    ASSERT_NE(bold, selection.facesForFamily.cend());
    EXPECT_EQ(bold->weight, 9);
    EXPECT_EQ(FontManager::shared()->font(u"DejaVuSans-Bold"_s, 10), Font::withFamily(family, 10, boldTrait));
    // fontB is bold at 14 points, and both properties have to survive the move to another family.
    EXPECT_EQ(FontManager::shared()->convertFont(fontB, family), Font::withFamily(family, 14, boldTrait));
}

// Each face of an installed family has a name of its own, so each can be
// shown and chosen; oblique faces are slanted like italics.
TEST(FontManager, InstalledFacesHaveNamesOfTheirOwnAndObliqueIsSlanted)
{
    const QString family = u"DejaVu Sans"_s;
    if (!FontSelection::availableFontFamilies().contains(family))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    const std::optional<QList<FontManager::Member>> members = FontManager::shared()->availableMembers(family);
    ASSERT_TRUE(members);
    QSet<QString> names;
    for (const FontManager::Member& member : *members)
        names.insert(member.fontName);
    // The set drops duplicates, so equal counts mean that no two members share a font name. A
    // shared name would make one of the faces impossible to pick, as font() looks faces up by
    // name.
    EXPECT_EQ(names.size(), members->size());
    const auto named = [&](const QString& style) {
        const auto found = std::find_if(members->cbegin(), members->cend(),
            [&](const FontManager::Member& member) { return member.faceDisplayName == style; });
        // A missing style gives an empty optional, so each lookup is asserted before its result is
        // dereferenced.
        return found == members->cend() ? std::optional<FontManager::Member>() : std::optional(*found);
    };
    ASSERT_TRUE(named(u"Book"_s));
    EXPECT_EQ(named(u"Book"_s)->fontName, Font::withFamily(family, 12).postScriptName);
    ASSERT_TRUE(named(u"Oblique"_s));
    // The mask limits the comparison to bold and italic, so other trait bits on the member do not
    // matter.
    EXPECT_EQ(named(u"Oblique"_s)->traits & (boldTrait | italicTrait), italicTrait);
    EXPECT_EQ(FontManager::shared()->font(named(u"Oblique"_s)->fontName, 12),
        Font::withFamily(family, 12, italicTrait));
    ASSERT_TRUE(named(u"Bold Oblique"_s));
    EXPECT_EQ(named(u"Bold Oblique"_s)->traits & (boldTrait | italicTrait), boldTrait | italicTrait);
}

TEST_F(FontSelectionWithFakeFonts, FacesOfTheCommonFamilyOnly)
{
    RecordingTarget target;
    target.fonts = { Font::withFamily(u"Gamma"_s, 12) };
    EXPECT_EQ(selectionOver(target).facesForFamily.size(), 3);
    // Regular comes first although it is last in the table: it shares weight 5 with Italic and is
    // upright.
    EXPECT_EQ(selectionOver(target).facesForFamily.first().faceName, u"Gamma"_s);
    // Two families leave no common one, so no faces are listed. The unknown family below is common
    // but has no members, and ends with an empty list as well.
    target.fonts.append(fontA);
    EXPECT_TRUE(selectionOver(target).facesForFamily.isEmpty());
    target.fonts = { Font::withFamily(u"Unknown"_s, 12) };
    EXPECT_TRUE(selectionOver(target).facesForFamily.isEmpty());
}

struct SizeCase {
    std::string name;
    double asked;
    // Empty when the request must not reach the target at all, as opposed to arriving with a
    // clamped size.
    std::optional<double> sent;
};

void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChangeSize : public ::testing::TestWithParam<SizeCase> { };

TEST_P(ChangeSize, ClampsAndSkipsTheCommonSize)
{
    RecordingTarget target;
    target.fonts = { fontA };
    // fontA has 12 points, so asking for 12 is asking for the common size.
    selectionOver(target).changeSize(GetParam().asked, target);
    if (GetParam().sent) {
        EXPECT_EQ(target.intents, QStringList { u"Change Font Size"_s });
        EXPECT_EQ(target.fonts.first().pointSize, *GetParam().sent);
    } else {
        EXPECT_TRUE(target.intents.isEmpty());
    }
}

// Sizes are held between 3 and 100: 2 is sent as 3 and 250 as 100, while 20 passes through
// unchanged.
INSTANTIATE_TEST_SUITE_P(FontSelection, ChangeSize,
    ::testing::Values(SizeCase { "two_points_sends_three", 2, 3 },
        SizeCase { "huge_sends_hundred", 250, 100 },
        SizeCase { "common_size_sends_nothing", 12, std::nullopt }, SizeCase { "plain_change", 20, 20 }),
    test::PrintedName {});

TEST(FontSelection, StepDownStopsAtThreePoints)
{
    RecordingTarget target;
    target.fonts = { *fontA.withPointSize(3), *fontA.withPointSize(4), *fontA.withPointSize(100) };
    FontSelection::stepSize(UpOrDown::down, target);
    // Each font steps from its own size instead of a common one: 3 stays at the lower limit, 4
    // becomes 3 and 100 becomes 99. The first two now match, so stepping up again does not bring
    // back their difference.
    EXPECT_EQ(target.fonts,
        (QList<Font> { *fontA.withPointSize(3), *fontA.withPointSize(3), *fontA.withPointSize(99) }));
    FontSelection::stepSize(UpOrDown::up, target);
    EXPECT_EQ(target.fonts.last().pointSize, 100);
    // Each step is sent as a single change although it covers three fonts.
    EXPECT_EQ(target.intents, (QStringList { u"Change Font Size"_s, u"Change Font Size"_s }));
}

TEST_F(FontSelectionWithFakeFonts, ChangeFamilyRefusesUnknownAndCommonFamilies)
{
    RecordingTarget target;
    target.fonts = { fontA };
    // Alpha is already the common family and Nowhere is not in the fake's list, so neither sends
    // anything. Gamma passes both conditions and is the one change recorded.
    selectionOver(target).changeFamily(u"Alpha"_s, target);
    selectionOver(target).changeFamily(u"Nowhere"_s, target);
    EXPECT_TRUE(target.intents.isEmpty());
    selectionOver(target).changeFamily(u"Gamma"_s, target);
    EXPECT_EQ(target.intents, QStringList { u"Change Font Family"_s });
    EXPECT_EQ(target.fonts.first().familyName, u"Gamma"_s);
}

TEST_F(FontSelectionWithFakeFonts, ChangeFaceByIndex)
{
    RecordingTarget target;
    // The size of 16 differs from the 12 used elsewhere, so the last check can tell that a new
    // face keeps the size of the font it replaces.
    target.fonts = { *Font::withFamily(u"Gamma"_s, 12).withPointSize(16) };
    const FontSelection selection = selectionOver(target);
    selection.changeFace(0, target);
    EXPECT_TRUE(target.intents.isEmpty()) << "already the common face";
    // Index 2 is the last sorted face, Gamma-Black. The new font takes its bold trait from that
    // face, not from the regular font it replaces.
    selection.changeFace(2, target);
    EXPECT_EQ(target.intents, QStringList { u"Change Font"_s });
    EXPECT_EQ(target.fonts.first(), (Font { u"Gamma"_s, u"Gamma-Black"_s, 16, boldTrait }));
}

TEST_F(FontSelectionWithFakeFonts, FaceIndexOutOfBoundsIsLogged)
{
    RecordingTarget target;
    target.fonts = { Font::withFamily(u"Gamma"_s, 12) };
    const FontSelection selection = selectionOver(target);
    const QString message
        = u"|ERR] out of bounds face index 3 [available faces: Gamma, Gamma-Italic, Gamma-Black]"_s;
    // Only the increase is compared, so the same message logged earlier in the run does no harm.
    const int before = test::timesLogged(message);
    // Index -1 changes nothing and does not add this message. Index 3 is one past the last of the
    // three faces and logs it exactly once.
    selection.changeFace(-1, target);
    selection.changeFace(3, target);
    EXPECT_TRUE(target.intents.isEmpty());
    EXPECT_EQ(test::timesLogged(message), before + 1);
}

} // namespace
} // namespace vellumark
