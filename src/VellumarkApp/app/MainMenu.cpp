#include "VellumarkApp/app/MainMenu.h"

#include "VellumarkApp/developer/DoctorMenu.h"
#include "VellumarkApp/files/DisplayName.h"
#include "VellumarkApp/document/ExampleDocuments.h"
#include "VellumarkApp/textviews/PasteMenuOptionSkullduggery.h"

#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/editing/CommandDispatcher.h>
#include <VellumarkCore/preferences/Preferences.h>
#include <VellumarkCoreUI/editing/MenuValidation.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace vellumark {

namespace {

QMenu* addMenu(
    QMenuBar* menuBar, const QString& title, const std::shared_ptr<const CommandDispatcher>& dispatcher)
{
    QMenu* menu = menuBar->addMenu(title);
    MenuValidation::install(menu, dispatcher);
    return menu;
}

// The platform's key for a standard command, or ours where it has none.
QKeySequence standardOr(QKeySequence::StandardKey key, const QString& fallback)
{
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
    return bindings.isEmpty() ? QKeySequence(fallback) : bindings.first();
}

} // namespace

void buildMainMenu(QMenuBar* menuBar, const std::shared_ptr<const CommandDispatcher>& dispatcher,
    const MainMenuSources& sources, const ExampleDocuments& examples)
{
    const auto addCommand = [&dispatcher](QMenu* menu, const QString& title, const QString& selector,
                                int tag = 0, const QKeySequence& shortcut = {}) {
        return vellumark::addCommand(menu, dispatcher, title, selector, tag, shortcut);
    };
    QMenu* file = addMenu(menuBar, QStringLiteral("&File"), dispatcher);
    addCommand(file, QStringLiteral("New"), QStringLiteral("newDocument:"), 0, QKeySequence::New);
    addCommand(file, QStringLiteral("New from Template…"), QStringLiteral("qv_chooseTemplate:"));
    addCommand(file, QStringLiteral("Manage Templates…"), QStringLiteral("qv_manageTemplates:"));
    addCommand(file, QStringLiteral("Open…"), QStringLiteral("openDocument:"), 0, QKeySequence::Open);
    QMenu* recent = file->addMenu(QStringLiteral("Open Recent"));
    // Rebuilt before validation runs on the same signal.
    QObject::connect(recent, &QMenu::aboutToShow, recent, [recent, sources, dispatcher] {
        recent->clear();
        const QStringList paths = sources.recentDocuments ? sources.recentDocuments() : QStringList();
        for (qsizetype index = 0; index < paths.size(); ++index) {
            QAction* item = vellumark::addCommand(recent, dispatcher, displayNameForPath(paths[index]),
                QStringLiteral("qv_openRecentDocument:"), int(index));
            item->setToolTip(paths[index]);
        }
        if (!paths.isEmpty())
            recent->addSeparator();
        vellumark::addCommand(
            recent, dispatcher, QStringLiteral("Clear Menu"), QStringLiteral("clearRecentDocuments:"));
    });
    MenuValidation::install(recent, dispatcher);
    QAction* examplesItem = file->addAction(QStringLiteral("Open Example"));
    examplesItem->setProperty("vellumarkTag", examplesMenuItemTag);
    examplesItem->setVisible(false);
    file->addSeparator();
    addCommand(file, QStringLiteral("Close"), QStringLiteral("performClose:"), 0, QKeySequence::Close);
    addCommand(file, QStringLiteral("Save"), QStringLiteral("saveDocument:"), 0, QKeySequence::Save);
    addCommand(file, QStringLiteral("Save As…"), QStringLiteral("saveDocumentAs:"), 0,
        standardOr(QKeySequence::SaveAs, QStringLiteral("Ctrl+Shift+S")));
    addCommand(file, QStringLiteral("Revert to Saved"), QStringLiteral("revertDocumentToSaved:"));
    addCommand(file, QStringLiteral("Save as Template…"), QStringLiteral("qv_saveAsTemplate:"));
    addCommand(file, QStringLiteral("Save as Plain XML"), QStringLiteral("qv_enableUnpackagedSaving:"));
    file->addSeparator();
    addCommand(file, QStringLiteral("Set Password…"), QStringLiteral("qv_setDocumentPassword:"));
    addCommand(file, QStringLiteral("Change or Remove Password…"),
        QStringLiteral("qv_changeOrRemoveDocumentPassword:"));
    file->addSeparator();
    addCommand(file, QStringLiteral("Import CSV…"), QStringLiteral("qv_startCSVImport:"));
    addCommand(file, QStringLiteral("Export CSV…"), QStringLiteral("qv_startCSVExport:"));
    addCommand(file, QStringLiteral("Export Image or PDF…"), QStringLiteral("qv_startPNGExport:"));
    addCommand(file, QStringLiteral("Print…"), QStringLiteral("printDocument:"), 0, QKeySequence::Print);
    file->addSeparator();
    addCommand(file, QStringLiteral("Document Properties…"), QStringLiteral("qv_showPropertiesDialog:"));
    file->addSeparator();
    addCommand(file, QStringLiteral("Settings…"), QStringLiteral("showPreferences:"), 0,
        standardOr(QKeySequence::Preferences, QStringLiteral("Ctrl+,")));
    addCommand(file, QStringLiteral("Quit Vellumark"), QStringLiteral("terminate:"), 0,
        standardOr(QKeySequence::Quit, QStringLiteral("Ctrl+Q")));

    QMenu* edit = menuBar->addMenu(QStringLiteral("&Edit"));
    QAction* undo = addCommand(edit, QStringLiteral("Undo"), QStringLiteral("undo:"), 0, QKeySequence::Undo);
    QAction* redo = addCommand(edit, QStringLiteral("Redo"), QStringLiteral("redo:"), 0,
        standardOr(QKeySequence::Redo, QStringLiteral("Ctrl+Shift+Z")));
    // The document's titles first: validation runs after and lets a focused
    // text field with its own history name its own steps.
    QObject::connect(edit, &QMenu::aboutToShow, edit, [undo, redo, sources] {
        if (sources.undoTitle)
            ActionBinding::setPlainTitle(undo, sources.undoTitle());
        if (sources.redoTitle)
            ActionBinding::setPlainTitle(redo, sources.redoTitle());
    });
    MenuValidation::install(edit, dispatcher);
    edit->addSeparator();
    addCommand(edit, QStringLiteral("Cut"), QStringLiteral("cut:"), 0, QKeySequence::Cut);
    addCommand(edit, QStringLiteral("Copy"), QStringLiteral("copy:"), 0, QKeySequence::Copy);
    addCommand(edit, QStringLiteral("Copy as Text"), QStringLiteral("qv_copyAsPlainText:"));
    addCommand(edit, QStringLiteral("Paste"), QStringLiteral("paste:"), 0, QKeySequence::Paste);
    addCommand(edit, QStringLiteral("Paste as Plain Text"), QStringLiteral("pasteAsPlainText:"), 0,
        QKeySequence(QStringLiteral("Ctrl+Shift+Alt+V")));
    addCommand(edit, QStringLiteral("Paste as Rich Text"), QStringLiteral("pasteAsRichText:"), 0,
        QKeySequence(QStringLiteral("Ctrl+Shift+Alt+V")));
    // The Delete key of the canvas sends the same command; the item carries
    // no shortcut of its own, so that text fields keep the key.
    addCommand(edit, QStringLiteral("Delete"), QStringLiteral("delete:"));
    addCommand(edit, QStringLiteral("Select All"), QStringLiteral("selectAll:"), 0, QKeySequence::SelectAll);
    edit->addSeparator();
    addCommand(edit, QStringLiteral("Go to Date…"), QStringLiteral("qv_promptToGotoDate:"), 0,
        QKeySequence(QStringLiteral("Ctrl+Shift+G")));
    addCommand(edit, QStringLiteral("Arrange Events…"), QStringLiteral("beginAutolayoutDialog:"));

    QMenu* format = addMenu(menuBar, QStringLiteral("F&ormat"), dispatcher);
    addCommand(format, QStringLiteral("Show Fonts"), QStringLiteral("orderFrontFontPanel:"), 0,
        QKeySequence(QStringLiteral("Ctrl+T")));
    addCommand(format, QStringLiteral("Underline"), QStringLiteral("underline:"), 0, QKeySequence::Underline);
    format->addSeparator();
    addCommand(format, QStringLiteral("Add Link…"), QStringLiteral("qv_addHyperlink:"), 0,
        QKeySequence(QStringLiteral("Ctrl+K")));
    addCommand(format, QStringLiteral("Edit Link…"), QStringLiteral("qv_editHyperlink:"));
    addCommand(format, QStringLiteral("Remove Link"), QStringLiteral("qv_removeHyperlink:"));
    new PasteMenuOptionSkullduggery(menuBar, Preferences::shared());

    QMenu* view = addMenu(menuBar, QStringLiteral("&View"), dispatcher);
    addCommand(view, QStringLiteral("Zoom In"), QStringLiteral("timeZoomIn:"), 0, QKeySequence::ZoomIn);
    addCommand(view, QStringLiteral("Zoom Out"), QStringLiteral("timeZoomOut:"), 0, QKeySequence::ZoomOut);
    addCommand(view, QStringLiteral("Default Zoom"), QStringLiteral("timeZoomToDefault:"), 0,
        QKeySequence(QStringLiteral("Ctrl+0")));
    addCommand(view, QStringLiteral("Zoom to Fit All Events"), QStringLiteral("timeZoomToFit:"));
    addCommand(view, QStringLiteral("Fit All Time Index Rows"),
        QStringLiteral("qv_increaseTimeScaleToFitAllIndexRows:"));
    view->addSeparator();
    addCommand(
        view, QStringLiteral("Filter Events"), QStringLiteral("showHideFilter:"), 0, QKeySequence::Find);
    addCommand(view, QStringLiteral("Quick Add"), QStringLiteral("toggleQuickAdd:"));
    addCommand(view, QStringLiteral("Dateline"), QStringLiteral("toggleDateline:"));
    addCommand(view, QStringLiteral("Hide Dates"), QStringLiteral("qv_toggleDatesHidden:"));
    addCommand(view, QStringLiteral("Inspector"), QStringLiteral("toggleInspector:"), 0,
        QKeySequence(QStringLiteral("Ctrl+Alt+I")));
    view->addSeparator();
    addCommand(view, QStringLiteral("Highlight Today"), QStringLiteral("qv_highlightToday:"));
    addCommand(view, QStringLiteral("Mark Date Range"), QStringLiteral("vellumark_startHighlightRanging:"));
    addCommand(view, QStringLiteral("Date Range Highlight"),
        QStringLiteral("vellumark_toggleRangeHighlightVisibility:"));
    view->addSeparator();
    addCommand(view, QStringLiteral("Floating Navigator"), QStringLiteral("qv_showHideFloatingNavigator:"));
    addCommand(view, QStringLiteral("Floating Time Scale Control"),
        QStringLiteral("toggleFloatingTimeScaleControl:"));
    addCommand(view, QStringLiteral("Floating Zoom Control"), QStringLiteral("toggleFloatingZoomControl:"));
    addCommand(view, QStringLiteral("Bigger Text"), QStringLiteral("qv_modifyFont:"), 3);
    addCommand(view, QStringLiteral("Smaller Text"), QStringLiteral("qv_modifyFont:"), 4);
    view->addSeparator();
    addCommand(view, QStringLiteral("Read Timeline Aloud"), QStringLiteral("qv_readVisibleTimeline:"));
    addCommand(view, QStringLiteral("Playback Options…"), QStringLiteral("vellumark_showPlaybackOptions:"));

    QMenu* event = addMenu(menuBar, QStringLiteral("E&vent"), dispatcher);
    addCommand(event, QStringLiteral("New Point Event"), QStringLiteral("qv_createNewPointEvent:"));
    addCommand(event, QStringLiteral("New Span Event"), QStringLiteral("qv_createNewSpanEvent:"));
    addCommand(event, QStringLiteral("Duplicate"), QStringLiteral("qv_duplicateSelectedItem:"));
    addCommand(event, QStringLiteral("Merge Events"), QStringLiteral("qv_mergeSelectedEvents:"));
    addCommand(event, QStringLiteral("Convert to Span Event"), QStringLiteral("qv_convertPointToSpan:"));
    addCommand(event, QStringLiteral("Convert to Point Event"), QStringLiteral("qv_convertSpanToPoint:"));
    event->addSeparator();
    addCommand(event, QStringLiteral("Show Details"), QStringLiteral("qv_presentDetailsOfSelectedItem:"));
    addCommand(event, QStringLiteral("Attach Image…"), QStringLiteral("qv_attachImageToEvent:"));
    QMenu* titlePosition = event->addMenu(QStringLiteral("Title Position"));
    addCommand(titlePosition, QStringLiteral("Left"), QStringLiteral("qv_setTitlePositionLeft:"));
    addCommand(titlePosition, QStringLiteral("Center"), QStringLiteral("qv_setTitlePositionCenter:"));
    addCommand(titlePosition, QStringLiteral("Right"), QStringLiteral("qv_setTitlePositionRight:"));
    MenuValidation::install(titlePosition, dispatcher);
    addCommand(event, QStringLiteral("Copy Style"), QStringLiteral("qv_copyStyle:"));
    addCommand(event, QStringLiteral("Paste Style"), QStringLiteral("qv_pasteStyle:"));
    addCommand(event, QStringLiteral("Set as Default Point Event Style"),
        QStringLiteral("qv_setDefaultPointEventStyleFromSelection:"));
    addCommand(event, QStringLiteral("Set as Default Span Event Style"),
        QStringLiteral("qv_setDefaultSpanEventStyleFromSelection:"));
    addCommand(
        event, QStringLiteral("Apply Default Style"), QStringLiteral("qv_applyDefaultStyleToSelection:"));
    event->addSeparator();
    addCommand(event, QStringLiteral("First Event"), QStringLiteral("qv_gotoFirstEvent:"));
    addCommand(event, QStringLiteral("Previous Event"), QStringLiteral("qv_gotoPrevEvent:"));
    addCommand(event, QStringLiteral("Next Event"), QStringLiteral("qv_gotoNextEvent:"));
    addCommand(event, QStringLiteral("Last Event"), QStringLiteral("qv_gotoLastEvent:"));
    event->addSeparator();
    addCommand(event, QStringLiteral("Select All Events"), QStringLiteral("qv_selectAllEvents:"));
    addCommand(event, QStringLiteral("Select All Images"), QStringLiteral("qv_selectAllImages:"));
    addCommand(event, QStringLiteral("Lock Dragging"), QStringLiteral("vellumark_toggleDragLock:"));

    QMenu* section = addMenu(menuBar, QStringLiteral("&Section"), dispatcher);
    addCommand(section, QStringLiteral("New Section"), QStringLiteral("qv_createNewSection:"));
    addCommand(section, QStringLiteral("New Section Above"), QStringLiteral("qv_createNewSectionAbove:"));
    addCommand(section, QStringLiteral("New Section Below"), QStringLiteral("qv_createNewSectionBelow:"));
    addCommand(section, QStringLiteral("New Section at End"), QStringLiteral("qv_createSectionAtEnd:"));
    addCommand(
        section, QStringLiteral("New Subsection"), QStringLiteral("qv_newSubsectionOfSelectedSection:"));
    addCommand(section, QStringLiteral("Create Section Containing Everything"),
        QStringLiteral("qv_createInitialSectionContainingEverything:"));
    section->addSeparator();
    addCommand(section, QStringLiteral("Divide into Sections or Subsections"),
        QStringLiteral("qv_divideIntoSectionsOrSubsections:"));
    addCommand(
        section, QStringLiteral("Group into New Section"), QStringLiteral("qv_wrapSectionsInNewParent:"));
    addCommand(section, QStringLiteral("Merge Sections"), QStringLiteral("qv_mergeSections:"));
    addCommand(
        section, QStringLiteral("Flatten Sections into Document"), QStringLiteral("qv_removeSections:"));
    addCommand(
        section, QStringLiteral("Flatten Subsections into Section"), QStringLiteral("qv_removeSubsections:"));
    QMenu* sectionHeaders = section->addMenu(QStringLiteral("Section Headers"));
    addCommand(
        sectionHeaders, QStringLiteral("Above Sections"), QStringLiteral("qv_putSectionHeadersAbove:"));
    addCommand(sectionHeaders, QStringLiteral("On Left"), QStringLiteral("qv_putSectionHeadersOnLeft:"));
    MenuValidation::install(sectionHeaders, dispatcher);
    section->addSeparator();
    addCommand(
        section, QStringLiteral("Duplicate Section"), QStringLiteral("qv_duplicateSectionWithoutContents:"));
    addCommand(section, QStringLiteral("Duplicate Section with Contents"),
        QStringLiteral("qv_duplicateSectionWithContents:"));
    addCommand(section, QStringLiteral("Select All Sections"), QStringLiteral("qv_selectAllSections:"));
    addCommand(section, QStringLiteral("Select Events in Selected Sections"),
        QStringLiteral("qv_selectAllEventsInSelectedSections:"));
    addCommand(section, QStringLiteral("Set as Default Section Style"),
        QStringLiteral("qv_setDefaultSectionStyleFromSelection:"));
    section->addSeparator();
    addCommand(section, QStringLiteral("Select Section Above"), QStringLiteral("qv_moveUpwardInSections:"));
    addCommand(section, QStringLiteral("Select Section Below"), QStringLiteral("qv_moveDownwardInSections:"));
    addCommand(
        section, QStringLiteral("Select Enclosing Section"), QStringLiteral("qv_moveLeftwardInSections:"));
    addCommand(
        section, QStringLiteral("Select First Subsection"), QStringLiteral("qv_moveRightwardInSections:"));
    section->addSeparator();
    addCommand(section, QStringLiteral("Expand All Sections"), QStringLiteral("qv_expandAllSections:"));
    addCommand(section, QStringLiteral("Collapse All Sections"), QStringLiteral("qv_collapseAllSections:"));
    addCommand(section, QStringLiteral("Expand Section"), QStringLiteral("qv_expandSelectedSections:"));
    addCommand(section, QStringLiteral("Collapse Section"), QStringLiteral("qv_collapseSelectedSections:"));
    addCommand(section, QStringLiteral("Hide Section"), QStringLiteral("qv_hideSection:"));
    addCommand(section, QStringLiteral("Un-hide All Sections"), QStringLiteral("qv_unhideAllSections:"));
    addCommand(
        section, QStringLiteral("Un-hide All Subsections"), QStringLiteral("qv_unhideAllSubsections:"));
    section->addSeparator();
    addCommand(section, QStringLiteral("Manage Sections…"), QStringLiteral("qv_manageSections:"));

    QMenu* timeline = addMenu(menuBar, QStringLiteral("&Timeline"), dispatcher);
    addCommand(timeline, QStringLiteral("Document Language…"), QStringLiteral("qv_chooseDocumentLocale:"));
    addCommand(timeline, QStringLiteral("Timeline Bounds…"), QStringLiteral("qv_showTimeBounds:"));
    addCommand(
        timeline, QStringLiteral("Custom Properties…"), QStringLiteral("vellumark_editCustomProperties:"));
    addCommand(
        timeline, QStringLiteral("Apply Theme from Template…"), QStringLiteral("qv_applyThemeFromTemplate:"));
    timeline->addSeparator();
    addCommand(timeline, QStringLiteral("Read-Only Mode"), QStringLiteral("qv_toggleReadOnlyMode:"));

    QMenu* bookmarks = addMenu(menuBar, QStringLiteral("&Bookmarks"), dispatcher);
    // The window keeps these two and lists the bookmarks after them.
    addCommand(
        bookmarks, QStringLiteral("Toggle Bookmark"), QStringLiteral("qv_toggleSelectedEventBookmark:"));
    bookmarks->addSeparator();
    QObject::connect(bookmarks, &QMenu::aboutToShow, bookmarks, [bookmarks, dispatcher] {
        dispatcher->sendAction(QStringLiteral("qv_updateBookmarksMenu:"), bookmarks);
    });

    QMenu* help = addMenu(menuBar, QStringLiteral("&Help"), dispatcher);
    addCommand(help, QStringLiteral("Welcome to Vellumark"), QStringLiteral("qv_showWelcomeWindow:"));
    addCommand(help, QStringLiteral("What’s New"), QStringLiteral("qv_showWhatsNew:"));
    addCommand(help, QStringLiteral("Vellumark Website"), QStringLiteral("qv_showWeb:"));
    addCommand(help, QStringLiteral("Timeline Gallery"), QStringLiteral("openTimelineGallery:"));
    addCommand(help, QStringLiteral("Point Event Icons"), QStringLiteral("qv_viewPointShapes:"));
    addCommand(help, QStringLiteral("Send Feedback…"), QStringLiteral("qv_openFeedbackDialog:"));
    addCommand(help, QStringLiteral("About Vellumark"), QStringLiteral("qv_showAbout:"));

    setSubmenuForItemWithTag(menuBar, makeExamplesMenu(examples, dispatcher, menuBar), examplesMenuItemTag);
    // The developer menu joins while its setting is on.
    DoctorMenu::shared().attachMenuBar(menuBar, dispatcher);
    MenuValidation::validateOnShortcut(menuBar, dispatcher);
}

QMenu* makeExamplesMenu(const ExampleDocuments& examples,
    const std::shared_ptr<const CommandDispatcher>& dispatcher, QWidget* owner)
{
    auto* menu = new QMenu(QStringLiteral("Open Example"), owner);
    for (const ExampleDocuments::ExampleDoc& example : examples.examples()) {
        QAction* item = addCommand(
            menu, dispatcher, example.title, QStringLiteral("qv_openExampleDocument:"), example.menuTag);
        // The item's identifier for UI automation (an action has no accessible id of its own).
        item->setObjectName(QStringLiteral("example:") + example.title);
    }
    menu->addSeparator();
    addCommand(menu, dispatcher, QStringLiteral("More Examples…"), QStringLiteral("openTimelineGallery:"));
    MenuValidation::install(menu, dispatcher);
    return menu;
}

void installMainMenuBuilder()
{
    setMainMenuBuilder([](QMenuBar* menuBar, const std::shared_ptr<const CommandDispatcher>& dispatcher,
                           const MainMenuSources& sources) {
        buildMainMenu(menuBar, dispatcher, sources, ExampleDocuments::shared());
    });
}

} // namespace vellumark
