/*
 * Paints the fixed corner by asking the core renderer for that one piece, and asks for a repaint
 * when the port delivers a DocumentChange. Each draw builds a short-lived renderer from the
 * context's current layout, so no drawing state is kept between repaints.
 */
#include "VellumarkApp/timeline/UpperLeftCornerView.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/elements/DocumentChange.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/render/QuartzDocumentRenderer.h>

#include <QPointer>

namespace vellumark {

UpperLeftCornerView::UpperLeftCornerView(std::shared_ptr<EditingContext> editingContext)
    : m_ec(std::move(editingContext))
    , m_changePort(QStringLiteral("upper left corner"), m_ec->doc().changeRouter())
{
    // Clicks and drags go through to whatever lies beneath the corner.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The handler holds a guarded pointer instead of this, so a change delivered after the view is
    // gone does nothing.
    const QPointer<UpperLeftCornerView> self(this);
    m_changePort.handle<DocumentChange>([self](const DocumentChange&) {
        if (self)
            self->setNeedsDisplay();
    });
}

void UpperLeftCornerView::draw(QPainter& painter, const Rect& dirtyRect)
{
    const Rect r = dirtyRect.intersection(bounds());
    if (r.isEmpty())
        return;
    std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    const QuartzDocumentRenderer renderer(std::move(layout), std::nullopt,
        ContentToDisplay { ContentToDisplay::documentBackground | ContentToDisplay::sectionBackgrounds },
        QuartzDocumentRenderer::SectionHeaderPolicy::omit, nullptr, nullptr, false,
        Colors::BackgroundColorMode::automatic(), {}, &QuartzDocumentRenderer::identityAlignment, false);
    renderer.drawUpperLeftCorner(r, painter);
}

} // namespace vellumark
