#include "VellumarkCore/layout/LayoutFixture.h"

#include <VellumarkCore/document/ChangeRouter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <tuple>

namespace vellumark::test {
namespace {

using Mutation = TimelineDocument::Mutation;

// About a hundred rows one line high, with dates under the titles, so that
// labels go on into the rows below; long titles, a highlighted time range,
// a collapsed section whose events are not placed.
std::shared_ptr<TimelineDocument> documentForZooming(
    const std::shared_ptr<ChangeRouter>& router, ToplevelSectionHeaderStyle headers)
{
    static const char* const leaves[] = { "A1", "A2", "B", "C" };
    QList<EventSpec> events;
    for (int i = 0; i < 240; ++i) {
        const int start = 1 + (i * 7) % 27;
        const int end = i % 3 == 0 ? start : std::min(31, start + 1 + i % 4);
        EventSpec spec { QStringLiteral("z%1").arg(i), QString::fromUtf8(leaves[i % 4]), start, end };
        // Points sharing numbered rows two days apart: little room for labels.
        if (i % 8 >= 4) {
            spec.track = i / 24;
            spec.startDay = spec.endDay = 1 + (i % 24) * 2 % 28;
        }
        events.append(spec);
    }
    const auto document = std::make_shared<TimelineDocument>(nullptr, nullptr, router);
    const QList<SectionSpec> sections { { "A" }, { "A1", "A" }, { "A2", "A" }, { "B" },
        { "C", "", Section::State::collapsed } };
    document->replaceContents(*makeDocument(sections, events, headers), false);
    document->update(QStringLiteral("Styles"), [](Mutation& m) {
        m.updateTheme([](DocumentTheme& theme) {
            theme.documentStyle.eventSpanHeight = 18.0;
            for (const EventDurationType type : { EventDurationType::point, EventDurationType::span })
                theme.modifyDefaultEventStyle(
                    type, [](EventStyle& style) { style.dateLabeling = EventDateLabeling::ymd; });
        });
        EventStyle highlighted = m.doc().theme().defaultEventStyle(EventDurationType::span);
        highlighted.timeRangeHighlightColor = ColorChoice::automatic();
        m.updateTheme([&](DocumentTheme& theme) { theme.setEventStyle(EventID("z10"), highlighted); });
        for (int i = 0; i < 240; i += 7)
            m.updateEvent(EventID(QStringLiteral("z%1").arg(i)), [i](Event& e) {
                e.title = RichText::fromString(
                    QStringLiteral("Event %1 with a title long enough to need the rows below").arg(i));
            });
    });
    return document;
}

void setTimeScale(Layout& layout, double scale)
{
    layout.modifyTime([scale](TimeLayout& time) { time.setTimeScalePoints(scale); });
}

// What a pass gives one event.
struct ZoomedEvent {
    PositionableEvent event;
    std::optional<SectionID> section;
    double trackTopY;
    Rect timeBounds;
    Rect intersectionBounds;
    double labelBaselineY;
    bool textWasTruncated;
    std::optional<TextFrame> textFrame;

    bool operator==(const ZoomedEvent&) const = default;
    friend void PrintTo(const ZoomedEvent& e, std::ostream* os)
    {
        *os << qPrintable(e.event.id.rawValue()) << " at " << e.timeBounds.minX() << "..."
            << e.timeBounds.maxX() << ", y " << e.trackTopY << ", label to " << e.intersectionBounds.maxX()
            << ", " << (e.textFrame ? e.textFrame->lines.size() : 0) << " lines"
            << (e.textWasTruncated ? ", cut" : "");
    }
};

ZoomedEvent zoomedEvent(const PositionedEvent& event)
{
    return { event.positionableEvent, event.sectionID, event.trackTopY, event.timeBounds,
        event.intersectionBounds, event.labelBaselineY, event.textWasTruncated, event.textFrame };
}

QList<ZoomedEvent> zoomedEvents(const Layout& layout)
{
    QList<ZoomedEvent> all;
    for (const PositionedEvent& event : layout.allPositionedEvents())
        all.append(zoomedEvent(event));
    return all;
}

// Where the time ranges are highlighted.
QList<std::tuple<PositionedTimeHighlight::Source::Kind, EventID, double, double>> highlightBands(
    const Layout& layout)
{
    QList<std::tuple<PositionedTimeHighlight::Source::Kind, EventID, double, double>> bands;
    for (const PositionedTimeHighlight& band : layout.highlights(layout.contentRect()))
        bands.append({ band.source.kind, band.source.eventID, band.left, band.right });
    return bands;
}

// Everything a full pass hands out.
void expectAsFullPass(const Layout& settled, const Layout& full)
{
    EXPECT_EQ(zoomedEvents(settled), zoomedEvents(full));
    EXPECT_EQ(settled.contentRect(), full.contentRect());
    EXPECT_EQ(settled.startDate(), full.startDate());
    EXPECT_EQ(settled.endDate(), full.endDate());
    EXPECT_EQ(settled.trackIndexRange(), full.trackIndexRange());
    EXPECT_EQ(settled.positionedTrackDividers, full.positionedTrackDividers);
    ASSERT_EQ(settled.positionedSectionCount(), full.positionedSectionCount());
    for (qsizetype i = 0; i < settled.positionedSectionCount(); ++i) {
        const PositionedSection a = *settled.positionedSection(i);
        const PositionedSection b = *full.positionedSection(i);
        EXPECT_EQ(a.section.id, b.section.id);
        EXPECT_EQ(std::tie(a.top, a.contentTop, a.bottom, a.contentBottom),
            std::tie(b.top, b.contentTop, b.bottom, b.contentBottom));
        EXPECT_EQ(a.headerPos, b.headerPos);
    }
    EXPECT_EQ(highlightBands(settled), highlightBands(full));
}

struct ZoomCase {
    friend void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    ToplevelSectionHeaderStyle headers;
    double fromScale;
    // The frames of an animation, the last one its target.
    QList<double> frames;
    // The rows laid out at once, as fractions of the content's height.
    double top;
    double bottom;
};

class VisibleRowsAfterScaleChange : public ::testing::TestWithParam<ZoomCase> { };

// Each frame lays out the rows meeting the range exactly as a full pass at
// that scale does; once settled, everything is what a full pass gives. The
// full passes run on a layout that went through the same scales, as the
// positions kept across passes are measured at the first.
TEST_P(VisibleRowsAfterScaleChange, MatchesAFullPass)
{
    const ZoomCase& zoom = GetParam();
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentForZooming(router, zoom.headers);
    Layout live(document);
    Layout full(document);
    for (Layout* layout : { &live, &full }) {
        setTimeScale(*layout, zoom.fromScale);
        layout->performLayout();
    }
    ASSERT_GT(live.trackIndexRange().upperBound, 60);
    const double height = live.contentHeight();
    const HalfOpenRange<double> range { zoom.top * height, zoom.bottom * height };
    const double rowHeight = document->theme().documentStyle.eventSpanHeight;

    for (const double scale : zoom.frames) {
        setTimeScale(live, scale);
        live.performVisibleLayout(range);
        EXPECT_EQ(live.layoutInvalidations().rawValue, 0);
        EXPECT_TRUE(live.hasDeferredRows());
        setTimeScale(full, scale);
        full.performLayout();

        qsizetype inRange = 0;
        for (const PositionedEvent& event : full.allPositionedEvents()) {
            if (event.trackTopY >= range.upperBound || event.trackTopY + rowHeight <= range.lowerBound)
                continue;
            ++inRange;
            const PositionedEvent* seen = live.positionedEvents.find(event.positionableEvent.id);
            ASSERT_NE(seen, nullptr) << qPrintable(event.positionableEvent.id.rawValue());
            EXPECT_EQ(zoomedEvent(*seen), zoomedEvent(event))
                << qPrintable(event.positionableEvent.id.rawValue());
        }
        if (zoom.bottom <= 1.0) {
            EXPECT_GT(inRange, 0);
        }
        EXPECT_EQ(live.positionedEventCount(), full.positionedEventCount());
    }

    live.performLayout();
    EXPECT_FALSE(live.hasDeferredRows());
    expectAsFullPass(live, full);

    // The settled layout keeps its rows' walk for the next zoom, back to
    // where this one began; after an edit it walks the map anew.
    for (const bool edited : { false, true }) {
        if (edited) {
            document->update(QStringLiteral("Edit"), [](Mutation& m) {
                m.updateEvent(EventID("z9"), [](Event& e) {
                    e.title = RichText::fromString(QStringLiteral("Nine, now long enough for the rows below"));
                });
            });
            live.performLayout();
            full.performLayout();
        }
        for (const double scale : { zoom.frames.constLast(), zoom.fromScale }) {
            setTimeScale(live, scale);
            live.performVisibleLayout(range);
            setTimeScale(full, scale);
            full.performLayout();
            for (const PositionedEvent& event : full.allPositionedEvents()) {
                if (event.trackTopY >= range.upperBound || event.trackTopY + rowHeight <= range.lowerBound)
                    continue;
                const PositionedEvent* seen = live.positionedEvents.find(event.positionableEvent.id);
                ASSERT_NE(seen, nullptr) << qPrintable(event.positionableEvent.id.rawValue());
                EXPECT_EQ(zoomedEvent(*seen), zoomedEvent(event))
                    << (edited ? "after the edit: " : "") << qPrintable(event.positionableEvent.id.rawValue());
            }
        }
        live.performLayout();
        expectAsFullPass(live, full);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, VisibleRowsAfterScaleChange,
    ::testing::Values(ZoomCase { "zoom_in_rows_in_the_middle", ToplevelSectionHeaderStyle::headerAbove, 40,
                          { 46, 53, 60 }, 0.4, 0.6 },
        ZoomCase {
            "zoom_out_rows_at_the_top", ToplevelSectionHeaderStyle::headerAbove, 60, { 50, 40, 30 }, 0, 0.2 },
        // Labels of the last rows go on below every row.
        ZoomCase { "zoom_out_rows_at_the_bottom", ToplevelSectionHeaderStyle::headerAbove, 50, { 35, 20 },
            0.85, 1.0 },
        ZoomCase { "zoom_in_far_with_headers_on_the_left", ToplevelSectionHeaderStyle::headerOnLeft, 20,
            { 45, 120 }, 0.3, 0.7 },
        ZoomCase { "no_row_in_range", ToplevelSectionHeaderStyle::headerAbove, 50, { 70 }, 2.0, 3.0 }),
    [](const auto& info) { return std::string(info.param.name); });

// Anything but a new scale (here an edit after deferred rows) is laid out
// in full at once, and a copy made while rows are deferred lays them out.
TEST(VisibleRowsAfterScaleChange, OtherChangesGetTheFullPass)
{
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentForZooming(router, ToplevelSectionHeaderStyle::headerAbove);
    Layout live(document);
    Layout full(document);
    for (Layout* layout : { &live, &full }) {
        layout->performLayout();
        setTimeScale(*layout, 80);
    }
    live.performVisibleLayout({ 0, 100 });
    ASSERT_TRUE(live.hasDeferredRows());
    full.performLayout();

    // A copy keeps no per-event cache: it measures every position at the
    // scale it has, as a layout made at that scale does.
    const auto copy = std::static_pointer_cast<Layout>(live.makeCopy());
    copy->performLayout();
    EXPECT_FALSE(copy->hasDeferredRows());
    Layout madeAtTheScale(document);
    setTimeScale(madeAtTheScale, 80);
    madeAtTheScale.performLayout();
    expectAsFullPass(*copy, madeAtTheScale);

    document->update(QStringLiteral("Edit"), [](Mutation& m) {
        m.updateEvent(
            EventID("z5"), [](Event& e) { e.title = RichText::fromString(QStringLiteral("Five")); });
    });
    live.performVisibleLayout({ 0, 100 });
    EXPECT_FALSE(live.hasDeferredRows());
    full.performLayout();
    expectAsFullPass(live, full);
}

struct FilterCase {
    friend void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    ToplevelSectionHeaderStyle headers;
    // Applied in turn, as keystrokes are; each but the last settles.
    QList<EventFilter> filters;
    FilteringOptions options;
    // The rows laid out at once, as fractions of the unfiltered content's height.
    double top;
    double bottom;
    // Whether rows are left for later (not when no row is in range).
    bool defers;
};

class VisibleRowsFirstAfterFilterChange : public ::testing::TestWithParam<FilterCase> { };

// After a new filter, the rows meeting the range are laid out exactly as a
// full pass lays them out, no other row's event is left from before, and all
// that depends on the rows alone is the full pass's already; once the rest
// is laid out, everything is what a full pass gives.
TEST_P(VisibleRowsFirstAfterFilterChange, MatchesAFullPass)
{
    const FilterCase& filtering = GetParam();
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentForZooming(router, filtering.headers);
    Layout live(document);
    Layout full(document);
    for (Layout* layout : { &live, &full }) {
        setTimeScale(*layout, 40);
        layout->performLayout();
    }
    const double height = live.contentHeight();
    const HalfOpenRange<double> range { filtering.top * height, filtering.bottom * height };
    const double rowHeight = document->theme().documentStyle.eventSpanHeight;

    for (qsizetype step = 0; step < filtering.filters.size(); ++step) {
        const bool last = step + 1 == filtering.filters.size();
        for (Layout* layout : { &live, &full })
            layout->setEventFilter(filtering.filters[step], filtering.options);
        ASSERT_TRUE(live.hasPendingFilterChangeOnly());
        live.performLayoutVisibleFirst(range);
        full.performLayout();
        EXPECT_EQ(live.layoutInvalidations().rawValue, 0);
        EXPECT_EQ(live.hasDeferredRows(), filtering.defers);

        // What was laid out is the full pass's; the rows in range all are.
        for (const PositionedEvent& event : live.allPositionedEvents()) {
            const PositionedEvent* expected = full.positionedEvents.find(event.positionableEvent.id);
            ASSERT_NE(expected, nullptr) << qPrintable(event.positionableEvent.id.rawValue());
            EXPECT_EQ(zoomedEvent(event), zoomedEvent(*expected));
        }
        for (const PositionedEvent& event : full.allPositionedEvents()) {
            if (event.trackTopY < range.upperBound && event.trackTopY + rowHeight > range.lowerBound) {
                EXPECT_NE(live.positionedEvents.find(event.positionableEvent.id), nullptr)
                    << qPrintable(event.positionableEvent.id.rawValue());
            }
        }
        EXPECT_EQ(live.contentRect().height(), full.contentRect().height());
        EXPECT_EQ(live.startDate(), full.startDate());
        EXPECT_EQ(live.endDate(), full.endDate());
        EXPECT_EQ(live.trackIndexRange(), full.trackIndexRange());
        EXPECT_EQ(live.positionedTrackDividers, full.positionedTrackDividers);
        EXPECT_EQ(live.positionedSectionCount(), full.positionedSectionCount());
        EXPECT_EQ(highlightBands(live), highlightBands(full));
        if (!last || filtering.defers) {
            live.performLayout();
            EXPECT_FALSE(live.hasDeferredRows());
            expectAsFullPass(live, full);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, VisibleRowsFirstAfterFilterChange,
    ::testing::Values(FilterCase { "rows_in_the_middle", ToplevelSectionHeaderStyle::headerAbove,
                          { EventFilter::textContains(QStringLiteral("1")) }, {}, 0.2, 0.4, true },
        FilterCase { "long_titles_at_the_top_hiding_empty_sections", ToplevelSectionHeaderStyle::headerAbove,
            { EventFilter::textContains(QStringLiteral("Event")) },
            FilteringOptions::hideSectionsWithoutMatches, 0, 0.1, true },
        FilterCase { "keystrokes_then_cleared_with_headers_on_the_left",
            ToplevelSectionHeaderStyle::headerOnLeft,
            { EventFilter::textContains(QStringLiteral("z")), EventFilter::textContains(QStringLiteral("z2")),
                EventFilter::any() },
            {}, 0.05, 0.15, true },
        FilterCase { "points_only", ToplevelSectionHeaderStyle::headerAbove,
            { EventFilter::isType(EventDurationType::point) }, {}, 0, 0.05, true },
        // Scrolled below every row the filter leaves: all is laid out at once.
        FilterCase { "range_below_the_rows_left", ToplevelSectionHeaderStyle::headerAbove,
            { EventFilter::textContains(QStringLiteral("Event")) }, {}, 0.8, 0.9, false },
        FilterCase { "nothing_matches", ToplevelSectionHeaderStyle::headerAbove,
            { EventFilter::textContains(QStringLiteral("nothing like this")) }, {}, 0.3, 0.5, false }),
    [](const auto& info) { return std::string(info.param.name); });

// Rows passed over by a keystroke look at event styles only while one
// highlights a time range: a style edit between keystrokes that adds or
// takes away the only highlight (of an event below the range) is seen by
// the next keystroke.
TEST(VisibleRowsFirstAfterFilterChange, HighlightsFollowStyleEditsBetweenKeystrokes)
{
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentForZooming(router, ToplevelSectionHeaderStyle::headerAbove);
    Layout live(document);
    Layout full(document);
    for (Layout* layout : { &live, &full }) {
        setTimeScale(*layout, 40);
        layout->performLayout();
    }
    const HalfOpenRange<double> range { 0, 0.05 * live.contentHeight() };
    const struct {
        bool highlighted;
        const char* filter;
    } steps[] = { { false, "z1" }, { true, "z" }, { false, "z1" }, { true, "z" } };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.highlighted ? "highlighted, " : "plain, ") + step.filter);
        document->update(QStringLiteral("Style"), [&](Mutation& m) {
            EventStyle style = m.doc().theme().defaultEventStyle(EventDurationType::span);
            if (step.highlighted)
                style.timeRangeHighlightColor = ColorChoice::automatic();
            m.updateTheme([&](DocumentTheme& theme) { theme.setEventStyle(EventID("z10"), style); });
        });
        for (Layout* layout : { &live, &full }) {
            layout->performLayout();
            layout->setEventFilter(EventFilter::textContains(QString::fromUtf8(step.filter)), {});
        }
        live.performLayoutVisibleFirst(range);
        full.performLayout();
        ASSERT_TRUE(live.hasDeferredRows());
        EXPECT_EQ(live.positionedEvents.find(EventID("z10")), nullptr);
        EXPECT_EQ(highlightBands(full).isEmpty(), !step.highlighted);
        EXPECT_EQ(highlightBands(live), highlightBands(full));
        EXPECT_EQ(live.startDate(), full.startDate());
        EXPECT_EQ(live.endDate(), full.endDate());
    }
}

// Any other change pending with the filter gets the full pass at once.
TEST(VisibleRowsFirstAfterFilterChange, OtherChangesAfterTheFilterGetTheFullPass)
{
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentForZooming(router, ToplevelSectionHeaderStyle::headerAbove);
    Layout live(document);
    Layout full(document);
    for (Layout* layout : { &live, &full }) {
        layout->performLayout();
        layout->setEventFilter(EventFilter::textContains(QStringLiteral("1")), {});
        setTimeScale(*layout, 80);
    }
    EXPECT_FALSE(live.hasPendingFilterChangeOnly());
    live.performLayoutVisibleFirst({ 0, 100 });
    EXPECT_FALSE(live.hasDeferredRows());
    full.performLayout();
    expectAsFullPass(live, full);
}

} // namespace
} // namespace vellumark::test
