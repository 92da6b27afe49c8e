#pragma once

#include <VellumarkCore/editing/DocumentTemplate.h>

#include <QWidget>

#include <memory>

namespace vellumark {

class CommandDispatcher;
class CommandResponder;
class DocumentTemplatesVC;

// The "Document Templates" window: the browser in managing mode. At most one
// exists; showing it again replaces the previous one.
class DocumentTemplatesWindowController final : public QWidget {
    Q_OBJECT
public:
    static DocumentTemplatesWindowController* showForManaging();
    // After a document was stored as a template: the new template selected,
    // its name ready for editing.
    static DocumentTemplatesWindowController* showAfterSavingTemplate(
        const DocumentTemplate& documentTemplate);
    // The controller shown last, kept after its window closed until the next replaces it.
    static DocumentTemplatesWindowController* current();
    // The application link that ends the window's command chain.
    static void setApplicationResponder(std::shared_ptr<CommandResponder> responder);

    // The command chain of the window's menu bar: the browser, the window, the application.
    const std::shared_ptr<CommandDispatcher>& dispatcher() const { return m_dispatcher; }

    DocumentTemplatesVC* browser() const { return m_browser; }
    void revealTemplate(const DocumentTemplate& documentTemplate);

    ~DocumentTemplatesWindowController() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    DocumentTemplatesWindowController();

    std::shared_ptr<CommandDispatcher> m_dispatcher;
    DocumentTemplatesVC* m_browser = nullptr;
};

} // namespace vellumark
