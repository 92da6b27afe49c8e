/*
 * Applies a template's theme and display state to the open document. Control runs from the host's
 * chooser to applyTheme, which loads the template and decides whether the user must be asked about
 * subsections, and then to commitTheme, which does all the changing. The chooser and the alert
 * answer through callbacks, so these carry shared pointers and copies and never refer to the
 * handler itself.
 */
#include "VellumarkCore/editing/actions/DocumentTemplateActions.h"

#include "VellumarkCore/editing/DisplayStateUndo.h"
#include "VellumarkCore/editing/DocumentTemplateLoading.h"
#include "VellumarkCore/editing/EditingContext.h"
#include "VellumarkCore/editing/EditingHost.h"
#include "VellumarkCore/editing/EditingLayout.h"
#include "VellumarkCore/editing/actions/SectionManagementActions.h"

#include <VellumarkCore/document/RestorableState.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/theme/DocumentTheme.h>

#include <QCoreApplication>
#include <QThread>

namespace vellumark {

namespace {

const QString applyThemeSelector = QStringLiteral("qv_applyThemeFromTemplate:");

} // namespace

QList<ActionSelector> DocumentTemplateActions::handledActions()
{
    return { applyThemeSelector };
}

bool DocumentTemplateActions::actionModifiesDocument(const ActionSelector&)
{
    return true;
}

void DocumentTemplateActions::performAction(const ActionSelector& action, QObject*)
{
    if (action == applyThemeSelector)
        applyThemeFromTemplate();
}

void DocumentTemplateActions::applyThemeFromTemplate()
{
    // Checked in debug builds only: this must run on the application's main thread. Without an
    // application object any thread passes.
    Q_ASSERT(
        !QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    // The handler may be gone by the time the chooser answers.
    const std::shared_ptr<EditingContext> context = ec();
    const std::shared_ptr<EditingHost> windowHost = host();
    windowHost->chooseDocumentTemplate(
        QStringLiteral("Apply Theme"), [context, windowHost](const DocumentTemplate& chosen) {
            // A temporary handler is built from the captured pointers, which keep the context and
            // host alive until the answer comes.
            DocumentTemplateActions(context, windowHost).applyTheme(chosen);
        });
}

void DocumentTemplateActions::applyTheme(const DocumentTemplate& documentTemplate)
{
    const LoadedDocumentContents loaded = loadTemplateDocument(documentTemplate);
    const DocumentTheme templateTheme = loaded.document->theme();
    const RestorableState displayState = loaded.displayState;
    const std::shared_ptr<EditingContext> context = ec();
    const std::shared_ptr<EditingHost> windowHost = host();
    const TimelineDocument& live = context->doc();
    // A question is needed only when the change of placement would cost something: the template
    // puts headers above, the document doesn't yet, and it has nested sections. If the document
    // already has headers above, or has no nested sections, the theme is committed at once.
    const bool dropsSubsections
        = templateTheme.documentStyle.toplevelSectionHeaderStyle == ToplevelSectionHeaderStyle::headerAbove
        && live.theme().documentStyle.toplevelSectionHeaderStyle != ToplevelSectionHeaderStyle::headerAbove
        && live.usesNestedSections();
    if (!dropsSubsections) {
        commitTheme(context, windowHost, templateTheme, displayState, HeaderPlacement::fromTemplate);
        return;
    }
    // Builds the callback for one alert button. Everything is captured by value because the button
    // may be pressed after this function has returned and its locals are gone.
    const auto choice = [context, windowHost, templateTheme, displayState](HeaderPlacement placement) {
        return [context, windowHost, templateTheme, displayState, placement] {
            commitTheme(context, windowHost, templateTheme, displayState, placement);
        };
    };
    // Asked as the header placement command asks, with the placement of
    // the document's own as a third answer.
    windowHost->presentAlert(QStringLiteral("Subsections require header-on-left section style"),
        QStringLiteral(
            "This template puts section headers above the sections, but your document contains "
            "subsections, which can only be used with the header-on-left style. Press Merge and "
            "Convert to remove all subsections and move their contents into the outermost sections; "
            "press Keep Headers on Left to apply the rest of the theme; press Cancel to leave the "
            "document as is."),
        { { QStringLiteral("Merge and Convert"), choice(HeaderPlacement::mergingSubsections) },
            { QStringLiteral("Keep Headers on Left"), choice(HeaderPlacement::keptFromDocument) } },
        [] {});
}

void DocumentTemplateActions::commitTheme(const std::shared_ptr<EditingContext>& context,
    const std::shared_ptr<EditingHost>& windowHost, const DocumentTheme& templateTheme,
    const RestorableState& displayState, HeaderPlacement placement)
{
    TimelineDocument& live = context->doc();
    // Read before the update, since the theme assignment below overwrites the document's own
    // placement.
    const ToplevelSectionHeaderStyle ownPlacement = live.theme().documentStyle.toplevelSectionHeaderStyle;
    // The document commit and the layout change both run inside this call, so that undo covers the
    // display state together with the theme.
    performWithUndoableDisplayState(windowHost, context->layoutPointer(), [&] {
        live.update(
            DocumentTheme::applyDocumentThemeActionName(), [&](const TimelineDocument::Mutation& mutation) {
                // Nested sections are merged before the theme with headers above arrives, so that
                // the two never meet in the document. It works on the mutation's document and so
                // falls within the same commit.
                if (placement == HeaderPlacement::mergingSubsections)
                    SectionManagementActions::convertNestedSectionsToTopLevel(mutation.doc());
                mutation.updateTheme([&](DocumentTheme& theme) {
                    // The whole theme is replaced first and the document's placement put back
                    // after it; in the reverse order the assignment would wipe it out.
                    theme = templateTheme;
                    if (placement == HeaderPlacement::keptFromDocument)
                        theme.documentStyle.toplevelSectionHeaderStyle = ownPlacement;
                });
                // Read back after the change, so events and sections are restyled with the theme
                // as it finally stands, including a header placement kept from the document.
                const DocumentTheme theme = mutation.doc().theme();
                mutation.transformEvents(
                    [&](Event event) { return DocumentTheme::applyToEvent(event, theme); });
                mutation.transformSections(
                    [&](Section section) { return DocumentTheme::applyToSection(section, theme); });
            });
        context->layout().applyDisplayState(displayState);
    });
}

} // namespace vellumark
