#include "VellumarkCore/layout/Layout.h"
#include "VellumarkCore/layout/LayoutDeferredRows.h"

#include <VellumarkCore/document/AutonomousDocumentUpdater.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/elements/DocumentChange.h>
#include <VellumarkCore/styles/DocumentStyle.h>
#include <VellumarkCore/styles/TimeIndexStyle.h>

#include <ReZerere/localization/Locale.h>
#include <ReZerere/localization/QvLocaleGetter.h>
#include <ReZerere/logging/Log.h>

#include <Platform/notifications/NotificationCenter.h>

#include <algorithm>
#include <utility>

namespace vellumark {

namespace {

const DocumentStyle& documentStyleOf(const TimelineDocument& document)
{
    return document.theme().documentStyle;
}

// The locale of the document style: a fixed one, or the system's current one.
Locale layoutLocale(const TimelineDocument& document)
{
    const LocaleChoice& choice = documentStyleOf(document).locale;
    return choice.kind == LocaleChoice::Kind::use ? Locale::withIdentifier(choice.id)
                                                  : QvLocaleGetter::shared().currentLocale();
}

// No geometry of a changed event serves again. An event replaced in place
// keeps its entry, marked to be measured again where it now stands, and its
// label's lines while its title stays: the memo is keyed on the exact text
// it set, so a date line that changed simply misses. An event that goes, a
// new title, or a change whose lists do not pair drops the entry whole.
// Marking rather than dropping spares a bulk edit (a nudge of thousands)
// from tearing down every memo only for the next pass to set the same
// titles again.
void forgetChangedEvents(EventLayoutInfoCache& cache,
    const DocumentElementCollection<Event>::Change& change)
{
    if (cache.isEmpty())
        return;
    if (!change.pairsInPlace()) {
        for (const Event& event : change.old)
            cache.remove(event.id);
        return;
    }
    for (qsizetype i = 0; i < change.old.size(); ++i) {
        const Event& old = change.old.at(i);
        const auto cached = cache.find(old.id);
        if (cached == cache.end())
            continue;
        if (old.title == change.new_.at(i).title)
            cached->forgetExtent();
        else
            cache.erase(cached);
    }
}

// What the date labeler reads of the layout's document, current at each call.
class LabelerDocument final : public EventDateLabeler::Document {
public:
    explicit LabelerDocument(std::shared_ptr<const TimelineDocument> document)
        : m_document(std::move(document))
    {
    }
    LocaleChoice documentLocale() const override { return documentStyleOf(*m_document).locale; }
    const TimeContext& timeContext() const override { return m_document->timeContext(); }

private:
    std::shared_ptr<const TimelineDocument> m_document;
};

// The other layout with its deferred rows laid out: a copy is a whole layout.
const Layout& finishedLayout(const Layout& layout)
{
    layout.finishDeferredRows();
    return layout;
}

// A copy of the other map's tree that reads the given document.
TrackMap reboundTrackMap(const TrackMap& other, const TimelineDocument& document)
{
    TrackMap map(document);
    map.maximumGroupDepth = other.maximumGroupDepth;
    map.toplevelSectionsHaveHeadersOnTop = other.toplevelSectionsHaveHeadersOnTop;
    map.rootTrackGroup = other.rootTrackGroup;
    return map;
}

// Adds the events whose own style the change replaced, added or took away.
// False when the change reaches further into what rows lay out by (saved
// and default styles, sections, images, icons): every row is then laid out
// again.
bool noteRestyledEvents(const DocumentChange& change, QSet<DocumentElementID<Event>>& edited)
{
    if (!change.oldTheme)
        return false;
    const DocumentTheme& before = *change.oldTheme;
    const DocumentTheme& after = *change.newTheme;
    if (!(before.savedEventStyles == after.savedEventStyles) || !(before.sectionStyles == after.sectionStyles)
        || !(before.defaultSectionStyle == after.defaultSectionStyle)
        || !(before.imageStyles == after.imageStyles)
        || !(before.defaultImageStyle == after.defaultImageStyle)
        || !(before.timeIndexStyles == after.timeIndexStyles)
        || !(before.documentIconSet == after.documentIconSet))
        return false;
    after.eventStyles.forEachDifferingKey(
        before.eventStyles, [&](const DocumentElementID<Event>& id) { edited.insert(id); });
    return true;
}

} // namespace

Layout::Layout(std::shared_ptr<TimelineDocument> document)
    : trackMap(*document)
    , m_document(std::move(document))
    , m_time(
          m_document->timeContext(), documentStyleOf(*m_document).timelineHeader, layoutLocale(*m_document))
    , m_eventDateLabeler(std::make_unique<EventDateLabeler>(std::make_shared<LabelerDocument>(m_document)))
    , m_changePort(QStringLiteral("layout"), m_document->changeRouter())
{
    m_startDate = m_time.zeroDate();
    m_endDate = m_time.zeroDate();
    m_highlights.applyDocumentStyle(documentStyleOf(*m_document));
    m_layoutInvalidations = { LayoutInvalidations::everything };
    rebuildTrackMap();
    subscribeToChanges();
    invalidateLayout(LayoutInvalidations::everything);
}

Layout::Layout(Copying, const Layout& other)
    : Layout(CopyingInputs {}, other)
{
    positionedSections = other.positionedSections;
    positionedTrackDividers = other.positionedTrackDividers;
    positionedEvents = other.positionedEvents;
    positionedImages = other.positionedImages;
}

Layout::Layout(CopyingInputs, const Layout& other)
    : trackMap(finishedLayout(other).trackMap)
    , m_document(std::make_shared<TimelineDocument>(*other.m_document, false))
    , m_currentEventFilter(other.m_currentEventFilter)
    , m_filteringOptions(other.m_filteringOptions)
    , m_startDate(other.m_startDate)
    , m_endDate(other.m_endDate)
    , m_trackIndexRange(other.m_trackIndexRange)
    , m_contentOriginX(other.m_contentOriginX)
    , m_contentWidth(other.m_contentWidth)
    , m_contentHeight(other.m_contentHeight)
    , m_highlights(other.m_highlights)
    , m_time(other.m_time)
    , m_layoutInvalidations(other.m_layoutInvalidations)
    , m_eventDateLabeler(std::make_unique<EventDateLabeler>(*other.m_eventDateLabeler))
    , m_changePort(ChangePort::detached())
    , m_restDeferred(other.m_restDeferred)
    , m_laidOutTimeScale(other.m_laidOutTimeScale)
{
    // The copied tree must read the copy's own document.
    trackMap = reboundTrackMap(other.trackMap, *m_document);
    m_highlights.setNeedsUpdateCallback([] {});
}

Layout::~Layout() = default;

std::shared_ptr<EditingLayout> Layout::makeCopy() const
{
    return std::make_shared<Layout>(Copying {}, *this);
}

void Layout::setTime(TimeLayout time)
{
    m_time = std::move(time);
    publishTimeLayoutChanges();
}

void Layout::publishTimeLayoutChanges()
{
    const TimeLayout::UpdatedInputs inputs = m_time.updatedInputs();
    // Rows laid out at another scale or on another axis are of no use.
    if (inputs.contains(TimeLayout::UpdatedInputs::timeContextChanged
            | TimeLayout::UpdatedInputs::indexConfigChanged | TimeLayout::UpdatedInputs::zeroDateChanged
            | TimeLayout::UpdatedInputs::timeScaleChanged))
        cancelFinishing();
    if (inputs.contains(TimeLayout::UpdatedInputs::indexConfigChanged))
        m_changePort.post(TimeConfigChanged {});
    if (!inputs.isEmpty())
        invalidateLayout(LayoutInvalidations::timeLayout);
}

void Layout::invalidateLayout(LayoutInvalidations bits)
{
    if (m_performingLayout)
        return;
    // Rows being finished in the background are of the layout before.
    if (bits.rawValue != LayoutInvalidations::timeLayout)
        cancelFinishing();
    m_filterChangeOnly = false;
    // A change of the time axis alone decides for itself (by how much the
    // axis moved) whether rows can be kept.
    if (bits.rawValue != LayoutInvalidations::timeLayout)
        m_eventsEditedInPlace.reset();
    m_layoutInvalidations.rawValue |= bits.rawValue;
    notifyDrivers();
}

void Layout::invalidateEditedRows(const QList<EventID>& events)
{
    std::optional<QSet<EventID>> edited = std::exchange(m_eventsEditedInPlace, std::nullopt);
    invalidateLayout(LayoutInvalidations::everything);
    if (edited && !m_performingLayout) {
        // A pass leaves the set empty: a drag step refills it from nothing.
        edited->reserve(edited->size() + events.size());
        for (const EventID& id : events)
            edited->insert(id);
        m_eventsEditedInPlace = std::move(edited);
        m_rowsMoved = true;
    }
}

void Layout::invalidateAllAndNotify()
{
    invalidateLayout(LayoutInvalidations::everything);
}

void Layout::notifyDrivers()
{
    pruneUpdateDrivers();
    // A driver may add or remove drivers; call the ones registered now.
    const QList<UpdateDriver> drivers = m_updateDrivers;
    for (const UpdateDriver& driver : drivers) {
        if (const std::shared_ptr<void> instance = driver.instance.lock())
            driver.function(instance);
    }
}

void Layout::addUpdateDriverErased(
    std::shared_ptr<void> instance, std::function<void(const std::shared_ptr<void>&)> function)
{
    pruneUpdateDrivers();
    for (const UpdateDriver& driver : std::as_const(m_updateDrivers)) {
        if (driver.instance.lock() == instance)
            return;
    }
    m_updateDrivers.append(UpdateDriver { instance, function });
    if (m_layoutInvalidations.rawValue != 0)
        function(instance);
}

void Layout::removeUpdateDriver(const void* instance)
{
    pruneUpdateDrivers();
    m_updateDrivers.removeIf(
        [instance](const UpdateDriver& driver) { return driver.instance.lock().get() == instance; });
}

void Layout::pruneUpdateDrivers()
{
    m_updateDrivers.removeIf([](const UpdateDriver& driver) { return driver.instance.expired(); });
}

void Layout::relayoutFromScratch()
{
    cancelFinishing();
    cachedEventLayoutInfo = {};
    cachedEventLayoutInfo.reserve(m_document->events().count());
    invalidateLayout(LayoutInvalidations::everything);
    performLayout();
}

void Layout::subscribeToChanges()
{
    // Both subscriptions end with the layout: the port and the token are members.
    m_changePort.handle<DocumentChange>(
        [this](const DocumentChange& change) { applyDocumentChange(change); });
    m_localeSubscription = NotificationCenter::defaultCenter().addObserver(
        SystemDateNotifications::currentLocaleDidChange, [this](const Notification&) {
            m_eventDateLabeler->localeChanged();
            localeChanged();
        });
    installHighlightCallback();
}

void Layout::installHighlightCallback()
{
    m_highlights.setNeedsUpdateCallback([this] { invalidateAllAndNotify(); });
    if (m_highlights.needsUpdate())
        invalidateAllAndNotify();
}

void Layout::rebuildTrackMap()
{
    trackMap.rebuildTrackMap(m_currentEventFilter, m_filteringOptions, false);
}

void Layout::applyDocumentChange(const DocumentChange& change)
{
    // The change wins over a pass finishing rows of the document before it;
    // what that pass measured is forgotten below like the rest.
    cancelFinishing();
    const TimelineDocument& document = *m_document;
    const DocumentStyle& style = documentStyleOf(document);

    m_time.setTimeContext(document.timeContext());
    publishTimeLayoutChanges();

    m_time.setLocale(layoutLocale(document));
    publishTimeLayoutChanges();

    m_time.setTimelineHeaderStyle(style.timelineHeader);
    publishTimeLayoutChanges();

    if (const std::optional<TimeIndexStyle> themed = document.theme().timeIndexStyle(m_time.config().id))
        m_time.setIndexConfig(*themed, false);
    else
        m_time.setIndexConfig(TimeIndexStyle::monthStyle(), true);
    publishTimeLayoutChanges();

    if (change.origin.kind == DocumentChange::ChangeOrigin::Kind::reloaded) {
        m_reloadedSinceLastPass = true;
        cachedEventLayoutInfo = {};
        cachedEventLayoutInfo.reserve(document.events().count());
    } else {
        forgetChangedEvents(cachedEventLayoutInfo, change.eventChange);
    }

    // An edit of events changes only the rows they leave and enter: the map
    // takes the new versions in place instead of being built again.
    // The next pass may keep the rows no edit touched: it finds those that
    // the map hands out as the last pass walked them.
    std::optional<QSet<EventID>> editedInPlace = std::exchange(m_eventsEditedInPlace, std::nullopt);
    // Of the theme, the map reads only the document style (event styles go
    // with the events deleted).
    const bool sameDocumentStyle = !change.newTheme
        || (change.oldTheme && change.newTheme->documentStyle == change.oldTheme->documentStyle);
    const bool mayKeepTree = change.origin.kind != DocumentChange::ChangeOrigin::Kind::reloaded
        && sameDocumentStyle && m_currentEventFilter == EventFilter::any();
    // A commit of numbers the map wrote (a drag, a paste, a nudge) needs no
    // build: the map is already the tree they describe. The pass then lays
    // out every row, as after a build.
    const bool adopted = mayKeepTree && trackMap.adoptWrittenTree(change.eventChange, change.sectionChange);
    trackMap.forgetWrittenNumbers();
    const bool inPlace = !adopted && mayKeepTree && change.sectionChange.isEmpty()
        && trackMap.replaceEventsInPlace(change.eventChange.old, change.eventChange.new_);
    // Rows that events left or entered, and rows that moved, the next pass
    // finds itself: it lays them out again with the runs of the edited events.
    if (adopted) {
        editedInPlace.reset();
    } else if (!inPlace) {
        rebuildTrackMap();
        editedInPlace.reset();
    } else if (editedInPlace) {
        m_rowsMoved = m_rowsMoved || trackMap.lastReplacementMovedEvents();
        for (const Event& event : change.eventChange.old)
            editedInPlace->insert(event.id);
        for (const Event& event : change.eventChange.new_)
            editedInPlace->insert(event.id);
    }

    if (change.newTheme)
        m_highlights.applyDocumentStyle(change.newTheme->documentStyle);
    else if (change.origin.kind == DocumentChange::ChangeOrigin::Kind::reloaded)
        m_highlights.applyDocumentStyle(style);

    // The map reads no event style, but rows lay out by their events' styles.
    if (editedInPlace && change.newTheme && !noteRestyledEvents(change, *editedInPlace))
        editedInPlace.reset();

    invalidateLayout(LayoutInvalidations::everything);
    m_eventsEditedInPlace = std::move(editedInPlace);
}

void Layout::localeChanged()
{
    m_time.setLocale(layoutLocale(*m_document));
    publishTimeLayoutChanges();
    invalidateLayout(LayoutInvalidations::everything);
}

void Layout::setEventFilter(const EventFilter& filter, FilteringOptions options)
{
    if (filter == m_currentEventFilter && options == m_filteringOptions)
        return;
    const bool wasUnfiltered = m_currentEventFilter == EventFilter::any();
    m_currentEventFilter = filter;
    m_filteringOptions = options;
    // The options only decide what an actual filter leaves out.
    if (wasUnfiltered && filter == EventFilter::any())
        return;
    rebuildTrackMap();
    invalidateLayout(LayoutInvalidations::everything);
    m_filterChangeOnly = !m_performingLayout;
}

void Layout::finishSectionMove()
{
    sectionsBeingMoved.clear();
    rebuildTrackMap();
    invalidateLayout(LayoutInvalidations::everything);
}

void Layout::setHighlightRange(const DateRange& range)
{
    m_highlights.setAdHocTimeRangeHighlight(range);
}

void Layout::setTodayHighlighted(bool highlighted)
{
    m_highlights.setTodayHighlighted(highlighted);
}

std::optional<PositionedTimeHighlight> Layout::highlight(const PositionedTimeHighlight::Source& source) const
{
    return m_highlights.highlight(source);
}

QList<PositionedTimeHighlight> Layout::highlights(const Rect& rect) const
{
    return m_highlights.highlights(rect, m_time);
}

void Layout::logTrackMap() const
{
    logMessage(QStringLiteral("VellumarkCore/TrackMap: ") + trackMap.debugDescription());
}

void Layout::logTimeLayout() const
{
    const TimeLayout copy = m_time;
    copy.logIndexLayout();
}

} // namespace vellumark
