/*
 * Checks the step from rich text to a list of plain and linked runs, and the step from such runs
 * to a string and an attributed string. A table of rich texts drives the first step, where the
 * link attribute decides the runs and other formatting is dropped. Separate tests build the runs
 * from plain text or by hand and look at what comes out. Joining the texts of the runs gives back
 * the string of the source, so no characters are lost on the way.
 */
#include "Platform/attributed/AttributedPrinters.h"
#include "Platform/attributed/SampleFonts.h"
#include "ReZerere/richtext/RichTextParts.h"
#include "support/CaseNames.h"

#include <ReZerere/richtext/HyperlinkedText.h>
#include <ReZerere/richtext/RichText.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

using LinkRun = HyperlinkedText::Run;

const QUrl first(QStringLiteral("https://first.example/"));
const QUrl second(QStringLiteral("https://second.example/"));

struct HyperlinkCase {
    const char* name;
    RichText text;
    QList<LinkRun> runs;
};

void PrintTo(const HyperlinkCase& c, std::ostream* out)
{
    *out << c.name;
}

class RichTextHyperlinks : public ::testing::TestWithParam<HyperlinkCase> { };

TEST_P(RichTextHyperlinks, RunsFollowTheLinkAttribute)
{
    const HyperlinkCase c = GetParam();
    const HyperlinkedText hyperlinked = c.text.hyperlinkedText();
    // The runs are compared with their borders, so two neighbouring plain runs are not equal to
    // one plain run with the joined text.
    EXPECT_EQ(hyperlinked.runs, c.runs);
    EXPECT_EQ(hyperlinked.string(), c.text.string());
}

// Runs are split where the value of the link attribute changes, not where the font does. Bold and
// regular text without links become one run, and a link across two fonts stays whole. A link value
// that is text and not a QUrl still ends the run before it, but its own run is plain, so "x " and
// "y" stay two plain runs.
INSTANTIATE_TEST_SUITE_P(Cases, RichTextHyperlinks,
    ::testing::Values(
        HyperlinkCase { "middleWordLinked",
            fromParts({ { QStringLiteral("one "), { { AttributeKey::font, helvetica } } },
                { QStringLiteral("two"),
                    { { AttributeKey::font, helvetica }, { AttributeKey::link, first } } },
                { QStringLiteral(" three"), { { AttributeKey::font, helvetica } } } }),
            { LinkRun::plain(QStringLiteral("one ")), LinkRun::linked(QStringLiteral("two"), first),
                LinkRun::plain(QStringLiteral(" three")) } },
        HyperlinkCase { "boldAndPlainWithoutLinks",
            fromParts({ { QStringLiteral("bold"), { { AttributeKey::font, helveticaBold } } },
                { QStringLiteral(" plain"), { { AttributeKey::font, helvetica } } } }),
            { LinkRun::plain(QStringLiteral("bold plain")) } },
        HyperlinkCase { "neighbouringLinks",
            fromParts({ { QStringLiteral("a"), { { AttributeKey::link, first } } },
                { QStringLiteral("b"), { { AttributeKey::link, second } } } }),
            { LinkRun::linked(QStringLiteral("a"), first), LinkRun::linked(QStringLiteral("b"), second) } },
        HyperlinkCase { "linkSpanningFormatting",
            fromParts({ { QStringLiteral("bo"),
                            { { AttributeKey::font, helveticaBold }, { AttributeKey::link, first } } },
                { QStringLiteral("th"),
                    { { AttributeKey::font, helvetica }, { AttributeKey::link, first } } } }),
            { LinkRun::linked(QStringLiteral("both"), first) } },
        HyperlinkCase { "textLinkValueIsPlain",
            fromParts({ { QStringLiteral("x "), {} },
                { QStringLiteral("y"), { { AttributeKey::link, QStringLiteral("y") } } } }),
            { LinkRun::plain(QStringLiteral("x ")), LinkRun::plain(QStringLiteral("y")) } },
        HyperlinkCase { "empty", RichText(), {} }),
    test::PrintedName());

TEST(HyperlinkedText, TextStandsForOnePlainRun)
{
    // Passing the argument through a HyperlinkedText parameter makes the implicit conversions do
    // the work: a literal, a QChar and a single code point outside the basic plane, which becomes
    // two UTF-16 units.
    const auto runsOf = [](const HyperlinkedText& text) { return text.runs; };
    EXPECT_EQ(runsOf("literal"), QList<LinkRun> { LinkRun::plain(QStringLiteral("literal")) });
    EXPECT_EQ(runsOf(QChar(u'x')), QList<LinkRun> { LinkRun::plain(QStringLiteral("x")) });
    EXPECT_EQ(runsOf(U'\U0001F600'), QList<LinkRun> { LinkRun::plain(QStringLiteral("\U0001F600")) });
    // Empty text still gives one plain run with nothing in it, while an empty RichText gives no
    // runs.
    EXPECT_EQ(HyperlinkedText(QStringLiteral("")).runs, QList<LinkRun> { LinkRun::plain(QString()) });
    EXPECT_EQ(HyperlinkedText(QStringLiteral("Grüße")).string(), QStringLiteral("Grüße"));
}

TEST(HyperlinkedText, OnlyLinkedRunsCarryLinkAndUnderline)
{
    // The empty third run adds nothing to the string and leaves no trace in the attributed string,
    // so the expected value below has three parts for four runs.
    const HyperlinkedText text(QList<LinkRun> { LinkRun::plain(QStringLiteral("see ")),
        LinkRun::linked(QStringLiteral("here"), first), LinkRun::plain(QString()),
        LinkRun::plain(QStringLiteral(".")) });
    EXPECT_EQ(text.string(), QStringLiteral("see here."));

    AttributedString expected;
    expected.append(QStringLiteral("see "), {});
    // A linked run gets its link and a single underline together. Plain runs get no attributes at
    // all, not even a font.
    expected.append(QStringLiteral("here"),
        { { AttributeKey::link, first }, { AttributeKey::underlineStyle, qint64(1) } });
    expected.append(QStringLiteral("."), {});
    EXPECT_EQ(text.attributedString(), expected);
}

} // namespace
} // namespace vellumark
