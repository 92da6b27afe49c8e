#pragma once

#include "VellumarkCore/layoutaxis/AxisTestSupport.h"
#include "VellumarkCore/layouttext/TextTestSupport.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/axis/TimeLayout.h>
#include <VellumarkCore/layout/geometry/EventLayoutContext.h>
#include <VellumarkCore/layout/labels/EventDateLabeler.h>

#include <memory>

namespace vellumark::test {

struct LabelerDocument : EventDateLabeler::Document {
    TimeContext context = contextWithBounds();

    LocaleChoice documentLocale() const override { return LocaleChoice::use(QStringLiteral("en_US")); }
    const TimeContext& timeContext() const override { return context; }
};

// A document, a time axis at 50 points per unit and the outputs of a pass,
// with the context that event placement works through. Events placed at
// fixed x positions are seeded into the cache (cacheExtent), so that tests
// do not depend on the calendar.
struct EventLayoutFixture {
    TimelineDocument document;
    TimeLayout time { contextWithBounds(), headerStyle(), english() };
    EventDateLabeler labeler { std::make_shared<LabelerDocument>() };
    EventLayoutInfoCache cache;
    QList<PositionedTrackDivider> dividers;
    PositionedEventMap positionedEvents;
    EventLayoutContext context { document, time, labeler, cache, dividers, positionedEvents };

    // Points; the axis is at its initial scale.
    void cacheExtent(const QString& id, double x, double width)
    {
        const double scale = time.timeScalePoints();
        cache.insert(DocumentElementID<Event>(id), { x / scale, width / scale });
    }

    void updateDocumentStyle(const std::function<void(DocumentStyle&)>& body)
    {
        document.update(QStringLiteral("style"),
            [&](auto& m) { m.updateTheme([&](DocumentTheme& theme) { body(theme.documentStyle); }); });
    }
    void setEventStyle(const QString& id, const EventStyle& style)
    {
        document.update(QStringLiteral("style"), [&](auto& m) {
            m.updateTheme(
                [&](DocumentTheme& theme) { theme.setEventStyle(DocumentElementID<Event>(id), style); });
        });
    }
};

inline PositionableEvent positionable(
    const QString& id, DateValue date, DateValue end, const QString& title = {})
{
    PositionableEvent event(DocumentElementID<Event>(id),
        title.isEmpty() ? RichText::empty() : richText(title), date, end, false);
    event.setEventStyleID(DocumentElementID<Event>(id));
    return event;
}

inline PositionableEvent pointAt(const QString& id, const QString& title = {})
{
    return positionable(id, DateValue(2020, 1, 1), DateValue(2020, 1, 1), title);
}
inline PositionableEvent spanAt(const QString& id, const QString& title = {})
{
    return positionable(id, DateValue(2020, 1, 1), DateValue(2020, 2, 1), title);
}

} // namespace vellumark::test
