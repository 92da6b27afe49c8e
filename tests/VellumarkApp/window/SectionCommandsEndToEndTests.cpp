/*
 * Runs section commands by selector in a real window and compares the document, written out as
 * lines of text, with the expected outline. The first test chains five commands, answers the
 * alerts two of them open, and keeps the outline from before each, so that undoing can be checked
 * backwards through that list. Midway it saves a copy and reads it again in a second window. The
 * second test drives the visibility items through the menu bar and a context menu, which have to
 * be validated before their state means anything.
 */
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/window/ContextMenuManager.h>

#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/editing/CommandDispatcher.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>

#include <Platform/undo/DisableableUndoManager.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <algorithm>

using namespace vellumark;
using namespace vellumark::test;
using namespace Qt::StringLiterals;

namespace VELLUMARK_FILE_SCOPE {

using SectionID = DocumentElementID<Section>;

// Headers on the left. A holds E1 and E2 on one day (two rows); B holds E3,
// C holds E4, on one day again so that a merge keeps two rows.
std::unique_ptr<TimelineDocument> sectionCommandsFixture()
{
    return TimelineDocument::build([](TimelineDocument::Mutation& m) {
        m.updateTheme([](DocumentTheme& theme) {
            theme.documentStyle.toplevelSectionHeaderStyle = ToplevelSectionHeaderStyle::headerOnLeft;
        });
        // Returns what addOrReplace gives back, which the callers below use as the ID of the
        // section their events go into.
        const auto section = [&](const char* id, std::int64_t track) {
            Section s;
            s.id = SectionID(QString::fromLatin1(id));
            s.title = RichText::fromString(QString::fromLatin1(id));
            s.track = track;
            return m.addOrReplace(s);
        };
        const auto add = [&](const char* id, SectionID in, std::int64_t track) {
            Event event = Event::make(DocumentElementID<Event>(QString::fromLatin1(id)), in,
                DateValue(2020, 3, 4), DateValue(2020, 3, 4));
            event.title = RichText::fromString(QString::fromLatin1(id));
            event.track = track;
            m.addOrReplace(event);
        };
        // Sections and events share one run of track numbers: A 0, E1 1, E2 2, B 3, E3 4, C 5, E4
        // 6. A section thus comes before its own events and after those of the section above.
        const SectionID a = section("A", 0);
        add("E1", a, 1);
        add("E2", a, 2);
        add("E3", section("B", 3), 4);
        add("E4", section("C", 5), 6);
    });
}

// The section tree, "-" per level, siblings in track order; then each
// event with its section's title.
QStringList describe(const TimelineDocument& doc)
{
    // Describes the outline before the events, so tests can take the first rows with mid and the
    // last event with last. A subsection reads "-New Section", an event in A reads "E1@A" and an
    // event outside the sections "E1@".
    QList<Section> all(doc.sections().begin(), doc.sections().end());
    std::sort(all.begin(), all.end(), Section::sortsBefore);
    QStringList rows;
    // A std::function, because the body calls itself by name to descend. A level scans the whole
    // sorted list for sections with the given parent, so siblings keep their sorted order.
    const std::function<void(const std::optional<SectionID>&, int)> add
        = [&](const std::optional<SectionID>& parent, int depth) {
              for (const Section& section : all) {
                  if (section.parentID == parent) {
                      rows.append(QString(depth, u'-') + section.title.string());
                      add(section.id, depth + 1);
                  }
              }
          };
    add(std::nullopt, 0);
    QStringList events;
    for (const Event& event : doc.events())
        events.append(event.id.rawValue() + u'@'
            + (event.sectionID ? doc.sections().lookup(*event.sectionID)->title.string() : QString()));
    // Sorting the finished texts makes the result independent of the order in which the document
    // hands out its events.
    events.sort();
    return rows + events;
}

class SectionCommandsEndToEnd : public ::testing::Test {
public:
    void SetUp() override
    {
        document = openFixture(controller, *sectionCommandsFixture(), QStringLiteral("section-commands"));
        ASSERT_TRUE(document);
        document->ec().setIsEditing(true);
    }

    EditingContext& ec() const { return document->ec(); }
    TimelineDocument& doc() const { return ec().doc(); }
    TimelineNSViewController& vc() const { return *document->window()->docViewController(); }
    DisableableUndoManager& undo() const { return document->undoManager(); }
    // Takes the first section with the title, so a title must be unique to be useful here; after
    // the divide step two sections are called "New Section". A missing title records a failure and
    // yields a default ID, and the test runs on.
    SectionID titled(const QString& title) const
    {
        for (const Section& section : doc().sections())
            if (section.title.string() == title)
                return section.id;
        ADD_FAILURE() << "no section " << title.toStdString();
        return SectionID();
    }
    // Replaces the current selection as a whole; titles are turned into IDs at the time of the
    // call.
    void select(const QStringList& titles) const
    {
        Selection selection;
        for (const QString& title : titles)
            selection.selectedItems.insert(Selection::SelectedItem::section(titled(title)));
        ec().setSel(selection);
    }
    // As from a menu: the event's undo group closes after it.
    bool perform(const char* selector) const
    {
        const bool performed = document->window()->performCommand(QString::fromLatin1(selector));
        QCoreApplication::processEvents();
        return performed;
    }
    // Clicks the button of the window's open alert.
    void answer(const QString& button) const { ASSERT_TRUE(answerAlert(document->window(), button)); }

    // Members are destroyed from the bottom up: this reference to the document goes first, then
    // the controller, and the prompts last.
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document;
};

TEST_F(SectionCommandsEndToEnd, EachCommandIsOneUndoStepAndTheResultSurvivesSaving)
{
    const QStringList original = describe(doc());
    ASSERT_EQ(original, (QStringList { u"A"_s, u"B"_s, u"C"_s, u"E1@A"_s, u"E2@A"_s, u"E3@B"_s, u"E4@C"_s }));
    // Used as a stack. It gets the outline after the first four commands but not after the last
    // one, because the first undo must bring back the outline from before the deletion.
    QList<QStringList> states { original };

    select({ u"A"_s });
    ASSERT_TRUE(perform("qv_divideIntoSectionsOrSubsections:"));
    EXPECT_EQ(undo().undoActionName(), u"Divide into Subsections"_s);
    // The first five rows hold the section tree. The event rows are left out, since both new
    // subsections carry the same title and could not be told apart there.
    EXPECT_EQ(describe(doc()).mid(0, 5),
        (QStringList { u"A"_s, u"-New Section"_s, u"-New Section"_s, u"B"_s, u"C"_s }));
    states.append(describe(doc()));

    // C is merged into B, which keeps its title, so the last event row turns from E4@C into E4@B.
    select({ u"B"_s, u"C"_s });
    ASSERT_TRUE(perform("qv_mergeSections:"));
    EXPECT_EQ(undo().undoActionName(), u"Merge Sections"_s);
    EXPECT_EQ(describe(doc()).last(), u"E4@B"_s);
    states.append(describe(doc()));

    // The command waits for the alert's answer. The conversion also folds the two subsections back
    // into A, and the undo loop at the end expects both changes to go in a single step.
    ASSERT_TRUE(perform("qv_putSectionHeadersAbove:"));
    answer(u"Merge and Convert"_s);
    EXPECT_EQ(undo().undoActionName(), u"Set Section Headers Above"_s);
    EXPECT_EQ(describe(doc()), (QStringList { u"A"_s, u"B"_s, u"E1@A"_s, u"E2@A"_s, u"E3@B"_s, u"E4@B"_s }));
    EXPECT_EQ(
        doc().theme().documentStyle.toplevelSectionHeaderStyle, ToplevelSectionHeaderStyle::headerAbove);
    states.append(describe(doc()));

    // The context menu opened over the upper half of B's second row.
    Layout& layout = *ec().wholeLayout();
    // Row and section positions are read right below, so the layout has to take in the merge and
    // the new header style first.
    layout.performLayout();
    const PositionedSection b = *layout.positionedSection(titled(u"B"_s));
    // Keeps the rows lying wholly between the top of B's content and its bottom. E3 and E4 share a
    // day and therefore need two rows.
    QList<HalfOpenRange<double>> rowsOfB;
    for (const HalfOpenRange<double>& row : layout.trackRows())
        if (row.lowerBound >= b.contentTop && row.upperBound <= b.bottom)
            rowsOfB.append(row);
    ASSERT_EQ(rowsOfB.size(), 2);
    select({ u"B"_s });
    // No menu is opened, so the point it would have recorded is set by hand. One point below the
    // top of the second row puts the split above that row: E3 stays in B and E4 moves to "Split:
    // B".
    vc().contextMenuManager().lastMenuInvocationPoint = Point(40, rowsOfB.at(1).lowerBound + 1);
    ASSERT_TRUE(perform("qv_splitSectionHere:"));
    EXPECT_EQ(undo().undoActionName(), u"Split Section"_s);
    const QStringList split { u"A"_s, u"B"_s, u"Split: B"_s, u"E1@A"_s, u"E2@A"_s, u"E3@B"_s,
        u"E4@Split: B"_s };
    EXPECT_EQ(describe(doc()), split);
    states.append(describe(doc()));

    // Saved and opened again in a window of its own.
    const QString copyPath
        = QDir(makeScratchFolder(u"section-commands-saved"_s)).filePath(u"saved.vellumark"_s);
    bool saved = false;
    // The callback writes to a local variable, so the test must wait for it. Its argument is
    // ignored: the flag says that saving has ended, and the outline of the reopened copy shows
    // whether the contents arrived.
    document->saveToURL(
        copyPath, TimelineNSDocument::SaveOperation::saveTo, [&](const auto&) { saved = true; });
    ASSERT_TRUE(runUntil([&] { return saved; }));
    // The first document stays open beside the copy, because its undo steps are still needed
    // below.
    const std::shared_ptr<TimelineNSDocument> reopened = openInWindow(controller, copyPath);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(describe(reopened->ec().doc()), split);
    EXPECT_EQ(reopened->ec().doc().theme().documentStyle.toplevelSectionHeaderStyle,
        ToplevelSectionHeaderStyle::headerAbove);

    // Every top-level section, keeping the contents: the events stay, outside every section.
    select({ u"A"_s, u"B"_s, u"Split: B"_s });
    ASSERT_TRUE(perform("delete:"));
    answer(u"Keep Contents"_s);
    EXPECT_EQ(undo().undoActionName(), u"Delete 3 Sections"_s);
    EXPECT_EQ(describe(doc()), (QStringList { u"E1@"_s, u"E2@"_s, u"E3@"_s, u"E4@"_s }));

    // Each undo step brings back the state before its command.
    while (!states.isEmpty()) {
        ASSERT_TRUE(undo().canUndo());
        undo().undo();
        EXPECT_EQ(describe(doc()), states.takeLast());
    }
    // Five commands and five undos: anything left here would mean that a command had registered
    // more than one step, or that saving had added one.
    EXPECT_FALSE(undo().canUndo());
}

// The menu's items by title, validated as when it opens.
QHash<QString, QAction*> openedItems(QMenu* menu)
{
    // Sending the signal by hand lets the handlers update the items without showing the menu. The
    // result is a snapshot, so tests call this again after a change of state. Of two items with
    // the same text the later one is kept.
    Q_EMIT menu->aboutToShow();
    QHash<QString, QAction*> items;
    for (QAction* action : menu->actions())
        items.insert(action->text(), action);
    return items;
}

TEST_F(SectionCommandsEndToEnd, VisibilityCommandsFromTheSectionMenuAndTheContextMenu)
{
    QMenu* sectionMenu = nullptr;
    for (QAction* action : document->window()->menuBar()->actions())
        if (action->text() == u"&Section"_s)
            sectionMenu = action->menu();
    ASSERT_NE(sectionMenu, nullptr);
    const auto stateOf = [&](const QString& title) { return doc().sections().lookup(titled(title))->state; };

    // Only the applicable one of Expand Section and Collapse Section shows.
    select({ u"A"_s });
    QHash<QString, QAction*> items = openedItems(sectionMenu);
    // Both items must exist before they are used, because operator[] on a missing key would insert
    // a null pointer and the next line would dereference it.
    ASSERT_TRUE(items.contains(u"Expand Section"_s) && items.contains(u"Collapse Section"_s));
    EXPECT_FALSE(items[u"Expand Section"_s]->isVisible());
    EXPECT_TRUE(items[u"Collapse Section"_s]->isVisible());
    EXPECT_FALSE(items[u"Un-hide All Sections"_s]->isEnabled());
    items[u"Collapse Section"_s]->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(stateOf(u"A"_s), Section::State::collapsed);
    EXPECT_EQ(undo().undoActionName(), u"Collapse Section"_s);

    // The section context menu offers Expand now, Hide, and the contextual duplicate.
    QMenu* context = vc().contextMenuManager().menuForSelection(ec(), Point(40, 10));
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->objectName(), ContextMenuManager::sectionMenuIdentifier);
    const std::shared_ptr<const CommandDispatcher> dispatcher = document->window()->dispatcher();
    // This menu is not opened, so its items are validated one at a time against the window's
    // dispatcher. Items without a selector, such as separators, have nothing to validate and are
    // just stored.
    QHash<QString, QAction*> contextItems;
    for (QAction* action : context->actions()) {
        if (ActionBinding::selector(action))
            ActionBinding::validateAsMenuItem(action, *dispatcher);
        contextItems.insert(action->text(), action);
    }
    ASSERT_TRUE(contextItems.contains(u"Duplicate Section"_s) && contextItems.contains(u"Hide Section"_s));
    EXPECT_TRUE(contextItems[u"Duplicate Section"_s]->isEnabled());
    EXPECT_TRUE(contextItems[u"Expand Section"_s]->isVisible());
    EXPECT_FALSE(contextItems[u"Collapse Section"_s]->isVisible());
    // Sent straight through the dispatcher with no sender, where the section menu's items are
    // triggered as actions.
    dispatcher->sendAction(*ActionBinding::selector(contextItems[u"Hide Section"_s]), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(stateOf(u"A"_s), Section::State::hidden);
    // Hiding also empties the selection. The next command still finds the section, since it works
    // on all sections.
    EXPECT_TRUE(ec().sel().selectedItems.isEmpty());
    EXPECT_EQ(undo().undoActionName(), u"Hide Section"_s);

    items = openedItems(sectionMenu);
    ASSERT_TRUE(items[u"Un-hide All Sections"_s]->isEnabled());
    items[u"Un-hide All Sections"_s]->trigger();
    QCoreApplication::processEvents();
    // A was collapsed before it was hidden, yet it comes back as normal: un-hiding does not
    // restore the earlier state.
    EXPECT_EQ(stateOf(u"A"_s), Section::State::normal);
    EXPECT_EQ(undo().undoActionName(), u"Un-hide All Sections"_s);

    // Read-only: every visibility item is disabled.
    ec().setIsEditing(false);
    items = openedItems(sectionMenu);
    for (const QString& title :
        { u"Expand All Sections"_s, u"Collapse All Sections"_s, u"Un-hide All Sections"_s })
        EXPECT_FALSE(items[title]->isEnabled()) << title.toStdString();
}

} // namespace
