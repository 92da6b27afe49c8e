/*
 * Arranges views in plain containers and places a view at a chosen depth among its siblings. The
 * stack cuts its own mask to the bounding box of its visible subviews and renews it on resize,
 * show, layout and child events. The free helpers rest on Qt keeping child widgets in stacking
 * order, backmost first: one searches that order for a neighbour, the other overlaps views in a
 * single grid cell.
 */
#include <QvAppKitExtensions/containers/ContainerViews.h>

#include <Platform/responders/MenuItemProperties.h>

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QRegion>

namespace vellumark {

MouseTransparencyView::MouseTransparencyView(QWidget* parent)
    : QWidget(parent)
{
}

bool MouseTransparencyView::isMouseTransparent() const
{
    return testAttribute(Qt::WA_TransparentForMouseEvents);
}

void MouseTransparencyView::setMouseTransparent(bool transparent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, transparent);
}

StackViewWhichOnlyHitsOnOrBetweenSubviews::StackViewWhichOnlyHitsOnOrBetweenSubviews(
    Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QBoxLayout(
          orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this))
{
    updateHitArea();
}

bool StackViewWhichOnlyHitsOnOrBetweenSubviews::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::LayoutRequest:
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
    case QEvent::Show:
        updateHitArea();
        break;
    default:
        break;
    }
    return handled;
}

void StackViewWhichOnlyHitsOnOrBetweenSubviews::updateHitArea()
{
    // Qt finds the widget under the mouse through the masks of widgets, so a
    // mask of the subviews' bounding box lets the margins through.
    QRect area;
    // The children include the box layout itself, hence the type check. Subviews spanning x 10 to
    // 30 and 50 to 70 give one box from 10 to 70, so the gap between them still takes clicks.
    for (QObject* child : children())
        if (child->isWidgetType() && !static_cast<QWidget*>(child)->isHidden())
            area = area.united(static_cast<QWidget*>(child)->geometry());
    // An empty mask means no mask at all; a pixel outside the view means none hits.
    setMask(area.isEmpty() ? QRegion(-2, -2, 1, 1) : QRegion(area));
}

VerticallyCentered::VerticallyCentered(QWidget* view, QWidget* parent)
    : QWidget(parent)
    , m_view(view)
{
    // Text stays on one line; the layout keeps it within the cell.
    if (auto* label = qobject_cast<QLabel*>(view))
        label->setWordWrap(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The alignment keeps the view at its preferred size instead of filling the row; the stretch
    // takes the width left over.
    layout->addWidget(view, 0, Qt::AlignLeading | Qt::AlignVCenter);
    layout->addStretch(1);
}

void insertSubview(QWidget* superview, QWidget* subview, RelativeSubviewPosition position,
    const std::function<bool(const QWidget*)>& relativeToViewMatching)
{
    QList<QWidget*> siblings;
    for (QObject* child : superview->children())
        if (child->isWidgetType() && child != subview)
            siblings.append(static_cast<QWidget*>(child));
    // Read before setParent(), which hides the widget: only a view that was hidden explicitly
    // stays hidden afterwards.
    const bool hiddenOnPurpose = subview->testAttribute(Qt::WA_WState_ExplicitShowHide)
        && subview->testAttribute(Qt::WA_WState_Hidden);
    subview->setParent(superview);
    subview->setVisible(!hiddenOnPurpose);
    if (position == RelativeSubviewPosition::justBelow) {
        for (QWidget* sibling : siblings) {
            if (relativeToViewMatching(sibling)) {
                subview->stackUnder(sibling);
                return;
            }
        }
        subview->raise();
        return;
    }
    // Searched front to back. The base() of a reverse iterator is the element after its own: with
    // siblings A, B, C and a match on B it gives C, so the order becomes A, B, subview, C.
    for (auto it = siblings.crbegin(); it != siblings.crend(); ++it) {
        if (relativeToViewMatching(*it)) {
            // In front of the match: behind the sibling that followed it.
            const auto next = it.base();
            if (next == siblings.cend())
                subview->raise();
            else
                subview->stackUnder(*next);
            return;
        }
    }
    subview->lower();
}

void addCoveringSubview(QWidget* superview, QWidget* subview, double hinset, double vinset,
    std::optional<SubviewOrdering> positioned)
{
    auto* layout = qobject_cast<QGridLayout*>(superview->layout());
    if (!layout) {
        // A widget holds one layout at a time, so one of another kind must go before the grid is
        // installed; its widgets remain children of the superview.
        delete superview->layout();
        layout = new QGridLayout(superview);
    }
    // Fractions are cut off: 7.9 becomes 7. The margins belong to the layout, so the latest call
    // sets them for the whole cell.
    layout->setContentsMargins(int(hinset), int(vinset), int(hinset), int(vinset));
    layout->addWidget(subview, 0, 0);
    // Without an ordering the view is raised, as with above.
    if (positioned == SubviewOrdering::below)
        subview->lower();
    else
        subview->raise();
}

int integerTag(const QObject* taggable)
{
    return MenuItemProperties::tag(taggable);
}

} // namespace vellumark
