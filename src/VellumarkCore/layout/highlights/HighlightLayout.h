#pragma once

#include <VellumarkCore/dates/DateRange.h>
#include <VellumarkCore/layout/records/PositionableEvent.h>
#include <VellumarkCore/layout/records/PositionedTimeHighlight.h>
#include <VellumarkCore/styles/ColorChoice.h>
#include <VellumarkCore/styles/EventStyle.h>
#include <VellumarkCore/styles/StyleOptions.h>

#include <Platform/geometry/Rect.h>

#include <QList>

#include <functional>
#include <optional>

namespace vellumark {

class TimeLayout;
struct DocumentStyle;

// The bands that mark stretches of time across the timeline: today, the
// user's ad-hoc range, the past, highlighted events and weekends. Holds the
// highlight settings of the document style, the inputs of the user and the
// layout pass, and the bands last computed. Bands carry no colour; weekend
// bands are never stored but made for each query's x range.
//
// Any change of an input or setting marks the value as needing an update;
// the first mark after a clean state calls the callback (the layout
// invalidates itself there).
class HighlightLayout {
public:
    struct HighlightedEvent {
        PositionableEvent event;
        // The event's effective style.
        EventStyle style;
    };
    using Callback = std::function<void()>;

    HighlightLayout() = default;
    explicit HighlightLayout(const DocumentStyle& style) { applyDocumentStyle(style); }

    bool isTodayHighlighted() const { return m_isTodayHighlighted; }
    void setTodayHighlighted(bool highlighted);
    // The end day is exclusive. A range from a day to itself is stored as none.
    const DateRange& adHocTimeRangeHighlight() const { return m_adHocTimeRangeHighlight; }
    void setAdHocTimeRangeHighlight(const DateRange& range);
    // Set by the layout pass; every assignment marks.
    const QList<HighlightedEvent>& highlightedEvents() const { return m_highlightedEvents; }
    void setHighlightedEvents(QList<HighlightedEvent> events);

    bool needsUpdate() const { return m_needsUpdate; }
    // The layout pass clears it after storing fresh bands.
    void setNeedsUpdate(bool needsUpdate);
    // The bands of the last pass, weekends excluded.
    const QList<PositionedTimeHighlight>& highlights() const { return m_highlights; }
    void setHighlights(QList<PositionedTimeHighlight> highlights) { m_highlights = std::move(highlights); }
    void setNeedsUpdateCallback(Callback callback) { m_needsUpdateCallback = std::move(callback); }

    TodayHighlightStyle todayHighlightStyle() const { return m_todayHighlightStyle; }
    // The width of the today line, and the least width of the today fill.
    double todayHighlightWidth() const { return m_todayHighlightWidth; }
    HighlightVerticalExtent todayHighlightVerticalExtent() const { return m_todayHighlightVerticalExtent; }
    // Point events and the today line sit in the middle of their day.
    bool placePointEventsAtMidpoint() const { return m_placePointEventsAtMidpoint; }
    // None: no past band.
    const std::optional<ColorChoice>& pastHighlightColor() const { return m_pastHighlightColor; }
    // Weekend bands exist only for a specific colour.
    const std::optional<ColorChoice>& weekendHighlightColor() const { return m_weekendHighlightColor; }

    // Takes the six highlight settings of the style, marking when any differs.
    void applyDocumentStyle(const DocumentStyle& style);

    // Today, the ad-hoc range, the past and the highlighted events, in that order.
    QList<PositionedTimeHighlight> computeHighlights(const TimeLayout& timeLayout) const;
    PositionedTimeHighlight todayHighlight(const TimeLayout& timeLayout) const;
    PositionedTimeHighlight pastHighlight(const TimeLayout& timeLayout) const;
    // Appends the weekend bands meeting x1 ... x2, adjacent weekend days joined.
    // None when a day is narrower than a point or the range spans more than
    // 10,000 weeks, so a query's cost stays bounded.
    void appendWeekendHighlights(
        QList<PositionedTimeHighlight>& bands, double x1, double x2, const TimeLayout& timeLayout) const;

    // The first stored band of the source; never a weekend band.
    std::optional<PositionedTimeHighlight> highlight(const PositionedTimeHighlight::Source& source) const;
    // The stored bands meeting x1 ... x2 in stored order, then the weekend bands.
    QList<PositionedTimeHighlight> highlights(double x1, double x2, const TimeLayout& timeLayout) const;
    QList<PositionedTimeHighlight> highlights(const Rect& rect, const TimeLayout& timeLayout) const;

private:
    void mark();
    double midpointX(DateValue date, const TimeLayout& timeLayout) const;

    bool m_isTodayHighlighted = false;
    DateRange m_adHocTimeRangeHighlight;
    QList<HighlightedEvent> m_highlightedEvents;
    bool m_needsUpdate = false;
    QList<PositionedTimeHighlight> m_highlights;
    TodayHighlightStyle m_todayHighlightStyle = TodayHighlightStyle::fill;
    double m_todayHighlightWidth = 2.0;
    HighlightVerticalExtent m_todayHighlightVerticalExtent = HighlightVerticalExtent::fullDocument;
    bool m_placePointEventsAtMidpoint = false;
    std::optional<ColorChoice> m_pastHighlightColor;
    std::optional<ColorChoice> m_weekendHighlightColor;
    Callback m_needsUpdateCallback = [] {};
};

} // namespace vellumark
