#pragma once

#include <QvAppKitExtensions/scrolling/ClipView.h>

#include <Platform/geometry/EdgeInsets.h>

class QScrollBar;

namespace vellumark {

// A scroll container: a clip view and the document it shows, with
// magnification (the clip view's scale) and optional scroll bars, which take
// their strips from the clip view and follow every scroll.
class ScrollView : public CocoaView {
    Q_OBJECT

public:
    explicit ScrollView(const Rect& frame = {}, QWidget* parent = nullptr);

    ClipView* contentView() const { return m_contentView; }
    CocoaView* documentView() const { return m_contentView->documentView(); }
    void setDocumentView(CocoaView* view) { m_contentView->setDocumentView(view); }

    double magnification() const { return m_contentView->magnification(); }
    // Keeps the document point under the visible area's top left in place.
    void setMagnification(double magnification);

    bool hasVerticalScroller() const { return m_vertical; }
    void setHasVerticalScroller(bool has);
    bool hasHorizontalScroller() const { return m_horizontal; }
    void setHasHorizontalScroller(bool has);
    // Distances, in view points, by which the scroll bars keep clear of the
    // edges (a band drawn over the top of the document, for instance).
    EdgeInsets scrollerInsets() const { return m_scrollerInsets; }
    void setScrollerInsets(const EdgeInsets& insets);
    QScrollBar* verticalScroller() const { return m_vertical; }
    QScrollBar* horizontalScroller() const { return m_horizontal; }

protected:
    void boundsSizeDidChange(Size oldSize) override;

private:
    void tile();
    void updateScrollers();
    QScrollBar* makeScroller(Qt::Orientation orientation);

    ClipView* m_contentView;
    QScrollBar* m_vertical = nullptr;
    QScrollBar* m_horizontal = nullptr;
    EdgeInsets m_scrollerInsets;
    bool m_updatingScrollers = false;
};

} // namespace vellumark
