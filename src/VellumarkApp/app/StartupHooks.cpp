/*
 * Connects otherwise separate parts of the application by registering callbacks and a fallback
 * prompt object through static setters. Nothing is shown here: the lambdas run later, when a
 * template has been saved or a text view asks for a link.
 */
#include "VellumarkApp/app/StartupHooks.h"

#include "VellumarkApp/app/DialogPrompts.h"
#include "VellumarkApp/app/MainMenu.h"

#include "VellumarkApp/document/TimelineNSDocument.h"
#include "VellumarkApp/sheets/BasicSheetVC.h"
#include "VellumarkApp/sheets/HostPrompts.h"
#include "VellumarkApp/sheets/HyperlinkInput.h"
#include "VellumarkApp/templates/DocumentTemplatesVC.h"
#include "VellumarkApp/templates/DocumentTemplatesWindowController.h"
#include "VellumarkApp/textviews/QvNSTextView.h"

#include <VellumarkCore/editing/DocumentTemplate.h>

#include <QWidget>

#include <memory>

namespace vellumark {

void installStartupHooks()
{
    AppPrompts::installFallback(std::make_shared<DialogPrompts>());
    installMainMenuBuilder();
    TimelineNSDocument::setTemplateSavedHandler([](const DocumentTemplate& saved) {
        DocumentTemplatesWindowController::showAfterSavingTemplate(saved);
    });
    HostPrompts::setTemplateChooser(&DocumentTemplatesVC::presentChooser);
    QvNSTextView::setDefaultLinkSheetPresenter(
        [](QvNSTextView& view, const std::optional<QUrl>& initial,
            std::function<void(const std::optional<QUrl>&)> answer) {
            // Without a window there is nothing to present the sheet on.
            QWidget* host = view.window();
            // window() returns the view itself when it has no parent window, hence the second
            // test.
            if (!host || host == &view)
                return;
            auto* sheet = new BasicSheetVC(std::make_unique<HyperlinkInput>(std::move(answer), initial), host);
            // open() returns at once, so the sheet must outlive this call; it deletes itself when
            // closed.
            sheet->setAttribute(Qt::WA_DeleteOnClose);
            sheet->open();
        });
}

} // namespace vellumark
