/*
 * Covers three kinds of command: changing tags on the selection, changing the timeline's bounds
 * and stepping the selected section through the tree. Each group has its own sample document, runs
 * the handler on it and then looks at the document or the selection, the logged intents and the
 * scroll requests the host received. The bounds tests must put the host's viewport in place before
 * the command runs, because the scrolling is worked out from it. Section stepping changes the
 * selection and not the document.
 */
#include "VellumarkCore/editingactions/ActionTestSupport.h"

#include <VellumarkCore/editing/actions/SectionNavigationActions.h>
#include <VellumarkCore/editing/actions/TagActions.h>
#include <VellumarkCore/editing/actions/TimeContextActions.h>

#include <support/QStringPrinting.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;
using Element = TimelineDocumentBuilderElement;

// --- Tags.

Event taggedEvent(const char* id, QSet<QString> tags)
{
    Event event = pointEvent(id, 5, 1, RichText::fromString(QString::fromUtf8(id)), sectionID("S1"));
    event.tags = std::move(tags);
    return event;
}

// The section gets its tag before the context is built, hence the lambda, so the tag belongs to
// the starting document and not to an edit.
struct TagSample {
    std::shared_ptr<EditingContext> ec = [] {
        Section tagged = section("S1");
        tagged.tags = { u"old"_s };
        return contextWith({ Element { tagged }, Element { section("S2") },
            Element { taggedEvent("E1", { u"old"_s, u"keep"_s }) },
            Element { taggedEvent("E2", { u"old"_s }) } });
    }();
    std::shared_ptr<DataDrivenEditingHost> host = std::make_shared<DataDrivenEditingHost>();
    TagActions actions() const { return TagActions(ec, host); }
    // The lookup is dereferenced unchecked, as in sectionTags below, so the id must exist in the
    // sample.
    QSet<QString> eventTags(const char* id) const { return ec->doc().events().lookup(eventID(id))->tags; }
    QSet<QString> sectionTags(const char* id) const
    {
        return ec->doc().sections().lookup(sectionID(id))->tags;
    }
};

TEST(TagCommands, RemovalComesFirstAndOnlySelectedEventsChange)
{
    TagSample sample;
    sample.ec->setSel(selectionOf({ ev("E1"), sec("S1") }));
    IntentLog log(*sample.ec);
    // Additions are the first argument and removals the second, but removal is carried out first.
    // E1 goes from old and keep to keep, then gains new and both. In the other order, both would
    // be added and taken away again.
    sample.actions().changeEventTags({ u"new"_s, u"both"_s }, { u"old"_s, u"both"_s });
    EXPECT_EQ(log.intents, QStringList { u"Change Event Tags"_s });
    EXPECT_EQ(sample.eventTags("E1"), (QSet<QString> { u"keep"_s, u"new"_s, u"both"_s }));
    EXPECT_EQ(sample.eventTags("E2"), QSet<QString> { u"old"_s });
    EXPECT_EQ(sample.sectionTags("S1"), QSet<QString> { u"old"_s });

    // The selection is unchanged and holds E1 as well as S1, yet the section command touches S1
    // alone: old goes, s comes, and E1 keeps the tags it has.
    sample.actions().changeSectionTags({ u"s"_s }, { u"old"_s });
    EXPECT_EQ(log.intents, (QStringList { u"Change Event Tags"_s, u"Change Section Tags"_s }));
    EXPECT_EQ(sample.sectionTags("S1"), QSet<QString> { u"s"_s });
    EXPECT_TRUE(sample.sectionTags("S2").isEmpty());
    EXPECT_EQ(sample.eventTags("E1"), (QSet<QString> { u"keep"_s, u"new"_s, u"both"_s }));
}

TEST(TagCommands, ReadOnlyDocumentsAndNoChangeMakeNoUndoEntry)
{
    TagSample sample;
    sample.ec->setSel(selectionOf({ ev("E1"), sec("S1") }));
    IntentLog log(*sample.ec);
    // E1 already has keep and lacks absent, so its tags come out the same and no intent may be
    // logged. Editing is still on here, which separates this reason from the read-only one tested
    // next.
    sample.actions().changeEventTags({ u"keep"_s }, { u"absent"_s });
    sample.ec->setIsEditing(false);
    sample.actions().changeEventTags({ u"new"_s }, {});
    sample.actions().changeSectionTags({ u"new"_s }, {});
    EXPECT_TRUE(log.intents.isEmpty());
    EXPECT_EQ(sample.eventTags("E1"), (QSet<QString> { u"old"_s, u"keep"_s }));
}

// --- Timeline bounds.

const TimeBounds currentBounds { { 1900, 2100 }, TimeBounds::PrecisionMode::maximumDatePreciseZone() };

std::shared_ptr<EditingContext> boundsSample()
{
    TimeContext context;
    context.bounds = currentBounds;
    return contextWith({ Element { context }, Element { pointEvent("E1", 3, 1) } });
}

// Where the new range's ends lie once the document has the bounds.
std::pair<double, double> rangeEnds(const TimeBounds& bounds)
{
    // A second document takes the bounds just to be measured, so the one under test still has its
    // old bounds when its command runs.
    auto ec = boundsSample();
    TimeContextActions(ec, std::make_shared<DataDrivenEditingHost>()).changeTimelineBounds(bounds);
    const TimeLayout& time = layoutOf(*ec).time();
    return { time.xForDate(DateValue(std::int32_t(bounds.yearRange.lower))),
        time.xForDate(DateValue(std::int32_t(bounds.yearRange.upper))) };
}

enum class ViewPlace { leftOfRange, aroundRange, insideRange, rightOfRange };

struct BoundsScrollCase {
    const char* name;
    YearRange years;
    ViewPlace view;
    // The requests in order: +1 centres on the lower end's side, -1 on the upper end's.
    QList<int> centres;
};

class BoundsScroll : public ::testing::TestWithParam<BoundsScrollCase> { };

TEST_P(BoundsScroll, BringsTheViewBackInsideTheRange)
{
    const BoundsScrollCase& c = GetParam();
    const TimeBounds bounds { c.years, TimeBounds::PrecisionMode::maximumDatePreciseZone() };
    // The ends are needed first, because the view is placed relative to the range as it will lie
    // after the change.
    const auto [x1, x2] = rangeEnds(bounds);
    const double width = 1000;
    double left = 0;
    // With a width of 1000, leftOfRange covers x1 - 3000 to x1 - 2000 and rightOfRange starts 1000
    // beyond x2. In aroundRange the view begins 10 before the lower end, and in insideRange 10
    // after it.
    switch (c.view) {
    case ViewPlace::leftOfRange:
        left = x1 - 3 * width;
        break;
    case ViewPlace::aroundRange:
        left = x1 - 10;
        break;
    case ViewPlace::insideRange:
        left = x1 + 10;
        break;
    case ViewPlace::rightOfRange:
        left = x2 + width;
        break;
    }
    auto ec = boundsSample();
    auto host = std::make_shared<DataDrivenEditingHost>();
    host->documentViewportValue = Rect(left, 0, width, 500);
    IntentLog log(*ec);
    TimeContextActions(ec, host).changeTimelineBounds(bounds);
    EXPECT_EQ(log.intents, QStringList { u"Change Timeline Bounds"_s });
    EXPECT_EQ(ec->doc().timeContext().bounds, bounds);

    // The centre lies half a view inside the range, or in its middle if the range is narrower. A
    // range 5000 wide gives x1 + 500, which puts the view's left edge on x1. One 300 wide gives x1
    // + 150 and x2 - 150, the same point.
    const double w = std::min(x2 - x1, width);
    QList<ScrollRequest> expected;
    for (const int centre : c.centres) {
        const double x = centre > 0 ? x1 + w / 2 : x2 - w / 2;
        expected.append(ScrollRequest { ScrollRequest::XToCenter { x }, std::nullopt, true, false });
    }
    EXPECT_EQ(host->scrollRequests, expected);
}

// A view to the left of the range is sent to the lower end and one to the right of it to the upper
// end. A narrow range inside the view gets both requests in that order, and a view already inside
// the range is left alone.
INSTANTIATE_TEST_SUITE_P(Table, BoundsScroll,
    ::testing::Values(
        BoundsScrollCase { "range_right_of_view", { 2000, 2100 }, ViewPlace::leftOfRange, { 1 } },
        BoundsScrollCase { "narrow_range_inside_view", { 2000, 2001 }, ViewPlace::aroundRange, { 1, -1 } },
        BoundsScrollCase { "view_inside_range", { 1950, 2100 }, ViewPlace::insideRange, {} },
        BoundsScrollCase { "range_left_of_view", { 1950, 2000 }, ViewPlace::rightOfRange, { -1 } }),
    ByName());

TEST(BoundsCommand, SameBoundsDoNothingAndHeadlessHostsDoNotScroll)
{
    auto ec = boundsSample();
    auto host = std::make_shared<DataDrivenEditingHost>();
    // The viewport is far from the range, so a scroll would be due if equal bounds were not
    // ignored altogether.
    host->documentViewportValue = Rect(-1e7, 0, 10, 10);
    IntentLog log(*ec);
    TimeContextActions(ec, host).changeTimelineBounds(currentBounds);
    EXPECT_TRUE(log.intents.isEmpty());
    EXPECT_TRUE(host->scrollRequests.isEmpty());

    // A host without a viewport gives no position to correct. The years stay the same and just the
    // precision mode differs, which still counts as a change and is committed.
    host->documentViewportValue.reset();
    const TimeBounds precise { { 1900, 2100 },
        TimeBounds::PrecisionMode::specificDatePreciseZone({ 1990, 2000 }) };
    TimeContextActions(ec, host).changeTimelineBounds(precise);
    EXPECT_EQ(log.intents, QStringList { u"Change Timeline Bounds"_s });
    EXPECT_TRUE(host->scrollRequests.isEmpty());
}

// --- Section navigation.

Section child(const char* id, const char* parent)
{
    return section(id, std::nullopt, sectionID(parent));
}

// A(A1, A2), B(B1, B2), or A, B(B1).
std::shared_ptr<EditingContext> navigationTree(bool full)
{
    // A1 and A2 are added after B1, yet stepping must follow the tree, where A's children come
    // before B's.
    QList<Element> elements { Element { section("A") }, Element { section("B") },
        Element { child("B1", "B") } };
    if (full)
        elements.append(
            { Element { child("A1", "A") }, Element { child("A2", "A") }, Element { child("B2", "B") } });
    auto ec = contextWith(elements);
    layoutOf(*ec).performLayout();
    return ec;
}

struct SectionStepCase {
    const char* name;
    bool fullTree;
    const char* from;
    const char* selector;
    // None: the command is unready.
    std::optional<const char*> to;
};

class SectionStep : public ::testing::TestWithParam<SectionStepCase> { };

TEST_P(SectionStep, MovesToTheNeighbourInTheTree)
{
    const SectionStepCase& c = GetParam();
    auto ec = navigationTree(c.fullTree);
    auto host = std::make_shared<DataDrivenEditingHost>();
    ec->setSel(selectionOf({ Selection::SelectedItem::section(sectionID(c.from)) }));
    SectionNavigationActions actions(ec, host);
    const QString selector = QString::fromUtf8(c.selector);
    EXPECT_EQ(actions.availabilityForAction(selector),
        c.to ? ActionAvailability::ready : ActionAvailability::unready);
    // The command is run even when it is unready. It must then leave the selection as it was,
    // which is why the expected section falls back to the starting one, and must not scroll.
    actions.performAction(selector, nullptr);
    const Selection expected
        = selectionOf({ Selection::SelectedItem::section(sectionID(c.to.value_or(c.from))) });
    EXPECT_EQ(ec->sel(), expected);
    if (c.to) {
        EXPECT_EQ(host->lastScrollRequest,
            (ScrollRequest { ScrollRequest::SelectionToVisible { expected }, std::nullopt, true, false }));
    } else {
        EXPECT_EQ(host->lastScrollRequest, std::nullopt);
    }
}

// Up and down keep to the level of the tree. From B1, the first child of B, up leads to A2, the
// last child of the previous parent; in the small tree A has no children, so A itself is chosen.
// Top-level sections step past children: up from B gives A, not A2. Up from A1 finds nothing,
// since the enclosing section is reached by moving left. Right enters the first child.
INSTANTIATE_TEST_SUITE_P(Table, SectionStep,
    ::testing::Values(
        SectionStepCase { "up_into_previous_last_child", true, "B1", "qv_moveUpwardInSections:", "A2" },
        SectionStepCase { "up_from_first_first_child", true, "A1", "qv_moveUpwardInSections:", std::nullopt },
        SectionStepCase { "down_into_next_first_child", true, "A2", "qv_moveDownwardInSections:", "B1" },
        SectionStepCase { "down_from_last_child", true, "B2", "qv_moveDownwardInSections:", std::nullopt },
        SectionStepCase { "up_top_level", true, "B", "qv_moveUpwardInSections:", "A" },
        SectionStepCase { "up_first_top_level", true, "A", "qv_moveUpwardInSections:", std::nullopt },
        SectionStepCase { "down_last_top_level", true, "B", "qv_moveDownwardInSections:", std::nullopt },
        SectionStepCase { "right_first_subsection", true, "A", "qv_moveRightwardInSections:", "A1" },
        SectionStepCase { "right_leaf", true, "A2", "qv_moveRightwardInSections:", std::nullopt },
        SectionStepCase { "left_enclosing", true, "A2", "qv_moveLeftwardInSections:", "A" },
        SectionStepCase { "left_top_level", true, "A", "qv_moveLeftwardInSections:", std::nullopt },
        SectionStepCase { "up_to_leaf_sibling", false, "B1", "qv_moveUpwardInSections:", "A" }),
    ByName());

// A stand-alone menu item for validateMenuItem: the test sets the selector, action hands it out,
// and toggle states are ignored.
struct NavigationMenuItem final : ValidatedMenuItem {
    std::optional<ActionSelector> selector;
    bool hidden = false;
    std::optional<ActionSelector> action() const override { return selector; }
    int tag() const override { return 0; }
    void setHidden(bool value) override { hidden = value; }
    void setToggleState(ToggleActionState) override { }
};

TEST(SectionStepping, OneSectionAmongEventsWorksTwoSectionsDoNot)
{
    auto ec = navigationTree(true);
    auto host = std::make_shared<DataDrivenEditingHost>();
    ec->setIsEditing(false);
    IntentLog log(*ec);
    // Two sections give no single starting point, so each handled command has to be unready.
    ec->setSel(selectionOf({ sec("A"), sec("B") }));
    for (const ActionSelector& selector : SectionNavigationActions::handledActions())
        EXPECT_EQ(
            SectionNavigationActions(ec, host).availabilityForAction(selector), ActionAvailability::unready);

    // The tree holds no events, so these ids have nothing behind them, and they do not stop A1
    // from being the one selected section. Moving down selects its sibling A2 alone; the events
    // are dropped from the selection.
    ec->setSel(selectionOf({ ev("E1"), sec("A1"), ev("E2") }));
    NavigationMenuItem item;
    item.selector = u"qv_moveDownwardInSections:"_s;
    EXPECT_TRUE(SectionNavigationActions(ec, host).validateMenuItem(item)) << "read-only documents allow it";
    SectionNavigationActions(ec, host).performAction(u"qv_moveDownwardInSections:"_s, nullptr);
    EXPECT_EQ(ec->sel(), selectionOf({ sec("A2") }));
    EXPECT_TRUE(log.intents.isEmpty());
}

} // namespace
} // namespace vellumark
