#include "VellumarkApp/app/StartupHooks.h"

#include "VellumarkApp/document/TimelineNSDocument.h"
#include "VellumarkApp/sheets/HostPrompts.h"
#include "VellumarkApp/templates/DocumentTemplatesVC.h"
#include "VellumarkApp/templates/DocumentTemplatesWindowController.h"

#include <VellumarkCore/editing/DocumentTemplate.h>

namespace vellumark {

void installStartupHooks()
{
    TimelineNSDocument::setTemplateSavedHandler([](const DocumentTemplate& saved) {
        DocumentTemplatesWindowController::showAfterSavingTemplate(saved);
    });
    HostPrompts::setTemplateChooser(&DocumentTemplatesVC::presentChooser);
}

} // namespace vellumark
