#pragma once

#include <VellumarkCore/dates/DateRange.h>
#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/document/ChangePort.h>
#include <VellumarkCore/editing/EditingLayout.h>
#include <VellumarkCore/elements/DocumentElementCollection.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/EmbeddedObject.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/elements/Section.h>
#include <VellumarkCore/filter/EventFilter.h>
#include <VellumarkCore/filter/FilteringOptions.h>
#include <VellumarkCore/layout/axis/TimeLayout.h>
#include <VellumarkCore/layout/dragging/DragClipping.h>
#include <VellumarkCore/layout/dragging/EventInjectionTrackPolicy.h>
#include <VellumarkCore/layout/geometry/CachedEventLayoutInfo.h>
#include <VellumarkCore/layout/geometry/EventLayoutContext.h>
#include <VellumarkCore/layout/geometry/TrackRowPassState.h>
#include <VellumarkCore/layout/highlights/HighlightLayout.h>
#include <VellumarkCore/layout/labels/EventDateLabeler.h>
#include <VellumarkCore/layout/labels/TextExclusion.h>
#include <VellumarkCore/layout/records/LayoutEventAnchor.h>
#include <VellumarkCore/layout/records/PositionedEventMap.h>
#include <VellumarkCore/layout/records/PositionedImage.h>
#include <VellumarkCore/layout/records/PositionedSection.h>
#include <VellumarkCore/layout/records/PositionedTimeHighlight.h>
#include <VellumarkCore/layout/records/PositionedTrackDivider.h>
#include <VellumarkCore/layout/text/Framesetter.h>
#include <VellumarkCore/styles/EventStyle.h>
#include <VellumarkCore/trackmap/PositionedRowWalk.h>
#include <VellumarkCore/trackmap/PositionedTrack.h>
#include <VellumarkCore/trackmap/SharedTreeIndexPath.h>
#include <VellumarkCore/trackmap/TrackMap.h>
#include <VellumarkCore/trackmap/TreeIndexPath.h>

#include <ReZerere/numbers/Ranges.h>
#include <ReZerere/values/SharedEnumerations.h>

#include <Platform/geometry/Rect.h>
#include <Platform/publish/Subscription.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace vellumark {

class SlicedRun;
class TimelineDocument;
struct DocumentChange;
struct RestorableState;

// The computed geometry of one document: the time axis, the tree of section
// groups and tracks, and the positioned sections, dividers, events, images
// and highlights that views, rendering, pagination, hit testing and editing
// read. It never draws.
//
// A live layout follows its document's change router: every committed
// change rebuilds the track map (or puts edited events into it in place)
// and invalidates everything; the registered update drivers (the views) are
// told, and run performLayout from their own layout step. A pass after
// in-place edits only lays out again the runs of rows that hold edited
// events or that changed or moved, and keeps what the others gave. A pass
// posts Layout::Change on the port "layout". Copies made
// for printing and export are detached: they hear and post nothing.
// Main thread only.
class Layout : public EditingLayout {
public:
    using EventID = DocumentElementID<Event>;
    using SectionID = DocumentElementID<Section>;
    using EmbeddedObjectID = DocumentElementID<EmbeddedObject>;
    using Edge = LayoutEdge;
    using EventAnchor = LayoutEventAnchor;
    using PendingFramesetters = QList<std::shared_ptr<Framesetter>>;
    using CachedEventLayoutInfo = vellumark::CachedEventLayoutInfo;
    using TextExclusion = vellumark::TextExclusion;

    // What the next pass must recompute; 0: the layout is current.
    struct LayoutInvalidations {
        int rawValue = 0;

        // Scale, index configuration, locale, header style, time context or
        // visible range changed.
        static constexpr int timeLayout = 1;
        static constexpr int everything = 255;

        bool operator==(const LayoutInvalidations&) const = default;
    };

    // A weakly held observer told of every invalidation.
    struct UpdateDriver {
        std::weak_ptr<void> instance;
        std::function<void(const std::shared_ptr<void>&)> function;
    };

    // Posted after every pass; noBodyChanges when only the time axis moved.
    struct Change {
        bool noBodyChanges = false;
        // Set when the pass left the rows meeting this band of y, and the
        // content's height, as they were (a finished pass taken over after
        // a visible-rows pass laid out the band): a view showing only rows
        // within it need neither place nor draw anything again.
        std::optional<HalfOpenRange<double>> unchangedRows;

        bool operator==(const Change&) const = default;
    };
    // Posted when the time index configuration changed.
    struct TimeConfigChanged {
        bool operator==(const TimeConfigChanged&) const = default;
    };

    // A live layout of the document, subscribed to its router (if any) and
    // to locale changes; invalid until the first pass.
    explicit Layout(std::shared_ptr<TimelineDocument> document);
    // A detached copy with a working copy of the other's document.
    struct Copying { };
    Layout(Copying, const Layout& other);
    // Such a copy, for an editing context's snapshot.
    std::shared_ptr<EditingLayout> makeCopy() const override;
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;
    ~Layout() override;

    // Stored state.
    const std::shared_ptr<TimelineDocument>& documentPointer() const override { return m_document; }
    Layout* wholeLayout() override { return this; }
    TimelineDocument& document() const { return *m_document; }
    const EventFilter& currentEventFilter() const { return m_currentEventFilter; }
    FilteringOptions filteringOptions() const { return m_filteringOptions; }
    DateValue startDate() const { return m_startDate; }
    DateValue endDate() const { return m_endDate; }
    HalfOpenRange<qsizetype> trackIndexRange() const { return m_trackIndexRange; }
    double contentOriginX() const { return m_contentOriginX; }
    double contentWidth() const { return m_contentWidth; }
    double contentOriginY() const { return 0.0; }
    double contentHeight() const { return m_contentHeight; }
    const HighlightLayout& highlights() const { return m_highlights; }
    LayoutInvalidations layoutInvalidations() const { return m_layoutInvalidations; }
    bool performingLayout() const { return m_performingLayout; }
    const QList<UpdateDriver>& updateDrivers() const { return m_updateDrivers; }
    EventDateLabeler& eventDateLabeler() const { return *m_eventDateLabeler; }
    const ChangePort& changePort() const { return m_changePort; }

    // Sections whose move is under way (section insertion and actions).
    QSet<SectionID> sectionsBeingMoved;
    // The section-group and track tree; the pass walks it, edits change it.
    TrackMap trackMap;
    // Per event, kept by the event geometry across passes.
    EventLayoutInfoCache cachedEventLayoutInfo;
    // Outputs of the last pass (image moves and drags adjust them live).
    QList<PositionedSection> positionedSections;
    QList<PositionedTrackDivider> positionedTrackDividers;
    PositionedEventMap positionedEvents;
    QList<PositionedImage> positionedImages;

    // The time axis. Changing it ends with publishTimeLayoutChanges.
    const TimeLayout& time() const override { return m_time; }
    void setTime(TimeLayout time);
    template <class Body> void modifyTime(Body&& body)
    {
        std::forward<Body>(body)(m_time);
        publishTimeLayoutChanges();
    }

    // Invalidation and drivers.
    void invalidateLayout(LayoutInvalidations bits);
    void invalidateLayout(int bits) { invalidateLayout(LayoutInvalidations { bits }); }
    template <class T>
    void addUpdateDriver(const std::shared_ptr<T>& instance, std::function<void(T&)> function)
    {
        addUpdateDriverErased(
            std::static_pointer_cast<void>(std::const_pointer_cast<std::remove_const_t<T>>(instance)),
            [function = std::move(function)](
                const std::shared_ptr<void>& object) { function(*static_cast<T*>(object.get())); });
    }
    // The track map was edited in place (a drag step) and the given
    // events' cached geometry forgotten: like invalidating everything, but
    // when nothing else changed since the last pass, the next one keeps the
    // runs whose rows the map still hands out as they were.
    void invalidateEditedRows(const QList<EventID>& events);
    void removeUpdateDriver(const void* instance);
    void pruneUpdateDrivers();
    void relayoutFromScratch();

    // Document, locale, filter and section moves.
    void applyDocumentChange(const DocumentChange& change);
    void localeChanged();
    void setEventFilter(const EventFilter& filter, FilteringOptions options) override;
    void finishSectionMove();

    // Display state.
    void applyDisplayState(const RestorableState& state) override;
    void saveDisplayState(RestorableState& state) const override;

    // The main pass: brings the layout up to date; nothing when current.
    void performLayout() override;
    // For the frames of a time-scale animation: after a change of the scale
    // alone, lays out only the track rows meeting yRange (and those below
    // them that their labels go on into), each exactly as a full pass would,
    // and leaves the others from the pass before; the content extent is
    // scaled meanwhile. A performLayout with nothing pending, or with more
    // than a move of the visible range, lays out everything. Any other
    // pending change gets a full pass here.
    void performVisibleLayout(HalfOpenRange<double> yRange);
    // Whether rows were left out by a visible-rows pass since the last full pass.
    bool hasDeferredRows() const { return m_restDeferred; }
    // After a change that makes the next pass lay out every row (a new
    // filter, a pasted or dragged set of events, a rebuilt track map): lays
    // out the track rows meeting yRange (and those below that their labels
    // go on into) exactly as a full pass would, drops the other rows'
    // events, and begins finishing the rest (finishDeferredRowsSlice);
    // sections, dividers, the content's height, dates, track count and
    // highlights are already those of the full pass, the content's width
    // holds the old width too. The first pass after the document was
    // replaced (opened, reverted) goes this way too, whatever the axis.
    // Otherwise (an edit the pass keeps most rows of, a move of the visible
    // range) a full pass.
    void performLayoutVisibleFirst(HalfOpenRange<double> yRange);
    bool laysOutVisibleRowsFirst() const;
    // The layout step after in-place edits (a drag step): as performLayout,
    // but of the runs of rows the edits changed only those meeting `band`
    // (and the rows below that their labels go on into) are laid out, each
    // as a full pass would; the others are left pending, their events
    // dropped from the placed events. Row positions, sections, dividers,
    // the content's height, dates and highlights are those of a full pass.
    // The next pass lays the pending rows out: a plain performLayout then
    // lays out only those. Any other change gets performLayout's pass.
    // With no edit since (or a move of the visible range alone), the pending
    // rows meeting `band` are laid out and the others stay pending: for a
    // view scrolled during a drag.
    void performLayoutAround(HalfOpenRange<double> band);
    // Whether rows were left pending by performLayoutAround since.
    bool hasPendingRows() const { return !m_pendingRuns.empty(); }
    // A turn of laying out the rows left pending, when nothing else changed:
    // pending runs from the top until `budget` is spent (at least a few),
    // the others left pending as performLayoutAround leaves them. Returns
    // whether rows stay pending. Any other change waits for its own pass.
    bool finishPendingRowsSlice(std::chrono::nanoseconds budget);
    // Whether the last pass found the rows of the track map by mending the
    // walk of the pass before at the leaves the map reported written,
    // rather than by walking the map.
    bool lastPassMendedItsWalk() const { return m_walkMended; }
    // A row of the walk the last pass holds for the next, as the track map
    // handed it out: its top, its track's index in its group and whether it
    // stands for a leaf without shown tracks.
    struct WalkedRow {
        double top = 0;
        qsizetype index = 0;
        bool isPlaceholder = false;
        bool operator==(const WalkedRow&) const = default;
    };
    std::vector<WalkedRow> walkedRows() const;
    bool hasPendingFilterChangeOnly() const
    {
        return m_filterChangeOnly && m_layoutInvalidations.rawValue == LayoutInvalidations::everything;
    }
    // The rows left out are laid out by a full pass on a copy of this
    // layout (its document a copy sharing the collections), run a slice at
    // a time on this thread; the finished pass is taken over here. Any
    // change that invalidates the rows (an edit, a drag step, a new filter
    // or scale) drops the unfinished pass: the change wins, and the next
    // pass starts over. True while rows are still deferred after the slice.
    bool finishDeferredRowsSlice(std::chrono::nanoseconds budget);
    // Whether a finish is under way.
    bool isFinishingDeferredRows() const { return m_finishing != nullptr; }
    // Takes the finish to its end at once: for readers of rows outside
    // those laid out (whole-document queries, copies, scrolling far).
    // Nothing while no finish is under way.
    void finishDeferredRows() const;
    // The placed events the document lacks (events being placed), as the
    // pass that finished the deferred rows found them, off the input path:
    // for the placements (stamp and count) it handed over and the document's
    // events of the edit generation it laid out. Readers that would check
    // every placed event against the document take it while the stamp and
    // count still match; none until such a pass is taken over.
    struct PlacedEventsNotInDocument {
        std::uint64_t placements = 0;
        qsizetype placedCount = 0;
        std::uint64_t documentGeneration = 0;
        DocumentElementCollection<Event> events;
        // Placing indices, ascending.
        std::vector<qsizetype> indices;
    };
    const std::optional<PlacedEventsNotInDocument>& placedEventsNotInDocument() const
    {
        return m_placedEventsNotInDocument;
    }
    // What a take-over in a slice replaced is freed in the turns after it,
    // a slice at a time (whatever changes meanwhile): true while some is left.
    bool hasPendingRelease() const { return m_released != nullptr; }
    bool releaseSlice(std::chrono::nanoseconds budget);
    // Whether the rows from minY to maxY hold what a full pass gives them.
    bool rowsAreCurrent(double minY, double maxY) const
    {
        const auto within = [&](const std::optional<HalfOpenRange<double>>& rows) {
            return rows && minY >= rows->lowerBound && maxY <= rows->upperBound;
        };
        return (!m_restDeferred || within(m_rowsLaidOut)) && (m_pendingRuns.empty() || within(m_pendingBand));
    }
    // The placed event as the rows laid out hold it, finishing nothing:
    // none for an event of a row still pending or deferred. For readers on
    // every drag step, such as the drag's status, which must not wait for
    // the whole document.
    const PositionedEvent* laidOutPositionedEvent(const EventID& id) const { return positionedEvents.find(id); }

    // Accessors.
    Rect contentRect() const { return Rect(m_contentOriginX, 0.0, m_contentWidth, m_contentHeight); }
    qsizetype maximumGroupDepth() const { return trackMap.maximumGroupDepth; }
    // None at or past the end.
    std::optional<PositionedSection> positionedSection(qsizetype index) const override;
    std::optional<PositionedSection> topmostPositionedSection() const;
    TreeIndexPath indexPathForNewToplevelSection() const;
    qsizetype positionedSectionCount() const override { return positionedSections.size(); }
    // Of the whole document: a finish under way is taken to its end first.
    qsizetype positionedEventCount() const
    {
        finishDeferredRows();
        return positionedEvents.size();
    }
    const QList<PositionedEvent>& allPositionedEvents() const
    {
        finishDeferredRows();
        return positionedEvents.values();
    }
    qsizetype positionedImageCount() const { return positionedImages.size(); }

    // Highlights.
    const DateRange& highlightRange() const override { return m_highlights.adHocTimeRangeHighlight(); }
    void setHighlightRange(const DateRange& range);
    bool isTodayHighlighted() const { return m_highlights.isTodayHighlighted(); }
    void setTodayHighlighted(bool highlighted);
    std::optional<PositionedTimeHighlight> highlight(const PositionedTimeHighlight::Source& source) const;
    QList<PositionedTimeHighlight> highlights(const Rect& rect) const;

    // Queries over the last pass.
    QList<PositionedSection> sectionsInRect(const Rect& rect) const;
    QList<PositionedSection> sectionsInYRange(ClosedRange<double> range) const;
    std::optional<PositionedSection> positionedSection(const SectionID& id) const;
    QList<PositionedTrackDivider> trackDividersInYRange(HalfOpenRange<double> range) const;
    // The top of the track row containing y, or y itself.
    double trackRowTop(double y) const;
    // The track rows from top to bottom, for many trackRowTop questions.
    QList<HalfOpenRange<double>> trackRows() const;
    static double trackRowTop(const QList<HalfOpenRange<double>>& rows, double y);
    std::optional<PositionedSection> innermostSectionAtY(double y) const;
    std::optional<SectionID> adjacentSection(StepDirection direction, const SectionID& id) const;
    std::optional<PositionedEvent> positionedEvent(const EventID& id) const override;
    QList<PositionedEvent> positionedEventsIntersecting(const Rect& rect) const;
    QList<PositionedEvent> positionedEventsTimeBoundsIntersecting(const Rect& rect) const;
    QList<EventAnchor> eventAnchors(double nearX, double within) const;
    std::optional<PositionedEvent> firstPositionedEvent(const std::optional<SectionID>& inSection) const;
    std::optional<PositionedEvent> lastPositionedEvent(const std::optional<SectionID>& inSection) const;
    std::optional<PositionedEvent> positionedEventAfter(
        const EventID& after, const std::optional<SectionID>& inSection) const;
    std::optional<PositionedEvent> positionedEventBefore(
        const EventID& before, const std::optional<SectionID>& inSection) const;
    std::optional<TreeIndexPath> sectionPath(const SectionID& id) const;

    // Steps of the pass that event geometry, labels and images provide.
    void layoutTrackRow(
        const PositionedTrack& track, const std::optional<SectionID>& sectionID, TrackRowPassState& state);
    PositionedEvent makePositionedEvent(double trackTopY, const PositionableEvent& event,
        const EventStyle& style, const std::optional<SectionID>& sectionID);
    std::shared_ptr<Framesetter> makeLabelFramesetter(
        double minX, double maxX, const PositionedEvent& event, const QList<TextExclusion>& exclusions);
    // Moves the frames of finished framesetters into their events, drops
    // those framesetters and unions their frames into contentUnion.
    void applyFinishedLabelFrames(PendingFramesetters& pending, Rect& contentUnion);
    std::optional<PositionedImage> placeImage(const EmbeddedObject& object) const;

    // What event placement reads and writes of this layout.
    EventLayoutContext eventLayoutContext();

    // The drag state of the given events as the track map shows them, for a
    // drag anchored at (x, y); identifiers the last pass did not place are
    // logged and left out. Keyboard nudges and copies build theirs here too.
    DragClipping makeDragClipping(const QList<EventID>& ids, EventInjectionTrackPolicy trackPolicy,
        std::optional<HorizontalOrVertical> constraint, double x, double y, double snapRadius);

    // Debug output.
    void logTrackMap() const;
    void logTimeLayout() const;

protected:
    // Posts TimeConfigChanged when the index configuration changed, then
    // invalidates the time axis when any input changed.
    void publishTimeLayoutChanges();
    void invalidateAllAndNotify();

private:
    void addUpdateDriverErased(
        std::shared_ptr<void> instance, std::function<void(const std::shared_ptr<void>&)> function);
    void notifyDrivers();
    void subscribeToChanges();
    void rebuildTrackMap();
    void installHighlightCallback();
    // Ends of the pass.
    void runOverflowCycles(TrackRowPassState& state);
    void widenLeftPanelHeaders();
    // Which runs of the last pass hold the events edited since, a flag per
    // run (bytes rather than bits: the pass reads them run by run).
    std::vector<char> rowRunsHolding(const QSet<EventID>& ids) const;

    // Rows of a pass, from one that no label of the rows above continued
    // into (the first such row of a block of rows) to the next such.
    // Its fields are narrow: a layout holds about a run per row twice over
    // (the last pass's and the one being written), which a drag's first
    // step writes into fresh memory and every later step goes through.
    struct RowRun {
        std::int32_t firstRow = 0;
        // Where the run's events and highlighted events begin in the pass's lists.
        std::int32_t firstEvent = 0;
        std::int32_t firstHighlight = 0;
        // What the run's rows and labels added to the pass's totals; the
        // dates count only where flagged.
        bool hasEarliestStart = false;
        bool hasLatestEnd = false;
        Rect contentUnion = Rect::null();
        DateValue earliest;
        DateValue latest;

        std::optional<DateValue> earliestStart() const
        {
            return hasEarliestStart ? std::optional(earliest) : std::nullopt;
        }
        std::optional<DateValue> latestEnd() const
        {
            return hasLatestEnd ? std::optional(latest) : std::nullopt;
        }
        void setDates(const std::optional<DateValue>& start, const std::optional<DateValue>& end)
        {
            hasEarliestStart = start.has_value();
            earliest = start.value_or(DateValue());
            hasLatestEnd = end.has_value();
            latest = end.value_or(DateValue());
        }
    };
    // A row of a pass as the track map handed it out: the same top, the
    // same list of events (shared, not merely equal) and the same section
    // lay the row out alike.
    struct PassRow {
        double top = 0;
        // Held so that the storage cannot go to another list before the
        // next pass compares; that pass may take it over for its own row
        // (takeEvents), which leaves here a view of the same storage and
        // length, holding nothing, for the comparison.
        QList<PositionableEvent> events;
        // The list's storage and length as the walk handed it out, also
        // once it was taken over.
        const PositionableEvent* data() const { return events.constData(); }
        qsizetype size() const { return events.size(); }
        // The list, leaving its view behind; only the comparison reads a
        // row's list after this.
        QList<PositionableEvent> takeEvents();
        // The fields below are narrow: a pass holds a row per track twice
        // over (the walk it compares with and its own), which a drag's
        // first step writes into fresh memory.
        // Its group's section, as an index into the walk's sections.
        std::uint32_t section = 0;
        // The track's index in its group and whether the row stands for a
        // leaf without shown tracks, as the walk handed them out.
        std::int32_t index = 0;
        bool isPlaceholder = false;
    };
    // A group top or bottom of a walk, met before the row at `row`, as the
    // pass reads it back: a full pass keeps one per group top and bottom,
    // so it holds no copy of the section. A replay reads a top's section
    // from the map's group at its path, and a bottom's group is the last
    // top still open.
    struct PassGroupMark {
        // A top: where the group begins; a bottom: the running y after it,
        // gap after its last row included.
        double y = 0;
        // A top: where the group's first row begins.
        double trackTop = 0;
        // A top's path, sharing its parent's; empty for a bottom.
        SharedTreeIndexPath path;
        std::uint32_t row = 0;
        bool isTop = false;
        // A top's, as the map's group had them when walked.
        bool placedSinceLastBuild = false;
        std::uint8_t nesting = 0;

        static PassGroupMark top(std::size_t row, double top, double trackTop, SharedTreeIndexPath path,
            bool placedSinceLastBuild, NestingStatus status)
        {
            return { top, trackTop, std::move(path), std::uint32_t(row), true, placedSinceLastBuild,
                std::uint8_t(status) };
        }
        static PassGroupMark bottom(std::size_t row, double bottom)
        {
            return { bottom, 0.0, {}, std::uint32_t(row), false, false, 0 };
        }
        NestingStatus nestingStatus() const { return NestingStatus(nesting); }
        void setNestingStatus(NestingStatus status) { nesting = std::uint8_t(status); }
    };
    // The rows of a walk, with the sections of the groups they are in: one
    // per group rather than a copy per row.
    struct PassRows {
        std::vector<PassRow> rows;
        std::vector<std::optional<SectionID>> sections;
        // The group tops and bottoms between the rows, when the walk kept
        // them: the pass then goes over these rows instead of the map.
        std::vector<PassGroupMark> groups;

        void clear();
        // Appends a row as a walk hands it out: `section` is its group's,
        // stored where the walk holds it, the same for every row of a group.
        void append(
            double top, const QList<PositionableEvent>& events, const std::optional<Section>& section);
        void append(double top, QList<PositionableEvent>&& events, const std::optional<Section>& section);

    private:
        const std::optional<Section>* m_lastSection = nullptr;
    };
    // Where the rows of an old run stand now: the row the run begins at and
    // how far down its rows moved, all alike.
    struct RunPlacement {
        qsizetype firstRow = 0;
        double dy = 0;
    };
    // Marks the old runs whose rows the track map no longer hands out as
    // the last pass walked them, one after the other and moved alike (rows
    // added or dropped above only move them), and places the others.
    // Answers in `rows` the rows the map hands out now, taking over the
    // lists of the last pass's rows that the map still hands out.
    void markRunsWithChangedRows(
        std::vector<char>& edited, std::vector<RunPlacement>& placements, PassRows& rows);
    // The rows and group marks the map hands out now, walking every row;
    // a row the map still hands out in the list the last walk held takes
    // that hold over.
    void walkMapTakingOverHeldRows(PassRows& rows);
    // The unfinished full pass of the rows left out, on a copy.
    struct DeferredFinish;
    // A copy without the other's outputs, for a pass that writes its own:
    // copying the placed events' map would copy its arrays into fresh pages.
    struct CopyingInputs { };
    Layout(CopyingInputs, const Layout& other);
    void beginFinishingDeferredRows();
    // Drops an unfinished pass, keeping what it measured of the events.
    void cancelFinishing();
    // Takes over the outputs of the copy's finished pass; with releaseLater,
    // what it replaces is left to releaseSlice.
    void adoptFinishedPass(Layout& finished, bool releaseLater);
    struct Released;
    // The edit generation event geometry keys its memo on.
    std::uint64_t passGeneration() const;
    // The pass of performLayout; with onlyRows, that of performLayoutVisibleFirst.
    // With band, the changed runs outside it are left pending (performLayoutAround).
    // With deadline, changed runs begun after it are left pending so.
    void performPass(const std::optional<HalfOpenRange<double>>& onlyRows,
        const std::optional<HalfOpenRange<double>>& band = std::nullopt,
        const std::optional<std::chrono::steady_clock::time_point>& deadline = std::nullopt);
    // Whether a reader may lay out the pending rows now: nothing else is
    // pending or under way.
    bool canFinishPendingRows() const;
    // The rows of a visible-rows pass: those meeting the range and those
    // that labels go on into.
    struct VisibleRowsWalk;
    void layoutVisibleRows(const VisibleRowsWalk& walk, HalfOpenRange<double> yRange, bool headerAbove,
        EventLayoutContext& context, TrackRowPassState& state);
    // Drops the walk once it no longer holds for the track map; hands back
    // what it dropped, for freeing later.
    std::shared_ptr<const VisibleRowsWalk> dropStaleVisibleRowsWalk();
    // Whether a walk is kept and holds for the track map.
    bool holdsVisibleRowsWalk() const;
    // Walks the track map for visible-rows passes; with slices, yielding
    // between rows.
    void walkVisibleRows(SlicedRun* slices);

    std::shared_ptr<TimelineDocument> m_document;
    EventFilter m_currentEventFilter = EventFilter::any();
    FilteringOptions m_filteringOptions;
    DateValue m_startDate;
    DateValue m_endDate;
    HalfOpenRange<qsizetype> m_trackIndexRange { 0, 0 };
    double m_contentOriginX = 0;
    double m_contentWidth = 0;
    double m_contentHeight = 0;
    HighlightLayout m_highlights;
    TimeLayout m_time;
    LayoutInvalidations m_layoutInvalidations;
    QList<UpdateDriver> m_updateDrivers;
    bool m_performingLayout = false;
    std::unique_ptr<EventDateLabeler> m_eventDateLabeler;
    ChangePort m_changePort;
    Subscription m_localeSubscription;
    // The last pass's runs, the highlighted events it met; whether labels
    // were still pending at the end of its walk.
    std::vector<RowRun> m_rowRuns;
    QList<std::pair<PositionableEvent, EventStyle>> m_passHighlights;
    // How the last pass walked the tree: headers on top or not, and its
    // number of rows. Events moved in the map since (by a change or a drag
    // step) or another tree make the next pass compare the rows.
    bool m_walkedHeadersOnTop = true;
    qsizetype m_walkedRowCount = 0;
    // The events in the rows of that walk (what a full pass places), and
    // the document's events then: the next full pass sizes the placed
    // events from them rather than for every event of the document.
    qsizetype m_walkedEventCount = 0;
    qsizetype m_walkedDocumentEventCount = 0;
    // The rows of that walk, as the pass laid them out.
    PassRows m_walkedRows;
    std::optional<std::uint64_t> m_walkedBuild;
    // The count of tree writes when those rows were walked, and the
    // measures they were walked with: the leaves the map reports written
    // since are all that a walk with its group marks kept needs again.
    struct WalkedWrites {
        std::uint64_t writes = 0;
        PositionedWalkMetrics metrics;
    };
    std::optional<WalkedWrites> m_walkedWrites;
    bool m_walkMended = false;
    bool m_rowsMoved = false;
    bool m_walkEndedWithPendingLabels = false;
    // The events put into the track map in place since the last pass, when
    // nothing else changed since; none: the next pass lays out every row.
    std::optional<QSet<EventID>> m_eventsEditedInPlace;
    // Rows left from an earlier scale by performVisibleLayout; the scale the
    // positioned contents were last laid out at (0: never).
    bool m_restDeferred = false;
    double m_laidOutTimeScale = 0;
    // The document was replaced (opened or reverted) since the last pass:
    // that pass keeps no row, so whatever the axis, the rows in view may
    // come first.
    bool m_reloadedSinceLastPass = false;
    // The rows of the track map with their positions, kept by
    // performVisibleLayout from one frame to the next, and by a full pass
    // while the map stays as walked (the next zoom then starts with it).
    std::shared_ptr<const VisibleRowsWalk> m_visibleRowsWalk;
    // A new filter is the only change since the last pass.
    bool m_filterChangeOnly = false;
    // The rows a visible-rows pass laid out since the last full pass.
    std::optional<HalfOpenRange<double>> m_rowsLaidOut;
    // The runs of the last pass left pending (by index, ascending), and the
    // band that pass laid out the changed runs of.
    std::vector<std::uint32_t> m_pendingRuns;
    std::optional<HalfOpenRange<double>> m_pendingBand;
    // The pass finishing the deferred rows, while under way.
    std::unique_ptr<DeferredFinish> m_finishing;
    // For a copy finishing another layout's rows: the generation of that
    // layout's document, and the run whose slices its pass yields between.
    std::optional<std::uint64_t> m_finishingGeneration;
    SlicedRun* m_passSlices = nullptr;
    std::optional<PlacedEventsNotInDocument> m_placedEventsNotInDocument;
    std::unique_ptr<Released> m_released;
    // What visible-first passes let go of the passes before, freed by the
    // pass that lays out the rest rather than in the keystroke.
    std::vector<std::vector<RowRun>> m_droppedRuns;
    std::vector<PassRows> m_droppedRows;
    // Storage of the runs and rows the last pass let go, emptied: the next
    // pass fills it rather than fresh memory.
    std::vector<RowRun> m_spareRuns;
    std::vector<PassRow> m_spareRows;
    std::vector<PassGroupMark> m_spareGroups;
    std::vector<RunPlacement> m_sparePlacements;
    std::vector<qsizetype> m_spareRunKeptAt;
    // The left panel's column count and the document contents it was
    // counted from (their edit generation).
    std::optional<std::pair<std::uint64_t, int>> m_leftPanelColumns;
    // Whether the theme's event styles highlight time ranges, and the edit
    // generation it was told for.
    std::optional<std::pair<std::uint64_t, bool>> m_stylesHighlight;
};

} // namespace vellumark
