/*
 * Places a small frameless panel beside a point of a window and keeps it there while the window
 * moves or the content changes size. show() turns the point into a screen anchor, hooks the parent
 * window's events and calls reposition(), which fits the panel beside the anchor inside
 * visibleFrame(). From then on eventFilter() carries anchor and panel along with the parent.
 * Placement is worked out in global coordinates, and the overlay case converts to the parent's
 * coordinates as its last step. Closing the panel runs the registered callbacks.
 */
#include "VellumarkApp/panels/FloatingPanelController.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QVBoxLayout>

namespace vellumark {

namespace {

// The arrow pointer's width and hot spot when the platform does not tell.
constexpr int fallbackArrowWidth = 16;
constexpr int fallbackArrowHotSpotX = 1;

// The panel itself: closing it tells the controller; its background drags
// it when it is movable.
class FloatingPanel final : public QWidget {
public:
    FloatingPanel(QWidget* parent, Qt::WindowFlags flags)
        : QWidget(parent, flags)
    {
    }
    std::function<void()> willClose;
    bool movable = false;

protected:
    // Runs on close() but not on deletion: once ~QWidget runs, this override is no longer in
    // effect, so destroying the panel calls no callback.
    void closeEvent(QCloseEvent* event) override
    {
        if (willClose)
            willClose();
        QWidget::closeEvent(event);
    }
    void hideEvent(QHideEvent* event) override { QWidget::hideEvent(event); }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Keeps the grab point relative to the panel, so the panel does not jump to the pointer.
        // Pressed at (510, 310) with the panel at (500, 300), the grab is (10, 10), and a drag to
        // (530, 320) puts the panel at (520, 310).
        if (movable && event->button() == Qt::LeftButton)
            m_grab = event->globalPosition().toPoint() - pos();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (movable && (event->buttons() & Qt::LeftButton))
            move(event->globalPosition().toPoint() - m_grab);
    }

private:
    QPoint m_grab;
};

} // namespace

QPoint floatingPanelOrigin(const QPoint& anchor, const QSize& size, const QRect& visible, int lgap, int rgap)
{
    int x = anchor.x() + rgap;
    // QRect::right() is the last pixel inside, hence the + 1. With a frame 1000 wide from 0,
    // anchor x 900, width 200 and gaps 5 and 15, 915 + 200 passes 1000, so x becomes 900 - 205 =
    // 695 and the panel ends 5 short of the anchor.
    if (visible.right() + 1 < x + size.width())
        x = anchor.x() - (size.width() + lgap);
    int y = anchor.y();
    if (y + size.height() > visible.bottom() + 1)
        y = visible.bottom() + 1 - size.height();
    return { x, y };
}

bool& FloatingPanelController::reduceMotion()
{
    static bool reduce = false;
    return reduce;
}

FloatingPanelController::FloatingPanelController(QWidget* rootView)
    : m_rootVC(rootView)
    , m_envRef(std::make_shared<EnclosingFloatingPanel>())
{
    auto* panel
        = new FloatingPanel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    panel->setObjectName(QStringLiteral("floatingPanel"));
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->willClose = [this] { windowWillClose(); };
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // Ties the panel's size to its content's size hint; when the content grows, the panel gets a
    // Resize event and eventFilter() places it again.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (rootView)
        layout->addWidget(rootView);
    m_panel = panel;
    panel->installEventFilter(this);

    const QCursor arrow(Qt::ArrowCursor);
    const QPixmap image = arrow.pixmap();
    const int hotSpotX = image.isNull() ? fallbackArrowHotSpotX : arrow.hotSpot().x();
    const int width = image.isNull() ? fallbackArrowWidth : int(image.deviceIndependentSize().width());
    // With the fallback arrow (width 16, hot spot 1) the gaps are 5 on the left and 15 on the
    // right, which clears the arrow's body on that side.
    m_lgap = hotSpotX + 4;
    m_rgap = width - hotSpotX;
    m_envRef->window = panel;
}

FloatingPanelController::~FloatingPanelController()
{
    if (m_parentWindow)
        m_parentWindow->removeEventFilter(this);
    // The parent window may have destroyed the panel already; the QPointer is then null and the
    // delete does nothing.
    delete m_panel;
}

bool FloatingPanelController::isOverlay() const
{
    return QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

QRect FloatingPanelController::visibleFrame() const
{
    // An overlay is confined to its parent, so the parent's area stands in for the screen, in
    // global coordinates like the anchor.
    if (isOverlay() && m_parentWindow)
        return QRect(m_parentWindow->mapToGlobal(QPoint(0, 0)), m_parentWindow->size());
    QScreen* screen = QGuiApplication::screenAt(m_screenAnchor);
    if (!screen && m_parentWindow)
        screen = m_parentWindow->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void FloatingPanelController::show(QWidget* parentWindow, bool movable, const QPoint& point)
{
    if (!m_panel || !parentWindow)
        return;
    // The point is mapped after this step, so it counts from the top-level window's corner even
    // when a widget inside that window was passed.
    parentWindow = parentWindow->window();
    // Must be read before the reparenting below, because setParent() hides the panel and changes
    // m_parentWindow's match.
    const bool wasShown = m_parentWindow == parentWindow && m_panel->isVisible();
    m_screenAnchor = parentWindow->mapToGlobal(point);
    if (m_parentWindow != parentWindow) {
        if (m_parentWindow)
            m_parentWindow->removeEventFilter(this);
        m_parentWindow = parentWindow;
        // A tool window with a parent stays above it; as an overlay it is
        // a child inside the window.
        const Qt::WindowFlags flags = m_panel->windowFlags();
        // The flags are passed again because setParent() without them would drop the tool window
        // and frameless settings.
        m_panel->setParent(parentWindow, isOverlay() ? Qt::Widget : flags);
        parentWindow->installEventFilter(this);
    }
    m_parentOrigin = parentWindow->pos();
    m_movable = movable;
    static_cast<FloatingPanel*>(m_panel.data())->movable = movable;
    // The size has to be final before reposition(), which uses it to choose the side and the
    // bottom limit.
    m_panel->adjustSize();
    reposition();
    if (wasShown)
        return;
    if (reduceMotion()) {
        m_panel->setWindowOpacity(1);
        m_panel->show();
        m_panel->raise();
        return;
    }
    // Fully transparent before it is shown, so the panel does not flash at full opacity ahead of
    // the fade.
    m_panel->setWindowOpacity(0);
    m_panel->show();
    m_panel->raise();
    auto* fade = new QPropertyAnimation(m_panel, "windowOpacity", m_panel);
    fade->setDuration(250);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void FloatingPanelController::reposition()
{
    if (!m_panel)
        return;
    const QRect visible = visibleFrame();
    // With no screen to measure against, the panel stays where it is.
    if (visible.isEmpty())
        return;
    const QPoint origin = floatingPanelOrigin(m_screenAnchor, m_panel->size(), visible, m_lgap, m_rgap);
    if (isOverlay() && m_parentWindow)
        m_panel->move(m_parentWindow->mapFromGlobal(origin));
    else
        m_panel->move(origin);
}

void FloatingPanelController::close()
{
    if (m_panel)
        m_panel->close();
}

void FloatingPanelController::pinWindow()
{
    // Publishes the new state through the shared record, for content that reads it; the panel
    // itself is neither moved nor closed here.
    m_envRef->pinAllowed.set(false);
    m_envRef->closeAllowed.set(true);
}

void FloatingPanelController::windowWillClose()
{
    // The list is emptied before the calls, so a callback that closes the panel again does not
    // rerun the others, and one added meanwhile waits for the next close.
    auto callbacks = std::exchange(onCloseCallbacks, {});
    for (const auto& callback : callbacks)
        callback(*this);
}

bool FloatingPanelController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_panel && event->type() == QEvent::Resize && m_panel->isVisible()) {
        reposition();
    } else if (watched == m_parentWindow && event->type() == QEvent::Move && !isOverlay()) {
        // Moves with its window, as a child window would.
        const QPoint delta = m_parentWindow->pos() - m_parentOrigin;
        m_parentOrigin = m_parentWindow->pos();
        // The anchor shifts by the same delta as the panel, so a later reposition() does not pull
        // it back to where the window used to be.
        m_screenAnchor += delta;
        if (m_panel && m_panel->isVisible())
            m_panel->move(m_panel->pos() + delta);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vellumark
