#pragma once

#include <Platform/geometry/Rect.h>

#include <QTransform>
#include <QWidget>

#include <optional>

class QPainter;

namespace vellumark {

// The base of our custom views: a QWidget with double-precision geometry.
// The frame is in the superview's bounds coordinates (in the parent widget's
// pixels when the parent is no CocoaView); the bounds are the view's own
// coordinates, y growing downward, with an origin that may be negative and a
// size that may differ from the frame's (the view is then scaled). The widget
// itself covers the frame's pixels rounded outward, and paint, hit-testing and
// every conversion apply the exact transform, so nested scaled and scrolled
// views keep their fractions. Main thread only.
class CocoaView : public QWidget {
    Q_OBJECT

public:
    explicit CocoaView(const Rect& frame = {}, QWidget* parent = nullptr);
    ~CocoaView() override;

    Rect frame() const { return m_frame; }
    Rect bounds() const { return m_bounds; }
    // Changing the frame size keeps the scale: the bounds size follows.
    void setFrame(const Rect& frame);
    void setFrameOrigin(Point origin);
    void setFrameSize(Size size);
    void setBounds(const Rect& bounds);
    void setBoundsOrigin(Point origin);
    void setBoundsSize(Size size);
    // The frame becomes the rectangle and the bounds a rectangle of its size
    // at (its x, the given y or else its y); then the view needs layout.
    void setFrameAndBounds(const Rect& rect, std::optional<double> butWithBoundsY = std::nullopt);
    // Frame size over bounds size along x (1 without area).
    double magnification() const;

    bool isOpaque() const { return m_isOpaque; }
    virtual void setOpaque(bool opaque);
    static constexpr bool isFlipped() { return true; }

    CocoaView* superview() const;
    // Back to front.
    QList<CocoaView*> subviews() const;
    void addSubview(CocoaView* view);
    void removeFromSuperview();

    // Conversions between this view's bounds coordinates and another view's;
    // a null view stands for the window (the top-level widget's pixels).
    Point convertTo(Point point, const CocoaView* view) const;
    Point convertFrom(Point point, const CocoaView* view) const;
    Rect convertTo(const Rect& rect, const CocoaView* view) const;
    Rect convertFrom(const Rect& rect, const CocoaView* view) const;
    Point convertToScreen(Point point) const;
    Point convertFromScreen(Point point) const;
    // The frontmost visible view of this subtree under the point, given in
    // the superview's coordinates; null when the point is outside the frame.
    virtual CocoaView* hitTest(Point pointInSuperview);

    // From the bounds coordinates to the widget's own pixels.
    QTransform boundsToWidget() const;

    // Needing layout is a flag: every view flagged before control returns to
    // the event loop is laid out once, superviews before subviews.
    bool needsLayout() const { return m_needsLayout; }
    void setNeedsLayout(bool needsLayout = true);
    // Lays out this view and its flagged descendants now.
    void layoutSubtreeIfNeeded();
    // Repaints are coalesced by the widget.
    void setNeedsDisplay();
    void setNeedsDisplayInRect(const Rect& rect);

Q_SIGNALS:
    // Emitted synchronously, inside the setter that changed them.
    void boundsDidChange();
    void frameDidChange();

protected:
    // Places subviews and updates state; runs in the layout pass.
    virtual void layoutView() { }
    // Draws in bounds coordinates; dirtyRect is what needs drawing.
    virtual void draw(QPainter& painter, const Rect& dirtyRect);
    // The bounds size changed (with the frame, or on its own).
    virtual void boundsSizeDidChange(Size oldSize) { Q_UNUSED(oldSize); }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    friend class LayoutScheduler;
    struct Mapping {
        double sx = 1, sy = 1, dx = 0, dy = 0;
        bool operator==(const Mapping&) const = default;
        Point map(Point p) const { return { p.x * sx + dx, p.y * sy + dy }; }
        Point unmap(Point p) const { return { (p.x - dx) / sx, (p.y - dy) / sy }; }
    };

    void place();
    void adoptWidgetGeometry();
    Point toWindow(Point point) const;
    Point fromWindow(Point point) const;
    int depth() const;

    Rect m_frame;
    Rect m_bounds;
    Mapping m_toWidget;
    std::vector<CocoaView*> m_subviews;
    bool m_isOpaque = false;
    bool m_needsLayout = false;
    bool m_placing = false;
};

} // namespace vellumark
