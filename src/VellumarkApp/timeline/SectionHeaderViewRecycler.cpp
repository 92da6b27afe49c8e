/*
 * Carries header views over from one layout pass to the next. A pass is begin, one take for each
 * section, then end: begin sets the shown views aside, take moves them back, and end queues the
 * rest.
 */
#include "VellumarkApp/timeline/SectionHeaderViewRecycler.h"

#include "VellumarkApp/timeline/SectionHeaderView.h"

namespace vellumark {

SectionHeaderViewRecycler::SectionHeaderViewRecycler(std::shared_ptr<EditingContext> editingContext)
    : m_ec(std::move(editingContext))
{
}

SectionHeaderViewRecycler::~SectionHeaderViewRecycler()
{
    qDeleteAll(m_reuseQueue);
}

void SectionHeaderViewRecycler::begin()
{
    // Replaces whatever m_previous held, so the pass before must have been closed with end or its
    // untaken views would be lost track of.
    m_previous = std::move(m_shown);
    m_shown.clear();
    m_shown.reserve(m_previous.size());
}

SectionHeaderView* SectionHeaderViewRecycler::take(
    DocumentElementID<Section> id, CocoaView& owner, CocoaView* below)
{
    SectionHeaderView* view = m_previous.take(id);
    // A view found in m_previous is still in its owner, so only queued or new ones are added and
    // stacked.
    if (!view) {
        if (!m_reuseQueue.isEmpty()) {
            view = m_reuseQueue.takeLast();
        } else {
            view = new SectionHeaderView(m_ec);
            ++m_createdCount;
        }
        owner.addSubview(view);
        view->setVisible(true);
        // Headers sit directly below the selection outlines.
        if (below)
            view->stackUnder(below);
    }
    m_shown.insert(id, view);
    return view;
}

void SectionHeaderViewRecycler::end()
{
    for (SectionHeaderView* view : std::as_const(m_previous)) {
        view->removeFromSuperview();
        m_reuseQueue.append(view);
    }
    m_previous.clear();
}

QList<CocoaView*> SectionHeaderViewRecycler::shownViews() const
{
    QList<CocoaView*> views;
    views.reserve(m_shown.size());
    for (SectionHeaderView* view : m_shown)
        views.append(view);
    return views;
}

} // namespace vellumark
