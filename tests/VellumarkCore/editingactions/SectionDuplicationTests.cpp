/*
 * Duplicates sections of a small in-memory timeline document and checks what the commands leave in
 * the document, the selection, the undo log and the host. Each test builds the same sample, sets a
 * selection, runs a command by its selector or by a direct call, and finds the copy through the
 * selection or the returned id. The undo log is attached after the sample and any further setup
 * edit are committed, so the intents it is compared with are those of the command alone. A table
 * at the end asks just for availability and duplicates nothing.
 */
#include "VellumarkCore/editingactions/ActionTestSupport.h"

#include <VellumarkCore/editing/actions/CopyPasteDupeActions.h>
#include <VellumarkCore/editing/actions/SectionManagementActions.h>
#include <VellumarkCore/layout/Layout.h>

#include <support/QStringPrinting.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;
using Element = TimelineDocumentBuilderElement;
using Scope = SectionManagementActions::SectionDuplicationScope;

struct DupeFixture {
    std::shared_ptr<EditingContext> ec;
    // Shared by every actions object the fixture makes, so a scroll request can still be read here
    // after the temporary that sent it is gone.
    std::shared_ptr<DataDrivenEditingHost> host = std::make_shared<DataDrivenEditingHost>();

    // Builds a new object for each call over the same context and host; what has to outlast a call
    // lives in those two.
    SectionManagementActions sections() const { return SectionManagementActions(ec, host); }
    CopyPasteDupeActions dupe() const { return CopyPasteDupeActions(ec, host); }
    const TimelineDocument& doc() const { return ec->doc(); }
    // The id must exist, since the lookup result is dereferenced unchecked. The section comes back
    // by value, so it keeps what it held when read even if the document is edited later.
    Section sectionNamed(const char* id) const { return *doc().sections().lookup(sectionID(id)); }
    // The one selected section: the copy after a duplication.
    Section selectedSection() const
    {
        const QList<TimelineDocument::SectionID> ids = ec->sel().selectedSectionIDs();
        // An EXPECT, because ASSERT macros return without a value and this function must return a
        // section. first() below needs at least one selected section.
        EXPECT_EQ(ids.size(), 1);
        return *doc().sections().lookup(ids.first());
    }
};

// A holds A1, which holds the leaf A2 with E1 (with an image and a style of
// its own), E2 and E3, a track each. B (E5) follows A, with a style of its own.
Event eventOnTrack(const char* id, int day, const char* title, const char* section, std::int64_t track)
{
    // Every event falls in month 1, so the day alone tells the dates apart; E1 comes out as
    // 2021-01-01.
    Event event = pointEvent(id, 1, day, RichText::fromString(QString::fromUtf8(title)), sectionID(section));
    event.track = track;
    return event;
}

DupeFixture dupeSample()
{
    DupeFixture f;
    Section a = section("A", 0);
    a.tags = { u"keep"_s };
    a.description = RichText::fromString(u"About A"_s);
    // Sections and events share one run of track numbers: A 0, A1 1, A2 2, E1 to E3 on 3 to 5, B
    // 6, E5 7. B's number thus lies past A's whole tree, with no number free between E3 and B.
    f.ec = contextWith({ Element { a }, Element { section("A1", 1, sectionID("A")) },
        Element { section("A2", 2, sectionID("A1")) }, Element { section("B", 6) },
        Element { eventOnTrack("E1", 1, "One", "A2", 3) }, Element { eventOnTrack("E2", 2, "Two", "A2", 4) },
        Element { eventOnTrack("E3", 3, "Three", "A2", 5) },
        Element { eventOnTrack("E5", 5, "Five", "B", 7) }, Element { imageOn("O1", "E1") } });
    // The height of 31 is what the test with contents looks for on E1's copy. E2, E3 and A1 get no
    // explicit style here, so their copies exercise the theme defaults instead.
    f.ec->doc().update(u"style"_s, [](const TimelineDocument::Mutation& m) {
        m.updateEventStyle(eventID("E1"), [](EventStyle& style) { style.pointShapeHeight = 31; });
        m.updateSectionStyle(
            sectionID("B"), [](SectionStyle& style) { style.preferCommonEventColors = true; });
    });
    return f;
}

// Matches the direct section only. For A the result is empty although A2, two levels down, holds
// three events.
QList<Event> eventsInSection(const TimelineDocument& doc, const TimelineDocument::SectionID& id)
{
    QList<Event> found;
    for (const Event& event : doc.events())
        if (event.sectionID == id)
            found.append(event);
    return found;
}

// Top-level sections have an empty parentID, which never equals a given id, so they are passed
// over. The sample has at most one child per parent, so the iteration order does not matter.
std::optional<Section> firstChildOf(const TimelineDocument& doc, const TimelineDocument::SectionID& parent)
{
    for (const Section& section : doc.sections())
        if (section.parentID == parent)
            return section;
    return std::nullopt;
}

TEST(SectionDuplication, WithoutContentsAnEmptyLookalikeFollowsTheSection_SelectedAndScrolledTo)
{
    DupeFixture f = dupeSample();
    UndoLog undo(f.ec->doc());
    f.ec->setSel(selectionOf({ sec("B") }));
    f.sections().performAction(u"qv_duplicateSectionWithoutContents:"_s, nullptr);

    // A single entry also shows that the whole command is one undo step.
    EXPECT_EQ(undo.intents, QStringList { u"Duplicate Section without Contents"_s });
    const Section copy = f.selectedSection();
    const Section source = f.sectionNamed("B");
    EXPECT_NE(copy.id, source.id);
    // None of the sample's section ids begins with S, so the prefix cannot have been carried over
    // from B.
    EXPECT_TRUE(copy.id.rawValue().startsWith(u"S"_s));
    EXPECT_EQ(copy.title.string(), source.title.string());
    EXPECT_EQ(copy.parentID, source.parentID);
    EXPECT_GT(copy.track, source.track);
    EXPECT_TRUE(eventsInSection(f.doc(), copy.id).isEmpty());
    EXPECT_EQ(f.doc().events().count(), 4);
    // The copy must hold as its own explicit style whatever style the source resolves to.
    EXPECT_EQ(f.doc().theme().explicitSectionStyle(copy.id), f.doc().theme().sectionStyle(source.id));
    // Stops the test here if nothing was requested, as the next statement dereferences the
    // request.
    ASSERT_TRUE(f.host->lastScrollRequest);
    const auto* target
        = std::get_if<ScrollRequest::SelectionToVisible>(&f.host->lastScrollRequest->destination);
    ASSERT_TRUE(target);
    EXPECT_TRUE(target->selection.containsSection(copy.id));
    EXPECT_TRUE(f.host->lastScrollRequest->animated);

    undo.undoLast();
    EXPECT_EQ(f.doc().sections().count(), 4);
}

TEST(SectionDuplication, WithContentsEveryLevelAndEventIsCopiedUnderItsCopiedParent_ImagesStay)
{
    DupeFixture f = dupeSample();
    UndoLog undo(f.ec->doc());
    f.ec->setSel(selectionOf({ sec("A") }));
    f.sections().performAction(u"qv_duplicateSectionWithContents:"_s, nullptr);
    EXPECT_EQ(undo.intents, QStringList { u"Duplicate Section and All Contents"_s });

    const Section a = f.selectedSection();
    EXPECT_EQ(a.description.string(), u"About A"_s);
    EXPECT_EQ(a.tags, QSet<QString> { u"keep"_s });
    EXPECT_EQ(a.parentID, std::nullopt);
    const std::optional<Section> a1 = firstChildOf(f.doc(), a.id);
    ASSERT_TRUE(a1);
    EXPECT_EQ(a1->title.string(), u"A1"_s);
    EXPECT_NE(a1->id, sectionID("A1"));
    const std::optional<Section> a2 = firstChildOf(f.doc(), a1->id);
    ASSERT_TRUE(a2);
    EXPECT_EQ(a2->title.string(), u"A2"_s);
    // Right after the source's whole tree, before B.
    EXPECT_GT(a.track, f.sectionNamed("A2").track);
    // Tracks are read back after the command, so this checks order and not fixed numbers: B
    // started at 6, directly after E3 at 5.
    EXPECT_LT(a.track, f.sectionNamed("B").track);

    EXPECT_TRUE(eventsInSection(f.doc(), a.id).isEmpty());
    EXPECT_TRUE(eventsInSection(f.doc(), a1->id).isEmpty());
    const QList<Event> inA2 = eventsInSection(f.doc(), a2->id);
    ASSERT_EQ(inA2.size(), 3);
    // Four events in the sample plus the copies of E1, E2 and E3.
    EXPECT_EQ(f.doc().events().count(), 7);
    const auto titled = [&inA2](const QString& title) {
        // Dereferenced without a check against cend(), so the title must be one of those in A2.
        return *std::find_if(inA2.cbegin(), inA2.cend(),
            [&title](const Event& event) { return event.title.string() == title; });
    };
    const Event one = titled(u"One"_s);
    const Event two = titled(u"Two"_s);
    EXPECT_TRUE(one.id.rawValue().startsWith(u"E"_s));
    EXPECT_NE(one.id, eventID("E1"));
    EXPECT_EQ(one.date, DateValue(2021, 1, 1));
    // The copied event has the same track number as its source, though it sits in another section.
    EXPECT_EQ(one.track, f.doc().events().lookup(eventID("E1"))->track);
    // The originals stay where they were.
    EXPECT_EQ(f.doc().events().lookup(eventID("E1"))->sectionID, sectionID("A2"));

    // Every copy carries the style its source showed, explicit or not.
    const DocumentTheme& theme = f.doc().theme();
    ASSERT_TRUE(theme.explicitEventStyle(one.id));
    EXPECT_EQ(theme.explicitEventStyle(one.id)->pointShapeHeight, 31);
    // E2 has no style of its own, so its copy gets the default for point events written out
    // explicitly.
    EXPECT_EQ(theme.explicitEventStyle(two.id), theme.defaultEventStyle(EventDurationType::point));
    EXPECT_EQ(theme.explicitSectionStyle(a1->id), theme.defaultSectionStyle);

    // The image stays with the source event only.
    ASSERT_EQ(f.doc().embeddedObjects().count(), 1);
    EXPECT_EQ(f.doc().embeddedObjects().begin()->anchor.event, eventID("E1"));

    // One undo has to take back all three new sections and all three new events.
    undo.undoLast();
    EXPECT_EQ(f.doc().events().count(), 4);
    EXPECT_EQ(f.doc().sections().count(), 4);
}

TEST(SectionDuplication, SubsectionsWithoutEventsOnRequest)
{
    DupeFixture f = dupeSample();
    UndoLog undo(f.ec->doc());
    f.ec->setSel(selectionOf({ sec("A1") }));
    const auto copy = f.sections().duplicateSection(sectionID("A1"), Scope::sectionAndSubsections);
    ASSERT_TRUE(copy);
    EXPECT_EQ(undo.intents, QStringList { u"Duplicate Section and Subsections"_s });
    EXPECT_EQ(f.doc().sections().lookup(*copy)->parentID, sectionID("A"));
    ASSERT_TRUE(firstChildOf(f.doc(), *copy));
    // A1 holds no events itself, so the check is on the copy of A2, whose source holds three.
    EXPECT_TRUE(eventsInSection(f.doc(), firstChildOf(f.doc(), *copy)->id).isEmpty());
    EXPECT_EQ(f.doc().events().count(), 4);
}

TEST(SectionDuplication, ASectionTheLayoutDoesNotShowIsLeftAlone)
{
    DupeFixture f = dupeSample();
    // Hides the parent A while A1 is the section selected below, so A1 drops out of view through
    // its ancestor and not by its own state.
    f.ec->doc().update(u"hide"_s, [](const TimelineDocument::Mutation& m) {
        m.updateSection(sectionID("A"), [](Section& s) { s.state = Section::State::hidden; });
    });
    // The layout must be run again before the command, or it would still show A1 as it was before
    // the hiding.
    dynamic_cast<Layout&>(f.ec->layout()).performLayout();
    UndoLog undo(f.ec->doc());
    f.ec->setSel(selectionOf({ sec("A1") }));
    f.sections().performAction(u"qv_duplicateSectionWithContents:"_s, nullptr);
    EXPECT_TRUE(undo.intents.isEmpty());
    EXPECT_EQ(f.doc().sections().count(), 4);
    EXPECT_TRUE(f.ec->sel().containsSection(sectionID("A1")));
    EXPECT_FALSE(f.host->lastScrollRequest);
}

TEST(SectionDuplication, DuplicateFallsBackToTheSectionWhenNoEventsAreSelected)
{
    DupeFixture f = dupeSample();
    UndoLog undo(f.ec->doc());
    f.ec->setSel(selectionOf({ sec("B") }));
    ASSERT_EQ(f.dupe().availabilityForAction(u"qv_duplicateSelectedItem:"_s), ActionAvailability::ready);
    f.dupe().performAction(u"qv_duplicateSelectedItem:"_s, nullptr);
    EXPECT_EQ(undo.intents, QStringList { u"Duplicate Section and All Contents"_s });
    // Must hold before first() is called on the same list below.
    ASSERT_EQ(eventsInSection(f.doc(), f.selectedSection().id).size(), 1);
    EXPECT_EQ(eventsInSection(f.doc(), f.selectedSection().id).first().title.string(), u"Five"_s);
}

struct DupeAvailabilityCase {
    const char* name;
    Selection selection;
    QString selector;
    ActionAvailability expected;
};

class SectionDuplicationAvailability : public ::testing::TestWithParam<DupeAvailabilityCase> { };

TEST_P(SectionDuplicationAvailability, FollowsTheSelection)
{
    DupeFixture f = dupeSample();
    f.ec->setSel(GetParam().selection);
    EXPECT_EQ(f.sections().availabilityForAction(GetParam().selector), GetParam().expected);
}

const QString dupeWithContents = u"qv_duplicateSectionWithContents:"_s;
const QString dupeWithoutContents = u"qv_duplicateSectionWithoutContents:"_s;
const QString dupeContextualWith = u"qv_duplicateSectionOrContextualSectionWithContents:"_s;
const QString dupeContextualWithout = u"qv_duplicateSectionOrContextualSectionWithoutContents:"_s;
constexpr auto dupeReady = ActionAvailability::ready;
constexpr auto dupeUnready = ActionAvailability::unready;

// The selectors part ways when an event is selected beside one section: with E5 and A the plain
// one is ready, the contextual ones are not. Two sections, or none, give unready in the rows that
// try them.
INSTANTIATE_TEST_SUITE_P(Table, SectionDuplicationAvailability,
    ::testing::Values(
        DupeAvailabilityCase { "section_with", selectionOf({ sec("A") }), dupeWithContents, dupeReady },
        DupeAvailabilityCase { "section_without", selectionOf({ sec("A") }), dupeWithoutContents, dupeReady },
        DupeAvailabilityCase {
            "section_contextual", selectionOf({ sec("A") }), dupeContextualWith, dupeReady },
        DupeAvailabilityCase {
            "section_contextual_without", selectionOf({ sec("A") }), dupeContextualWithout, dupeReady },
        DupeAvailabilityCase {
            "section_and_event_with", selectionOf({ ev("E5"), sec("A") }), dupeWithContents, dupeReady },
        DupeAvailabilityCase { "section_and_event_contextual", selectionOf({ ev("E5"), sec("A") }),
            dupeContextualWith, dupeUnready },
        DupeAvailabilityCase { "section_and_event_contextual_without", selectionOf({ ev("E5"), sec("A") }),
            dupeContextualWithout, dupeUnready },
        DupeAvailabilityCase {
            "two_sections", selectionOf({ sec("A"), sec("B") }), dupeWithContents, dupeUnready },
        DupeAvailabilityCase { "event_only", selectionOf({ ev("E1") }), dupeWithoutContents, dupeUnready },
        DupeAvailabilityCase { "nothing", Selection {}, dupeContextualWith, dupeUnready }),
    ByName {});

} // namespace
} // namespace vellumark
