/*
 * Builds a document window around a timeline view and connects its menu commands to the document,
 * the controller and the application. The constructor sets up the responder chain first, then the
 * menu that sends through it, then the view, and last hands over any display state loaded with the
 * document. Menu handlers are small lambdas keyed by selector, some paired with a validator that
 * enables or hides the item. Commands can also be run by selector from code, passing the same
 * validation before they are sent. Closing, from the menu or the window frame, is queued to the
 * controller, so the document and its window are not torn down inside the handler that asked for
 * it.
 */
#include "VellumarkApp/window/TimelineWindow.h"

#include "VellumarkApp/app/AppPrompts.h"
#include "VellumarkApp/app/MainMenu.h"
#include "VellumarkApp/app/SelectorTarget.h"
#include "VellumarkApp/document/ExampleDocuments.h"
#include "VellumarkApp/document/TimelineDocumentController.h"
#include "VellumarkApp/document/TimelineNSDocument.h"
#include "VellumarkApp/print/PNGExportVC.h"
#include "VellumarkApp/sheets/AutomaticEventLayoutDialog.h"
#include "VellumarkApp/sheets/BasicSheetVC.h"
#include "VellumarkApp/sheets/DocumentPropertiesVC.h"
#include "VellumarkApp/sheets/GotoDateSheet.h"
#include "VellumarkApp/sheets/SheetPresentation.h"
#include "VellumarkApp/timeline/TimelineView.h"
#include "VellumarkApp/window/ContextMenuManager.h"
#include "VellumarkApp/window/WindowEditingHost.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/editing/CommandDispatcher.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/trackmap/AutomaticEventLayout.h>

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPointer>

namespace vellumark {

namespace {

// The document's own commands: saving, reverting, closing, undo, passwords, printing.
std::shared_ptr<CommandTarget> makeDocumentTarget(
    TimelineNSDocument& document, TimelineWindow& window, TimelineDocumentController& controller)
{
    // The handlers capture the document and window by reference, so the target must not be run
    // once either is gone. Only callbacks that may finish later hold the window through a
    // QPointer.
    auto target = std::make_shared<SelectorTarget>();
    const QPointer<TimelineWindow> guard(&window);
    // Shared completion for save, save as and revert. A cancelled operation also arrives as an
    // error but is dropped silently. If the window has gone by then, the guard is null and the
    // error is presented without a parent.
    const auto report = [guard](const std::optional<Error>& error) {
        if (error && !isUserCancelled(*error))
            AppPrompts::current().presentError(*error, guard);
    };
    target->add(QStringLiteral("saveDocument:"),
        { [&document, &window, report](QObject*) { document.saveDocument(&window, report); } });
    target->add(QStringLiteral("saveDocumentAs:"),
        { [&document, &window, report](QObject*) { document.saveDocumentAs(&window, report); } });
    target->add(QStringLiteral("revertDocumentToSaved:"),
        { [&document, &window, report](QObject*) {
             const int choice = AppPrompts::current().runAlert(
                 { AlertRequest::Style::warning,
                     QStringLiteral("Revert to the saved version of “%1”?").arg(document.displayName()),
                     QStringLiteral("Your current changes will be lost."),
                     { QStringLiteral("Revert"), QStringLiteral("Cancel") } },
                 &window);
             // The answer is the index into the button list above: 0 is Revert, and any other
             // value leaves the document untouched.
             if (choice == 0)
                 document.revertDocumentToSaved(report);
         },
            [&document](ValidatedMenuItem&) {
                // Reverting needs both a file to go back to and changes to lose, so a never-saved
                // document keeps this disabled however much it was edited.
                return document.fileURL().has_value() && document.isDocumentEdited();
            } });
    // Closing destroys the window whose menu sent the command: after it has returned.
    target->add(QStringLiteral("performClose:"), { [&document, &controller](QObject*) {
        // The lambda holds a shared pointer to the document, which keeps it alive until the event
        // loop runs the call. With the controller as context object, Qt drops the call if the
        // controller is destroyed first.
        QMetaObject::invokeMethod(
            &controller,
            [controller = &controller, closing = document.shared_from_this()] {
                controller->closeDocument(closing, {});
            },
            Qt::QueuedConnection);
    } });
    target->add(QStringLiteral("undo:"),
        { [&document](QObject*) { document.undoManager().undo(); },
            [&document](ValidatedMenuItem&) { return document.undoManager().canUndo(); } });
    target->add(QStringLiteral("redo:"),
        { [&document](QObject*) { document.undoManager().redo(); },
            [&document](ValidatedMenuItem&) { return document.undoManager().canRedo(); } });
    // Shared by the two password commands below, whose validators are mirror images, so one of the
    // pair is hidden at any time. With a password set, the set command is hidden and disabled,
    // while the change command shows and is enabled only if the document is unlocked and being
    // edited.
    const auto passwordUsable = [&document] { return !document.isLocked() && document.ec().isEditing(); };
    target->add(QStringLiteral("qv_setDocumentPassword:"),
        { [&document, &window](QObject*) { document.showSetPasswordSheet(&window); },
            [&document, passwordUsable](ValidatedMenuItem& item) {
                const bool hasPassword = document.encryption().has_value();
                item.setHidden(hasPassword);
                return !hasPassword && passwordUsable();
            } });
    target->add(QStringLiteral("qv_changeOrRemoveDocumentPassword:"),
        { [&document, &window](QObject*) { document.showChangePasswordSheet(&window); },
            [&document, passwordUsable](ValidatedMenuItem& item) {
                const bool hasPassword = document.encryption().has_value();
                item.setHidden(!hasPassword);
                return hasPassword && passwordUsable();
            } });
    target->add(QStringLiteral("qv_enableUnpackagedSaving:"),
        { [&document](QObject*) { document.enableUnpackagedSaving(); } });
    target->add(QStringLiteral("qv_saveAsTemplate:"),
        { [&document, &window](QObject*) { document.saveAsTemplate(&window); } });
    target->add(QStringLiteral("printDocument:"),
        { [&document, &window](QObject*) { document.printDocument(&window); } });
    target->add(QStringLiteral("qv_startPNGExport:"), { [&document, &window](QObject*) {
        // Holding the shared pointer keeps this layout alive while it is passed on below. Without
        // a layout there is nothing to export and the command does nothing.
        const std::shared_ptr<Layout> layout = document.ec().wholeLayout();
        if (!layout)
            return;
        // The export is given the part of the timeline now on screen; without a view, the whole
        // content rectangle stands in for it.
        const Rect visible
            = window.timelineView() ? window.timelineView()->visibleBodyRect() : layout->contentRect();
        presentPNGExport(*layout, exportDocumentName(document.fileURL()), visible, &window);
    } });
    target->add(QStringLiteral("qv_showPropertiesDialog:"), { [&document, &window](QObject*) {
        presentSheet(new DocumentPropertiesVC(document.ec().doc().summary().document, document.displayName(),
                         document.ec().doc().timeContext()),
            &window);
    } });
    target->add(
        QStringLiteral("qv_promptToGotoDate:"), { [&window](QObject*) { window.promptToGotoDate(); } });
    target->add(QStringLiteral("beginAutolayoutDialog:"),
        { [&document, &window](QObject*) {
             auto* dialog = new AutomaticEventLayoutDialog;
             const QPointer<TimelineWindow> guard(&window);
             // Connected before the sheet is presented, so no result can be missed. The
             // arrangement runs only on response 1 with a style chosen and the window still there;
             // the guard is tested before the document reference is used.
             QObject::connect(dialog, &QDialog::finished, dialog, [dialog, guard, &document](int response) {
                 if (response == 1 && dialog->selectedStyle && guard)
                     AutomaticEventLayout::arrange(*dialog->selectedStyle, document.ec().doc());
             });
             presentSheet(dialog, &window);
         },
            [&document](ValidatedMenuItem&) { return document.ec().isEditing(); } });
    return target;
}

// A QAction seen by validation.
class ActionItem final : public ValidatedMenuItem {
public:
    // Borrows the action without owning it, so the action must outlive this item.
    explicit ActionItem(QAction* action)
        : m_action(action)
    {
    }
    std::optional<ActionSelector> action() const override { return ActionBinding::selector(m_action); }
    int tag() const override { return ActionBinding::tag(m_action); }
    void setHidden(bool hidden) override { m_action->setVisible(!hidden); }
    void setToggleState(ToggleActionState state) override
    {
        // A menu action has just two check states, so anything other than on, a mixed state
        // included, ends up unchecked.
        m_action->setChecked(state == ToggleActionState::on);
    }

private:
    QAction* m_action;
};

} // namespace

// Both host members share one object, created before the view exists because the responder chain
// needs it. The view is given to it further down, and the chain then reaches the view through the
// same host.
TimelineWindow::TimelineWindow(TimelineNSDocument& document, TimelineDocumentController& controller,
    std::shared_ptr<CommandResponder> applicationResponder)
    : m_document(document)
    , m_controller(controller)
    , m_windowHost(std::make_shared<WindowEditingHost>(this))
    , m_host(m_windowHost)
    , m_dispatcher(std::make_shared<CommandDispatcher>())
{
    // The order matters: the document's editing actions come first, then the commands registered
    // above, and the application's responder last.
    m_dispatcher->setResponderChain(
        { std::make_shared<DocumentActionResponder>(document.editingContext(), m_host),
            std::make_shared<TargetResponder>(makeDocumentTarget(document, *this, controller)),
            std::move(applicationResponder) });
    // These are callbacks rather than values, so recent files and undo titles are read from the
    // controller and document whenever the menu asks.
    MainMenuSources sources;
    sources.recentDocuments = [&controller] { return controller.recentDocumentURLs(); };
    sources.undoTitle = [&document] { return document.undoManager().undoMenuItemTitle(); };
    sources.redoTitle = [&document] { return document.undoManager().redoMenuItemTitle(); };
    buildMainMenu(menuBar(), m_dispatcher, sources, ExampleDocuments::shared());

    m_contextMenuManager = std::make_unique<ContextMenuManager>();
    m_timelineView = new TimelineView(document.editingContext(), *m_contextMenuManager);
    setCentralWidget(m_timelineView);
    m_windowHost->setTimelineView(m_timelineView);
    resize(960, 640);

    connect(&document, &TimelineNSDocument::displayNameChanged, this,
        [this] { synchronizeWindowTitleWithDocumentName(); });
    synchronizeWindowTitleWithDocumentName();

    // The editing context and print settings take their share of the saved state here, before the
    // view gets its own. A document loaded without any skips this, and the view receives an empty
    // state.
    if (document.lastLoadedRestorableState) {
        document.ec().restoreRestorableState(*document.lastLoadedRestorableState);
        document.restorePrintSettings(*document.lastLoadedRestorableState);
    }
    // Handed over once; the view applies it at its first layout with a width.
    m_timelineView->setPendingRestorableState(
        document.lastLoadedRestorableState.value_or(RestorableState {}));
}

TimelineWindow::~TimelineWindow() = default;

// The go-to-date sheet's target: held by the window, seen weakly by the sheet.
class TimelineWindow::GotoDateTargetAdapter final : public GotoDateTarget {
public:
    explicit GotoDateTargetAdapter(TimelineWindow& window)
        : m_window(window)
    {
    }
    // Centres the date through the window's host and reports success unconditionally; the host's
    // scroll gives no result that is checked here.
    bool scrollToDate(DateValue date) override
    {
        m_window.m_host->scroll(ScrollRequest { ScrollRequest::DateToCenter { date } });
        return true;
    }
    void gotoDatePromptEnded() override { }

private:
    TimelineWindow& m_window;
};

void TimelineWindow::promptToGotoDate()
{
    // Made on first use and kept for later sheets. The window has to hold it, since a sheet that
    // sees it only weakly would otherwise lose its target.
    if (!m_gotoDateTarget)
        m_gotoDateTarget = std::make_shared<GotoDateTargetAdapter>(*this);
    auto* sheet = new BasicSheetVC(std::make_unique<GotoDateSheet>(
        m_document.ec().doc().timeContext(), std::static_pointer_cast<GotoDateTarget>(m_gotoDateTarget)));
    sheet->setWindowTitle(QStringLiteral("Go to Date"));
    presentSheet(sheet, this);
}

void TimelineWindow::synchronizeWindowTitleWithDocumentName()
{
    // Qt replaces the [*] placeholder with its modified mark, or with nothing when the window is
    // unmodified. The placeholder has to be in the title before the modified flag is set. A
    // read-only document named Plan gets “Plan[*] — Viewing Mode”.
    setWindowTitle(m_document.displayName() + QStringLiteral("[*]")
        + (m_document.ec().isEditing() ? QString() : QStringLiteral(" — Viewing Mode")));
    setWindowModified(m_document.isDocumentEdited());
}

QAction* TimelineWindow::commandAction(const QString& selector) const
{
    // Returns the first match in menu order, so where several items share a selector and differ
    // only by tag, the later ones are not found this way. The result is null when no item carries
    // the selector.
    for (QAction* action : allCommandActions(menuBar())) {
        if (ActionBinding::selector(action) == selector)
            return action;
    }
    return nullptr;
}

bool TimelineWindow::performCommand(const QString& selector, int tag)
{
    // A temporary action stands in for the menu item, so hiding or checking during validation does
    // not touch the real menu. It is also the sender, and it dies when this method returns, so a
    // handler must not keep the pointer. The result is false if validation refuses, otherwise
    // whatever the dispatcher reports.
    QAction probe(selector);
    ActionBinding::setSelector(&probe, selector, tag);
    ActionItem item(&probe);
    if (!m_dispatcher->validateMenuItem(item))
        return false;
    return m_dispatcher->sendAction(selector, &probe);
}

void TimelineWindow::closeEvent(QCloseEvent* event)
{
    // The controller decides (it may ask to save) and closes the document,
    // which owns this window: never from inside this event.
    event->ignore();
    // The captured shared pointer keeps the document alive until the queued call runs. Because the
    // event was ignored, the window stays open if the controller ends up not closing the document.
    QMetaObject::invokeMethod(
        &m_controller,
        [controller = &m_controller, document = m_document.shared_from_this()] {
            controller->closeDocument(document, {});
        },
        Qt::QueuedConnection);
}

} // namespace vellumark
