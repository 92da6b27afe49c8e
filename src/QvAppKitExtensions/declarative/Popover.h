#pragma once

#include <ReZerere/reactive/State.h>

#include <QFrame>
#include <QPointer>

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
    Popover(QWidget* anchor, Binding<bool> isPresented, QWidget* content);

    PopoverEdge edge() const { return m_edge; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void present();

    QPointer<QWidget> m_anchor;
    Binding<bool> m_isPresented;
    PopoverEdge m_edge = PopoverEdge::bottom;
    Subscription m_reaction;
};

} // namespace vellumark
