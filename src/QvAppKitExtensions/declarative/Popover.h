#pragma once

#include <ReZerere/reactive/State.h>

#include <QFrame>
#include <QPointer>

#include <optional>

namespace vellumark {

// Which side of the anchor a popover opens on.
enum class PopoverEdge { bottom, top, trailing, leading };

// The frame of a popover of `size` next to `anchor` (both in global
// coordinates) inside `available`: below the anchor when it fits, else above,
// else after it, else before it, else below and pushed back on screen.
QRect popoverFrame(
    const QRect& anchor, const QSize& size, const QRect& available, PopoverEdge* edge = nullptr);

// Shows content in a transient popup next to an anchor widget while the
// caller's flag is true; the side is chosen from the room on screen. Closing
// the popup by clicking outside or Escape sets the flag back to false.
class Popover : public QFrame {
public:
    // Posted on the default notification centre, with the Popover* as
    // object, when a shown popover is about to close.
    static inline const QString willCloseNotification
        = QStringLiteral("com.marrowby.vellumark.popover.willClose");

    Popover(QWidget* anchor, Binding<bool> isPresented, QWidget* content);
    // Anchored at a rectangle of the anchor widget (its own coordinates).
    Popover(QWidget* anchor, const QRect& anchorRect, Binding<bool> isPresented, QWidget* content);

    PopoverEdge edge() const { return m_edge; }
    QWidget* content() const { return m_content; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    Popover(QWidget* anchor, std::optional<QRect> anchorRect, Binding<bool> isPresented, QWidget* content);
    void present();

    QPointer<QWidget> m_anchor;
    std::optional<QRect> m_anchorRect;
    QPointer<QWidget> m_content;
    Binding<bool> m_isPresented;
    PopoverEdge m_edge = PopoverEdge::bottom;
    Subscription m_reaction;
};

} // namespace vellumark
