/*
 * Keeps a popup in step with a bound flag. When the flag turns true, the popup is measured, placed
 * from the anchor's global position and shown; when it turns false, the popup hides. The way back
 * runs through the hide event, which writes false to the flag, so each direction checks the
 * current state before acting.
 */
#include <QvAppKitExtensions/declarative/Popover.h>

#include <Platform/notifications/NotificationCenter.h>

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace vellumark {

QRect popoverFrame(const QRect& anchor, const QSize& size, const QRect& available, PopoverEdge* edge)
{
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. A popup wider than the area then lines up with its left edge.
    auto clampX = [&](int x) {
        return std::clamp(
            x, available.left(), std::max(available.left(), available.right() - size.width() + 1));
    };
    auto clampY = [&](int y) {
        return std::clamp(
            y, available.top(), std::max(available.top(), available.bottom() - size.height() + 1));
    };
    const int centredX = anchor.center().x() - size.width() / 2;
    const int centredY = anchor.center().y() - size.height() / 2;
    auto answer = [&](PopoverEdge chosen, QRect frame) {
        if (edge)
            *edge = chosen;
        return frame;
    };
    // QRect::bottom() is the last row inside, hence the added ones: an anchor at y 100 with height
    // 20 has bottom 119, and the popup starts at 120. Only the vertical room decides here; the
    // horizontal position is clamped instead.
    if (anchor.bottom() + 1 + size.height() <= available.bottom() + 1)
        return answer(PopoverEdge::bottom, QRect(QPoint(clampX(centredX), anchor.bottom() + 1), size));
    if (anchor.top() - size.height() >= available.top())
        return answer(PopoverEdge::top, QRect(QPoint(clampX(centredX), anchor.top() - size.height()), size));
    if (anchor.right() + 1 + size.width() <= available.right() + 1)
        return answer(PopoverEdge::trailing, QRect(QPoint(anchor.right() + 1, clampY(centredY)), size));
    if (anchor.left() - size.width() >= available.left())
        return answer(
            PopoverEdge::leading, QRect(QPoint(anchor.left() - size.width(), clampY(centredY)), size));
    return answer(PopoverEdge::bottom, QRect(QPoint(clampX(centredX), clampY(anchor.bottom() + 1)), size));
}

Popover::Popover(QWidget* anchor, Binding<bool> isPresented, QWidget* content)
    : Popover(anchor, std::nullopt, std::move(isPresented), content)
{
}

Popover::Popover(QWidget* anchor, const QRect& anchorRect, Binding<bool> isPresented, QWidget* content)
    : Popover(anchor, std::optional<QRect>(anchorRect), std::move(isPresented), content)
{
}

Popover::Popover(
    QWidget* anchor, std::optional<QRect> anchorRect, Binding<bool> isPresented, QWidget* content)
    : QFrame(anchor, Qt::Popup)
    , m_anchor(anchor)
    , m_anchorRect(anchorRect)
    , m_content(content)
    , m_isPresented(std::move(isPresented))
{
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(content);
    // When hideEvent() writes false the popup no longer counts as visible, so it is not hidden
    // twice.
    m_reaction = m_isPresented.onChange([this](const bool&, const bool& now) {
        if (now)
            present();
        else if (isVisible())
            hide();
    });
    // Covers a flag that is already true at construction, with no change to react to.
    if (m_isPresented.get())
        present();
}

void Popover::present()
{
    if (!m_anchor)
        return;
    adjustSize();
    const QRect local = m_anchorRect.value_or(m_anchor->rect());
    const QRect anchorRect(m_anchor->mapToGlobal(local.topLeft()), local.size());
    QScreen* screen = m_anchor->screen() ? m_anchor->screen() : QGuiApplication::primaryScreen();
    const QRect available
        = screen ? screen->availableGeometry() : QRect(anchorRect.topLeft(), QSize(4096, 4096));
    setGeometry(popoverFrame(anchorRect, sizeHint(), available, &m_edge));
    show();
}

void Popover::hideEvent(QHideEvent* event)
{
    // Posted before the flag is written, so after an outside click observers still read true.
    NotificationCenter::defaultCenter().post(willCloseNotification, std::any(this));
    QFrame::hideEvent(event);
    if (m_isPresented.get())
        m_isPresented.set(false);
}

} // namespace vellumark
