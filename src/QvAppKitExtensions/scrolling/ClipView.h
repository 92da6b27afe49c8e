#pragma once

#include <QvAppKitExtensions/views/CocoaView.h>

namespace vellumark {

class ScrollView;

// The view through which a scroll view shows its document: its bounds origin
// is the scroll position (double precision), its bounds size the visible
// extent in document coordinates. Every scroll emits boundsDidChange
// synchronously.
class ClipView : public CocoaView {
    Q_OBJECT

public:
    explicit ClipView(const Rect& frame = {}, QWidget* parent = nullptr);

    CocoaView* documentView() const { return m_documentView; }
    // The clip view takes the view as its only subview.
    void setDocumentView(CocoaView* view);

    // Scrolls so that the point is the top left of the visible area, kept
    // within the document.
    void scrollToPoint(Point point);
    // The nearest origin that keeps the visible area within the document
    // (the document's origin when the document is smaller).
    Point constrainedOrigin(Point point) const;
    // The visible part of the document, in its coordinates.
    Rect documentVisibleRect() const;

    ScrollView* enclosingScrollView() const;

Q_SIGNALS:
    // The document view moved or changed size (after the scroll position was
    // kept within it again).
    void documentFrameDidChange();

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    CocoaView* m_documentView = nullptr;
    QMetaObject::Connection m_documentFrameConnection;
};

} // namespace vellumark
