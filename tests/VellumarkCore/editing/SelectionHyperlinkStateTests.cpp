/*
 * Checks how a selection in attributed text is classified by its links, and what that state means
 * for the link actions. Most classification cases run compute over one shared sample text and
 * compare state, range and URL together. The availability table then feeds ready-made states to
 * the action lookup, so it does not depend on compute. The last test writes links with
 * setHyperlink and reads them back through compute.
 */
#include <VellumarkCore/editing/SelectionHyperlinkState.h>

#include <Platform/attributed/AttributedString.h>

#include <support/CaseNames.h>
#include <support/QStringPrinting.h>

#include <gtest/gtest.h>

using namespace vellumark;

namespace VELLUMARK_FILE_SCOPE {

using Kind = SelectionHyperlinkState::Kind;
using A = ActionAvailability;

const QUrl linkA(QStringLiteral("https://a.example/"));
const QUrl linkB(QStringLiteral("https://b.example/"));

// "one two three four five": "two" (4..7) and "four" (14..18) link to A,
// "five" (19..23) to B, "three" (8..13) holds a link given as plain text.
// "tw" is bold, so the first link spans two attribute runs.
AttributedString linkedText()
{
    AttributedString text(QStringLiteral("one two three four five"));
    // Ranges are half-open: "two" occupies indexes 4, 5 and 6, and 7 is the space after it.
    text.addAttribute(AttributeKey::link, linkA, { 4, 7 });
    text.addAttribute(AttributeKey::font, Font::withFamily(QStringLiteral("Serif"), 12, boldTrait), { 4, 6 });
    // The attribute value here is a QString and not a QUrl; the cases at 10 and at 8..13 rely on
    // that type difference to expect no link.
    text.addAttribute(AttributeKey::link, QStringLiteral("https://text.example/"), { 8, 13 });
    text.addAttribute(AttributeKey::link, linkA, { 14, 18 });
    text.addAttribute(AttributeKey::link, linkB, { 19, 23 });
    return text;
}

struct ClassifyCase {
    std::string name;
    TextRange selection;
    SelectionHyperlinkState expected;
};

void PrintTo(const ClassifyCase& c, std::ostream* os)
{
    *os << c.name;
}

class Classify : public ::testing::TestWithParam<ClassifyCase> { };

TEST_P(Classify, StateOfTheSelection)
{
    const ClassifyCase& c = GetParam();
    EXPECT_EQ(SelectionHyperlinkState::compute(c.selection, linkedText()), c.expected);
}

// A caret touches a link on either edge: at 7 it sits behind the last character of 4..7 and at 4
// before its first, and both report the link. A range reports the full extent of the link it
// touches, so 5..6 gives 4..7 across the bold boundary. Two links with one URL give the first
// range, not a joined 4..18, while 15..21 cuts into links to A and B and gives the multiple state.
// Without a link, a caret gives none and a range gives hyperlinkable.
INSTANTIATE_TEST_SUITE_P(SelectionHyperlinkState, Classify,
    ::testing::Values(
        ClassifyCase { "caret_inside_link", { 5, 5 }, SelectionHyperlinkState::hyperlinked({ 4, 7 }, linkA) },
        ClassifyCase {
            "caret_right_after_link", { 7, 7 }, SelectionHyperlinkState::hyperlinked({ 4, 7 }, linkA) },
        ClassifyCase {
            "caret_at_link_start", { 4, 4 }, SelectionHyperlinkState::hyperlinked({ 4, 7 }, linkA) },
        ClassifyCase { "caret_at_start_without_link", { 0, 0 }, SelectionHyperlinkState::none() },
        ClassifyCase { "caret_in_link_given_as_text", { 10, 10 }, SelectionHyperlinkState::none() },
        ClassifyCase {
            "caret_at_end_after_link", { 23, 23 }, SelectionHyperlinkState::hyperlinked({ 19, 23 }, linkB) },
        ClassifyCase { "one_link_and_unlinked_words_reports_the_link", { 0, 8 },
            SelectionHyperlinkState::hyperlinked({ 4, 7 }, linkA) },
        ClassifyCase { "part_of_a_link_reports_the_whole_link", { 5, 6 },
            SelectionHyperlinkState::hyperlinked({ 4, 7 }, linkA) },
        ClassifyCase { "two_links_to_one_url_report_the_first", { 0, 18 },
            SelectionHyperlinkState::hyperlinked({ 4, 7 }, linkA) },
        ClassifyCase { "links_to_two_urls", { 15, 21 }, SelectionHyperlinkState::multiplyHyperlinked() },
        ClassifyCase { "unlinked_words", { 0, 3 }, SelectionHyperlinkState::hyperlinkable() },
        ClassifyCase {
            "link_given_as_text_counts_as_none", { 8, 13 }, SelectionHyperlinkState::hyperlinkable() }),
    test::PrintedName {});

TEST(SelectionHyperlinkState, EmptyTextHasNothingToLink)
{
    // The only position in an empty text is a caret at 0, so there is nothing a link could be put
    // on.
    EXPECT_EQ(
        SelectionHyperlinkState::compute({ 0, 0 }, AttributedString()), SelectionHyperlinkState::none());
}

struct AvailabilityCase {
    std::string name;
    SelectionHyperlinkState state;
    // add, edit, add or edit, remove
    A add, edit, addOrEdit, remove;
};

void PrintTo(const AvailabilityCase& c, std::ostream* os)
{
    *os << c.name;
}

class Availability : public ::testing::TestWithParam<AvailabilityCase> { };

TEST_P(Availability, OfTheFourLinkActions)
{
    const AvailabilityCase& c = GetParam();
    // Wraps the lookup so that each expectation below reads as action against availability for the
    // same state.
    const auto of = [&](const char* action) {
        return SelectionHyperlinkState::availability(QString::fromLatin1(action), c.state);
    };
    EXPECT_EQ(of("qv_addHyperlink:"), c.add);
    EXPECT_EQ(of("qv_editHyperlink:"), c.edit);
    EXPECT_EQ(of("qv_addOrEditHyperlink:"), c.addOrEdit);
    EXPECT_EQ(of("qv_removeHyperlink:"), c.remove);
    EXPECT_EQ(of("copy:"), A::ready) << "other actions are always ready";
}

// In each row exactly one of add and edit is hidden, and addOrEdit has the availability of the
// other one: with several links add is hidden and edit is unready, so addOrEdit is unready. Remove
// is ready only on a single link. The range 0..1 is arbitrary, since no text is involved.
INSTANTIATE_TEST_SUITE_P(SelectionHyperlinkState, Availability,
    ::testing::Values(AvailabilityCase { "on_one_link", SelectionHyperlinkState::hyperlinked({ 0, 1 }, linkA),
                          A::hidden, A::ready, A::ready, A::ready },
        AvailabilityCase { "nothing_linkable", SelectionHyperlinkState::none(), A::unready, A::hidden,
            A::unready, A::unready },
        AvailabilityCase {
            "linkable", SelectionHyperlinkState::hyperlinkable(), A::ready, A::hidden, A::ready, A::unready },
        AvailabilityCase { "several_links", SelectionHyperlinkState::multiplyHyperlinked(), A::hidden,
            A::unready, A::unready, A::unready }),
    test::PrintedName {});

TEST(SelectionHyperlinkState, AddOrEditStandsForAddOrEditOrNothing)
{
    EXPECT_EQ(SelectionHyperlinkState::addOrEditAction(SelectionHyperlinkState::hyperlinkable()),
        QStringLiteral("qv_addHyperlink:"));
    EXPECT_EQ(SelectionHyperlinkState::addOrEditAction(SelectionHyperlinkState::hyperlinked({ 0, 1 }, linkA)),
        QStringLiteral("qv_editHyperlink:"));
    // With nothing to link, or with several links, there is no single action to stand in, so the
    // result is empty rather than a default action.
    EXPECT_EQ(SelectionHyperlinkState::addOrEditAction(SelectionHyperlinkState::none()), std::nullopt);
    EXPECT_EQ(SelectionHyperlinkState::addOrEditAction(SelectionHyperlinkState::multiplyHyperlinked()),
        std::nullopt);
}

TEST(SelectionHyperlinkState, SetHyperlinkLinksUnlinksAndIgnoresBadRanges)
{
    AttributedString text(QStringLiteral("hello world"));
    // 6..11 is "world"; the caret at 7 then has to find the whole range again.
    setHyperlink(text, linkA, { 6, 11 });
    EXPECT_EQ(SelectionHyperlinkState::compute({ 7, 7 }, text),
        SelectionHyperlinkState::hyperlinked({ 6, 11 }, linkA));

    // Snapshot taken before the two rejected writes. They use linkB, so a write that slipped
    // through would make the texts differ.
    const AttributedString linked = text;
    setHyperlink(text, linkB, { 3, 3 });
    // The text has 11 characters, so 12 is one past the end; the range is refused as a whole and
    // not clipped to 8..11.
    setHyperlink(text, linkB, { 8, 12 });
    EXPECT_EQ(text, linked) << "empty and overlong ranges are not written";

    // Unlinking may cover unlinked text as well: "hello " has no link, and the whole range ends up
    // merely hyperlinkable.
    setHyperlink(text, std::nullopt, { 0, 11 });
    EXPECT_EQ(SelectionHyperlinkState::compute({ 0, 11 }, text), SelectionHyperlinkState::hyperlinkable());
}

} // namespace
