/*
 * Parameterised checks that a point, together with a selection, leads to the expected event,
 * resize zone, image body or image corner. Events and images follow the same path: the short specs
 * of a case become positioned objects, a Selection is filled, and a tester built from them answers
 * for one point. The full answer is compared with the expected hit, and the sibling query that
 * returns just an identifier must agree on whether there was a hit. Layout is not run; the
 * rectangles in the tables are what the testers see.
 */
#include <VellumarkCore/layout/hittest/EventHitTester.h>
#include <VellumarkCore/layout/hittest/ImageHitTester.h>

#include <gtest/gtest.h>

#include <ostream>

namespace vellumark {

// Readable failures.
void PrintTo(const EventHitTester::Hit& hit, std::ostream* os)
{
    // GoogleTest finds PrintTo by argument-dependent lookup through the variant's alternatives,
    // which is why the two overloads for hits stand directly in vellumark. A hit wrapped in an
    // optional is printed through them too.
    if (const auto* event = std::get_if<EventHitTester::EventHit>(&hit))
        *os << "event " << event->eventID.rawValue().toStdString();
    else if (const auto* zone = std::get_if<EventHitTester::ResizeZoneHit>(&hit))
        *os << "zone " << zone->eventID.rawValue().toStdString()
            << (zone->edge == LayoutEdge::start ? " start" : " end");
}

void PrintTo(const ImageHitTester::Hit& hit, std::ostream* os)
{
    // The corner is printed as the integer value of its enumerator, so a failure message shows a
    // number there, not a name.
    if (const auto* body = std::get_if<ImageHitTester::BodyHit>(&hit))
        *os << "body " << body->id.rawValue().toStdString();
    else if (const auto* handle = std::get_if<ImageHitTester::HandleHit>(&hit))
        *os << "handle " << handle->id.rawValue().toStdString() << " " << int(handle->handle);
}

namespace VELLUMARK_FILE_SCOPE {

using EventID = DocumentElementID<Event>;
using ImageID = DocumentElementID<EmbeddedObject>;

struct EventSpec {
    const char* id;
    bool isPoint;
    Rect timeBounds;
    // The graphic and its label; the graphic alone when null.
    Rect withLabel = Rect::null();
};

PositionedEvent positioned(const EventSpec& spec)
{
    PositionedEvent event;
    // The dates just tell the two kinds apart: equal start and end make a point, an end a month
    // later makes a span. The box is taken from timeBounds and is not derived from them.
    const DateValue start(2020, 1, 1);
    event.positionableEvent = PositionableEvent(EventID(QString::fromUtf8(spec.id)), RichText::empty(), start,
        spec.isPoint ? start : DateValue(2020, 2, 1), false);
    event.timeBounds = spec.timeBounds;
    // A null rectangle leaves textFrame unset, so the event has no label area that could be hit.
    if (!spec.withLabel.isNull())
        event.textFrame.emplace().frame = spec.withLabel;
    return event;
}

EventHitTester::Hit eventHit(const char* id)
{
    return EventHitTester::EventHit { EventID(QString::fromUtf8(id)) };
}
EventHitTester::Hit zoneHit(const char* id, LayoutEdge edge)
{
    return EventHitTester::ResizeZoneHit { EventID(QString::fromUtf8(id)), edge };
}

struct EventCase {
    // Becomes the last part of the generated test name, so it must be unique within the table and
    // hold nothing but letters, digits and underscores.
    const char* name;
    QList<EventSpec> events;
    QList<const char*> selected;
    Point at;
    std::optional<EventHitTester::Hit> expected;
    // The last two fields have defaults so that a case names them just when it is about large
    // targets or a finger.
    HitTestMetrics metrics = HitTestMetrics::standard();
    bool isFinger = false;
};

void PrintTo(const EventCase& c, std::ostream* os)
{
    *os << c.name;
}

class EventHits : public testing::TestWithParam<EventCase> { };

TEST_P(EventHits, Answer)
{
    const EventCase& c = GetParam();
    PositionedEventMap events;
    // The map is filled by event, so the specs of one case need distinct ids; a repeated id would
    // replace the earlier event.
    for (const EventSpec& spec : c.events)
        events.insertOrAssign(positioned(spec));
    Selection selection;
    QList<Selection::SelectedItem> items;
    for (const char* id : c.selected)
        items.append(Selection::SelectedItem::event(EventID(QString::fromUtf8(id))));
    selection.selectContentsOf(items);

    const EventHitTester tester { c.metrics, events };
    EXPECT_EQ(tester.hit(c.at, selection, c.isFinger), c.expected);
    // For this query hit or miss is compared, not the identifier itself.
    const std::optional<EventID> id = tester.hitEventID(c.at, selection, c.isFinger);
    EXPECT_EQ(id.has_value(), c.expected.has_value());
}

// A 4-point span: the middle 5 points cover it, so its zones lie only outside it.
const EventSpec narrow { "N", false, Rect(100, 0, 4, 20) };
const EventSpec wide { "W", false, Rect(100, 0, 100, 20) };
// Overlaps the wide span from 190 to 200. At x 199 the span's end zone and this point compete: the
// zone wins if the span is selected, the point if it is not.
const EventSpec pointOnWideEnd { "P", true, Rect(190, 0, 20, 20) };

// The narrow span's centre is 102, so its middle band runs from 99.5 to 104.5: 104.4 is still the
// event, 105 and 99 are zones, and 111.5, 7.5 past the end, is a miss. With large targets, the
// span from 100 to 300 answers with its end zone at 279, 21 points inside, but as an event at 275,
// 25 inside. A finger reaches the graphic ending at 120 from 185, 65 points away; the same metrics
// without a finger do not.
INSTANTIATE_TEST_SUITE_P(HitTesting, EventHits,
    testing::Values(EventCase { "narrow_span_body_is_event", { narrow }, {}, { 102, 10 }, eventHit("N") },
        EventCase {
            "narrow_span_end_zone_outside", { narrow }, {}, { 105, 10 }, zoneHit("N", LayoutEdge::end) },
        EventCase {
            "narrow_span_start_zone_outside", { narrow }, {}, { 99, 10 }, zoneHit("N", LayoutEdge::start) },
        EventCase { "narrow_span_just_past_middle_band", { narrow }, {}, { 104.4, 10 }, eventHit("N") },
        EventCase { "past_zone_reach_misses", { narrow }, {}, { 111.5, 10 }, std::nullopt },
        EventCase { "selected_span_zone_beats_point", { wide, pointOnWideEnd }, { "W" }, { 199, 10 },
            zoneHit("W", LayoutEdge::end) },
        EventCase {
            "unselected_span_zone_loses_to_point", { wide, pointOnWideEnd }, {}, { 199, 10 }, eventHit("P") },
        EventCase { "point_has_no_zone", { pointOnWideEnd }, { "P" }, { 209, 10 }, eventHit("P") },
        EventCase { "overlapping_points_rightmost_wins",
            { { "P1", true, Rect(100, 0, 20, 20) }, { "P2", true, Rect(110, 0, 20, 20) } }, {}, { 115, 10 },
            eventHit("P2") },
        EventCase { "label_reaches_its_event", { { "L", true, Rect(100, 0, 20, 20), Rect(100, 0, 200, 20) } },
            {}, { 250, 10 }, eventHit("L") },
        EventCase { "graphic_in_probe_beats_label",
            { { "L", true, Rect(100, 0, 20, 20), Rect(100, 0, 200, 20) },
                { "M", true, Rect(255, 0, 10, 20) } },
            {}, { 250, 10 }, eventHit("M") },
        EventCase { "finger_probe_reaches_far", { { "P", true, Rect(100, 0, 20, 20) } }, {}, { 185, 10 },
            eventHit("P"), HitTestMetrics::largeTargets(), true },
        EventCase { "large_targets_without_finger_is_narrow", { { "P", true, Rect(100, 0, 20, 20) } }, {},
            { 185, 10 }, std::nullopt, HitTestMetrics::largeTargets(), false },
        EventCase { "finger_probe_reaches_below", { { "P", true, Rect(100, 0, 20, 20) } }, {}, { 110, 60 },
            eventHit("P"), HitTestMetrics::largeTargets(), true },
        EventCase { "large_zone_reaches_22_inside", { { "W", false, Rect(100, 0, 200, 20) } }, {},
            { 279, 10 }, zoneHit("W", LayoutEdge::end), HitTestMetrics::largeTargets(), true },
        EventCase { "large_zone_not_25_inside", { { "W", false, Rect(100, 0, 200, 20) } }, {}, { 275, 10 },
            eventHit("W"), HitTestMetrics::largeTargets(), true },
        EventCase { "nothing_near", { narrow }, {}, { 500, 500 }, std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

struct ImageSpec {
    const char* id;
    Rect rect;
    // No case selects E0, so an image with the default anchor gets no preference from a selected
    // event.
    const char* anchorEvent = "E0";
};

struct ImageCase {
    const char* name;
    QList<ImageSpec> images;
    QList<Selection::SelectedItem> selected;
    Point at;
    std::optional<ImageHitTester::Hit> expected;
};

void PrintTo(const ImageCase& c, std::ostream* os)
{
    *os << c.name;
}

class ImageHits : public testing::TestWithParam<ImageCase> { };

TEST_P(ImageHits, Answer)
{
    const ImageCase& c = GetParam();
    QList<PositionedImage> images;
    QList<EmbeddedObject> objects;
    for (const ImageSpec& spec : c.images) {
        PositionedImage image;
        image.embed.id = ImageID(QString::fromUtf8(spec.id));
        image.embed.anchor.event = EventID(QString::fromUtf8(spec.anchorEvent));
        image.rect = spec.rect;
        // Equal to the frame, as for an image without an anchor line. The anchor point below is
        // put far from the probed points so that it cannot affect an answer.
        image.rectIncludingAnchorLine = spec.rect;
        image.anchorPoint = { -1000, -1000 };
        images.append(image);
        // The same embed goes into both lists, because the tester takes the positioned images and
        // the document's objects separately and their ids have to match.
        objects.append(image.embed);
    }
    const DocumentElementCollection<EmbeddedObject> embedded(objects);
    Selection selection;
    selection.selectContentsOf(c.selected);

    const ImageHitTester tester { HitTestMetrics::standard(), images, embedded };
    EXPECT_EQ(tester.hit(c.at, selection, false), c.expected);
    EXPECT_EQ(tester.hitImageID(c.at, selection, false).has_value(), c.expected.has_value());
}

ImageHitTester::Hit body(const char* id, Point centre)
{
    return ImageHitTester::BodyHit { ImageID(QString::fromUtf8(id)), centre };
}
ImageHitTester::Hit handle(const char* id, ImageResizeHandle corner)
{
    return ImageHitTester::HandleHit { ImageID(QString::fromUtf8(id)), corner };
}

// The frame (100, 100, 40, 20), grown by 2: (98, 98) to (142, 122).
const ImageSpec single { "A", Rect(100, 100, 40, 20) };
// Anchored to E1 so that selecting that event can favour this image. It shares the area from (110,
// 105) to (140, 120) with the image below, and (130, 112) lies in both.
const ImageSpec lower { "A", Rect(100, 100, 40, 20), "E1" };
// Its top left corner (110, 105) lies inside the other frame, so (108, 103) is near this corner
// and in the other's body at once.
const ImageSpec upper { "B", Rect(110, 105, 40, 20) };
const Point centreA { 120, 110 };

// The order of the images matters: with nothing selected, the first listed wins where two bodies
// overlap. Selection outranks that order, and also outranks the kind of hit: at (108, 103) the
// body of a selected A beats B's corner, while without a selection the corner beats the body. The
// cases with B listed first show that A wins through the selection and not through its place.
INSTANTIATE_TEST_SUITE_P(HitTesting, ImageHits,
    testing::Values(
        ImageCase { "corner_handle", { single }, {}, { 101, 101 }, handle("A", ImageResizeHandle::nw) },
        ImageCase { "far_corner_handle", { single }, {}, { 141, 121 }, handle("A", ImageResizeHandle::se) },
        ImageCase { "body_1_5_outside", { single }, {}, { 120, 98.5 }, body("A", centreA) },
        ImageCase { "miss_3_outside", { single }, {}, { 120, 97 }, std::nullopt },
        ImageCase {
            "unselected_overlap_first_listed_wins", { lower, upper }, {}, { 130, 112 }, body("A", centreA) },
        ImageCase { "selected_lower_body_wins", { lower, upper },
            { Selection::SelectedItem::embeddedObject(ImageID(QStringLiteral("A"))) }, { 130, 112 },
            body("A", centreA) },
        ImageCase { "selected_body_beats_unselected_handle", { upper, lower },
            { Selection::SelectedItem::embeddedObject(ImageID(QStringLiteral("A"))) }, { 108, 103 },
            body("A", centreA) },
        ImageCase { "unselected_handle_beats_unselected_body", { upper, lower }, {}, { 108, 103 },
            handle("B", ImageResizeHandle::nw) },
        ImageCase { "image_of_selected_event_wins", { upper, lower },
            { Selection::SelectedItem::event(EventID(QStringLiteral("E1"))) }, { 130, 112 },
            body("A", centreA) },
        ImageCase { "nothing_near", { single }, {}, { 500, 500 }, std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vellumark
