/*
 * Places section headers over the timeline body for the region now visible. An update asks the
 * layout for the sections near that region, gives the one lying under the pin line to the pinned
 * header and takes a recycled view for each other one that has its header across the top; fill
 * loads both kinds with the section's data. The selection overlay is then handed the views in use.
 * Hit testing reads the same views, so its answers match the latest update.
 */
#include "VellumarkApp/timeline/AcrossTopSectionHeadersOverlay.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>

namespace vellumark {

AcrossTopSectionHeadersOverlay::AcrossTopSectionHeadersOverlay(std::shared_ptr<EditingContext> editingContext)
    : m_ec(std::move(editingContext))
    , m_changePort(QStringLiteral("section headers view"), m_ec->doc().changeRouter())
    , m_pinnedHeader(new SectionHeaderView(m_ec))
    , m_selectionOverlay(new SelectionView(m_ec))
    , m_headerViews(m_ec)
{
    m_pinnedHeader->setFrame(Rect(0, 0, 1000, 200));
    m_pinnedHeader->hide();
    // Clicks on the body beneath go through; the window finds headers by mouseHit.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    addSubview(m_selectionOverlay);
}

AcrossTopSectionHeadersOverlay::~AcrossTopSectionHeadersOverlay()
{
    // Without a parent the pinned header was never placed and has no other owner, so it is deleted
    // here. The pointer is null if its parent has already deleted it.
    if (m_pinnedHeader && !m_pinnedHeader->parentWidget())
        delete m_pinnedHeader.data();
}

void AcrossTopSectionHeadersOverlay::fill(SectionHeaderView& view, const PositionedSection& ps) const
{
    // Asked before the new section is stored, while the view still holds its old content;
    // updateTitle is then skipped when the title stays the same.
    const bool titleUnchanged = view.showsTitleOf(ps.section.title);
    view.section = ps.section;
    view.mobility
        = ps.isBeingPositioned ? SectionHeaderMobility::destinationOfMove : SectionHeaderMobility::inPlace;
    view.position = ps.headerPos;
    view.sectionStyle = m_ec->doc().theme().sectionStyle(ps.section.id);
    view.updateStyle();
    if (!titleUnchanged)
        view.updateTitle();
}

void AcrossTopSectionHeadersOverlay::updateHeaderViews(
    const Rect& visibleRect, double indexHeight, double magnification)
{
    std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    // With no whole layout the headers stay as the last update left them.
    if (!layout)
        return;
    const double width = visibleRect.width();
    const double pinY = visibleRect.minY() + indexHeight;
    const double m = magnification;
    // The negative inset grows the range: visible y 1000 to 1800 asks for sections from 500 to
    // 2300.
    const QList<PositionedSection> sections = layout->sectionsInRect(visibleRect.insetBy(0, -headerMargin));
    const qsizetype count = sections.size();

    m_headerViews.begin();
    bool pinnedShown = false;
    for (qsizetype i = 0; i < count; ++i) {
        const PositionedSection& ps = sections.at(i);
        const auto* across = std::get_if<PositionedSection::AcrossTop>(&ps.headerPos);
        if (!across)
            continue;
        const double height = across->toY - ps.top;
        // The place where a header rests 2 units above its section's bottom. For a section from
        // 100 to 400 with a header 30 high this is 368: the header is pinned while the pin line is
        // from 100 up to 368, and at 380 it sits at 368 and scrolls away with its section. The
        // last section found stays pinned even beyond that.
        const double ridingY = ps.bottom - height - 2;
        if (ps.top <= pinY && (i == count - 1 || pinY < ridingY)) {
            fill(*m_pinnedHeader, ps);
            // Bounds in layout units, frame in view points: drawn magnified like the body.
            m_pinnedHeader->setFrameSize(Size { m * width, m * height });
            m_pinnedHeader->setBounds(Rect(0, 0, width, height));
            m_pinnedHeader->setFrameSize(Size { m * width + 1, m * height });
            m_pinnedHeader->setFrameSize(Size { m * width, m * height });
            m_pinnedHeader->show();
            pinnedShown = true;
            continue;
        }
        const double y = (ps.top < pinY && pinY < ps.bottom) ? ridingY : ps.top;
        SectionHeaderView* view = m_headerViews.take(ps.section.id, *this, m_selectionOverlay);
        fill(*view, ps);
        view->setFrame(Rect(0, y, width, height));
    }
    if (!pinnedShown)
        m_pinnedHeader->hide();
    m_headerViews.end();

    m_selectionOverlay->setFrame(bounds());
    m_selectionOverlay->setBoundsSize(frame().size);
    m_selectionOverlay->update(m_headerViews.shownViews());
}

std::optional<MouseHit> AcrossTopSectionHeadersOverlay::mouseHit(Point at) const
{
    const auto test = [&](SectionHeaderView* view) -> std::optional<MouseHit> {
        // A pinned header that has not been placed yet has no parent, so the point cannot be
        // converted to it.
        if (view->isHidden() || !view->parentWidget())
            return std::nullopt;
        const Point p = view->convertFrom(at, this);
        if (!view->bounds().contains(p))
            return std::nullopt;
        return view->mouseHit(p);
    };
    if (std::optional<MouseHit> hit = test(m_pinnedHeader))
        return hit;
    for (SectionHeaderView* view : m_headerViews.shown()) {
        if (std::optional<MouseHit> hit = test(view))
            return hit;
    }
    return std::nullopt;
}

} // namespace vellumark
