#pragma once

#include <VellumarkCore/editing/DocumentTemplate.h>

#include <QWidget>

namespace vellumark {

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

    DocumentTemplatesVC* browser() const { return m_browser; }
    void revealTemplate(const DocumentTemplate& documentTemplate);

private:
    DocumentTemplatesWindowController();

    DocumentTemplatesVC* m_browser = nullptr;
};

} // namespace vellumark
