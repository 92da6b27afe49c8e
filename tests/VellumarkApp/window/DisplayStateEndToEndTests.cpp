/*
 * Checks that a document's display state comes back when its file is opened. Both tests start from
 * a file written straight to disk with a time scale of 10 points. The first changes the scale,
 * selection, filter and inspector in a window, closes it unsaved, opens the same path again with
 * the same controller and only then saves. The second compares the layout a window shows on
 * opening with one built by hand from the same document and scale.
 */
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/window/InspectorContainerViewController.h>

#include <VellumarkCore/document/RestorableStateKeys.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/EditingHost.h>
#include <VellumarkCore/editing/actions/FilterActions.h>
#include <VellumarkCore/layout/Layout.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

using Item = Selection::SelectedItem;

// A plain-XML document of six events kept at ten points a day.
QString writeFixture(const QString& folderName = QStringLiteral("display-state"))
{
    // The default folder name serves the first test; the second passes a name of its own, so each
    // has its own file.
    const QString folder = makeScratchFolder(folderName);
    const QString path = QDir(folder).filePath(QStringLiteral("kept.vellumark"));
    RestorableState state;
    state.setValue(std::optional(10.0), RestorableStateKeys::timeScalePoints);
    // Only the container format departs from the standard options. A plain file lets a test look
    // for attributes in the saved bytes as text.
    DocumentSavingOptions plain = DocumentSavingOptions::standard();
    plain.containerFormat = DocumentContainerFormat::plainFile();
    writeDocumentFile(path,
        composeDocument(*documentWithEvents({ QStringLiteral("Alpha one"), QStringLiteral("Beta"),
                            QStringLiteral("Alpha two"), QStringLiteral("Gamma"), QStringLiteral("Delta"),
                            QStringLiteral("Alpha three") }),
            state, plain));
    return path;
}

// Closes the window, waits until the controller holds no document, and drops the caller's pointer
// before opening the path again, so the caller keeps no hold on the old document. The pointer is
// passed by reference and is null afterwards; a window pointer taken from it must not be used any
// more.
std::shared_ptr<TimelineNSDocument> reopen(TimelineDocumentController& controller,
    std::shared_ptr<TimelineNSDocument>& document, const QString& path)
{
    EXPECT_TRUE(document->window()->performCommand(QStringLiteral("performClose:")));
    EXPECT_TRUE(runUntil([&] { return controller.documents().isEmpty(); }));
    document.reset();
    return openInWindow(controller, path);
}

// Zoom, selection, filter and inspector survive closing without a save
// (through the remembered record), and a save writes the new scale.
TEST(DisplayState, ZoomSelectionFilterAndInspectorComeBackAfterReopening)
{
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    const QString path = writeFixture();
    std::shared_ptr<TimelineNSDocument> document = openInWindow(controller, path);
    ASSERT_TRUE(document);
    // Confirms the starting scale from the file, so that the 15 found after reopening can't be
    // mistaken for it.
    EXPECT_EQ(document->ec().layout().time().timeScalePoints(), 10);
    document->ec().setIsEditing(true);

    TimelineNSWindowController* window = document->window();
    window->host()->setTimeScale({ TimeScaleRequest::Scale { 15 } });
    const QList<Item> two { Item::event(DocumentElementID<Event>(QStringLiteral("E1"))),
        Item::event(DocumentElementID<Event>(QStringLiteral("E3"))) };
    Selection selection;
    selection.selectContentsOf(two);
    document->ec().setSel(selection);
    FilterActions(document->editingContext(), window->host()).setFilterText(QStringLiteral("Alpha"), true);
    window->setInspectorVisible(true);
    // The inspector slides in to its own width.
    ASSERT_TRUE(runUntil(
        [&] { return window->inspectorWidth() == window->inspectorViewController()->sizeHint().width(); }));
    // Measured only once the inspector has reached its full width, since the document view's width
    // is still changing while it slides in.
    const int dividerAt = window->docViewController()->width();
    // None of these display changes may count as an edit. The file therefore still holds 10 when
    // the window closes, and the 15 found later has to come from elsewhere.
    ASSERT_FALSE(document->isDocumentEdited());

    // From here on document is null, and only reopened is used.
    std::shared_ptr<TimelineNSDocument> reopened = reopen(controller, document, path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->ec().layout().time().timeScalePoints(), 15);
    EXPECT_EQ(reopened->ec().sel().selectedItems, Selection::Items::from(two));
    EXPECT_EQ(reopened->ec().eventFilter().string, QStringLiteral("Alpha"));
    EXPECT_FALSE(reopened->window()->isInspectorCollapsed());
    // The divider where it was left.
    EXPECT_EQ(reopened->window()->docViewController()->width(), dividerAt);
    // The restored filter opens with its bar shown.
    EXPECT_NE(reopened->window()->docViewController()->commandBarViewController(), nullptr);

    ASSERT_TRUE(reopened->window()->performCommand(QStringLiteral("qv_enableUnpackagedSaving:")));
    ASSERT_TRUE(reopened->window()->performCommand(QStringLiteral("saveDocument:")));
    // Saving may still be running when the command returns, so the file is read only after it has
    // ended.
    ASSERT_TRUE(runUntil([&] { return !reopened->isSaving(); }));
    const QByteArray saved = fileBytes(path);
    // The scale of 15 is written with one decimal; on failure the first 600 bytes of the file are
    // printed.
    EXPECT_TRUE(saved.contains("time-unit-width=\"15.0\"")) << saved.left(600).toStdString();
    EXPECT_TRUE(saved.contains("filter=\"Alpha\""));
}

// A file opens at the scale it was kept with, laid out as a layout of its
// document at that scale lays out, though the window applies that state
// after the reading laid the document out.
TEST(DisplayState, AFileOpensLaidOutAtTheScaleItWasKeptWith)
{
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    const QString path = writeFixture(QStringLiteral("display-state-opening"));
    const std::shared_ptr<TimelineNSDocument> document = openInWindow(controller, path);
    ASSERT_TRUE(document);
    ASSERT_TRUE(document->ec().wholeLayout());
    const Layout& shown = *document->ec().wholeLayout();
    EXPECT_EQ(shown.time().timeScalePoints(), 10);

    // The layout to compare with gets the scale before its one and only performLayout, so it never
    // passes through another scale as the window's layout may.
    Layout kept(document->ec().documentPointer());
    RestorableState state;
    state.setValue(std::optional(10.0), RestorableStateKeys::timeScalePoints);
    kept.applyDisplayState(state);
    kept.performLayout();
    // Reduces a layout to pairs of event id and bounds, sorted by id, so that two layouts listing
    // the same events in a different order still compare equal.
    const auto graphics = [](const Layout& layout) {
        QList<std::pair<QString, Rect>> all;
        for (const PositionedEvent& event : layout.positionedEvents)
            all.append({ event.positionableEvent.id.rawValue(), event.timeBounds });
        std::ranges::sort(all, {}, [](const auto& each) { return each.first; });
        return all;
    };
    // The count guards the next comparison, which two empty lists would also pass.
    ASSERT_EQ(graphics(shown).size(), 6);
    EXPECT_EQ(graphics(shown), graphics(kept));
    EXPECT_EQ(shown.contentRect(), kept.contentRect());
}

} // namespace
