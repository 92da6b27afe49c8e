/*
 * Sets up the surroundings of an event drag for tests and records what the drag asks of them.
 * setUp fills the document, rebuilds the track map and takes a snapshot for later comparison with
 * an undone or cancelled drag. dragging() then wires document, map and axis into an EventDragging
 * whose callbacks look up positions through scene() and count requests to invalidate or rebuild.
 * Live steps show in the map, commits in the document, and there are text forms for checking
 * either.
 */
#pragma once

#include "VellumarkCore/layoutaxis/AxisTestSupport.h"
#include "VellumarkCore/trackmap/TrackMapFixture.h"

#include <VellumarkCore/layout/dragging/EventDragging.h>

#include <QHash>
#include <QList>
#include <QString>

namespace vellumark::test {

// A live document with undo, the layout state a drag works on (track map,
// time axis at 20 points a day over January 2020, positions from the
// positioned walk of the map) and what the drag asked of the layout.
class EventDragFixture {
public:
    static constexpr double pointsPerDay = 20;

    EventDragFixture()
        : map(live.doc)
        , time(updatedLayout(
              TimeIndexStyle::dayStyle(), pointsPerDay, DateValue(2019, 12, 20), DateValue(2020, 2, 20)))
    {
    }

    void setUp(const QList<SectionSpec>& sections, const QList<EventSpec>& events,
        const std::function<void(TimelineDocument::Mutation&)>& more = {})
    {
        live.doc.update(QStringLiteral("setup"), [&](TimelineDocument::Mutation& m) {
            addSpecs(m, sections, events);
            if (more)
                more(m);
        });
        // Drops the record of the set-up's own change, so that a test counts changes from zero.
        live.forget();
        rebuild();
        before = DocumentState::of(live.doc);
    }

    void rebuild() { map.rebuildTrackMap(EventFilter::any(), FilteringOptions(), false); }

    // Where the walk puts sections, rows and event boxes now.
    struct Scene {
        QHash<EventID, PositionedEvent> events;
        QHash<SectionID, PositionedSection> sections;
        QList<double> rowMiddles;
    };

    // Walks the map anew on each call, so the result follows live drag steps that have not reached
    // the document. Groups without a section get no entry in sections, but their rows still count
    // in rowMiddles, which is in walk order.
    Scene scene() const
    {
        Scene scene;
        const double height = live.doc.theme().documentStyle.eventSpanHeight;
        map.walkPositioned(
            [&](const PositionedTrackGroup& group) {
                if (!group.section)
                    return;
                PositionedSection section;
                section.section = *group.section;
                section.top = group.top;
                section.path = group.path;
                scene.sections.insert(group.section->id, section);
            },
            [&](const PositionedTrack& track, const std::optional<Section>& section) {
                scene.rowMiddles.append((track.yrange.lowerBound + track.yrange.upperBound) / 2);
                for (const PositionableEvent& event : track.events) {
                    PositionedEvent positioned;
                    positioned.positionableEvent = event;
                    if (section)
                        positioned.section = SharedValue(section->id);
                    positioned.trackTopY = track.yrange.lowerBound;
                    // A point has equal start and end and would get a box of no width, so the
                    // width is at least 10 points, half a day on the default axis.
                    const double x = time.xForDate(event.date);
                    positioned.timeBounds = Rect(
                        x, track.yrange.lowerBound, std::max(time.xForDate(event.end) - x, 10.0), height);
                    scene.events.insert(event.id, positioned);
                }
            },
            [&](const PositionedTrackGroupBottom& bottom) {
                // The bottom is known only once the group's rows have been walked, so it is filled
                // into the entry made by the first callback.
                if (bottom.section)
                    scene.sections[bottom.section->id].bottom = bottom.bottom;
            });
        return scene;
    }

    // Each call gives a new object, so what carries over between two steps of a drag is the
    // clipping and the map. The context holds pointers into this fixture, which must outlive the
    // object; a test may still assign another axis to time before a step.
    EventDragging dragging()
    {
        EventDragging::Context context;
        context.document = &live.doc;
        context.trackMap = &map;
        context.time = &time;
        context.positionedEvent = [this](const EventID& id) -> std::optional<PositionedEvent> {
            const Scene now = scene();
            return now.events.contains(id) ? std::optional(now.events.value(id)) : std::nullopt;
        };
        context.positionedSection = [this](const SectionID& id) -> std::optional<PositionedSection> {
            const Scene now = scene();
            return now.sections.contains(id) ? std::optional(now.sections.value(id)) : std::nullopt;
        };
        context.forgetEventGeometry = [this](const QList<EventID>& ids) { forgotten.append(ids); };
        context.invalidateAll = [this] { ++invalidations; };
        context.rebuildTrackMap = [this] {
            ++rebuilds;
            rebuild();
        };
        return EventDragging(std::move(context));
    }

    // The map as the layout rebuilds it from the committed document.
    std::string committedMap()
    {
        // A map of its own, because the fixture's map may already show live steps that were never
        // committed.
        TrackMap fresh(live.doc);
        fresh.rebuildTrackMap(EventFilter::any(), FilteringOptions(), false);
        return fresh.debugDescription().toStdString();
    }

    // "E1 3-5 S" : days of January, end exclusive, and section.
    std::string eventLine(const QString& id) const
    {
        // Only the day of the month is printed, so an end on February 1 would read as 1. An event
        // without a section shows a dash.
        const std::optional<Event> event = live.doc.events().lookup(eid(id));
        if (!event)
            return "none";
        return QStringLiteral("%1 %2-%3 %4")
            .arg(id)
            .arg(event->date.day())
            .arg(event->end.day())
            .arg(event->sectionID ? event->sectionID->rawValue() : QStringLiteral("-"))
            .toStdString();
    }

    // Must stay declared before map, whose constructor takes live.doc; members are built in the
    // order of their declaration.
    LiveDocument live;
    TrackMap map;
    TimeLayout time;
    DocumentState before;
    QList<EventID> forgotten;
    int invalidations = 0;
    int rebuilds = 0;
};

} // namespace vellumark::test
