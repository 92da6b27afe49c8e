#include "VellumarkCore/editing/actions/DocumentTemplateActions.h"

#include "VellumarkCore/editing/DocumentTemplateLoading.h"
#include "VellumarkCore/editing/EditingContext.h"
#include "VellumarkCore/editing/EditingHost.h"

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
    Q_ASSERT(
        !QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    // The handler may be gone by the time the chooser answers.
    const std::shared_ptr<EditingContext> context = ec();
    const std::shared_ptr<EditingHost> windowHost = host();
    windowHost->chooseDocumentTemplate(
        QStringLiteral("Apply Theme"), [context, windowHost](const DocumentTemplate& chosen) {
            DocumentTemplateActions(context, windowHost).applyTheme(chosen);
        });
}

void DocumentTemplateActions::applyTheme(const DocumentTemplate& documentTemplate)
{
    const LoadedDocumentContents loaded = loadTemplateDocument(documentTemplate);
    const DocumentTheme templateTheme = loaded.document->theme();
    ec()->doc().update(
        DocumentTheme::applyDocumentThemeActionName(), [&](const TimelineDocument::Mutation& mutation) {
            mutation.updateTheme([&](DocumentTheme& theme) { theme = templateTheme; });
            const DocumentTheme theme = mutation.doc().theme();
            mutation.transformEvents([&](Event event) { return DocumentTheme::applyToEvent(event, theme); });
            mutation.transformSections(
                [&](Section section) { return DocumentTheme::applyToSection(section, theme); });
        });
    ec()->layout().applyDisplayState(loaded.displayState);
}

} // namespace vellumark
