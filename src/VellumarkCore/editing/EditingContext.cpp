#include "VellumarkCore/editing/EditingContext.h"

#include <VellumarkCore/document/ChangeRouter.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/document/TimelineDocumentBuilder.h>
#include <VellumarkCore/elements/DocumentChange.h>
#include <VellumarkCore/filter/TextSearchKeyCache.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/syntax/TagIndex.h>

#include <Platform/attributed/AttributedString.h>
#include <Platform/executors/MainThread.h>

#include <algorithm>
#include <array>
#include <span>
#include <utility>
#include <vector>

namespace vellumark {

namespace {

// A tag index that keeps the document it indexes alive.
std::shared_ptr<TagIndex> makeTagIndex(std::shared_ptr<TimelineDocument> document)
{
    auto* index = new TagIndex(*document);
    return std::shared_ptr<TagIndex>(index, [document](TagIndex* p) { delete p; });
}

// What decides whether a selected item stands is whether its element is
// there, the state of the section holding or being it, and for an embedded
// object its anchor's section: a change that pairs every element it touches,
// keeps each event in its section and each section's state, and touches no
// embedded object leaves every standing item standing.
bool keepsItemsStanding(const DocumentChange& change, bool eventsPaired, bool sectionsPaired)
{
    if (change.origin.kind == DocumentChange::ChangeOrigin::Kind::reloaded || !eventsPaired || !sectionsPaired
        || !change.embeddedObjectChange.isEmpty())
        return false;
    const auto& oldEvents = change.eventChange.old;
    const auto& newEvents = change.eventChange.new_;
    for (qsizetype i = 0; i < oldEvents.size(); ++i) {
        if (!(oldEvents.at(i).sectionID == newEvents.at(i).sectionID))
            return false;
    }
    const auto& oldSections = change.sectionChange.old;
    const auto& newSections = change.sectionChange.new_;
    for (qsizetype i = 0; i < oldSections.size(); ++i) {
        if (oldSections.at(i).state != newSections.at(i).state)
            return false;
    }
    return true;
}

// The font selection reads the theme, and of each selected event its title
// (its style when untitled, chosen by its duration type) and of each
// selected section its title: a change of none of these leaves it as made.
bool mayChangeSelectedFonts(
    const DocumentChange& change, const Selection& selection, bool eventsPaired, bool sectionsPaired)
{
    if (change.origin.kind == DocumentChange::ChangeOrigin::Kind::reloaded || change.newTheme || !eventsPaired
        || !sectionsPaired)
        return true;
    const auto& oldEvents = change.eventChange.old;
    const auto& newEvents = change.eventChange.new_;
    for (qsizetype i = 0; i < oldEvents.size(); ++i) {
        const Event& before = oldEvents.at(i);
        const Event& after = newEvents.at(i);
        const bool sameFonts = before.title == after.title
            && (!after.title.isEmpty() || before.durationType() == after.durationType());
        if (!sameFonts && selection.containsEvent(after.id))
            return true;
    }
    const auto& oldSections = change.sectionChange.old;
    const auto& newSections = change.sectionChange.new_;
    for (qsizetype i = 0; i < oldSections.size(); ++i) {
        if (!(oldSections.at(i).title == newSections.at(i).title)
            && selection.containsSection(newSections.at(i).id))
            return true;
    }
    return false;
}

} // namespace

// The font selection, held once made: reading the fonts of a hundred
// thousand selected events takes milliseconds that a selection command
// need not spend before anything shows them. Subscribers hear of a held
// value at once; one still to be made is made and sent at the next turn of
// the event loop, once for all the changes until then, so that a command
// does not wait for the font row the inspector updates later anyway.
class EditingContext::FontSelectionState : public std::enable_shared_from_this<FontSelectionState> {
public:
    explicit FontSelectionState(const EditingContext* owner)
        : m_owner(owner)
    {
    }

    FontSelection get()
    {
        if (!m_value) {
            m_value = m_owner ? m_owner->makeFontSelection() : FontSelection {};
            m_madeHere = m_owner != nullptr;
        }
        return *m_value;
    }
    // The held value when the owner made it; the state is left empty.
    std::optional<FontSelection> takeMadeHere()
    {
        std::optional<FontSelection> value = m_madeHere ? std::move(m_value) : std::nullopt;
        clear();
        return value;
    }
    bool holdsValue() const { return m_value.has_value(); }
    void hold(std::optional<FontSelection> value, bool madeHere)
    {
        m_madeHere = value && madeHere;
        m_value = std::move(value);
    }
    void clear() { hold(std::nullopt, false); }
    void publish()
    {
        if (m_changes.subscriberCount() == 0)
            return;
        if (m_value) {
            m_publishPending = false;
            m_changes.send(*m_value);
            return;
        }
        if (std::exchange(m_publishPending, true))
            return;
        postToMainThread([weak = weak_from_this()] {
            if (const std::shared_ptr<FontSelectionState> state = weak.lock())
                state->publishPending();
        });
    }
    void detach()
    {
        m_owner = nullptr;
        m_publishPending = false;
        if (!m_value)
            m_value = FontSelection {};
    }

    static Publisher<FontSelection> publisher(const std::shared_ptr<FontSelectionState>& state)
    {
        return Publisher<FontSelection>(
            [state](Publisher<FontSelection>::Receiver receive, Publisher<FontSelection>::Completion complete) {
                const Publisher<FontSelection>::Receiver welcome = receive;
                Subscription subscription = state->m_changes.subscribe(std::move(receive), std::move(complete));
                welcome(state->get());
                return subscription;
            });
    }

private:
    // Unless a value was sent since it was asked for.
    void publishPending()
    {
        if (std::exchange(m_publishPending, false) && m_changes.subscriberCount() > 0)
            m_changes.send(get());
    }

    const EditingContext* m_owner;
    std::optional<FontSelection> m_value;
    bool m_publishPending = false;
    // The value was made from the owner's selection and document, not
    // handed in from another source.
    bool m_madeHere = false;
    Subject<FontSelection> m_changes;
};

EditingContext::Parts EditingContext::makeParts(
    std::shared_ptr<TimelineDocument> document, const EditingLayoutFactory& makeLayout)
{
    Parts parts;
    parts.doc = std::move(document);
    parts.layout = makeLayout(parts.doc);
    parts.tagIndex = makeTagIndex(parts.doc);
    return parts;
}

EditingContext::EditingContext(Parts parts, bool isEditing, std::optional<QString> bundledExampleBasename,
    Selection sel, EventFilterInput eventFilter, bool performFirstLayout)
    : m_isEditing(isEditing, this)
    , m_bundledExampleBasename(std::move(bundledExampleBasename), this)
    , m_doc(std::move(parts.doc))
    , m_layout(std::move(parts.layout))
    , m_sel(std::move(sel), this)
    , m_fontSel(std::make_shared<FontSelectionState>(this))
    , m_eventFilter(std::move(eventFilter), this)
    , m_tagIndex(std::move(parts.tagIndex))
    , m_previousAdHocHighlight(m_layout->highlightRange())
{
    // The closures hold no reference to the context: its subscriptions end with it.
    if (const std::shared_ptr<ChangeRouter>& router = m_doc->changeRouter()) {
        m_subs.push_back(router->objectWillChangePublisher().subscribe(
            [this](const Unit&) { objectWillChange().send(); }));
        m_subs.push_back(router->publisher<Layout::TimeConfigChanged>().subscribe(
            [this](const Layout::TimeConfigChanged&) { objectWillChange().send(); }));
        m_subs.push_back(router->publisher<DocumentChange>().subscribe(
            [this](const DocumentChange& change) { documentChanged(change); }));
    }
    // A layout made for this context filters as the context says.
    const EventFilterInput filter = this->eventFilter();
    m_layout->setEventFilter(filter.filter, filter.options);
    if (performFirstLayout)
        m_layout->performLayout();
}

EditingContext::~EditingContext()
{
    m_fontSel->detach();
}

bool EditingContext::isEditing() const
{
    return m_isEditing.get();
}

void EditingContext::setIsEditing(bool editing)
{
    m_isEditing.set(editing);
}

Publisher<bool> EditingContext::isEditingPublisher() const
{
    return m_isEditing.publisher();
}

std::optional<QString> EditingContext::bundledExampleBasename() const
{
    return m_bundledExampleBasename.get();
}

void EditingContext::setBundledExampleBasename(std::optional<QString> basename)
{
    m_bundledExampleBasename.set(std::move(basename));
}

Publisher<std::optional<QString>> EditingContext::bundledExampleBasenamePublisher() const
{
    return m_bundledExampleBasename.publisher();
}

Selection EditingContext::sel() const
{
    return m_sel.get();
}

Publisher<Selection> EditingContext::selPublisher() const
{
    return m_sel.publisher();
}

EventFilterInput EditingContext::eventFilter() const
{
    return m_eventFilter.get();
}

void EditingContext::setEventFilter(EventFilterInput filter)
{
    m_eventFilter.set(std::move(filter));
}

Publisher<EventFilterInput> EditingContext::eventFilterPublisher() const
{
    return m_eventFilter.publisher();
}

std::shared_ptr<EditingContext> EditingContext::create(bool isEditing, const EditingLayoutFactory& makeLayout)
{
    auto document = std::make_shared<TimelineDocument>(nullptr, nullptr, std::make_shared<ChangeRouter>());
    return std::shared_ptr<EditingContext>(new EditingContext(makeParts(std::move(document), makeLayout),
        isEditing, std::nullopt, Selection {}, EventFilterInput::empty(), true));
}

std::shared_ptr<EditingContext> EditingContext::forDocument(
    std::shared_ptr<TimelineDocument> document, const EditingLayoutFactory& makeLayout)
{
    return std::shared_ptr<EditingContext>(new EditingContext(makeParts(std::move(document), makeLayout),
        true, std::nullopt, Selection {}, EventFilterInput::empty(), true));
}

std::shared_ptr<EditingContext> EditingContext::viewing(
    std::shared_ptr<TimelineDocument> document, const EditingLayoutFactory& makeLayout)
{
    return std::shared_ptr<EditingContext>(new EditingContext(makeParts(std::move(document), makeLayout),
        false, std::nullopt, Selection {}, EventFilterInput::empty(), false));
}

std::shared_ptr<EditingContext> EditingContext::building(
    bool isEditing, const BuilderFunction& build, const EditingLayoutFactory& makeLayout)
{
    std::shared_ptr<TimelineDocument> document
        = TimelineDocument::buildForTesting(nullptr, std::make_shared<ChangeRouter>(), build);
    return std::shared_ptr<EditingContext>(new EditingContext(makeParts(std::move(document), makeLayout),
        isEditing, std::nullopt, Selection {}, EventFilterInput::empty(), true));
}

std::shared_ptr<EditingContext> EditingContext::sharing(const EditingContext& other, bool isEditing)
{
    const std::optional<QString> basename = other.bundledExampleBasename();
    return std::shared_ptr<EditingContext>(
        new EditingContext(Parts { other.m_doc, other.m_layout, other.m_tagIndex }, isEditing && !basename,
            basename, other.sel(), other.eventFilter(), false));
}

std::shared_ptr<EditingContext> EditingContext::copying(const EditingContext& other)
{
    Parts parts;
    parts.layout = other.m_layout->makeCopy();
    parts.doc = parts.layout->documentPointer();
    parts.tagIndex = makeTagIndex(std::make_shared<TimelineDocument>());
    return std::shared_ptr<EditingContext>(new EditingContext(
        std::move(parts), false, other.bundledExampleBasename(), other.sel(), other.eventFilter(), false));
}

void EditingContext::setSel(Selection selection)
{
    const Selection old = m_sel.get();
    m_sel.set(std::move(selection));
    selectionDidChange(old);
}

void EditingContext::modifySel(const std::function<void(Selection&)>& change)
{
    Selection selection = m_sel.get();
    change(selection);
    setSel(std::move(selection));
}

void EditingContext::selectionDidChange(const Selection& old)
{
    const Selection current = m_sel.get();
    const bool sameItems = current.selectedItems == old.selectedItems;
    if (sameItems && current.baseline == old.baseline)
        return;
    if (!sameItems)
        m_selectionValidated = false;
    fontSelectionDidChange(std::nullopt, true);
}

FontSelection EditingContext::fontSel() const
{
    return m_fontSel->get();
}

Publisher<FontSelection> EditingContext::fontSelPublisher() const
{
    return FontSelectionState::publisher(m_fontSel);
}

void EditingContext::fontSelectionDidChange(std::optional<FontSelection> value, bool madeHere)
{
    objectWillChange().send();
    m_fontSel->hold(std::move(value), madeHere);
    m_fontSel->publish();
}

FontSelection EditingContext::makeFontSelection() const
{
    FontSelection selection;
    selection.refresh(*this);
    return selection;
}

void EditingContext::documentChanged(const DocumentChange& change)
{
    // Cleared first: a receiver that throws leaves both to be made again.
    const bool validated = std::exchange(m_selectionValidated, false);
    std::optional<FontSelection> fonts = m_fontSel->takeMadeHere();
    const bool eventsPaired = change.eventChange.pairsInPlace();
    const bool sectionsPaired = change.sectionChange.pairsInPlace();

    Selection selection = m_sel.get();
    const qsizetype itemCount = selection.selectedItems.size();
    // A nudge of thousands of selected events removes none of them: items
    // that stood before such a change are not looked up again.
    if (!validated || !keepsItemsStanding(change, eventsPaired, sectionsPaired))
        selection.removeInvalidItems(*m_doc);
    if (fonts && mayChangeSelectedFonts(change, selection, eventsPaired, sectionsPaired))
        fonts.reset();
    if (selection.selectedItems.size() == itemCount) {
        // Nothing went: the selection is published again as it is, which
        // is all setSel would do with it.
        m_sel.set(std::move(selection));
    } else {
        // Items that went: the fonts are those of the new selection.
        setSel(std::move(selection));
        fonts.reset();
    }
    m_selectionValidated = true;
    // An edit may have changed the fonts of selected elements; subscribers
    // hear of the font selection after every change, made again or not.
    // One made meanwhile, for the document as it is, stands.
    if (m_fontSel->holdsValue())
        fonts = m_fontSel->takeMadeHere();
    fontSelectionDidChange(std::move(fonts), true);
}

void EditingContext::applyEventFilter(const EventFilterInput& filter)
{
    setEventFilter(filter);
    m_layout->setEventFilter(filter.filter, filter.options);
}

void EditingContext::reload(const TimelineDocument& source, const ReloadType& type)
{
    setSel(Selection {});
    switch (type.kind) {
    case ReloadType::Kind::regularDocument:
        setBundledExampleBasename(std::nullopt);
        m_doc->replaceContents(source, false);
        break;
    case ReloadType::Kind::templateForNewDocument:
        setBundledExampleBasename(std::nullopt);
        m_doc->replaceContents(source, true);
        break;
    case ReloadType::Kind::bundledExample:
        setBundledExampleBasename(type.exampleBasename);
        setIsEditing(false);
        m_doc->replaceContents(source, false);
        break;
    }
    // The first filter keystroke then finds its keys made.
    TextSearchKeyCache::prepareKeysInBackground(m_doc->events());
}

void EditingContext::computeFontSelection(SelectionFontAccumulator& accumulator) const
{
    const Selection selection = m_sel.get();
    const DocumentTheme& theme = m_doc->theme();
    if (selection.selectedItems.isEmpty()) {
        accumulator.add(theme.documentStyle.timelineHeader.primaryLabelFont);
        return;
    }
    // Read in place: thousands of events may be selected. The look-ups run
    // ahead of the reading, and each title's runs are fetched a few events
    // before they are read, so that the misses overlap.
    // A selection of events only is read where it stands; otherwise its
    // event identifiers are listed first.
    const std::optional<std::span<const Selection::SelectedItem>> inPlace
        = selection.selectedItems.contiguousElements();
    const bool eventsInPlace
        = inPlace && std::all_of(inPlace->begin(), inPlace->end(), [](const Selection::SelectedItem& item) {
              return item.kind() == Selection::SelectedItem::Kind::event;
          });
    std::vector<const Selection::EventID*> eventIDs;
    if (!eventsInPlace) {
        eventIDs.reserve(size_t(selection.selectedItems.size()));
        for (const Selection::SelectedItem& item : selection.selectedItems) {
            if (const auto* id = std::get_if<Selection::EventID>(&item.id))
                eventIDs.push_back(id);
        }
    }
    const auto eventIDAt = [&](qsizetype i) -> const Selection::EventID& {
        return eventsInPlace ? std::get<Selection::EventID>((*inPlace)[size_t(i)].id) : *eventIDs[size_t(i)];
    };
    const auto addEvent = [&](const Event* event) {
        if (!event)
            return;
        if (!event->title.isEmpty())
            accumulator.addFontsOf(event->title);
        else
            accumulator.add(theme.eventStyle(event->id, event->durationType()).baseFont);
    };
    constexpr qsizetype readDelay = 8;
    std::array<const Event*, readDelay> waiting {};
    const qsizetype eventCount = eventsInPlace ? qsizetype(inPlace->size()) : qsizetype(eventIDs.size());
    m_doc->events().byKey().findEach(eventCount, eventIDAt, [&](qsizetype i, const Event* event) {
        // The slot holds the event found readDelay look-ups ago.
        const Event*& slot = waiting[size_t(i % readDelay)];
        addEvent(slot);
        slot = event;
        if (event) {
            const auto& runs = event->title.attributedStringUsingCGFillColor().runs();
            if (!runs.isEmpty())
                __builtin_prefetch(runs.constData());
        }
    });
    for (qsizetype i = eventCount; i < eventCount + readDelay; ++i)
        addEvent(waiting[size_t(i % readDelay)]);
    for (const Selection::SelectedItem& item : selection.selectedItems) {
        if (const std::optional<Selection::SectionID> id = item.sectionID()) {
            if (const std::optional<Section> section = m_doc->sections().lookup(*id)) {
                if (!section->title.isEmpty())
                    accumulator.addFontsOf(section->title);
                else
                    accumulator.add(theme.sectionStyle(section->id).baseFont);
            }
        }
    }
}

void EditingContext::applyFontChange(const QString& intent, const FontTransformation& transformation)
{
    const Selection selection = m_sel.get();
    m_doc->update(intent, [&](const TimelineDocument::Mutation& mutation) {
        const TimelineDocument& copy = mutation.doc();
        if (selection.selectedItems.isEmpty()) {
            mutation.updateTheme([&](DocumentTheme& theme) {
                Font& font = theme.documentStyle.timelineHeader.primaryLabelFont;
                font = transformation(font);
            });
        }
        // The element goes back with its style, whose base font follows the title.
        for (const Selection::SelectedItem& item : selection.selectedItems) {
            if (const std::optional<Selection::EventID> id = item.eventID()) {
                if (std::optional<Event> event = copy.events().lookup(*id)) {
                    event->title.convertFonts(transformation);
                    mutation.addOrReplace(std::move(*event));
                }
            }
        }
        for (const Selection::SelectedItem& item : selection.selectedItems) {
            if (const std::optional<Selection::SectionID> id = item.sectionID()) {
                if (std::optional<Section> section = copy.sections().lookup(*id)) {
                    section->title.convertFonts(transformation);
                    mutation.addOrReplace(std::move(*section));
                }
            }
        }
    });
}

void EditingContext::updateFontSelection(const FontChanging& source)
{
    // The context's own fonts are made when read; another source's now, as
    // it may not outlive this call.
    if (&source == this) {
        fontSelectionDidChange(std::nullopt, true);
        return;
    }
    FontSelection selection;
    selection.refresh(source);
    fontSelectionDidChange(std::move(selection), false);
}

} // namespace vellumark
