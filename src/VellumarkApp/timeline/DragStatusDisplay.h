#pragma once

#include "VellumarkApp/timeline/TimelineVCState.h"

#include <QvAppKitExtensions/views/CocoaView.h>

#include <VellumarkCore/dateformat/DateValueFormatter.h>
#include <VellumarkCore/layout/dragging/EventInjectionTrackPolicy.h>
#include <VellumarkCore/layout/records/LayoutEdge.h>

#include <Platform/attributed/AttributeDictionary.h>
#include <Platform/attributed/AttributedString.h>
#include <Platform/geometry/Point.h>

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QTimer;
class QVariantAnimation;

namespace vellumark {

class EditingContext;

// A small label that looks like a tool tip: a box with a thin border and a
// shadow around one line of text. It draws its text itself, so that both
// fade out together.
class TooltipLikeView final : public CocoaView {
    Q_OBJECT

public:
    TooltipLikeView();

    const AttributedString& text() const { return m_text; }
    void setText(const AttributedString& text);
    // The size that fits the text: its width plus 5 on each side, the system
    // font size plus 4 high.
    Size fittingSize() const;

    double alphaValue() const { return m_alpha; }
    void setAlphaValue(double alpha);

protected:
    void draw(QPainter& painter, const Rect& dirtyRect) override;

private:
    AttributedString m_text;
    double m_alpha = 1.0;
};

// The label that follows dragged, placed, sized or resized events and tells
// what the drop would do (the new dates, a new row or overlapping, a locked
// event), shows the range of an ad-hoc highlight being selected and briefly
// flashes the dates of events nudged by keyboard. One per timeline view.
class DragStatusDisplay final : public QObject {
    Q_OBJECT

public:
    // containerView hosts the label (its frame is in the container's
    // coordinates); positions are computed in documentView's coordinates.
    DragStatusDisplay(
        CocoaView* containerView, CocoaView* documentView, std::shared_ptr<EditingContext> editingContext);
    ~DragStatusDisplay() override;

    // Shows, moves or hides the label for the mouse state.
    void show(const TimelineVCState& state);
    // Shows the status of the event for the preference "nudgeDateTipHideDelay".
    void flash(const DocumentElementID<Event>& eventID, EventInjectionTrackPolicy trackPolicy);

    void appendTrackPolicyNote(EventInjectionTrackPolicy policy, AttributedString& text) const;
    void appendLockedNote(AttributedString& text) const;
    // The text for a dragged event and the point (document-view coordinates)
    // it belongs to; none when the layout does not show the event.
    std::optional<std::pair<AttributedString, Point>> statusText(const DocumentElementID<Event>& eventID,
        EventInjectionTrackPolicy trackPolicy, bool hideDates, LayoutEdge edge) const;
    // Shows the label with the text near the point, kept inside the visible
    // part of the document view; an empty text hides it.
    void place(const AttributedString& text, Point point);

    TooltipLikeView* statusView() const { return m_statusView; }
    bool isFlashing() const { return m_flashTimer != nullptr; }
    const DateValueFormatter& dvf() const { return m_dvf; }
    const AttributeDictionary& normalAttributes() const { return m_normal; }
    const AttributeDictionary& strongAttributes() const { return m_strong; }

    // Where the pointer is, in window coordinates; the cursor position unless
    // set (tests set it).
    std::function<Point()> pointerLocationInWindow;

private:
    void setStatusView(TooltipLikeView* view);
    void invalidateFlashTimer();
    Locale documentLocale() const;
    void makeFormatter();
    bool documentViewIsInWindow() const;
    Point pointerInDocumentView() const;

    QPointer<CocoaView> m_containerView;
    QPointer<CocoaView> m_documentView;
    std::shared_ptr<EditingContext> m_ec;
    DateValueFormatter m_dvf;
    AttributeDictionary m_normal;
    AttributeDictionary m_strong;
    QPointer<QTimer> m_flashTimer;
    QPointer<TooltipLikeView> m_statusView;
};

} // namespace vellumark
