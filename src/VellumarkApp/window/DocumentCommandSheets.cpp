/*
 * Fills a dialog with the document's section titles, indented by nesting, and a Done button that
 * accepts it. All of it happens in the constructor: the list is a snapshot, and nothing is written
 * back to the document.
 */
#include "VellumarkApp/window/DocumentCommandSheets.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vellumark {

// ---------------------------------------------------------------------------
// SectionManagementVC

SectionManagementVC::SectionManagementVC(const std::shared_ptr<EditingContext>& ec, QWidget* parent)
    : QDialog(parent)
    , m_list(new QListWidget)
{
    setWindowTitle(QStringLiteral("Manage Sections"));
    // Read without a test: the context passed in must not be null.
    const TimelineDocument& doc = ec->doc();
    // Counts the ancestors by following parent IDs, each looked up by a search over the sections.
    // A section without a parent gives 0, its grandchild 2; a parent ID that matches no section
    // ends the count there.
    const auto depth = [&doc](const Section& section) {
        int levels = 0;
        std::optional<DocumentElementID<Section>> parent = section.parentID;
        // Bounded, so that a damaged parent chain cannot loop.
        while (parent && levels < 64) {
            const auto found = std::find_if(doc.sections().begin(), doc.sections().end(),
                [&](const Section& candidate) { return candidate.id == *parent; });
            if (found == doc.sections().end())
                break;
            parent = found->parentID;
            ++levels;
        }
        return levels;
    };
    for (const Section& section : doc.sections().inOrder()) {
        const QString title
            = section.title.string().isEmpty() ? QStringLiteral("(Untitled)") : section.title.string();
        // Depth 2 gives 8 leading spaces; the cap of 64 levels limits the indent to 256.
        m_list->addItem(QString(depth(section) * 4, u' ') + title);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Done"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

} // namespace vellumark
