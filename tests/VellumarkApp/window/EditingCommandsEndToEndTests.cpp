/*
 * Drives editing commands through a real document window by their selector names, then saves,
 * closes and reopens the file to see that the document-wide results were stored. A small timeline
 * is built in memory and opened through a document controller; selections go in through its
 * editing context, commands through its window, and the outcome is read from the context, the undo
 * manager and the check mark of a menu item. The one test is a single sequence in which steps
 * start from what earlier ones left behind, so their order matters.
 */
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/editing/CommandDispatcher.h>
#include <VellumarkCore/editing/EditingContext.h>

#include <Platform/undo/DisableableUndoManager.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

Selection::SelectedItem editingSectionItem(const char* id)
{
    return Selection::SelectedItem::section(DocumentElementID<Section>(QString::fromLatin1(id)));
}

// Sections A (a point P with a style of its own, a span S) and B (a point Q).
std::unique_ptr<TimelineDocument> editingCommandsFixture()
{
    return TimelineDocument::build([](TimelineDocument::Mutation& m) {
        const auto addSection = [&](const char* id, std::int64_t track) {
            Section section;
            section.id = DocumentElementID<Section>(QString::fromLatin1(id));
            section.title = RichText::fromString(QString::fromLatin1(id));
            section.track = track;
            // The ID handed back here is what ties the events below to their section.
            return m.addOrReplace(section);
        };
        // A is on track 0 and B on track 3, which gives the Up key a section to reach from B.
        const DocumentElementID<Section> a = addSection("A", 0);
        const DocumentElementID<Section> b = addSection("B", 3);
        const auto addEvent = [&](const char* id, DocumentElementID<Section> section, DateValue start,
                                  DateValue end) {
            Event event = Event::make(DocumentElementID<Event>(QString::fromLatin1(id)), section, start, end);
            event.title = RichText::fromString(QString::fromLatin1(id));
            m.addOrReplace(event);
        };
        // P and Q start and end on the same date, which makes them points, while S runs from 5 to
        // 20 March. A holds two events, the count the select-all step expects; if that command
        // ignored the section, Q would make it three.
        addEvent("P", a, DateValue(2020, 3, 1), DateValue(2020, 3, 1));
        addEvent("S", a, DateValue(2020, 3, 5), DateValue(2020, 3, 20));
        addEvent("Q", b, DateValue(2020, 4, 1), DateValue(2020, 4, 1));
        // The height 27 is looked for again in the theme after reopening, where it shows that the
        // default point style was taken from P.
        m.updateEventStyle(DocumentElementID<Event>(QStringLiteral("P")),
            [](EventStyle& style) { style.pointShapeHeight = 27; });
    });
}

// Whether the command's menu item shows a check mark in the window.
bool shownChecked(TimelineNSWindowController& window, const QString& selector)
{
    // The state comes from validating a throwaway action against the window's dispatcher, so no
    // real menu has to be found or opened. An item that is not checkable counts as unchecked.
    QAction item(selector);
    ActionBinding::setSelector(&item, selector);
    ActionBinding::validateAsMenuItem(&item, *window.dispatcher());
    return item.isCheckable() && item.isChecked();
}

TEST(EditingCommandsEndToEnd, SelectStyleHideDatesAndStepThroughSectionsThenKeepAfterSaving)
{
    // Declared before the controller and so destroyed after it: the scripted prompts stay in place
    // while the controller goes away.
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document
        = openFixture(controller, *editingCommandsFixture(), QStringLiteral("editing-commands"));
    ASSERT_TRUE(document);
    ASSERT_TRUE(document->fileURL());
    // Copied out now, because the document object is released before the file is opened again.
    const QString path = *document->fileURL();
    EditingContext& ec = document->ec();
    ec.setIsEditing(true);
    TimelineNSWindowController& window = *document->window();
    DisableableUndoManager& undo = document->undoManager();

    Selection sections;
    sections.select(editingSectionItem("A"));
    ec.setSel(sections);
    ASSERT_TRUE(window.performCommand(QStringLiteral("qv_selectAllEventsInSelectedSections:")));
    EXPECT_EQ(ec.sel().eventCount(), 2);
    EXPECT_TRUE(ec.sel().containsEvent(DocumentElementID<Event>(QStringLiteral("P"))));
    EXPECT_FALSE(undo.canUndo()) << "selecting is no edit";

    Selection point;
    point.select(Selection::SelectedItem::event(DocumentElementID<Event>(QStringLiteral("P"))));
    ec.setSel(point);
    // The selection is a point, so the span command has to refuse it; the undo name below then
    // belongs to the point command.
    EXPECT_FALSE(window.performCommand(QStringLiteral("qv_setDefaultSpanEventStyleFromSelection:")));
    ASSERT_TRUE(window.performCommand(QStringLiteral("qv_setDefaultPointEventStyleFromSelection:")));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set Default Point Event Style"));

    EXPECT_FALSE(shownChecked(window, QStringLiteral("qv_toggleDatesHidden:")));
    ASSERT_TRUE(window.performCommand(QStringLiteral("qv_toggleDatesHidden:")));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Hide Dates"));
    EXPECT_TRUE(shownChecked(window, QStringLiteral("qv_toggleDatesHidden:")));

    // The arrow keys step through the sections while one section alone is selected.
    Selection lower;
    lower.select(editingSectionItem("B"));
    ec.setSel(lower);
    // The events go straight to the view controller, so the result does not depend on which widget
    // has the focus.
    for (const QEvent::Type type : { QEvent::KeyPress, QEvent::KeyRelease }) {
        QKeyEvent key(type, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(window.docViewController(), &key);
    }
    EXPECT_EQ(ec.sel().selectedItems, Selection::Items { editingSectionItem("A") });
    // The last undo step is still the hiding of the dates: stepping moved the selection without
    // registering an edit.
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Hide Dates"));

    ASSERT_TRUE(window.performCommand(QStringLiteral("saveDocument:")));
    // Not saving is also true before a save has begun, so the wait asks for the edited flag to be
    // clear as well.
    ASSERT_TRUE(runUntil([&] { return !document->isSaving() && !document->isDocumentEdited(); }));
    ASSERT_TRUE(window.performCommand(QStringLiteral("performClose:")));
    ASSERT_TRUE(runUntil([&] { return controller.documents().isEmpty(); }));
    // Lets go of the old document so that what is checked next comes from the file. The references
    // ec, window and undo belong to it and must not be used from here on.
    document.reset();

    std::shared_ptr<TimelineNSDocument> reopened = openInWindow(controller, path);
    ASSERT_TRUE(reopened);
    const DocumentTheme& theme = reopened->ec().doc().theme();
    EXPECT_TRUE(theme.documentStyle.hideAllDates);
    EXPECT_EQ(theme.defaultEventStyle(EventDurationType::point).pointShapeHeight, 27);
    EXPECT_TRUE(shownChecked(*reopened->window(), QStringLiteral("qv_toggleDatesHidden:")));
}

} // namespace
