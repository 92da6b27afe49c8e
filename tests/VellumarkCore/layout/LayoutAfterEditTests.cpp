#include "VellumarkCore/layout/LayoutFixture.h"

#include <VellumarkCore/document/ChangeRouter.h>

#include <gtest/gtest.h>

#include <functional>

namespace vellumark::test {
namespace {

using Mutation = TimelineDocument::Mutation;

// Sections A (with A1, A2) and B; several events per leaf, some sharing a
// stored track, and one event without section.
const QList<EventSpec> editedEvents {
    { "e1", "A1", 2, 2, 1 },
    { "e2", "A1", 3, 10, 1 },
    { "e3", "A1", 4, 6 },
    { "e4", "A2", 5, 5 },
    { "e5", "B", 8, 20, 2 },
    { "e6", "B", 9, 9, 2 },
    { "e7", "", 1, 1 },
};

struct EditCase {
    const char* name;
    std::function<void(Mutation&)> edit;
};

void retitle(Mutation& m, const char* id, const QString& title)
{
    m.updateEvent(EventID(QString::fromUtf8(id)), [&](Event& e) { e.title = RichText::fromString(title); });
}

// What the pass placed, event by event, in placing order.
struct Placed {
    PositionableEvent event;
    std::optional<SectionID> section;
    double trackTopY;
    Rect timeBounds;
    Rect intersectionBounds;
    double labelBaselineY;
    bool textWasTruncated;

    bool operator==(const Placed&) const = default;
};

QList<Placed> placedEvents(const Layout& layout)
{
    QList<Placed> placed;
    for (const PositionedEvent& event : layout.allPositionedEvents()) {
        placed.append({ event.positionableEvent, event.sectionID, event.trackTopY, event.timeBounds,
            event.intersectionBounds, event.labelBaselineY, event.textWasTruncated });
    }
    return placed;
}

class LayoutAfterEdit : public ::testing::TestWithParam<EditCase> { };

// A live layout follows the edit (its track map taking the new versions in
// place where no row changes) and passes again with its caches; the result
// must be that of a layout made afresh for the edited document.
TEST_P(LayoutAfterEdit, GivesWhatAPassFromScratchGives)
{
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = std::make_shared<TimelineDocument>(nullptr, nullptr, router);
    document->replaceContents(*makeDocument(nestedSections, editedEvents), false);
    Layout live(document);
    live.performLayout();

    document->update(QStringLiteral("Edit"), GetParam().edit);
    live.performLayout();

    Layout fresh(document);
    fresh.performLayout();
    EXPECT_EQ(live.trackMap.debugDescription(), fresh.trackMap.debugDescription());
    EXPECT_EQ(live.trackMap.rootTrackGroup, fresh.trackMap.rootTrackGroup);
    EXPECT_EQ(placedEvents(live), placedEvents(fresh));
    EXPECT_EQ(live.positionedSectionCount(), fresh.positionedSectionCount());
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutAfterEdit,
    ::testing::Values(EditCase { "retitle_one_event", [](Mutation& m) { retitle(m, "e2", "Two"); } },
        EditCase { "retitle_to_a_long_title",
            [](Mutation& m) {
                retitle(
                    m, "e4", QStringLiteral("A title long enough to run past the end of its event and on"));
            } },
        EditCase { "retitle_events_sharing_a_track",
            [](Mutation& m) {
                retitle(m, "e5", "Five");
                retitle(m, "e6", "Six");
            } },
        EditCase { "retitle_the_event_without_section", [](Mutation& m) { retitle(m, "e7", "Seven"); } },
        EditCase { "lock_an_event",
            [](Mutation& m) { m.updateEvent(EventID("e3"), [](Event& e) { e.isLocked = true; }); } },
        EditCase { "describe_an_event",
            [](Mutation& m) {
                m.updateEvent(EventID("e1"),
                    [](Event& e) { e.description = RichText::fromString(QStringLiteral("Notes")); });
            } },
        EditCase { "move_an_event_a_day",
            [](Mutation& m) { m.updateEvent(EventID("e3"), [](Event& e) { e.setFixedStart(jan(5)); }); } },
        EditCase { "move_an_event_to_another_section",
            [](Mutation& m) {
                m.updateEvent(EventID("e4"), [](Event& e) { e.sectionID = SectionID("B"); });
            } },
        EditCase { "give_an_event_another_track",
            [](Mutation& m) { m.updateEvent(EventID("e3"), [](Event& e) { e.track = 1; }); } },
        EditCase { "retitle_one_and_delete_another",
            [](Mutation& m) {
                retitle(m, "e1", "One");
                m.deleteEvent(EventID("e6"));
            } },
        EditCase { "add_an_event",
            [](Mutation& m) {
                m.addOrReplace(eventFrom({ "e8", "A2", 6, 7 }));
            } },
        EditCase { "retitle_a_section",
            [](Mutation& m) {
                m.updateSection(SectionID("A1"),
                    [](Section& s) { s.title = RichText::fromString(QStringLiteral("First")); });
            } }),
    [](const auto& info) { return std::string(info.param.name); });

// After the map was edited (a section moved there), an edit of a title
// must not write into the edited map as if it were built.
TEST(LayoutAfterEdit, AnEditedMapIsBuiltAgainAfterAnEdit)
{
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = std::make_shared<TimelineDocument>(nullptr, nullptr, router);
    document->replaceContents(*makeDocument(nestedSections, editedEvents), false);
    Layout live(document);
    live.performLayout();
    live.trackMap.moveSection(SectionID("B"), TreeIndexPath({ 0 }));
    ASSERT_NE(live.trackMap.debugDescription(), Layout(document).trackMap.debugDescription());

    document->update(QStringLiteral("Edit"), [](Mutation& m) { retitle(m, "e2", "Two"); });
    live.performLayout();
    Layout fresh(document);
    fresh.performLayout();
    EXPECT_EQ(live.trackMap.rootTrackGroup, fresh.trackMap.rootTrackGroup);
}

} // namespace
} // namespace vellumark::test
