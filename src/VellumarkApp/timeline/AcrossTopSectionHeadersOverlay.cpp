#include "VellumarkApp/timeline/AcrossTopSectionHeadersOverlay.h"

namespace vellumark {

AcrossTopSectionHeadersOverlay::AcrossTopSectionHeadersOverlay(std::shared_ptr<EditingContext> editingContext)
    : m_ec(std::move(editingContext))
    , m_pinnedHeader(new SectionHeaderView)
    , m_selectionOverlay(new SelectionView(m_ec))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    addSubview(m_selectionOverlay);
}

void AcrossTopSectionHeadersOverlay::updateHeaderViews(const Rect&, double, double)
{
}

} // namespace vellumark
