/*
 * Takes an icon pack through the running application: from a file on disk into the icon library
 * window, and from there by way of a picker into events and a saved document. Both tests work on
 * the collection shared by the whole process, so each first deletes the set "test.comets", which
 * the other test or an earlier run may have left there. A helper finds an icon by its section's
 * title in a picker's popover, clicks it and hands back its ID, which the tests then compare with
 * the picker's value or the events' styles. Questions are answered by a script, and whatever
 * follows later is awaited by processing events.
 */
#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/document/TimelineNSDocument.h>
#include <VellumarkApp/icons/IconCollectionManagementVC.h>
#include <VellumarkApp/icons/IconCollectionManagementWindowController.h>
#include <VellumarkApp/icons/IconSetSourceListVC.h>
#include <VellumarkApp/pickers/IconPickingVC.h>
#include <VellumarkApp/pickers/PointShapePicker.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/icons/IconCollection.h>

#include "IconWindowTestSupport.h"
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/inspector/InspectorModuleVC.h>
#include <VellumarkApp/inspector/InspectorPointShapeItemVC.h>
#include <VellumarkApp/inspector/InspectorVC.h>
#include <VellumarkApp/window/InspectorContainerViewController.h>

#include <VellumarkCore/preferences/Preferences.h>

#include <QMenu>
#include <QScrollBar>
#include <QTest>

namespace vellumark {

namespace VELLUMARK_FILE_SCOPE {

// Clicks the icon at `item` of the section titled `setTitle` in the open
// picker popover of `picker`, scrolled into view first; the icon's ID, or
// none when the popover or the section does not show.
std::optional<PointIconID> clickIconOfSet(const PointShapePicker& picker, const QString& setTitle, qsizetype item)
{
    // Content of another type comes out as null too, so a different popover counts as none.
    auto* content = qobject_cast<IconPickingVC*>(picker.popoverContent());
    if (!content)
        return std::nullopt;
    const PointShapeCollectionView& grid = *content->iconsVC()->collectionView();
    // Searched anew on each call: events processed during the wait can change the sections, and an
    // iterator kept from before might no longer be valid.
    const auto shown = [&] {
        return std::find_if(grid.sections().cbegin(), grid.sections().cend(),
            [&](const auto& section) { return section.title == setTitle; });
    };
    if (!test::processEventsUntil([&] { return shown() != grid.sections().cend(); }))
        return std::nullopt;
    // The section's index is its distance from the first one. `item` is not checked and has to lie
    // within the section.
    const IndexPath path { shown() - grid.sections().cbegin(), item };
    // Read before the click, because picking closes the popover, as both tests check, and the grid
    // may go with it.
    const PointIconID id = shown()->icons.at(item).id;
    // Puts the item 40 pixels below the top of the viewport: an item at 300 needs the value 260.
    // The scroll bar limits the value to its range, so near either end the item lands elsewhere.
    const_cast<QScrollBar*>(grid.verticalScrollBar())->setValue(int(grid.itemRect(path).top()) - 40);
    // Item rectangles are in the coordinates of the scrolled content, the click in those of the
    // viewport. The scroll value is read back instead of reused, since it may have been limited.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
        grid.itemRect(path).center().toPoint() - QPoint(0, grid.verticalScrollBar()->value()));
    return id;
}

// The whole road: a pack file opened like a document lands in the library
// window after the question, and its icons are then offered by the point
// events' icon picker.
TEST(IconLibraryEndToEnd, AnOpenedPackIsInstalledSelectedAndOfferedByThePicker)
{
    test::ScriptedPromptsScope prompts;
    // The application's own collection: without the pack of an earlier run.
    IconCollection::shared()->deleteIconSet(QStringLiteral("test.comets"));
    // An answer is the index of a button: 0 takes Install, 1 would be Cancel.
    prompts->alertAnswers = { 0 };
    TimelineDocumentController controller;
    const QString path = test::writeScratchFile(QStringLiteral("comets.iconpack"),
        test::iconPackBytes(QStringLiteral("test.comets"), QStringLiteral("Comets"),
            { QStringLiteral("Comet"), QStringLiteral("Meteor") }));
    int completions = 0;
    controller.openDocument(path, true,
        [&](const std::shared_ptr<TimelineNSDocument>& document, bool, const std::optional<Error>& error) {
            // A pack is no document, yet opening it is no failure either: the completion gets
            // neither a document nor an error.
            EXPECT_FALSE(document);
            EXPECT_FALSE(error);
            ++completions;
        });
    // No events are processed before this check, so the completion must have run, once, before
    // openDocument() returned.
    EXPECT_EQ(completions, 1);
    // Asked before shared() is called, so that the window is known to come from opening the pack.
    ASSERT_TRUE(IconCollectionManagementWindowController::exists());
    IconCollectionManagementWindowController& window = IconCollectionManagementWindowController::shared();
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(prompts->alerts.size(), 1);
    EXPECT_EQ(prompts->alerts.first().message, QStringLiteral("Install the icon pack “Comets”?"));
    IconCollectionManagementVC& library = *window.contentViewController();
    EXPECT_EQ(library.viewModel()->focusedIconSet(), QStringLiteral("test.comets"));
    // The model has its focused set at once, while the row in the source list is selected later
    // and has to be awaited.
    ASSERT_TRUE(test::processEventsUntil([&] {
        const QList<QListWidgetItem*> rows = library.sourceList()->selectedItems();
        return !rows.isEmpty() && rows.first()->text() == QStringLiteral("Comets");
    }));

    // Opened again: already installed, and selected.
    prompts->alertAnswers = { 0 };
    // Moves the focus away first; otherwise the last check of this part would hold even if opening
    // the pack again selected nothing.
    library.viewModel()->setFocusedIconSet(QStringLiteral("<user>"));
    controller.openDocument(path, true, {});
    // Alerts add up over the test, so the second opening brings the count to 2 and its alert is
    // the last one.
    ASSERT_EQ(prompts->alerts.size(), 2);
    EXPECT_EQ(prompts->alerts.last().message, QStringLiteral("The icon pack “Comets” is already installed."));
    EXPECT_EQ(library.viewModel()->focusedIconSet(), QStringLiteral("test.comets"));

    // The point-shape picker offers the pack; a click picks its icon.
    auto ec = EditingContext::create(true);
    PointShapePicker picker(ec);
    picker.resize(160, 30);
    picker.show();
    int sent = 0;
    picker.setAction([&](PickerControlWithPopover&) { ++sent; });
    picker.click();
    // Item 1 is the second icon of the pack, Meteor.
    const std::optional<PointIconID> meteor = clickIconOfSet(picker, QStringLiteral("Comets"), 1);
    ASSERT_TRUE(meteor);
    // The one action belongs to the pick; opening the popover with click() sends none.
    EXPECT_EQ(sent, 1);
    EXPECT_FALSE(picker.popover());
    ASSERT_TRUE(picker.value().value());
    EXPECT_EQ(*picker.value().value(), *meteor);
    window.close();
}


// An icon of an installed pack picked in the inspector for selected point
// events: one undo step "Change Icon", kept through saving and reopening.
TEST(IconLibraryEndToEnd, APackIconPickedInTheInspectorIsOneUndoStepAndIsSaved)
{
    test::ScriptedPromptsScope prompts;
    // A shared preference, switched off again at the end of the test.
    Preferences::shared().setReduceMotion(true);
    const std::shared_ptr<IconCollection> icons = IconCollection::shared();
    icons->deleteIconSet(QStringLiteral("test.comets"));
    // Installed directly in the collection, so no question is asked and the list of alerts can be
    // expected to stay empty to the end.
    icons->installIconPack(test::iconPackBytes(QStringLiteral("test.comets"), QStringLiteral("Comets"),
        { QStringLiteral("Comet"), QStringLiteral("Meteor") }));
    ASSERT_TRUE(test::processEventsUntil([&] {
        const QList<IconSet> sets = icons->iconSets();
        return std::any_of(sets.cbegin(), sets.cend(),
            [](const IconSet& set) { return set.id == QStringLiteral("test.comets"); });
    }));

    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document = test::openFixture(controller,
        *test::documentWithEvents({ QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma") }),
        QStringLiteral("inspector-icon"));
    ASSERT_TRUE(document);
    const QString path = *document->fileURL();
    TimelineNSWindowController* window = document->window();
    ASSERT_TRUE(window->performCommand(QStringLiteral("toggleInspector:")));
    InspectorVC* column = window->inspectorViewController()->inspector();
    // The fixture's events have the IDs E1, E2 and E3 in the order of their titles. The third
    // stays unselected, to show that the pick leaves other events alone.
    const DocumentElementID<Event> alpha(QStringLiteral("E1"));
    const DocumentElementID<Event> beta(QStringLiteral("E2"));
    Selection two;
    two.select(Selection::SelectedItem::event(alpha));
    two.add(Selection::SelectedItem::event(beta));
    document->ec().setSel(two);

    InspectorPointShapeItemVC* iconRow = nullptr;
    // The inspector builds its panels and rows after the selection has changed, so they are
    // searched again on each pass until the Icon row exists and its field is visible.
    ASSERT_TRUE(test::runUntil([&] {
        for (InspectorModuleVC* panel : column->realizedModules()) {
            if (panel->moduleID() != QStringLiteral("PointGraphicStyleModule"))
                continue;
            for (const auto& row : panel->realizedItems()) {
                if (row.item.title() == QStringLiteral("Icon"))
                    iconRow = dynamic_cast<InspectorPointShapeItemVC*>(row.vc);
            }
        }
        return iconRow != nullptr && iconRow->field()->isVisible();
    }));
    iconRow->field()->click();
    const std::optional<PointIconID> meteor = clickIconOfSet(*iconRow->field(), QStringLiteral("Comets"), 1);
    ASSERT_TRUE(meteor);
    EXPECT_FALSE(iconRow->field()->popover());

    const auto iconOf = [](const TimelineNSDocument& doc, const DocumentElementID<Event>& id) {
        return doc.ec().doc().effectiveEventStyle(id)->pointShapeKey;
    };
    EXPECT_EQ(iconOf(*document, alpha), *meteor);
    EXPECT_EQ(iconOf(*document, beta), *meteor);
    EXPECT_NE(iconOf(*document, DocumentElementID<Event>(QStringLiteral("E3"))), *meteor);
    QAction* undo = window->commandAction(QStringLiteral("undo:"));
    ASSERT_TRUE(undo);
    // The title is read after the menu's aboutToShow(), which is emitted by hand because the test
    // does not open the menu.
    Q_EMIT qobject_cast<QMenu*>(undo->parent())->aboutToShow();
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Change Icon"));
    // The field shows the new icon's name after the inspector's pending update, not right after
    // the pick.
    ASSERT_TRUE(test::runUntil([&] { return !column->isUpdatePending(); }));
    EXPECT_EQ(iconRow->field()->text(), QStringLiteral("Meteor"));

    // Saved as it was opened: the pack's icon goes into the file with it.
    ASSERT_TRUE(window->performCommand(QStringLiteral("saveDocument:")));
    // Closing waits until saving has ended, so that the document has no unsaved changes to ask
    // about; the empty list of alerts below confirms it.
    ASSERT_TRUE(test::runUntil([&] { return !document->isSaving(); }));
    ASSERT_TRUE(window->performCommand(QStringLiteral("performClose:")));
    ASSERT_TRUE(test::runUntil([&] { return controller.documents().isEmpty(); }));
    EXPECT_TRUE(prompts->alerts.isEmpty());
    // Gives up the test's hold on the closed document. The raw pointers to its window, inspector
    // and icon row must not be used from here on.
    document.reset();
    // The file holds the icon itself: it shows without the pack.
    ASSERT_TRUE(icons->deleteIconSet(QStringLiteral("test.comets")));

    std::shared_ptr<TimelineNSDocument> reopened = test::openInWindow(controller, path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(iconOf(*reopened, alpha), *meteor);
    EXPECT_EQ(iconOf(*reopened, beta), *meteor);
    // Looked up in the document itself, since the pack is gone from the collection by now.
    const std::optional<PointIcon> kept = reopened->ec().doc().lookupPointIcon(*meteor);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->title, QStringLiteral("Meteor"));
    ASSERT_TRUE(reopened->window()->performCommand(QStringLiteral("performClose:")));
    ASSERT_TRUE(test::runUntil([&] { return controller.documents().isEmpty(); }));
    Preferences::shared().setReduceMotion(false);
}

} // namespace
} // namespace vellumark
