#include <ReZerere/graphics/FontVocabulary.h>

#include "support/LogProbe.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;

TEST(FontVocabulary, MissingFontFallsBackToTheSystemFontAndSaysSo)
{
    const QString line = u"failed to get font named NoSuchFace-Bold"_s;
    const int before = test::timesLogged(line);
    const Font font = qv_named(u"NoSuchFace-Bold"_s, 17);
    EXPECT_EQ(font, Font::systemFont(17));
    EXPECT_EQ(test::timesLogged(line), before + 1);
}

TEST(FontVocabulary, InstalledFontIsTakenByName)
{
    const int before = test::totalLogged();
    const Font font = qv_named(u"DejaVuSans-Bold"_s, 11);
    EXPECT_EQ(font.familyName, u"DejaVu Sans"_s);
    EXPECT_EQ(font.postScriptName, u"DejaVuSans-Bold"_s);
    EXPECT_TRUE(font.isBold());
    EXPECT_EQ(font.pointSize, 11);
    EXPECT_EQ(test::totalLogged(), before);
}

TEST(FontVocabulary, SizesThatCannotBeMadeKeepTheFont)
{
    const Font font = Font::named(u"DejaVu Sans"_s, 12);
    EXPECT_EQ(qv_withSize(font, 20).pointSize, 20);
    EXPECT_EQ(qv_withSize(font, -3), font);
    EXPECT_EQ(qv_boldWithSize(font, -3), font);
    const Font bold = qv_boldWithSize(font, 9);
    EXPECT_TRUE(bold.isBold());
    EXPECT_EQ(bold.pointSize, 9);
    EXPECT_EQ(qv_bold(font).pointSize, 12);
}

TEST(FontVocabulary, EmojiFaces)
{
    EXPECT_TRUE(qv_isEmojiFont(Font { u"Noto Color Emoji"_s, {}, 12, 0 }));
    EXPECT_FALSE(qv_isEmojiFont(Font { u"DejaVu Sans"_s, {}, 12, 0 }));
    EXPECT_FALSE(qv_isEmojiFont(Font {}));
    EXPECT_EQ(qv_familyName(Font {}), std::nullopt);
}

} // namespace
} // namespace vellumark
