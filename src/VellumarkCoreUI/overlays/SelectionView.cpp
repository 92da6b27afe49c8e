#include <VellumarkCoreUI/overlays/SelectionView.h>

namespace vellumark {

SelectionView::SelectionView(std::shared_ptr<EditingContext> editingContext)
    : m_ec(std::move(editingContext))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SelectionView::update(const QList<CocoaView*>& headerViews)
{
    Q_UNUSED(headerViews);
}

RubberBandView::RubberBandView()
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace vellumark
