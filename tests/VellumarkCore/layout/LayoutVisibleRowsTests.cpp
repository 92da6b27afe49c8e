#include "VellumarkCore/layout/LayoutFixture.h"

#include <VellumarkCore/document/ChangeRouter.h>
#include <VellumarkCore/layout/dragging/LayoutEditing.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <ostream>
#include <tuple>
#include <vector>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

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
    return { event.positionableEvent, event.sectionID(), event.trackTopY, event.timeBounds,
        event.intersectionBounds(), event.labelBaselineY, event.textWasTruncated, event.textFrame };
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

// The events of the rows meeting the range as the full pass places them;
// the number of such events.
qsizetype expectRowsInRangeAsFullPass(const Layout& live, const Layout& full, HalfOpenRange<double> range)
{
    const double rowHeight = full.document().theme().documentStyle.eventSpanHeight;
    qsizetype inRange = 0;
    for (const PositionedEvent& event : full.allPositionedEvents()) {
        if (event.trackTopY >= range.upperBound || event.trackTopY + rowHeight <= range.lowerBound)
            continue;
        ++inRange;
        const PositionedEvent* seen = live.positionedEvents.find(event.positionableEvent.id);
        EXPECT_NE(seen, nullptr) << qPrintable(event.positionableEvent.id.rawValue());
        if (seen) {
            EXPECT_EQ(zoomedEvent(*seen), zoomedEvent(event)) << qPrintable(event.positionableEvent.id.rawValue());
        }
    }
    return inRange;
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

    for (const double scale : zoom.frames) {
        setTimeScale(live, scale);
        live.performVisibleLayout(range);
        EXPECT_EQ(live.layoutInvalidations().rawValue, 0);
        EXPECT_TRUE(live.hasDeferredRows());
        setTimeScale(full, scale);
        full.performLayout();

        const qsizetype inRange = expectRowsInRangeAsFullPass(live, full, range);
        if (zoom.bottom <= 1.0) {
            EXPECT_GT(inRange, 0);
        }
        EXPECT_EQ(live.positionedEventCount(), full.positionedEventCount());
    }

    // The settle: the rest in slices, then taken over.
    while (live.finishDeferredRowsSlice(std::chrono::nanoseconds(0))) { }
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
            SCOPED_TRACE(edited ? "after the edit" : "before any edit");
            expectRowsInRangeAsFullPass(live, full, range);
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
        for (const PositionedEvent& event : live.positionedEvents) {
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

// A change that makes every row move: the rows between the gaps grow and
// some events go (a pasted or deleted set of events does alike).
void changeEveryRow(TimelineDocument& document, int step)
{
    document.update(QStringLiteral("Gaps"), [step](Mutation& m) {
        m.updateTheme([step](DocumentTheme& theme) { theme.documentStyle.pointsBetweenTracks += 1 + step; });
        m.deleteEvents({ EventID(QStringLiteral("z%1").arg(3 + step)), EventID(QStringLiteral("z%1").arg(100 + step)) });
    });
}

constexpr std::chrono::nanoseconds noTime { 0 };

struct FinishCase {
    friend void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    ToplevelSectionHeaderStyle headers;
    // The rows in view, as fractions of the content's height.
    double top;
    double bottom;
};

class RestFinishedInSlices : public ::testing::TestWithParam<FinishCase> { };

// After a change the pass lays out every row for, the rows in view come
// first; the rest, finished a row at a time on a copy and taken over, is
// what a full pass gives.
TEST_P(RestFinishedInSlices, MatchesAFullPass)
{
    const FinishCase& finish = GetParam();
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentForZooming(router, finish.headers);
    Layout live(document);
    live.performLayout();
    const HalfOpenRange<double> range { finish.top * live.contentHeight(), finish.bottom * live.contentHeight() };
    changeEveryRow(*document, 0);
    ASSERT_TRUE(live.laysOutVisibleRowsFirst());
    live.performLayoutVisibleFirst(range);
    EXPECT_EQ(live.layoutInvalidations().rawValue, 0);
    ASSERT_TRUE(live.hasDeferredRows());
    EXPECT_TRUE(live.isFinishingDeferredRows());
    int slices = 0;
    while (live.finishDeferredRowsSlice(noTime))
        ++slices;
    EXPECT_GT(slices, 10);
    EXPECT_FALSE(live.isFinishingDeferredRows());
    // What the take-over replaced is freed in later slices, some of it now.
    ASSERT_TRUE(live.hasPendingRelease());
    EXPECT_TRUE(live.releaseSlice(noTime));

    Layout full(document);
    full.performLayout();
    expectAsFullPass(live, full);
    // The next edit's pass builds on the one taken over: it keeps the rows
    // the edit did not touch and still gives the full pass's; the rest is
    // freed meanwhile.
    document->update(QStringLiteral("Edit"), [](Mutation& m) {
        m.updateEvent(EventID("z40"), [](Event& e) { e.title = RichText::fromString(QStringLiteral("Forty")); });
    });
    EXPECT_FALSE(live.laysOutVisibleRowsFirst());
    live.performLayoutVisibleFirst(range);
    EXPECT_TRUE(live.hasPendingRelease());
    while (live.releaseSlice(noTime)) { }
    EXPECT_FALSE(live.hasPendingRelease());
    full.performLayout();
    expectAsFullPass(live, full);
}

// The take-over tells its readers which rows it left as the visible-rows
// pass laid them out: every event of those rows is as it was before.
TEST_P(RestFinishedInSlices, TheTakeOverNamesTheRowsItLeftAsTheyWere)
{
    const FinishCase& finish = GetParam();
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentForZooming(router, finish.headers);
    Layout live(document);
    live.performLayout();
    const double height = live.contentHeight();
    const HalfOpenRange<double> range { finish.top * height, finish.bottom * height };
    changeEveryRow(*document, 0);
    live.performLayoutVisibleFirst(range);
    ASSERT_TRUE(live.isFinishingDeferredRows());
    const double rowHeight = document->theme().documentStyle.eventSpanHeight;
    const auto eventsInBand = [&] {
        QList<ZoomedEvent> events;
        for (const PositionedEvent& event : live.positionedEvents) {
            if (event.trackTopY < range.upperBound && event.trackTopY + rowHeight > range.lowerBound)
                events.append(zoomedEvent(event));
        }
        std::ranges::sort(events, {}, [](const ZoomedEvent& e) { return e.event.id.rawValue(); });
        return events;
    };
    const QList<ZoomedEvent> before = eventsInBand();
    ASSERT_FALSE(before.isEmpty());
    const double contentHeight = live.contentHeight();

    std::optional<Layout::Change> posted;
    const Subscription changes = router->publisher<Layout::Change>().subscribe(
        [&posted](const Layout::Change& change) { posted = change; });
    while (live.finishDeferredRowsSlice(noTime)) { }
    ASSERT_TRUE(posted);
    ASSERT_TRUE(posted->unchangedRows);
    EXPECT_EQ(*posted->unchangedRows, range);
    EXPECT_EQ(eventsInBand(), before);
    EXPECT_EQ(live.contentHeight(), contentHeight);

    // A pass of its own names none.
    changeEveryRow(*document, 1);
    live.performLayout();
    ASSERT_TRUE(posted);
    EXPECT_FALSE(posted->unchangedRows);
}

INSTANTIATE_TEST_SUITE_P(Cases, RestFinishedInSlices,
    ::testing::Values(FinishCase { "rows_at_the_top", ToplevelSectionHeaderStyle::headerAbove, 0, 0.1 },
        FinishCase { "rows_in_the_middle", ToplevelSectionHeaderStyle::headerAbove, 0.4, 0.6 },
        FinishCase { "rows_at_the_bottom_headers_on_the_left", ToplevelSectionHeaderStyle::headerOnLeft, 0.85,
            1.0 }),
    [](const auto& info) { return std::string(info.param.name); });

struct OpeningCase {
    friend void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    // Whether the layout laid out another document before (a revert).
    bool laidOutBefore;
    // The scale the window was kept with, 0 for the document's own.
    double keptScale;
    // The rows in view, as fractions of the content's height.
    double top;
    double bottom;
};

class FirstPassAfterOpening : public ::testing::TestWithParam<OpeningCase> { };

// A document just opened (or reverted) lays out the rows in view first,
// whatever the scale it was kept with: those rows are what a full pass
// gives, and once the rest is finished in slices, so is everything.
TEST_P(FirstPassAfterOpening, LaysOutTheRowsInViewFirst)
{
    const OpeningCase& opening = GetParam();
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = std::make_shared<TimelineDocument>(nullptr, nullptr, router);
    Layout live(document);
    if (opening.laidOutBefore) {
        document->replaceContents(*documentForZooming(router, ToplevelSectionHeaderStyle::headerOnLeft), false);
        live.performLayout();
    }
    const auto opened = documentForZooming(std::make_shared<ChangeRouter>(), ToplevelSectionHeaderStyle::headerAbove);
    document->replaceContents(*opened, false);
    if (opening.keptScale > 0)
        setTimeScale(live, opening.keptScale);
    ASSERT_TRUE(live.laysOutVisibleRowsFirst());

    Layout full(document);
    if (opening.keptScale > 0)
        setTimeScale(full, opening.keptScale);
    full.performLayout();
    const HalfOpenRange<double> range { opening.top * full.contentHeight(), opening.bottom * full.contentHeight() };
    live.performLayoutVisibleFirst(range);
    EXPECT_EQ(live.layoutInvalidations().rawValue, 0);
    ASSERT_TRUE(live.hasDeferredRows());
    EXPECT_LT(live.positionedEvents.size(), full.allPositionedEvents().size()) << "only the rows in view";
    EXPECT_EQ(live.contentHeight(), full.contentHeight());
    EXPECT_GT(expectRowsInRangeAsFullPass(live, full, range), 0);
    while (live.finishDeferredRowsSlice(noTime)) { }
    expectAsFullPass(live, full);
    // The pass after is an ordinary one again.
    changeEveryRow(*document, 0);
    EXPECT_TRUE(live.laysOutVisibleRowsFirst());
    setTimeScale(live, 33);
    EXPECT_FALSE(live.laysOutVisibleRowsFirst()) << "a new scale with an edit: everything at once";
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstPassAfterOpening,
    ::testing::Values(OpeningCase { "opened_at_its_own_scale_top", false, 0, 0, 0.1 },
        OpeningCase { "opened_at_a_kept_scale_middle", false, 45, 0.4, 0.6 },
        OpeningCase { "reverted_at_a_kept_scale_bottom", true, 45, 0.85, 1.0 }),
    [](const auto& info) { return std::string(info.param.name); });

// The passes after the rest was taken over (an edit in place, then drag
// steps) lay out only the rows they touch, comparing with the rows the pass
// before walked: each gives what the same edits give a layout that laid out
// every row at once.
TEST(RestFinishedInSlices, EditsAfterTheTakeOverMatchAFullPass)
{
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentForZooming(router, ToplevelSectionHeaderStyle::headerAbove);
    Layout live(document);
    Layout full(document);
    live.performLayout();
    full.performLayout();
    changeEveryRow(*document, 0);
    full.performLayout();
    live.performLayoutVisibleFirst({ 0, 0.1 * live.contentHeight() });
    while (live.finishDeferredRowsSlice(noTime)) { }
    ASSERT_FALSE(live.hasDeferredRows());
    expectAsFullPass(live, full);
    document->update(QStringLiteral("Edit"), [](Mutation& m) {
        m.updateEvent(
            EventID("z40"), [](Event& e) { e.title = RichText::fromString(QStringLiteral("Forty")); });
    });
    live.performLayout();
    full.performLayout();
    expectAsFullPass(live, full);

    const QList<EventID> ids { EventID("z12"), EventID("z50"), EventID("z130"), EventID("z201") };
    const PositionedEvent anchor = *full.positionedEvent(ids.first());
    const Point press { anchor.timeBounds.midX(), anchor.timeBounds.midY() };
    struct Drag {
        EventDragging dragging;
        DragClipping clipping;
    };
    std::vector<Drag> drags;
    for (Layout* layout : { &live, &full }) {
        EventDragging dragging = LayoutEditing::eventDragging(*layout);
        DragClipping clipping
            = dragging.beginDraggingEvents(ids, EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap,
                std::nullopt, press.x, press.y, 15.0);
        drags.push_back({ std::move(dragging), std::move(clipping) });
    }
    ASSERT_EQ(drags.front().clipping.draggedEventCount(), ids.size());
    const Point moves[] = { { 30, 20 }, { 60, 45 }, { 10, -30 }, { 80, 90 } };
    int step = 0;
    for (const Point move : moves) {
        SCOPED_TRACE(step++);
        const Point to { press.x + move.x, press.y + move.y };
        for (std::size_t i = 0; i < drags.size(); ++i) {
            drags[i].clipping
                = drags[i].dragging.dragEvents(std::move(drags[i].clipping), false, std::nullopt, to);
            (i == 0 ? live : full).performLayout();
        }
        expectAsFullPass(live, full);
    }
}

// The finishing pass also finds which of the events it placed the document
// lacks (one being placed, put into the map alone), for the placements it
// hands over; a later pass's placements have none until it is finished.
TEST(RestFinishedInSlices, FindsThePlacedEventsTheDocumentLacks)
{
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentForZooming(router, ToplevelSectionHeaderStyle::headerAbove);
    Layout live(document);
    live.performLayout();
    const double height = live.contentHeight();
    changeEveryRow(*document, 0);
    live.trackMap.insertEvents({ { PositionableEvent(eventFrom({ "ghost", "B", 3, 9 })) } },
        NewEventVerticalPlacement::atAbsoluteY(0.7 * height), true,
        EventInjectionTrackPolicy::createNewTrackAlways, {});
    live.performLayoutVisibleFirst({ 0, 0.1 * height });
    ASSERT_TRUE(live.isFinishingDeferredRows());
    EXPECT_FALSE(live.placedEventsNotInDocument());
    while (live.finishDeferredRowsSlice(noTime)) { }

    const std::optional<Layout::PlacedEventsNotInDocument>& missing = live.placedEventsNotInDocument();
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->placements, live.positionedEvents.stamp());
    EXPECT_EQ(missing->placedCount, live.positionedEvents.size());
    EXPECT_EQ(missing->documentGeneration, document->editGeneration());
    const std::optional<qsizetype> ghost = live.positionedEvents.placedIndex(EventID("ghost"));
    ASSERT_TRUE(ghost);
    EXPECT_EQ(missing->indices, std::vector<qsizetype> { *ghost });

    changeEveryRow(*document, 1);
    live.performLayoutVisibleFirst({ 0, 0.1 * height });
    EXPECT_FALSE(live.placedEventsNotInDocument()) << "placements of another pass";
}

// The frames of a zoom right after a take-over lay out the rows in view as a
// full pass at their scale does, whether the rows' walk was kept through the
// settle (a zoom's end) or made by the finishing pass (the map changed).
TEST(RestFinishedInSlices, ZoomFramesAfterTheTakeOverMatchAFullPass)
{
    for (const bool mapChanged : { false, true }) {
        SCOPED_TRACE(mapChanged ? "after a change of every row" : "after a zoom");
        const auto router = std::make_shared<ChangeRouter>();
        const auto document = documentForZooming(router, ToplevelSectionHeaderStyle::headerAbove);
        Layout live(document);
        Layout full(document);
        for (Layout* layout : { &live, &full }) {
            setTimeScale(*layout, 40);
            layout->performLayout();
        }
        const double height = live.contentHeight();
        const HalfOpenRange<double> range { 0.4 * height, 0.6 * height };
        setTimeScale(live, 50);
        live.performVisibleLayout(range);
        setTimeScale(full, 50);
        // The end of the zoom leaves the rest to the slices, as a change does.
        if (mapChanged) {
            changeEveryRow(*document, 0);
            live.performLayoutVisibleFirst(range);
        }
        ASSERT_TRUE(live.hasDeferredRows());
        while (live.finishDeferredRowsSlice(noTime)) { }
        full.performLayout();
        expectAsFullPass(live, full);

        for (const double scale : { 60.0, 70.0 }) {
            setTimeScale(live, scale);
            live.performVisibleLayout(range);
            setTimeScale(full, scale);
            full.performLayout();
            SCOPED_TRACE(scale);
            EXPECT_GT(expectRowsInRangeAsFullPass(live, full, range), 0);
        }
        live.performLayout();
        expectAsFullPass(live, full);
    }
}

// Changes made while the rest is being finished win: the unfinished pass,
// of the document before, is dropped, and what follows is the full pass of
// the document as it is now. So is a pass that ended and was not taken over
// yet (that waits for a slice of its own).
TEST(RestFinishedInSlices, ChangesMadeMeanwhileWin)
{
    const auto router = std::make_shared<ChangeRouter>();
    const auto retitle = [](TimelineDocument& document) {
        document.update(QStringLiteral("Title"), [](Mutation& m) {
            m.updateEvent(
                EventID("z7"), [](Event& e) { e.title = RichText::fromString(QStringLiteral("Seven")); });
        });
    };
    // What changes the document, then what each layout is told.
    const struct {
        const char* name;
        std::function<void(TimelineDocument&)> edit;
        std::function<void(Layout&)> tell;
    } changes[] = {
        { "an edit of every row", [](TimelineDocument& d) { changeEveryRow(d, 1); }, [](Layout&) {} },
        { "an edit in place", retitle, [](Layout&) {} },
        { "a new scale", [](TimelineDocument&) {}, [](Layout& l) { setTimeScale(l, 80); } },
        { "a new filter", [](TimelineDocument&) {},
            [](Layout& l) { l.setEventFilter(EventFilter::textContains(QStringLiteral("1")), {}); } },
    };
    // The slices before the finishing pass ends: each slice runs to the
    // pass's next checkpoint.
    int slicesToTheEnd = 0;
    {
        const auto document = documentForZooming(router, ToplevelSectionHeaderStyle::headerAbove);
        Layout probe(document);
        probe.performLayout();
        changeEveryRow(*document, 2);
        probe.performLayoutVisibleFirst({ 0, 0.1 * probe.contentHeight() });
        while (probe.finishDeferredRowsSlice(noTime))
            ++slicesToTheEnd;
    }
    ASSERT_GT(slicesToTheEnd, 5);
    const struct {
        const char* name;
        int slices;
    } whens[] = { { "after a few slices", 5 }, { "after the pass ended, before its take-over", slicesToTheEnd } };
    for (const auto& when : whens) {
        for (const auto& change : changes) {
            SCOPED_TRACE(std::string(change.name) + ", " + when.name);
            const auto document = documentForZooming(router, ToplevelSectionHeaderStyle::headerAbove);
            // The full pass goes through the same scales: positions kept across
            // passes are measured at the first.
            Layout live(document);
            Layout full(document);
            live.performLayout();
            full.performLayout();
            changeEveryRow(*document, 2);
            full.performLayout();
            live.performLayoutVisibleFirst({ 0, 0.1 * live.contentHeight() });
            ASSERT_TRUE(live.isFinishingDeferredRows());
            for (int i = 0; i < when.slices; ++i)
                ASSERT_TRUE(live.finishDeferredRowsSlice(noTime));
            ASSERT_TRUE(live.hasDeferredRows());

            change.edit(*document);
            for (Layout* layout : { &live, &full })
                change.tell(*layout);
            EXPECT_FALSE(live.isFinishingDeferredRows());
            EXPECT_NE(live.layoutInvalidations().rawValue, 0);
            live.performLayoutVisibleFirst({ 0, 0.1 * live.contentHeight() });
            while (live.finishDeferredRowsSlice(noTime)) { }
            full.performLayout();
            expectAsFullPass(live, full);
        }
    }
    // A layout that goes while finishing unwinds the unfinished pass.
    {
        const auto document = documentForZooming(router, ToplevelSectionHeaderStyle::headerAbove);
        Layout live(document);
        live.performLayout();
        changeEveryRow(*document, 3);
        live.performLayoutVisibleFirst({ 0, 100 });
        ASSERT_TRUE(live.finishDeferredRowsSlice(noTime));
    }
}

// Whole-document queries while the rest is being finished answer as after
// the full pass: the finish is taken to its end first. Queries of the rows
// laid out do not wait for it.
TEST(RestFinishedInSlices, WholeDocumentQueriesAnswerAsAfterTheFullPass)
{
    const auto router = std::make_shared<ChangeRouter>();
    const std::function<void(const Layout&, const Layout&)> queries[] = {
        [](const Layout& live, const Layout& full) {
            const PositionedEvent below = full.allPositionedEvents().last();
            ASSERT_GT(below.trackTopY, 0.5 * full.contentHeight());
            EXPECT_EQ(zoomedEvent(*live.positionedEvent(below.positionableEvent.id)), zoomedEvent(below));
        },
        [](const Layout& live, const Layout& full) { EXPECT_EQ(zoomedEvents(live), zoomedEvents(full)); },
        [](const Layout& live, const Layout& full) {
            const Rect content = full.contentRect();
            const Rect lowRows(content.minX(), 0.7 * content.height(), content.width(), 0.2 * content.height());
            QList<ZoomedEvent> seen;
            QList<ZoomedEvent> expected;
            for (const PositionedEvent& e : live.positionedEventsIntersecting(lowRows))
                seen.append(zoomedEvent(e));
            for (const PositionedEvent& e : full.positionedEventsIntersecting(lowRows))
                expected.append(zoomedEvent(e));
            EXPECT_FALSE(expected.isEmpty());
            EXPECT_EQ(seen, expected);
        },
        [](const Layout& live, const Layout& full) {
            EXPECT_EQ(zoomedEvent(*live.lastPositionedEvent(std::nullopt)),
                zoomedEvent(*full.lastPositionedEvent(std::nullopt)));
        },
        [](const Layout& live, const Layout& full) {
            const auto copy = std::static_pointer_cast<Layout>(live.makeCopy());
            EXPECT_FALSE(copy->hasDeferredRows());
            EXPECT_EQ(zoomedEvents(*copy), zoomedEvents(full));
        },
    };
    int index = 0;
    for (const auto& query : queries) {
        SCOPED_TRACE(index++);
        const auto document = documentForZooming(router, ToplevelSectionHeaderStyle::headerAbove);
        Layout live(document);
        live.performLayout();
        changeEveryRow(*document, 0);
        live.performLayoutVisibleFirst({ 0, 0.1 * live.contentHeight() });
        ASSERT_TRUE(live.isFinishingDeferredRows());
        ASSERT_TRUE(live.finishDeferredRowsSlice(noTime));
        Layout full(document);
        full.performLayout();
        // An event in view is answered at once.
        const PositionedEvent top = full.allPositionedEvents().first();
        EXPECT_EQ(zoomedEvent(*live.positionedEvent(top.positionableEvent.id)), zoomedEvent(top));
        EXPECT_TRUE(live.isFinishingDeferredRows());
        query(live, full);
        EXPECT_FALSE(live.isFinishingDeferredRows());
        EXPECT_FALSE(live.hasDeferredRows());
        expectAsFullPass(live, full);
    }
}

} // namespace
} // namespace vellumark::test
