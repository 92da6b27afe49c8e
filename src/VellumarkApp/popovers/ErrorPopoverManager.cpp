/*
 * Shows an input error in a small frame beside the text concerned, with one frame kept for each
 * window. showError reuses or makes the frame, gives it new content, measures the text through
 * anchorRect and places the frame on the screen in global coordinates. The frame hides itself by
 * watching mouse presses across the application. The manager in turn watches each window it has an
 * entry for and drops the entry when that window closes or is destroyed.
 */
#include "VellumarkApp/popovers/ErrorPopoverManager.h"

#include <QvAppKitExtensions/declarative/Popover.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

namespace vellumark {

namespace {

// A tool-tip-like window: shown without taking focus, closed by a click
// anywhere outside it.
class ErrorPopoverFrame final : public QFrame {
public:
    // The window is the parent and so destroys the frame with itself. The filter sits on the
    // application because a click outside goes to some other widget and would not reach the frame.
    explicit ErrorPopoverFrame(QWidget* window)
        : QFrame(window, Qt::ToolTip | Qt::FramelessWindowHint)
    {
        setObjectName(QStringLiteral("inputbar-error-popover"));
        setAccessibleName(QStringLiteral("inputbar-error-popover"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFrameShape(QFrame::StyledPanel);
        setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        qApp->installEventFilter(this);
    }

    void setContent(ErrorPopoverVC* content)
    {
        // Deleting the old content also takes it out of the layout, so one message shows at a
        // time. Adding the new content makes it a child of the frame, which then owns it.
        delete m_content;
        m_content = content;
        layout()->addWidget(content);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (isVisible() && event->type() == QEvent::MouseButtonPress) {
            // The filter also sees presses sent to objects that are not widgets, such as native
            // window objects; the cast gives null for them and they are ignored. The press is not
            // consumed and still reaches its target.
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget != this && !isAncestorOf(widget))
                hide();
        }
        return QFrame::eventFilter(watched, event);
    }

private:
    QPointer<ErrorPopoverVC> m_content;
};

QRect textRect(QWidget* anchor)
{
    // A line edit without focus falls through to its whole bounds. With focus, the caret and the
    // other end of the selection are joined; without a selection the two coincide. A caret
    // rectangle at (40, 4) of 1 by 16 becomes one at (35, -1) of 11 by 26.
    if (auto* field = qobject_cast<QLineEdit*>(anchor); field && field->hasFocus()) {
        const QRect cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QRect anchorEnd = field->inputMethodQuery(Qt::ImAnchorRectangle).toRect();
        return cursor.united(anchorEnd).adjusted(-5, -5, 5, 5);
    }
    // Both text views answer the same cursor questions without a common base.
    const auto selectionRect = [](auto* view) {
        // Both cursors are copies, so moving them leaves the user's selection alone. The second is
        // copied before the first is moved, as setPosition clears the selection of the cursor it
        // is called on.
        QTextCursor start = view->textCursor();
        QTextCursor end = start;
        start.setPosition(start.selectionStart());
        end.setPosition(end.selectionEnd());
        const QRect rect = view->cursorRect(start).united(view->cursorRect(end)).adjusted(-5, -5, 5, 5);
        // cursorRect answers in viewport coordinates, while showError maps from those of the view
        // itself.
        return rect.translated(view->viewport()->mapTo(view, QPoint(0, 0)));
    };
    if (auto* view = qobject_cast<QTextEdit*>(anchor))
        return selectionRect(view);
    if (auto* view = qobject_cast<QPlainTextEdit*>(anchor))
        return selectionRect(view);
    return anchor->rect();
}

} // namespace

ErrorPopoverVC::ErrorPopoverVC(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("inputbar-error"));
    m_label->setAccessibleName(QStringLiteral("inputbar-error"));
    // Without wrapping, the label takes the width of the whole message on one line.
    m_label->setWordWrap(false);
    layout->addWidget(m_label);
}

void ErrorPopoverVC::setErrorMessage(const QString& message)
{
    m_errorMessage = message;
    if (m_label) {
        m_label->setText(message);
        m_label->adjustSize();
    }
}

ErrorPopoverManager& ErrorPopoverManager::shared()
{
    // Never deleted, so no destructor runs during static teardown, when the application object may
    // already be gone.
    static ErrorPopoverManager* manager = new ErrorPopoverManager;
    return *manager;
}

QRect ErrorPopoverManager::anchorRect(QWidget* anchor)
{
    return textRect(anchor);
}

QFrame* ErrorPopoverManager::popover(const QWidget* window) const
{
    return m_errorPopovers.value(window);
}

void ErrorPopoverManager::showError(QWidget* window, const QString& message, QWidget* anchor)
{
    // A field in no shown window has no place on screen to point at.
    if (!window || !anchor || !anchor->isVisible())
        return;
    // Null for a window without an entry, and also when the stored frame has been destroyed; both
    // cases make a new frame.
    QPointer<QFrame> popover = m_errorPopovers.value(window);
    if (popover)
        popover->hide();
    else
        popover = new ErrorPopoverFrame(window);

    auto* content = new ErrorPopoverVC;
    content->setErrorMessage(message);
    // The cast holds because showError is the one place that fills the hash, and it makes this
    // type alone.
    static_cast<ErrorPopoverFrame*>(popover.data())->setContent(content);
    popover->adjustSize();

    const QRect rect = anchorRect(anchor);
    const QRect global(anchor->mapToGlobal(rect.topLeft()), rect.size());
    QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    // Without a screen, an area of 4096 by 4096 starting at the text's corner stands in.
    const QRect available = screen ? screen->availableGeometry() : QRect(global.topLeft(), QSize(4096, 4096));
    popover->setGeometry(popoverFrame(global, popover->sizeHint(), available));
    popover->show();

    // Tested before the insert below, which would make it true. A window that keeps its entry thus
    // gets no second connection.
    if (!m_errorPopovers.contains(window)) {
        // Forgotten when the window closes or goes away.
        window->installEventFilter(this);
        // The captured pointer serves only as the key; the window is already being destroyed and
        // must not be used.
        connect(window, &QObject::destroyed, this, [this, window] { m_errorPopovers.remove(window); });
    }
    m_errorPopovers.insert(window, popover);
}

bool ErrorPopoverManager::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close) {
        if (auto* window = qobject_cast<QWidget*>(watched)) {
            // The next error in this window then finds no entry, so it makes a new frame and
            // watches the window again.
            m_errorPopovers.remove(window);
            window->removeEventFilter(this);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vellumark
