/*
 * Checks the commands that expand, collapse, hide and unhide sections. Each test builds a fresh
 * document with known section states, sets a selection where the command needs one, and goes
 * through SectionVisibilityActions to ask for availability, validate a menu item or perform the
 * change. Results are compared as one string holding the state of every section, so a change to a
 * section that should have been left alone also fails the test. IntentLog and UndoLog record the
 * edits, which tells a command that did nothing from one that made an edit without visible effect.
 */
#include "VellumarkCore/editingactions/ActionTestSupport.h"

#include <VellumarkCore/editing/actions/SectionVisibilityActions.h>

#include <support/QStringPrinting.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace vellumark::sectionvisibility {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;
using Element = TimelineDocumentBuilderElement;
using State = Section::State;

constexpr ActionAvailability ready = ActionAvailability::ready;
constexpr ActionAvailability unready = ActionAvailability::unready;
// Says that a command doesn't apply, and is unrelated to State::hidden, which is the state of a
// section. Inside MenuItem the bool member of the same name takes precedence over this constant.
constexpr ActionAvailability hidden = ActionAvailability::hidden;

// A null parent makes a top-level section. The parent is given by identifier alone, so it has to
// match a section placed in the same document.
Element sectionIn(const char* id, std::int64_t track, State state, const char* parent = nullptr)
{
    Section s = section(id, track, parent ? std::optional(sectionID(parent)) : std::nullopt);
    s.state = state;
    return Element { s };
}

// A > B (collapsed) > C (hidden); D, a leaf of A, holds E1; X, a collapsed
// top-level leaf; Y > Z, neither hidden; H, a hidden top-level leaf.
QList<Element> mixedDocument()
{
    Event event = pointEvent("E1", 1, 2, RichText::fromString(u"E1"_s), sectionID("D"));
    // Sections and event share one run of tracks from 0 to 8. Track 4 lies between D at 3 and X at
    // 5, so the event directly follows the section that holds it.
    event.track = 4;
    return { sectionIn("A", 0, State::normal), sectionIn("B", 1, State::collapsed, "A"),
        sectionIn("C", 2, State::hidden, "B"), sectionIn("D", 3, State::normal, "A"), Element { event },
        sectionIn("X", 5, State::collapsed), sectionIn("Y", 6, State::normal),
        sectionIn("Z", 7, State::normal, "Y"), sectionIn("H", 8, State::hidden) };
}

// Has no normal or collapsed section at any level, so expanding and collapsing have nothing to
// work on while unhiding does.
QList<Element> allHiddenDocument()
{
    return { sectionIn("A", 0, State::hidden), sectionIn("B", 1, State::hidden, "A"),
        sectionIn("X", 2, State::hidden) };
}

struct VisibilityFixture {
    std::shared_ptr<EditingContext> ec;

    explicit VisibilityFixture(const QList<Element>& elements)
        : ec(contextWith(elements))
    {
    }
    // Both the actions object and its host are new at every call, so what one call leaves for the
    // next can only be in the context.
    SectionVisibilityActions actions() const
    {
        return SectionVisibilityActions(ec, std::make_shared<DataDrivenEditingHost>());
    }
    void select(const QList<Selection::SelectedItem>& items) const
    {
        // Starts from an empty selection and sets it whole, so a second call replaces the first
        // instead of adding to it. Identifiers aren't checked against the document here, which
        // lets the tests select a section that doesn't exist.
        Selection selection;
        selection.selectContentsOf(items);
        ec->setSel(selection);
    }
    // "A=n B=c C=h ...", sections by identifier.
    QString states() const
    {
        QStringList parts;
        // Whatever is neither normal nor collapsed is written as "h". The parts are sorted as
        // text, so the string is the same in whatever order the document hands out its sections.
        for (const Section& section : ec->doc().sections()) {
            const char* letter = section.state == State::normal ? "n"
                : section.state == State::collapsed             ? "c"
                                                                : "h";
            parts.append(section.id.rawValue() + u'=' + QString::fromLatin1(letter));
        }
        parts.sort();
        return parts.join(u' ');
    }
};

// Stands in for a real menu item and keeps what validation tells it. The selector must be filled
// in before the item is validated, since action() returns it as it is.
struct MenuItem final : ValidatedMenuItem {
    ActionSelector selector;
    bool hidden = false;

    std::optional<ActionSelector> action() const override { return selector; }
    int tag() const override { return 0; }
    void setHidden(bool value) override { hidden = value; }
    // None of these commands is a toggle, so any attempt to set a check mark fails the running
    // test at once.
    void setToggleState(ToggleActionState) override { ADD_FAILURE() << "no command shows a check mark"; }
};

// --- availability

struct AvailabilityCase {
    const char* name;
    bool allHidden;
    QList<Selection::SelectedItem> selection;
    // Lists just the selectors that the case is about; the others are not checked for that
    // selection.
    QList<std::pair<QString, ActionAvailability>> expected;
};

class SectionVisibilityAvailability : public ::testing::TestWithParam<AvailabilityCase> { };

// Expand Selected is ready as soon as one selected section is collapsed, Collapse Selected as soon
// as one is normal, and either is hidden otherwise. With X collapsed and C hidden, Expand is ready
// and Collapse is hidden. The commands for the whole document become unready instead when they
// have nothing to do, and so does Hide when no section is selected.
TEST_P(SectionVisibilityAvailability, FollowsTheTable)
{
    const AvailabilityCase& c = GetParam();
    VisibilityFixture f(c.allHidden ? allHiddenDocument() : mixedDocument());
    f.select(c.selection);
    for (const auto& [selector, expected] : c.expected)
        EXPECT_EQ(f.actions().availabilityForAction(selector), expected) << selector.toStdString();
}

// Unhide All Subsections has three outcomes. It is ready if a selected section or any descendant
// of one is hidden: A qualifies through C, two levels down. It is unready if a selected section
// has children but none of these is hidden, as with Y, even when a plain leaf is selected beside
// it. It is hidden if the selection offers neither, as with D alone. Hide looks just for a section
// in the selection, so it is ready even for an identifier the document doesn't have.
INSTANTIATE_TEST_SUITE_P(Cases, SectionVisibilityAvailability,
    ::testing::Values(AvailabilityCase { "MixedDocumentWholeDocumentCommands", false, {},
                          { { u"qv_expandAllSections:"_s, ready }, { u"qv_collapseAllSections:"_s, ready },
                              { u"qv_unhideAllSections:"_s, ready } } },
        AvailabilityCase { "AllHiddenOnlyUnhideAll", true, {},
            { { u"qv_expandAllSections:"_s, unready }, { u"qv_collapseAllSections:"_s, unready },
                { u"qv_unhideAllSections:"_s, ready } } },
        AvailabilityCase { "NothingSelected", false, {},
            { { u"qv_expandSelectedSections:"_s, hidden }, { u"qv_collapseSelectedSections:"_s, hidden },
                { u"qv_hideSection:"_s, unready }, { u"qv_unhideAllSubsections:"_s, hidden } } },
        AvailabilityCase { "OnlyEventsSelected", false, { ev("E1") },
            { { u"qv_expandSelectedSections:"_s, hidden }, { u"qv_collapseSelectedSections:"_s, hidden },
                { u"qv_hideSection:"_s, unready }, { u"qv_unhideAllSubsections:"_s, hidden } } },
        AvailabilityCase { "CollapsedAndHiddenSelected", false, { sec("X"), sec("C") },
            { { u"qv_expandSelectedSections:"_s, ready }, { u"qv_collapseSelectedSections:"_s, hidden },
                { u"qv_hideSection:"_s, ready }, { u"qv_unhideAllSubsections:"_s, ready } } },
        AvailabilityCase { "HiddenSectionTwoLevelsDown", false, { sec("A") },
            { { u"qv_expandSelectedSections:"_s, hidden }, { u"qv_collapseSelectedSections:"_s, ready },
                { u"qv_unhideAllSubsections:"_s, ready } } },
        AvailabilityCase { "ParentWithoutHiddenDescendants", false, { sec("Y") },
            { { u"qv_unhideAllSubsections:"_s, unready } } },
        AvailabilityCase {
            "LeafNotHidden", false, { sec("D") }, { { u"qv_unhideAllSubsections:"_s, hidden } } },
        AvailabilityCase { "LeafBesideParentWithoutHidden", false, { sec("D"), sec("Y") },
            { { u"qv_unhideAllSubsections:"_s, unready } } },
        AvailabilityCase { "UnknownSectionSkipped", false, { sec("gone") },
            { { u"qv_expandSelectedSections:"_s, hidden }, { u"qv_collapseSelectedSections:"_s, hidden },
                { u"qv_hideSection:"_s, ready }, { u"qv_unhideAllSubsections:"_s, hidden } } }),
    ByName {});

TEST(SectionVisibilityValidation, ReadOnlyDisablesAllSevenAndTheDisclosureButton)
{
    VisibilityFixture f(mixedDocument());
    // Chosen so that all the commands apply at once: A is normal and can be collapsed, X is
    // collapsed and can be expanded, and C is hidden and can be unhidden. If the items are
    // disabled below, it is thus due to the read-only context and not to the selection.
    f.select({ sec("A"), sec("C"), sec("X") });
    f.ec->setIsEditing(false);
    for (const ActionSelector& selector : SectionVisibilityActions::handledActions()) {
        // Availability depends on the document and the selection, not on whether editing is
        // allowed. Validation adds that check, and it disables the item without hiding it, so the
        // menu keeps its shape in a read-only document.
        EXPECT_EQ(f.actions().availabilityForAction(selector), ready) << selector.toStdString();
        MenuItem item;
        item.selector = selector;
        EXPECT_FALSE(f.actions().validateMenuItem(item)) << selector.toStdString();
        EXPECT_FALSE(item.hidden) << selector.toStdString();
    }

    const QString before = f.states();
    IntentLog log(*f.ec);
    // These two take section identifiers directly and never pass through menu validation, so they
    // have to refuse by themselves. X is collapsed and A is normal, so both calls would change a
    // state if editing were allowed.
    f.actions().expandSection({ sectionID("X") });
    f.actions().collapseSection({ sectionID("A") });
    EXPECT_EQ(f.states(), before);
    EXPECT_TRUE(log.intents.isEmpty());
}

// Validation answers in two ways: the return value enables the item and setHidden decides whether
// it shows. X is collapsed, so Expand is enabled and visible while Collapse is both disabled and
// hidden, leaving one of the pair in the menu.
TEST(SectionVisibilityMenus, OnlyTheApplicableSelectionCommandShows)
{
    VisibilityFixture f(mixedDocument());
    f.select({ sec("X") });
    MenuItem expand;
    expand.selector = u"qv_expandSelectedSections:"_s;
    MenuItem collapse;
    collapse.selector = u"qv_collapseSelectedSections:"_s;
    EXPECT_TRUE(f.actions().validateMenuItem(expand));
    EXPECT_FALSE(f.actions().validateMenuItem(collapse));
    EXPECT_FALSE(expand.hidden);
    EXPECT_TRUE(collapse.hidden);
}

// --- performing

struct PerformCase {
    const char* name;
    QList<Selection::SelectedItem> selection;
    QString selector;
    // The state of every section after the command, including those that must stay as they were.
    QString states;
    // Empty when the command must end without making an edit at all.
    QStringList intents;
};

class SectionVisibilityPerform : public ::testing::TestWithParam<PerformCase> { };

// A command changes just the sections in the state it is meant for. Collapsing A, B and H alters A
// alone, as B is already collapsed and H is hidden. Unhiding below A turns C normal but leaves B
// collapsed between them, and doesn't reach H, which lies outside A. Selecting just an unknown
// section makes Hide available, yet performing it makes no edit.
TEST_P(SectionVisibilityPerform, ChangesOnlyTheStatesInOneEdit)
{
    const PerformCase& c = GetParam();
    VisibilityFixture f(mixedDocument());
    f.select(c.selection);
    IntentLog log(*f.ec);
    // Counted beforehand because changing how a section is shown must neither remove its events
    // nor take them out of it.
    const qsizetype events = f.ec->doc().events().size();
    f.actions().performAction(c.selector, nullptr);
    EXPECT_EQ(f.states(), c.states);
    EXPECT_EQ(log.intents, c.intents);
    EXPECT_EQ(f.ec->doc().events().lookup(eventID("E1"))->sectionID, sectionID("D"));
    EXPECT_EQ(f.ec->doc().events().size(), events);
}

// The fixture starts as "A=n B=c C=h D=n H=h X=c Y=n Z=n".
INSTANTIATE_TEST_SUITE_P(Cases, SectionVisibilityPerform,
    ::testing::Values(PerformCase { "ExpandAllLeavesHiddenHidden", {}, u"qv_expandAllSections:"_s,
                          u"A=n B=n C=h D=n H=h X=n Y=n Z=n"_s, { u"Expand All Sections"_s } },
        PerformCase { "CollapseAllLeavesHiddenHidden", {}, u"qv_collapseAllSections:"_s,
            u"A=c B=c C=h D=c H=h X=c Y=c Z=c"_s, { u"Collapse All Sections"_s } },
        PerformCase { "UnhideAllLeavesCollapsedCollapsed", {}, u"qv_unhideAllSections:"_s,
            u"A=n B=c C=n D=n H=n X=c Y=n Z=n"_s, { u"Un-hide All Sections"_s } },
        PerformCase { "ExpandSelectedOnlyTheCollapsedOne", { sec("X"), sec("C") },
            u"qv_expandSelectedSections:"_s, u"A=n B=c C=h D=n H=h X=n Y=n Z=n"_s, { u"Expand Section"_s } },
        PerformCase { "CollapseSelectedOnlyTheNormalOnes", { sec("A"), sec("B"), sec("H") },
            u"qv_collapseSelectedSections:"_s, u"A=c B=c C=h D=n H=h X=c Y=n Z=n"_s,
            { u"Collapse Section"_s } },
        PerformCase { "UnhideSubsectionsAtAnyDepthOnlyBelowTheSelected", { sec("A") },
            u"qv_unhideAllSubsections:"_s, u"A=n B=c C=n D=n H=h X=c Y=n Z=n"_s,
            { u"Un-hide All Subsections"_s } },
        PerformCase { "UnhideSubsectionsIncludesTheSelectedItself", { sec("H") },
            u"qv_unhideAllSubsections:"_s, u"A=n B=c C=h D=n H=n X=c Y=n Z=n"_s,
            { u"Un-hide All Subsections"_s } },
        PerformCase { "ExpandSelectedWithOnlyEventsDoesNothing", { ev("E1") },
            u"qv_expandSelectedSections:"_s, u"A=n B=c C=h D=n H=h X=c Y=n Z=n"_s, {} },
        PerformCase { "HideWithNoSectionSelectedDoesNothing", { ev("E1"), sec("gone") }, u"qv_hideSection:"_s,
            u"A=n B=c C=h D=n H=h X=c Y=n Z=n"_s, {} }),
    ByName {});

// C and H are still hidden afterwards, but they don't count as sections to expand, so the command
// has to become unready.
TEST(SectionVisibilityEdits, ExpandAllLeavesNothingToExpand)
{
    VisibilityFixture f(mixedDocument());
    f.actions().performAction(u"qv_expandAllSections:"_s, nullptr);
    EXPECT_EQ(f.actions().availabilityForAction(u"qv_expandAllSections:"_s), unready);
}

TEST(SectionVisibilityEdits, HidingTwoSectionsIsOneUndoAndClearsTheSelection)
{
    VisibilityFixture f(mixedDocument());
    // The event is selected as well, to show that hiding applies to the two sections and still
    // clears the whole selection.
    f.select({ sec("X"), sec("Y"), ev("E1") });
    UndoLog undo(f.ec->doc());
    f.actions().performAction(u"qv_hideSection:"_s, nullptr);
    // Z keeps its own normal state although its parent Y is now hidden: hiding is not written down
    // to the children.
    EXPECT_EQ(f.states(), u"A=n B=c C=h D=n H=h X=h Y=h Z=n"_s);
    EXPECT_EQ(undo.intents, QStringList { u"Hide Section"_s });
    EXPECT_TRUE(f.ec->sel().selectedItems.isEmpty());
    EXPECT_TRUE(f.ec->sel().baseline.isEmpty());

    undo.undoLast();
    // Undo gives back each section's own earlier state, X to collapsed and Y to normal, so the
    // edit can't simply reset both to one value.
    EXPECT_EQ(f.states(), u"A=n B=c C=h D=n H=h X=c Y=n Z=n"_s);
}

TEST(SectionVisibilityDisclosure, TouchesOnlyTheGivenSectionAndOnlyItsOwnState)
{
    VisibilityFixture f(mixedDocument());
    // B is collapsed and selected, so it would be expanded if expandSection went by the selection.
    // It stays collapsed because the method works on the identifiers it is given.
    f.select({ sec("B") });
    IntentLog log(*f.ec);
    f.actions().expandSection({ sectionID("X") });
    EXPECT_EQ(f.states(), u"A=n B=c C=h D=n H=h X=n Y=n Z=n"_s);
    // A hidden section stays hidden; an unknown one is skipped.
    f.actions().collapseSection({ sectionID("Y"), sectionID("H"), sectionID("gone") });
    // Y is the one section of the three that changes, and its child Z stays normal.
    EXPECT_EQ(f.states(), u"A=n B=c C=h D=n H=h X=n Y=c Z=n"_s);
    f.actions().expandSection({});
    // An empty list makes no edit, so the last call adds no third intent. The call with three
    // identifiers counts as one.
    EXPECT_EQ(log.intents, (QStringList { u"Expand Section"_s, u"Collapse Section"_s }));
}

} // namespace
} // namespace vellumark::sectionvisibility
