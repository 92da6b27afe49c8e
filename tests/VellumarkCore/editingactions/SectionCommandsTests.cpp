/*
 * Runs the section commands of SectionManagementActions on small timeline documents and checks
 * what they leave behind: the section tree, the events' sections, copied styles, the selection,
 * undo intents, log messages and alerts. A document is written as a list of builder elements,
 * which SectionsFixture turns into an editing context paired with a host whose invocation point
 * and alert answer a test can set. A typical test builds the fixture, attaches an UndoLog, selects
 * sections, runs a command by selector or by direct call, and reads the result back through the
 * fixture's helpers. Preparatory document updates come before the UndoLog, so that its intents
 * hold just the edits under test.
 */
#include "VellumarkCore/editingactions/ActionTestSupport.h"

#include <VellumarkCore/editing/actions/DeleteActions.h>
#include <VellumarkCore/editing/actions/SectionManagementActions.h>
#include <VellumarkCore/layout/Layout.h>

#include <support/QStringPrinting.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace vellumark::sectioncommands {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;
using Element = TimelineDocumentBuilderElement;
using SectionID = SectionManagementActions::SectionID;
using Headers = ToplevelSectionHeaderStyle;

// A point event on a day of January 2021 in the section, on the track.
Event eventOn(const char* id, int day, const char* section, std::int64_t track)
{
    // The identifier doubles as the event's text. A null section gives an event that belongs to no
    // section, which is how the unsectioned documents are written.
    Event event = pointEvent(id, 1, day, RichText::fromString(QString::fromUtf8(id)),
        section ? std::optional(sectionID(section)) : std::nullopt);
    event.track = track;
    return event;
}

// The style is captured by value because the patch runs after this function has returned. Patches
// take effect in list order, so a later headers element wins: HeadersAboveRefuseSubsections
// appends headerAbove to a document that already starts with headerOnLeft.
Element headers(Headers style)
{
    return Element { Element::ThemePatch(
        [style](DocumentTheme& theme) { theme.documentStyle.toplevelSectionHeaderStyle = style; }) };
}

// Gives one section an explicit style based on the theme's default. The point size serves as a
// marker: a test picks an unusual value such as 31 and looks for it on a new section to prove that
// the style was copied. The lambda keeps the raw id pointer, so callers must pass a string that
// outlives the patch, as the string literals here do.
Element sectionStyleOf(const char* id, double pointSize)
{
    return Element { Element::ThemePatch([id, pointSize](DocumentTheme& theme) {
        SectionStyle style = theme.defaultSectionStyle;
        style.baseFont.pointSize = pointSize;
        // A body colour is set on purpose, so that the grouping test can tell a copy of the fonts
        // from a copy of the whole style.
        style.sectionBodyBackgroundColor = ColorChoice::automatic();
        theme.setSectionStyle(sectionID(id), style);
    }) };
}

// Holds the context and the host that commands share. Both are shared pointers because the actions
// objects take them too, and a test may pair the same context with a host of its own, as the
// DeferringHost test does.
struct SectionsFixture {
    std::shared_ptr<EditingContext> ec;
    std::shared_ptr<DataDrivenEditingHost> host = std::make_shared<DataDrivenEditingHost>();

    explicit SectionsFixture(const QList<Element>& elements)
        : ec(contextWith(elements))
    {
    }
    // Builds a new actions object on each call. Whatever has to last from one command to the next
    // must therefore live in the context or the host.
    SectionManagementActions actions() const { return SectionManagementActions(ec, host); }
    TimelineDocument& doc() const { return ec->doc(); }
    // Performs the layout before returning it, so positions read after a command or an update come
    // from the document as it is then. The reference belongs to the context; a test that needs a
    // position beyond the next edit copies the value out.
    Layout& layout() const
    {
        layoutOf(*ec).performLayout();
        return layoutOf(*ec);
    }
    // Replaces the whole selection with the named sections, so anything selected before is
    // dropped. Selections that mix sections and events are built by the availability table itself.
    void select(const QList<const char*>& ids) const
    {
        QList<Selection::SelectedItem> items;
        for (const char* id : ids)
            items.append(sec(id));
        Selection selection;
        selection.selectedItems = Selection::Items::from(items);
        ec->setSel(selection);
    }
    // The document's section tree, each section by title after one "-" per
    // level above it, siblings in track order.
    QStringList tree() const
    {
        // One sort of the flat list is enough: the walk below filters it by parent, so siblings
        // come out in sorted order at any depth.
        QList<Section> all(doc().sections().begin(), doc().sections().end());
        std::sort(all.begin(), all.end(), Section::sortsBefore);
        QStringList rows;
        // A std::function is used because the lambda has to call itself by reference. For
        // nestedDocument the walk yields A, -B, --C, -D, X.
        const std::function<void(const std::optional<SectionID>&, int)> add
            = [&](const std::optional<SectionID>& parent, int depth) {
                  for (const Section& section : all) {
                      // Both sides are optionals, so the first call with nullopt picks the
                      // top-level sections. A section whose parent is not in the document would
                      // match no call and be missing from the rows, which makes a dangling parent
                      // show up as a failed comparison.
                      if (section.parentID != parent)
                          continue;
                      rows.append(QString(depth, u'-') + section.title.string());
                      add(section.id, depth + 1);
                  }
              };
        add(std::nullopt, 0);
        return rows;
    }
    // The title of the event's section ("" without one).
    QString sectionOf(const char* event) const
    {
        // The event must exist, and so must the section it names, since both lookups are
        // dereferenced without a check. The answer is a title, so sections that share one can't be
        // told apart here; tests with equal titles compare identifiers instead.
        const std::optional<SectionID> id = doc().events().lookup(eventID(event))->sectionID;
        return id ? doc().sections().lookup(*id)->title.string() : QString();
    }
    // Returns the first match in the document's own order, so the result is definite just when the
    // title is unique. The callers look for a title that their command creates once.
    std::optional<SectionID> idTitled(const QString& title) const
    {
        for (const Section& section : doc().sections())
            if (section.title.string() == title)
                return section.id;
        return std::nullopt;
    }
};

// A flat document, headers on the left: A holds E1 and E2 on two tracks,
// B holds E3, C is empty.
QList<Element> flatDocument()
{
    // Sections and events share one run of track numbers, each section coming just before its
    // events: A is 0, E1 and E2 are 1 and 2, B is 3, E3 is 4 and C is 5.
    return { headers(Headers::headerOnLeft), Element { section("A", 0) },
        Element { eventOn("E1", 1, "A", 1) }, Element { eventOn("E2", 1, "A", 2) },
        Element { section("B", 3) }, Element { eventOn("E3", 2, "B", 4) }, Element { section("C", 5) } };
}

// A > B > C with E1 in C; D, a leaf child of A, holds E2; X, a top-level
// leaf, holds E3.
QList<Element> nestedDocument()
{
    // The leaves sit at three different depths: C at the third level, D at the second and X at the
    // top. A command that works on the deepest level, on the leaves or on the top level thus
    // leaves a different tree in each case.
    return { headers(Headers::headerOnLeft), Element { section("A", 0) },
        Element { section("B", 1, sectionID("A")) }, Element { section("C", 2, sectionID("B")) },
        Element { eventOn("E1", 1, "C", 3) }, Element { section("D", 4, sectionID("A")) },
        Element { eventOn("E2", 2, "D", 5) }, Element { section("X", 6) },
        Element { eventOn("E3", 3, "X", 7) } };
}

// --- availability and toggle state

struct SectionMenuItem final : ValidatedMenuItem {
    // The selector is what action() reports to validateMenuItem. The setters merely record what
    // validation decides, and state stays empty until a toggle state has been set.
    ActionSelector selector;
    std::optional<ToggleActionState> state;
    bool hidden = false;

    std::optional<ActionSelector> action() const override { return selector; }
    int tag() const override { return 0; }
    void setHidden(bool value) override { hidden = value; }
    void setToggleState(ToggleActionState value) override { state = value; }
};

// Names the document a table row runs on, which documentOf turns into its element list.
enum class Doc { unsectioned, flat, nested };

// One row of the availability table: a document, a selection and an optional invocation point,
// with the availability expected of each listed selector. Selectors left out of a row are not
// checked by it.
struct AvailabilityCase {
    const char* name;
    Doc doc;
    QList<Selection::SelectedItem> selection;
    std::optional<Point> invocation;
    QList<std::pair<QString, ActionAvailability>> expected;
};

// The parameterised cases run under the suite name Table/SectionAvailability, so the plain tests
// below that also use the name SectionAvailability form a separate suite and need no parameter.
class SectionAvailability : public ::testing::TestWithParam<AvailabilityCase> { };

QList<Element> documentOf(Doc doc)
{
    switch (doc) {
    case Doc::unsectioned:
        return { Element { eventOn("E1", 1, nullptr, 0) } };
    case Doc::flat:
        return flatDocument();
    case Doc::nested:
        // The nested case leaves the switch for the final return, which gives the function a value
        // on every path. As there is no default label, a compiler can warn when an enumerator is
        // added without a case.
        break;
    }
    return nestedDocument();
}

TEST_P(SectionAvailability, FollowsTheDocumentTheSelectionAndTheInvocationPoint)
{
    SectionsFixture f(documentOf(GetParam().doc));
    Selection selection;
    selection.selectedItems = Selection::Items::from(GetParam().selection);
    f.ec->setSel(selection);
    f.host->invocationLocationInDocumentValue = GetParam().invocation;
    // Whether a split is ready depends on where the point lies in the laid-out content, so the
    // layout is brought up to date before the selectors are queried.
    f.layout();
    for (const auto& [selector, availability] : GetParam().expected)
        EXPECT_EQ(f.actions().availabilityForAction(selector), availability) << selector.toStdString();
}

constexpr auto ready = ActionAvailability::ready;
constexpr auto unready = ActionAvailability::unready;
constexpr auto hidden = ActionAvailability::hidden;

// The rows show how the answers differ. A command is hidden where the document's nesting calls for
// its counterpart: removeSections in the nested document, removeSubsections in the flat and
// unsectioned ones. Splitting needs one selected section and a point inside the content: with A
// selected, y 5 is ready, while y 0, no point, or B selected as well is unready. An event in the
// selection blocks merging A and B. With A and E1 selected, duplicateSectionWithContents stays
// ready but duplicateSectionOrContextualSectionWithContents does not.
INSTANTIATE_TEST_SUITE_P(Table, SectionAvailability,
    ::testing::Values(
        AvailabilityCase { "unsectioned", Doc::unsectioned, {}, std::nullopt,
            { { u"qv_createInitialSectionContainingEverything:"_s, ready },
                { u"qv_divideIntoSections:"_s, ready }, { u"qv_divideIntoSectionsOrSubsections:"_s, ready },
                { u"qv_removeSections:"_s, unready }, { u"qv_removeSubsections:"_s, hidden },
                { u"qv_divideIntoSubsections:"_s, unready }, { u"qv_mergeSections:"_s, unready },
                { u"qv_createSectionAtEnd:"_s, ready }, { u"qv_putSectionHeadersAbove:"_s, ready },
                { u"qv_putSectionHeadersOnLeft:"_s, ready } } },
        AvailabilityCase { "flat_nothing_selected", Doc::flat, {}, std::nullopt,
            { { u"qv_createInitialSectionContainingEverything:"_s, hidden },
                { u"qv_divideIntoSections:"_s, hidden },
                { u"qv_divideIntoSectionsOrSubsections:"_s, unready }, { u"qv_removeSections:"_s, ready },
                { u"qv_removeSubsections:"_s, hidden }, { u"qv_wrapSectionsInNewParent:"_s, unready },
                { u"qv_createNewSectionAbove:"_s, unready } } },
        AvailabilityCase { "flat_one_leaf_selected", Doc::flat, { sec("A") }, Point(0, 5),
            { { u"qv_removeSections:"_s, unready }, { u"qv_divideIntoSectionsOrSubsections:"_s, ready },
                { u"qv_newSubsectionOfSelectedSection:"_s, unready }, { u"qv_mergeSections:"_s, unready },
                { u"qv_createNewSectionAbove:"_s, ready }, { u"qv_createNewSectionBelow:"_s, ready },
                { u"qv_splitSectionHere:"_s, ready }, { u"qv_duplicateSectionWithContents:"_s, ready } } },
        AvailabilityCase { "split_without_a_point", Doc::flat, { sec("A") }, std::nullopt,
            { { u"qv_splitSectionHere:"_s, unready } } },
        AvailabilityCase { "split_at_the_top_edge", Doc::flat, { sec("A") }, Point(0, 0),
            { { u"qv_splitSectionHere:"_s, unready } } },
        AvailabilityCase { "two_sections", Doc::flat, { sec("A"), sec("B") }, Point(0, 5),
            { { u"qv_mergeSections:"_s, ready }, { u"qv_wrapSectionsInNewParent:"_s, ready },
                { u"qv_splitSectionHere:"_s, unready }, { u"qv_createNewSectionAbove:"_s, unready },
                { u"qv_duplicateSectionWithContents:"_s, unready } } },
        AvailabilityCase { "two_sections_and_an_event", Doc::flat, { sec("A"), sec("B"), ev("E1") },
            std::nullopt,
            { { u"qv_mergeSections:"_s, unready },
                { u"qv_duplicateSectionOrContextualSectionWithContents:"_s, unready },
                { u"qv_duplicateSectionWithContents:"_s, unready } } },
        AvailabilityCase { "section_and_event", Doc::flat, { sec("A"), ev("E1") }, std::nullopt,
            { { u"qv_duplicateSectionWithContents:"_s, ready },
                { u"qv_duplicateSectionOrContextualSectionWithContents:"_s, unready } } },
        AvailabilityCase { "nested_nothing_selected", Doc::nested, {}, std::nullopt,
            { { u"qv_removeSections:"_s, hidden }, { u"qv_removeSubsections:"_s, ready },
                { u"qv_newSubsectionOfSelectedSection:"_s, unready } } },
        AvailabilityCase { "nested_parent_selected", Doc::nested, { sec("A") }, std::nullopt,
            { { u"qv_removeSubsections:"_s, ready }, { u"qv_newSubsectionOfSelectedSection:"_s, ready } } },
        AvailabilityCase { "nested_leaf_selected", Doc::nested, { sec("D") }, std::nullopt,
            { { u"qv_removeSubsections:"_s, unready },
                { u"qv_newSubsectionOfSelectedSection:"_s, unready } } },
        AvailabilityCase { "nested_parent_and_leaf_selected", Doc::nested, { sec("A"), sec("X") },
            std::nullopt,
            { { u"qv_removeSubsections:"_s, unready },
                { u"qv_newSubsectionOfSelectedSection:"_s, unready } } }),
    ByName {});

// Together with the table row for y 0 this fixes both edges as exclusive: a point whose y equals
// the content height is already too low.
TEST(SectionAvailability, SplittingNeedsAPointStrictlyInsideTheContent)
{
    SectionsFixture f(flatDocument());
    f.select({ "A" });
    f.host->invocationLocationInDocumentValue = Point(0, f.layout().contentHeight());
    EXPECT_EQ(f.actions().availabilityForAction(u"qv_splitSectionHere:"_s), unready);
}

// Two sections are selected because that makes commands such as merging and wrapping ready while
// editing is allowed, so their refusal here comes from the read-only context and not from an
// unsuitable selection.
TEST(SectionAvailability, ReadOnlyDisablesEveryCommand)
{
    SectionsFixture f(flatDocument());
    f.select({ "A", "B" });
    f.ec->setIsEditing(false);
    // Looping over handledActions brings a newly added selector under this rule without a change
    // to the test. Each one must be declared as modifying the document and must fail validation.
    for (const ActionSelector& selector : SectionManagementActions::handledActions()) {
        EXPECT_TRUE(SectionManagementActions::actionModifiesDocument(selector)) << selector.toStdString();
        SectionMenuItem item;
        item.selector = selector;
        EXPECT_FALSE(f.actions().validateMenuItem(item)) << selector.toStdString();
    }
}

// A document with no sections at all still has a header placement, so the two commands report on
// and off here too. The second argument differs between the calls, 0 and 7, without affecting the
// expected state. A command that is no placement choice answers na, not off.
TEST(SectionToggleState, ChecksTheCurrentHeaderPlacementOnly)
{
    for (const Headers style : { Headers::headerOnLeft, Headers::headerAbove }) {
        SectionsFixture f({ headers(style) });
        const bool above = style == Headers::headerAbove;
        EXPECT_EQ(f.actions().toggleStateForAction(u"qv_putSectionHeadersAbove:"_s, 0),
            above ? ToggleActionState::on : ToggleActionState::off);
        EXPECT_EQ(f.actions().toggleStateForAction(u"qv_putSectionHeadersOnLeft:"_s, 7),
            above ? ToggleActionState::off : ToggleActionState::on);
        EXPECT_EQ(f.actions().toggleStateForAction(u"qv_mergeSections:"_s, 0), ToggleActionState::na);
    }
}

// A count of one gives the singular with no number, as in "Move Section", while larger counts are
// spelled out, as in "Move 2 Sections". Passing true to deleteSectionsIntent gives the wording for
// a cut.
TEST(SectionIntents, CountTheSections)
{
    EXPECT_EQ(SectionManagementActions::deleteSectionsIntent(3, true), u"Cut 3 Sections"_s);
    EXPECT_EQ(SectionManagementActions::moveSectionsIntent(1), u"Move Section"_s);
    EXPECT_EQ(SectionManagementActions::moveSectionsIntent(2), u"Move 2 Sections"_s);
}

// --- creating

TEST(SectionCreating, AboveAndBelowCopyTheSelectedSectionsStyleAndScroll)
{
    SectionsFixture f(QList<Element>(flatDocument()) << sectionStyleOf("B", 31));
    UndoLog undo(f.doc());
    for (const char* selector : { "qv_createNewSectionAbove:", "qv_createNewSectionBelow:" }) {
        // B is selected again on each pass because the command leaves the new section selected.
        // Without this the second pass would work from the section made by the first. The scroll
        // request is cleared for a similar reason: an old one would satisfy the check below.
        f.select({ "B" });
        f.host->lastScrollRequest.reset();
        f.actions().performAction(QString::fromUtf8(selector), nullptr);
        const QList<SectionID> made = f.ec->sel().selectedSectionIDs();
        ASSERT_EQ(made.size(), 1) << selector;
        EXPECT_EQ(f.doc().theme().sectionStyle(made.first()).baseFont.pointSize, 31) << selector;
        EXPECT_TRUE(f.host->lastScrollRequest) << selector;
    }
    EXPECT_EQ(undo.intents, (QStringList { u"Add Section"_s, u"Add Section"_s }));
    // The title "New Section" is taken when the second pass runs, so that section becomes "New
    // Section 2". The dividing commands differ: they give their new sections the same plain title.
    EXPECT_EQ(f.tree(), (QStringList { u"A"_s, u"New Section"_s, u"B"_s, u"New Section 2"_s, u"C"_s }));
}

TEST(SectionCreating, AtTheEndCountsTopLevelSectionsOnly)
{
    SectionsFixture f(nestedDocument());
    f.actions().performAction(u"qv_createSectionAtEnd:"_s, nullptr);
    EXPECT_EQ(f.tree().last(), u"New Section"_s);
    // Paths count from zero among siblings: A is 0 and X is 1, so the new section is at 2.
    // Counting all five existing sections would have given 5.
    EXPECT_EQ(
        f.layout().positionedSection(f.ec->sel().selectedSectionIDs().first())->path, TreeIndexPath { 2 });
}

TEST(SectionCreating, ASubsectionIsTheFirstChildAndALeafRefusesOne)
{
    SectionsFixture f(nestedDocument());
    UndoLog undo(f.doc());
    f.select({ "A" });
    f.actions().performAction(u"qv_newSubsectionOfSelectedSection:"_s, nullptr);
    // The new section stands before B, ahead of the existing children of A, and takes no events or
    // subsections from them.
    EXPECT_EQ(f.tree(), (QStringList { u"A"_s, u"-New Section"_s, u"-B"_s, u"--C"_s, u"-D"_s, u"X"_s }));
    // Unlike the commands that create a section above or below, this one requests no scroll.
    EXPECT_FALSE(f.host->lastScrollRequest);

    // Called directly on a leaf holding events: the layout takes no subgroup there.
    f.select({ "X" });
    f.actions().performAction(u"qv_newSubsectionOfSelectedSection:"_s, nullptr);
    // The list still holds just the intent of the first command, so the refused call left no undo
    // entry. The selection stays on X, since no new section was made to select.
    EXPECT_EQ(undo.intents, QStringList { u"Add Section"_s });
    EXPECT_EQ(f.ec->sel().selectedSectionIDs(), QList<SectionID> { sectionID("X") });
}

TEST(SectionCreating, WithSectionsSelectedGroupsThem)
{
    SectionsFixture f(flatDocument());
    UndoLog undo(f.doc());
    // The selection names C before A, yet the children come out in document order, A then C. The
    // new section takes the place of A, the earlier of the two, and B follows it.
    f.select({ "C", "A" });
    f.actions().performAction(u"qv_wrapSectionsInNewParent:"_s, nullptr);
    EXPECT_EQ(undo.intents, QStringList { u"Group into New Section"_s });
    EXPECT_EQ(f.tree(), (QStringList { u"New Section"_s, u"-A"_s, u"-C"_s, u"B"_s }));
}

// --- dividing and grouping

TEST(SectionDividing, AnUnsectionedDocumentGetsOneSectionPerTrackAllEquallyTitled)
{
    SectionsFixture f({ Element { eventOn("E1", 1, nullptr, 0) }, Element { eventOn("E2", 1, nullptr, 1) },
        Element { eventOn("E3", 1, nullptr, 2) } });
    UndoLog undo(f.doc());
    // Passing nullopt divides the document as a whole; the tests further down pass a list of
    // sections instead.
    const QList<SectionID> made = f.actions().divideSections(std::nullopt);
    EXPECT_EQ(undo.intents, QStringList { u"Divide into Sections"_s });
    ASSERT_EQ(made.size(), 3);
    EXPECT_EQ(f.tree(), (QStringList(3, u"New Section"_s)));
    const char* events[] = { "E1", "E2", "E3" };
    // The returned identifiers are in track order: the section at index i holds the event from
    // track i and stands at top-level position i. Identifiers are compared because the three
    // titles are equal.
    for (qsizetype i = 0; i < 3; ++i) {
        EXPECT_EQ(f.doc().events().lookup(eventID(events[i]))->sectionID, made.at(i)) << events[i];
        EXPECT_EQ(f.layout().positionedSection(made.at(i))->path, TreeIndexPath { i });
    }
    // A single undo brings back the document without sections, so creating the three sections and
    // assigning their events must be one edit.
    undo.undoLast();
    EXPECT_FALSE(f.doc().usesSections());
}

// There are no events and so no tracks to divide by, but the result still has one section instead
// of being empty.
TEST(SectionDividing, AnEmptyDocumentStillGetsOneSection)
{
    SectionsFixture f(QList<Element> {});
    EXPECT_EQ(f.actions().divideSections(std::nullopt).size(), 1);
    EXPECT_EQ(f.tree(), QStringList { u"New Section"_s });
}

TEST(SectionDividing, ALeafGetsSubsectionsInItsStyleAndAParentDividesItsLeaves)
{
    SectionsFixture f(QList<Element>(nestedDocument()) << sectionStyleOf("D", 27));
    // E4 has the same day as E2 but a track of its own, which gives D two rows and thus two
    // subsections. The update comes before the UndoLog, so "second row" is not among the intents.
    f.doc().update(u"second row"_s,
        [](const TimelineDocument::Mutation& m) { m.addOrReplace(eventOn("E4", 2, "D", 6)); });
    UndoLog undo(f.doc());
    f.select({ "A" });
    f.actions().performAction(u"qv_divideIntoSubsections:"_s, nullptr);
    EXPECT_EQ(undo.intents, QStringList { u"Divide into Subsections"_s });
    // C (one track) and D (two) are A's leaves; nothing is added under A itself.
    EXPECT_EQ(f.tree(),
        (QStringList { u"A"_s, u"-B"_s, u"--C"_s, u"---New Section"_s, u"-D"_s, u"--New Section"_s,
            u"--New Section"_s, u"X"_s }));
    // E2 and E4 must land in different children of D, and the child holding E4 must carry the 27
    // point style that was set on D.
    const SectionID e4 = *f.doc().events().lookup(eventID("E4"))->sectionID;
    EXPECT_NE(e4, *f.doc().events().lookup(eventID("E2"))->sectionID);
    EXPECT_EQ(f.doc().sections().lookup(e4)->parentID, sectionID("D"));
    EXPECT_EQ(f.doc().theme().sectionStyle(e4).baseFont.pointSize, 27);
    // No style was set on C in this document, yet the subsection made under it has an explicit
    // one: the look of the divided section is written out for the new section even where it came
    // from the default.
    EXPECT_TRUE(f.doc().theme().explicitSectionStyle(*f.doc().events().lookup(eventID("E1"))->sectionID));
    // Dividing keeps the selection on A, whereas the commands that create a single section select
    // the new one.
    EXPECT_EQ(f.ec->sel().selectedSectionIDs(), QList<SectionID> { sectionID("A") });
}

TEST(SectionDividing, HeadersAboveRefuseSubsections)
{
    SectionsFixture f(QList<Element>(flatDocument()) << headers(Headers::headerAbove));
    UndoLog undo(f.doc());
    // Dividing is called directly and wrapping runs through its selector. Both would create
    // subsections, so each raises the same alert, which makes two, and neither records an edit.
    EXPECT_TRUE(f.actions().divideSections(QList<SectionID> { sectionID("A") }).isEmpty());
    f.select({ "A", "B" });
    f.actions().performAction(u"qv_wrapSectionsInNewParent:"_s, nullptr);
    EXPECT_EQ(f.host->alertCount, 2);
    EXPECT_EQ(f.host->lastAlertMessage, u"Subsections require header-on-left section style"_s);
    EXPECT_TRUE(f.host->lastAlertInformativeText->startsWith(u"Your document uses the header-above style"_s));
    EXPECT_TRUE(undo.intents.isEmpty());
}

TEST(SectionGrouping, SiblingsAroundAnotherBecomeChildrenOfANewSectionAtTheFirstsPlace)
{
    SectionsFixture f({ headers(Headers::headerOnLeft), Element { section("P", 0) },
        Element { section("A", 1, sectionID("P")) }, Element { section("B", 2, sectionID("P")) },
        Element { section("C", 3, sectionID("P")) }, Element { section("D", 4, sectionID("P")) },
        Element { eventOn("E1", 1, "D", 5) }, sectionStyleOf("B", 23) });
    UndoLog undo(f.doc());
    // D is passed before B, but the place and the style come from B, the first of the two in
    // document order. C lies between them, stays under P and ends up after the new section.
    f.actions().groupSectionsIntoNewSection({ sectionID("D"), sectionID("B") });
    EXPECT_EQ(undo.intents, QStringList { u"Group into New Section"_s });
    EXPECT_EQ(f.tree(), (QStringList { u"P"_s, u"-A"_s, u"-New Section"_s, u"--B"_s, u"--D"_s, u"-C"_s }));
    EXPECT_EQ(f.sectionOf("E1"), u"D"_s);
    // Grouping moves sections, and the layout must not go on treating them as being moved once the
    // edit is done.
    EXPECT_TRUE(f.layout().sectionsBeingMoved.isEmpty());
    // The anchor's fonts, never its body colour.
    const SectionStyle style = f.doc().theme().sectionStyle(*f.idTitled(u"New Section"_s));
    EXPECT_EQ(style.baseFont.pointSize, 23);
    // sectionStyleOf gave B an automatic body colour, which is a value and not an absent one. A
    // copy of the whole style would therefore fail here.
    EXPECT_EQ(style.sectionBodyBackgroundColor, std::nullopt);
    // One undo both removes the new section and returns B and D to their old places under P.
    undo.undoLast();
    EXPECT_EQ(f.tree(), (QStringList { u"P"_s, u"-A"_s, u"-B"_s, u"-C"_s, u"-D"_s }));
}

// X is at the top level while D lies in A, so no single parent could hold the new section. The
// call is refused as a whole, with an alert and no edit.
TEST(SectionGrouping, SectionsOfDifferentContainersAreRefused)
{
    SectionsFixture f(nestedDocument());
    UndoLog undo(f.doc());
    f.actions().groupSectionsIntoNewSection({ sectionID("X"), sectionID("D") });
    EXPECT_EQ(f.host->lastAlertMessage, u"Sections have different containers"_s);
    EXPECT_TRUE(undo.intents.isEmpty());
}

// --- flattening

TEST(SectionFlattening, RemovesTheDeepestLevelOnly)
{
    // Selecting A or nothing gives the same tree, because the deepest level, C, lies under A
    // either way; only the intent differs. D is a subsection as well but sits one level higher, so
    // it stays. E1 passes from C to its parent B and keeps track 3.
    for (const bool selectA : { false, true }) {
        SectionsFixture f(nestedDocument());
        UndoLog undo(f.doc());
        if (selectA)
            f.select({ "A" });
        f.actions().performAction(u"qv_removeSubsections:"_s, nullptr);
        EXPECT_EQ(undo.intents,
            QStringList {
                selectA ? u"Flatten Subsections into Section"_s : u"Flatten Sections into Document"_s });
        EXPECT_EQ(f.tree(), (QStringList { u"A"_s, u"-B"_s, u"-D"_s, u"X"_s }));
        EXPECT_EQ(f.sectionOf("E1"), u"B"_s);
        EXPECT_EQ(f.doc().events().lookup(eventID("E1"))->track, 3);
    }
}

TEST(SectionFlattening, AFlatDocumentLosesEverySectionAndTheirStyles)
{
    SectionsFixture f(QList<Element>(flatDocument()) << sectionStyleOf("B", 19));
    f.actions().performAction(u"qv_removeSections:"_s, nullptr);
    // Removing the sections must not remove or renumber events: all three remain, and E3 is still
    // on track 4. The explicit style of B has to go with its section, or the theme would keep an
    // entry for an identifier that no longer exists.
    EXPECT_FALSE(f.doc().usesSections());
    EXPECT_EQ(f.doc().events().count(), 3);
    EXPECT_EQ(f.doc().events().lookup(eventID("E3"))->track, 4);
    EXPECT_FALSE(f.doc().theme().explicitSectionStyle(sectionID("B")));
}

TEST(SectionFlattening, SeveralSelectedSectionsAreLoggedAndLeftAlone)
{
    SectionsFixture f(flatDocument());
    UndoLog undo(f.doc());
    // The counter has to exist before the call it watches. With two sections selected the method
    // reports the misuse once in the log and makes no edit.
    LogCounter logged(u"qv_flattenSubsections called with multiple sections selected!"_s);
    f.select({ "A", "B" });
    f.actions().flattenSelectedSection();
    EXPECT_EQ(logged.added(), 1);
    EXPECT_TRUE(undo.intents.isEmpty());
}

// --- merging

struct SurvivorCase {
    const char* name;
    // Identifier and stored track of each section, in the order in which they are passed to the
    // merge. A nullopt stands for a section with no track.
    QList<std::pair<const char*, std::optional<std::int64_t>>> sections;
    const char* survivor;
};

class MergeSurvivor : public ::testing::TestWithParam<SurvivorCase> { };

TEST_P(MergeSurvivor, IsTheSmallestTrackThenTheSmallestIdentifier)
{
    QList<Element> elements { headers(Headers::headerOnLeft) };
    QList<SectionID> ids;
    int day = 1;
    for (const auto& [id, track] : GetParam().sections) {
        elements.append(Element { section(id, track) });
        // The temporary byte array lives until the end of this statement, so eventOn may read the
        // pointer but must not keep it. The counter supplies both the event's name and its day, so
        // each section gets an event of its own.
        Event event = eventOn(QStringLiteral("E%1").arg(day).toUtf8().constData(), day, id, 0);
        // eventOn takes a plain number, so the track is cleared afterwards. The events then have
        // no tracks that could influence which section survives.
        event.track = std::nullopt;
        elements.append(Element { event });
        ids.append(sectionID(id));
        ++day;
    }
    SectionsFixture f(elements);
    // The layout numbers the sections as it builds: keep the stored tracks.
    f.doc().update(u"tracks"_s, [&](const TimelineDocument::Mutation& m) {
        for (const auto& [id, track] : GetParam().sections)
            m.updateSection(sectionID(id), [track](Section& s) { s.track = track; });
    });
    UndoLog undo(f.doc());
    f.actions().mergeSections(ids);
    EXPECT_EQ(undo.intents, QStringList { u"Merge Sections"_s });
    ASSERT_EQ(f.doc().sections().count(), 1);
    EXPECT_EQ(f.doc().sections().begin()->id, sectionID(GetParam().survivor));
    // Whichever section survives, it must take over the events of the others, so none may still
    // name a removed section.
    for (const Event& event : f.doc().events())
        EXPECT_EQ(event.sectionID, sectionID(GetParam().survivor)) << event.id.rawValue().toStdString();
}

// A section with a track beats one without, so S2 on track 5 wins over the untracked S1. Where
// tracks are equal or both missing, the identifiers decide and are compared as text: S10 comes
// before S9 because "1" sorts before "9", though by number 9 would be first.
INSTANTIATE_TEST_SUITE_P(Table, MergeSurvivor,
    ::testing::Values(SurvivorCase { "smallest_track", { { "S1", 2 }, { "S2", 0 }, { "S3", 1 } }, "S2" },
        SurvivorCase { "untracked_last", { { "S1", std::nullopt }, { "S2", 5 } }, "S2" },
        SurvivorCase { "plain_string_order", { { "S9", std::nullopt }, { "S10", std::nullopt } }, "S10" },
        SurvivorCase { "equal_tracks_by_identifier", { { "S7", 3 }, { "S4", 3 } }, "S4" }),
    ByName {});

TEST(SectionMerging, ParentsHandTheirChildrenToTheSurvivor)
{
    SectionsFixture f({ headers(Headers::headerOnLeft), Element { section("P", 0) },
        Element { section("P1", 1, sectionID("P")) }, Element { eventOn("E1", 1, "P1", 2) },
        Element { section("Q", 3) }, Element { section("Q1", 4, sectionID("Q")) },
        Element { eventOn("E2", 1, "Q1", 5) }, sectionStyleOf("Q", 17) });
    // Q is passed first, but P has the smaller track, 0 against 3, and survives. The subsections
    // are moved whole: Q1 becomes a child of P and keeps E2. The style set on Q goes away with Q.
    f.actions().mergeSections({ sectionID("Q"), sectionID("P") });
    EXPECT_EQ(f.tree(), (QStringList { u"P"_s, u"-P1"_s, u"-Q1"_s }));
    EXPECT_EQ(f.sectionOf("E2"), u"Q1"_s);
    EXPECT_FALSE(f.doc().theme().explicitSectionStyle(sectionID("Q")));
}

TEST(SectionMerging, DepthIsTestedBeforeLeafnessAndUnknownSectionsOnlyLog)
{
    SectionsFixture f(nestedDocument());
    UndoLog undo(f.doc());
    // X is a top-level leaf, B a parent subsection: the depth answers.
    f.actions().mergeSections({ sectionID("X"), sectionID("B") });
    EXPECT_EQ(f.host->lastAlertMessage, u"Can't merge sections at different levels"_s);
    // X and A are both at the top level, so the depth test passes and the next one answers: A has
    // subsections and X has none.
    f.actions().mergeSections({ sectionID("X"), sectionID("A") });
    EXPECT_EQ(
        f.host->lastAlertMessage, u"Can't merge a section which has subsections with one which does not"_s);
    // An unknown identifier is treated as a caller's mistake and not as a user's choice: it is
    // logged, and the alert count stays at the two raised above.
    LogCounter unknown(u"unknown section ID S99"_s);
    f.actions().mergeSections({ sectionID("X"), sectionID("S99") });
    EXPECT_EQ(unknown.added(), 1);
    EXPECT_EQ(f.host->alertCount, 2);
    EXPECT_TRUE(undo.intents.isEmpty());
}

// --- header placement

TEST(SectionHeaders, AFlatDocumentSwitchesBothWaysAsOneEditEach)
{
    // With no subsections there is nothing to convert, so both switches go through without the
    // question that the nested documents below raise.
    SectionsFixture f(flatDocument());
    UndoLog undo(f.doc());
    f.actions().performAction(u"qv_putSectionHeadersAbove:"_s, nullptr);
    f.actions().performAction(u"qv_putSectionHeadersOnLeft:"_s, nullptr);
    EXPECT_EQ(
        undo.intents, (QStringList { u"Set Section Headers Above"_s, u"Set Section Headers on Left"_s }));
    EXPECT_EQ(f.host->alertCount, 0);
}

TEST(SectionHeaders, MergeAndConvertMovesEveryEventToItsTopLevelSectionInOneUndoableEdit)
{
    SectionsFixture f(QList<Element>(nestedDocument()) << sectionStyleOf("C", 21));
    UndoLog undo(f.doc());
    // The host picks this choice when the alert is presented, so the conversion is finished by the
    // time setHeaderPlacement returns and can be checked right away.
    f.host->applyChoiceInNextAlert = u"Merge and Convert"_s;
    bool cancelled = false;
    f.actions().setHeaderPlacement(Headers::headerAbove, [&cancelled] { cancelled = true; });
    EXPECT_FALSE(cancelled);
    // Cancelling is not in the list of choices: it reaches the caller through the separate handler
    // passed to setHeaderPlacement.
    EXPECT_EQ(f.host->lastAlertChoices, QStringList { u"Merge and Convert"_s });
    EXPECT_TRUE(f.host->lastAlertInformativeText->contains(u"Press Merge and Convert to remove"_s));
    EXPECT_EQ(undo.intents, QStringList { u"Set Section Headers Above"_s });
    EXPECT_EQ(f.tree(), (QStringList { u"A"_s, u"X"_s }));
    EXPECT_EQ(f.sectionOf("E1"), u"A"_s);
    EXPECT_EQ(f.sectionOf("E2"), u"A"_s);
    EXPECT_EQ(f.doc().theme().documentStyle.toplevelSectionHeaderStyle, Headers::headerAbove);

    // The conversion removes sections, moves events and changes the theme in one edit. A single
    // undo must therefore bring back the tree, E1's place in C, the explicit style of C and the
    // header placement together.
    undo.undoLast();
    EXPECT_EQ(f.tree(), (QStringList { u"A"_s, u"-B"_s, u"--C"_s, u"-D"_s, u"X"_s }));
    EXPECT_EQ(f.sectionOf("E1"), u"C"_s);
    EXPECT_EQ(f.doc().theme().sectionStyle(sectionID("C")).baseFont.pointSize, 21);
    EXPECT_EQ(f.doc().theme().documentStyle.toplevelSectionHeaderStyle, Headers::headerOnLeft);
}

// A host that keeps the alert open until the test answers it.
struct DeferringHost final : EditingHost {
    // Keeps the offered choices, each with its action, for the test to run later. Apart from
    // presentAlert the overrides do nothing or return neutral values such as zoom 1 and no
    // viewport, and the last callback of presentAlert is not kept.
    QList<AlertChoice> choices;
    std::optional<Rect> documentViewport() const override { return std::nullopt; }
    std::optional<DateValue> centerDate() const override { return std::nullopt; }
    double currentZoom() const override { return 1; }
    void zoom(double, bool) override { }
    void setTimeScale(const TimeScaleRequest&) override { }
    void scroll(const ScrollRequest&) override { }
    void presentAlert(const QString&, const std::optional<QString>&, const QList<AlertChoice>& offered,
        const std::function<void()>&) override
    {
        choices = offered;
    }
    void promptForNewName(const QString&, const QString&, const RenameCheck&, const Renamer&) override { }
    void focusTimelineBody() override { }
    std::optional<Point> invocationLocationInDocument() const override { return std::nullopt; }
    void invalidateRestorableState() override { }
    void chooseDocumentTemplate(const QString&, const std::function<void(const DocumentTemplate&)>&) override
    {
    }
};

TEST(SectionHeaders, AnEditMadeWhileTheQuestionIsOpenSurvivesTheConversion)
{
    SectionsFixture f(nestedDocument());
    const auto host = std::make_shared<DeferringHost>();
    // The actions object is a temporary and is gone at the end of this statement, long before the
    // choice is run. The choice's action must therefore hold what it needs, such as the context,
    // and not refer back to this object.
    SectionManagementActions(f.ec, host).setHeaderPlacement(Headers::headerAbove, [] {});
    ASSERT_EQ(host->choices.size(), 1);
    // The title changes between the question and the answer. The conversion has to work from the
    // document as it is when the choice runs; a copy taken when the alert opened would bring the
    // old title back.
    f.doc().update(u"Change Title"_s, [](const TimelineDocument::Mutation& m) {
        m.updateSection(sectionID("X"), [](Section& s) { s.title = RichText::fromString(u"Renamed"_s); });
    });
    host->choices.first().action();
    EXPECT_EQ(f.tree(), (QStringList { u"A"_s, u"Renamed"_s }));
    EXPECT_EQ(f.doc().theme().documentStyle.toplevelSectionHeaderStyle, Headers::headerAbove);
}

TEST(SectionHeaders, CancellingRunsOnlyTheCallersHandler)
{
    SectionsFixture f(nestedDocument());
    f.select({ "D" });
    const Selection before = f.ec->sel();
    UndoLog undo(f.doc());
    int cancelled = 0;
    // No choice was set on the host, so the alert ends in the cancel handler, which must run
    // exactly once. The document, the header placement and the selection of D stay as they were.
    f.actions().setHeaderPlacement(Headers::headerAbove, [&cancelled] { ++cancelled; });
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(f.host->lastAlertMessage, u"Subsections require header-on-left section style"_s);
    EXPECT_TRUE(undo.intents.isEmpty());
    EXPECT_EQ(f.ec->sel(), before);
    EXPECT_EQ(f.doc().theme().documentStyle.toplevelSectionHeaderStyle, Headers::headerOnLeft);
}

// --- deleting

TEST(SectionDeleting, EmptySectionsGoUnaskedUnderTheirCountedIntent)
{
    SectionsFixture f({ headers(Headers::headerOnLeft), Element { section("A", 0) },
        Element { section("B", 1) }, Element { section("C", 2) } });
    UndoLog undo(f.doc());
    // Sections without events or subsections are removed with no alert. The true argument gives
    // the intent its "Cut" wording, and the count of two appears in it.
    f.actions().removeSections({ sectionID("A"), sectionID("B") }, true);
    // An empty list does nothing: it raises no alert and adds no second intent.
    f.actions().removeSections({}, false);
    EXPECT_EQ(f.host->alertCount, 0);
    EXPECT_EQ(undo.intents, QStringList { u"Cut 2 Sections"_s });
    EXPECT_EQ(f.tree(), QStringList { u"C"_s });
}

TEST(SectionDeleting, KeepContentsOfATopLevelParentLiftsItsSubsectionsInOrder)
{
    SectionsFixture f(nestedDocument());
    f.host->applyChoiceInNextAlert = u"Keep Contents"_s;
    UndoLog undo(f.doc());
    f.actions().removeSections({ sectionID("A") }, true);
    // The call passes true, which gives a "Cut" intent for the empty sections in the test above,
    // but keeping the contents is recorded as "Delete Section".
    EXPECT_EQ(undo.intents, QStringList { u"Delete Section"_s });
    // B and D move up to the place that A had, in their old order and ahead of X. B keeps its own
    // subsection C, so only one level is lifted.
    EXPECT_EQ(f.tree(), (QStringList { u"B"_s, u"-C"_s, u"D"_s, u"X"_s }));
    EXPECT_EQ(f.sectionOf("E1"), u"C"_s);
    EXPECT_EQ(f.sectionOf("E2"), u"D"_s);
}

TEST(SectionDeleting, KeepContentsOfAHiddenSectionKeepsItsContents)
{
    QList<Element> elements = nestedDocument();
    Section hiddenD = section("D", 4, sectionID("A"));
    hiddenD.state = Section::State::hidden;
    // An element with an identifier already in the list replaces the earlier one. D becomes the
    // hidden section, and further down E2 is given again so that it belongs to D1.
    elements.append(Element { hiddenD });
    elements.append(Element { section("D1", 5, sectionID("D")) });
    elements.append(Element { eventOn("E5", 4, "D1", 6) });
    // D holds only the subsection D1: its event E2 moves there too.
    elements.append(Element { eventOn("E2", 2, "D1", 7) });
    SectionsFixture f(elements);
    f.host->applyChoiceInNextAlert = u"Keep Contents"_s;
    UndoLog undo(f.doc());
    f.actions().removeSections({ sectionID("D") }, false);
    EXPECT_EQ(undo.intents, QStringList { u"Delete Section"_s });
    // The four events are E1, E2, E3 and E5; E2 was listed twice but counts once. Being hidden
    // must not cause the events under D to be dropped along with it.
    EXPECT_EQ(f.doc().events().count(), 4);
    // D1 takes the place of D under A, after B.
    EXPECT_EQ(f.tree(), (QStringList { u"A"_s, u"-B"_s, u"--C"_s, u"-D1"_s, u"X"_s }));
    EXPECT_EQ(f.sectionOf("E5"), u"D1"_s);
}

TEST(SectionDeleting, TheDeleteCommandAsksThroughTheHandler)
{
    SectionsFixture f(flatDocument());
    f.select({ "A" });
    // The general delete command asks the same question as removeSections when a section holding
    // events is selected. No answer is set on the host, as the test is about what is offered.
    DeleteActions(f.ec, f.host).performAction(u"delete:"_s, nullptr);
    EXPECT_EQ(f.host->lastAlertMessage, u"Section is not empty"_s);
    // A is a leaf at the top level, and deleting with its contents is all that is offered. "Keep
    // Contents", chosen in the tests above for sections with subsections, is not in the list.
    EXPECT_EQ(f.host->lastAlertChoices, QStringList { u"Delete with Contents"_s });
}

// --- splitting

QStringList eventsOf(const SectionsFixture& f, const std::optional<SectionID>& section)
{
    // Comparing optionals means that nullopt would pick the events outside any section. The
    // identifiers are sorted as text, so the result does not depend on storage order and the
    // expected lists must be written in that order.
    QStringList ids;
    for (const Event& event : f.doc().events())
        if (event.sectionID == section)
            ids.append(event.id.rawValue());
    ids.sort();
    return ids;
}

// One split: a point given relative to a laid-out row, the events that stay in L, and those that
// go to the new section. The point is relative so that the table does not depend on row heights.
struct SplitCase {
    const char* name;
    // Where in the layout: the row's top plus this fraction of its height.
    qsizetype row;
    double fraction;
    QStringList kept;
    QStringList moved;
};

// L holds E1 to E4 on four tracks; M follows.
QList<Element> splitDocument()
{
    // The 25 point style on L identifies the copy given to the new section. M is there to show
    // that the new section is put directly after L and not at the end of the document.
    return { headers(Headers::headerOnLeft), Element { section("L", 0) },
        Element { eventOn("E1", 1, "L", 1) }, Element { eventOn("E2", 1, "L", 2) },
        Element { eventOn("E3", 1, "L", 3) }, Element { eventOn("E4", 1, "L", 4) },
        Element { section("M", 5) }, sectionStyleOf("L", 25) };
}

class SectionSplitting : public ::testing::TestWithParam<SplitCase> { };

TEST_P(SectionSplitting, MovesTheRowsFromThePointIntoANewNextSibling)
{
    SectionsFixture f(splitDocument());
    const QList<HalfOpenRange<double>> rows = f.layout().trackRows();
    // The table indexes rows up to 2, so too short a list has to stop the test here, before at()
    // is called.
    ASSERT_GE(rows.size(), 4);
    const HalfOpenRange<double> row = rows.at(GetParam().row);
    // A row from 100 to 140 with fraction 0.25 gives y 110, in its upper half; 0.75 gives 130, in
    // its lower half.
    const double y = row.lowerBound + GetParam().fraction * (row.upperBound - row.lowerBound);
    f.select({ "L" });
    f.host->invocationLocationInDocumentValue = Point(40, y);
    UndoLog undo(f.doc());
    f.actions().performAction(u"qv_splitSectionHere:"_s, nullptr);
    EXPECT_EQ(undo.intents, QStringList { u"Split Section"_s });
    EXPECT_EQ(f.tree(), (QStringList { u"L"_s, u"Split: L"_s, u"M"_s }));
    const SectionID split = *f.idTitled(u"Split: L"_s);
    EXPECT_EQ(eventsOf(f, sectionID("L")), GetParam().kept);
    EXPECT_EQ(eventsOf(f, split), GetParam().moved);
    EXPECT_EQ(f.doc().theme().sectionStyle(split).baseFont.pointSize, 25);
    // Splitting keeps the original section selected, unlike the creating commands, which select
    // what they made.
    EXPECT_EQ(f.ec->sel().selectedSectionIDs(), QList<SectionID> { sectionID("L") });
    undo.undoLast();
    EXPECT_EQ(f.tree(), (QStringList { u"L"_s, u"M"_s }));
    EXPECT_EQ(eventsOf(f, sectionID("L")).size(), 4);
}

// The middle of a row decides on which side it falls. In the upper half of the third row E3 moves
// along with E4, in the lower half it stays. A point near the top of the first row moves all four
// events and leaves L empty.
INSTANTIATE_TEST_SUITE_P(Table, SectionSplitting,
    ::testing::Values(
        SplitCase { "upper_half_of_the_third", 2, 0.25, { u"E1"_s, u"E2"_s }, { u"E3"_s, u"E4"_s } },
        SplitCase { "lower_half_of_the_third", 2, 0.75, { u"E1"_s, u"E2"_s, u"E3"_s }, { u"E4"_s } },
        SplitCase { "above_the_first", 0, 0.1, {}, { u"E1"_s, u"E2"_s, u"E3"_s, u"E4"_s } }),
    ByName {});

// P holds its events through subsections, one event in each, so a split here has to divide
// subsections and not rows.
QList<Element> threeSubsections()
{
    return { headers(Headers::headerOnLeft), Element { section("P", 0) },
        Element { section("P1", 1, sectionID("P")) }, Element { eventOn("E1", 1, "P1", 2) },
        Element { section("P2", 3, sectionID("P")) }, Element { eventOn("E2", 1, "P2", 4) },
        Element { section("P3", 5, sectionID("P")) }, Element { eventOn("E3", 1, "P3", 6) } };
}

TEST(SectionSplittingSubsections, AtTheGapAboveASubsectionMovesItAndTheRest)
{
    SectionsFixture f(threeSubsections());
    const double gapAboveP2 = f.layout().positionedSection(sectionID("P2"))->top - 0.5;
    // Makes sure that the point is not well inside P1, where the split would be a different case.
    // It may reach at most the last unit of P1.
    ASSERT_GT(gapAboveP2, f.layout().positionedSection(sectionID("P1"))->bottom - 1);
    ASSERT_TRUE(f.actions().splitSection(gapAboveP2, sectionID("P")));
    // The new section is a sibling of P at the top level and takes P2 and P3 as children. Their
    // events are not reassigned: E2 still belongs to P2.
    EXPECT_EQ(f.tree(), (QStringList { u"P"_s, u"-P1"_s, u"Split: P"_s, u"-P2"_s, u"-P3"_s }));
    EXPECT_EQ(f.sectionOf("E2"), u"P2"_s);
}

TEST(SectionSplittingSubsections, InsideASubsectionMovesOnlyTheOnesAfterIt)
{
    SectionsFixture f(threeSubsections());
    // The position is copied out of the layout, so it does not hang on a layout that the split
    // goes on to change.
    const PositionedSection p2 = *f.layout().positionedSection(sectionID("P2"));
    ASSERT_TRUE(f.actions().splitSection((p2.top + p2.bottom) / 2, sectionID("P")));
    // A subsection is not cut in two: P2, which contains the point, stays whole under P, and just
    // P3 moves to the new section.
    EXPECT_EQ(f.tree(), (QStringList { u"P"_s, u"-P1"_s, u"-P2"_s, u"Split: P"_s, u"-P3"_s }));
}

TEST(SectionSplittingTitles, ThePrefixIsNotDoubledAndStateTagsAndDescriptionAreCopied)
{
    Section s = section("L", 0);
    // The title already has the prefix that splitting adds. The new section must get "Split: L"
    // again and not "Split: Split: L".
    s.title = RichText::fromString(u"Split: L"_s);
    s.description = RichText::fromString(u"notes"_s);
    s.tags = { u"t"_s };
    s.state = Section::State::collapsed;
    SectionsFixture f(
        { headers(Headers::headerOnLeft), Element { s }, Element { eventOn("E1", 1, "L", 1) } });
    const PositionedSection positioned = *f.layout().positionedSection(sectionID("L"));
    // The bottom edge itself still counts as inside the section, while a point 5 below it is
    // refused in the last test. The returned identifier is used from here on because both sections
    // now have the same title.
    const std::optional<SectionID> split = f.actions().splitSection(positioned.bottom, sectionID("L"));
    ASSERT_TRUE(split);
    const Section copy = *f.doc().sections().lookup(*split);
    EXPECT_EQ(copy.title.string(), u"Split: L"_s);
    EXPECT_EQ(copy.description.string(), u"notes"_s);
    EXPECT_EQ(copy.tags, s.tags);
    EXPECT_EQ(copy.state, Section::State::collapsed);
    // No split point below the last row's middle: the new section is added empty.
    EXPECT_EQ(eventsOf(f, sectionID("L")), QStringList { u"E1"_s });
    EXPECT_TRUE(eventsOf(f, *split).isEmpty());
}

TEST(SectionSplittingRefused, APointOutsideTheSectionDoesNothing)
{
    SectionsFixture f(splitDocument());
    UndoLog undo(f.doc());
    // Five units past the bottom of L is outside the section, so the call returns no identifier
    // and records no edit.
    const double below = f.layout().positionedSection(sectionID("L"))->bottom + 5;
    EXPECT_EQ(f.actions().splitSection(below, sectionID("L")), std::nullopt);
    f.select({ "L" });
    // The host was given no invocation point in this test, so the command has nowhere to split
    // even though L is selected, and it too leaves the undo log empty.
    f.actions().splitSectionHere();
    EXPECT_TRUE(undo.intents.isEmpty());
}

} // namespace
} // namespace vellumark::sectioncommands
