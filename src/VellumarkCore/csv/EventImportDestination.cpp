/*
 * Carries CSV rows into a timeline document, one at a time. A row starts with beginNewEvent or
 * beginUpdatingEvent; the columns then fill the public event, look up or create sections and
 * record style patches, and commitEvent writes it all in one mutation. Until then the row takes
 * only new identifiers from the document. Starting the next row discards pending sections and
 * patches, so a row has to be committed first.
 */
#include "VellumarkCore/csv/EventImportDestination.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/elements/DocumentCheckProblemHandling.h>
#include <VellumarkCore/icons/IconCollection.h>
#include <VellumarkCore/module/CoreLocalizedStrings.h>

#include <ReZerere/logging/Log.h>

#include <algorithm>

namespace vellumark {

namespace {

const DateValue templateDate(1999, 12, 31);

Locale localeOf(const LocaleChoice& choice)
{
    return choice.locale();
}

} // namespace

EventImportDestination::EventImportDestination(TimelineDocument& document)
    : m_doc(&document)
    , m_dff(document.timeContext(), localeOf(LocaleChoice::useSystemSettings()))
{
    const DocumentTheme& theme = document.theme();
    // The saved style for point events supplies the font of the new title; a theme without one
    // falls back to a plain EventStyle.
    const auto saved = theme.savedEventStyles.constFind(
        DocumentTheme::SavedEventStyleKey::defaultFor(EventDurationType::point));
    m_initialEventStyle = saved != theme.savedEventStyles.cend() ? *saved : EventStyle();

    m_initialEvent.id = EventID();
    m_initialEvent.dateFormula = DateFormula::fromDateValue(templateDate);
    m_initialEvent.date = templateDate;
    // The end is a formula that refers to the start, so a row that fills only the start formula
    // does not keep the template date as its end.
    m_initialEvent.endFormula = DateFormula::eventStartDate();
    m_initialEvent.end = templateDate;
    m_initialEvent.sectionID = std::nullopt;
    m_initialEvent.track = std::nullopt;
    m_initialEvent.title
        = RichText::fromString(CoreLocalizedStrings::shared().newEventTitle, m_initialEventStyle.baseFont);
    m_initialEvent.description = RichText::empty();
    // The copy is taken before the identifier and section are set below, so the template stays
    // without either and beginNewEvent can give each event its own.
    event = m_initialEvent;

    // New events go to the last section in the document's order unless the caller changes
    // defaultSection.
    if (!document.sections().isEmpty())
        defaultSection = (*std::prev(document.sections().end())).id;
    event.id = EventID(document.allocateID(QStringLiteral("E")));
    event.sectionID = defaultSection;
}

// Only texts read from now on follow the new choice; formulas already stored in the event are not
// read again.
void EventImportDestination::setLocale(const LocaleChoice& locale)
{
    m_locale = locale;
    m_dff = DateFormulaFormatter(m_doc->timeContext(), localeOf(locale));
}

const TimeContext& EventImportDestination::timeContext() const
{
    return m_doc->timeContext();
}

DateFormula EventImportDestination::dateFormula(const QString& text, DateValueRole role) const
{
    return m_dff.formula(text, role);
}

EventImportDestination::SectionID EventImportDestination::sectionID(const QString& name)
{
    if (std::optional<Section> found = m_doc->sectionNamed(name))
        return found->id;
    // Without this search, two columns of one row naming the same new section would create it
    // twice, since pending sections are not in the document yet.
    for (const Section& pending : m_sectionsToAdd)
        if (pending.title.string() == name)
            return pending.id;
    return addSection(name, std::nullopt);
}

EventImportDestination::SectionID EventImportDestination::sectionID(
    const QString& name, const std::optional<SectionID>& parent)
{
    if (std::optional<Section> found = m_doc->sectionNamed(name, parent))
        return found->id;
    // The parent has to match too, so equal titles under different parents stay separate sections.
    for (const Section& pending : m_sectionsToAdd)
        if (pending.title.string() == name && pending.parentID == parent)
            return pending.id;
    return addSection(name, parent);
}

EventImportDestination::SectionID EventImportDestination::addSection(
    const QString& name, const std::optional<SectionID>& parent)
{
    Section section;
    // The identifier is allocated at once so that the event and child sections can refer to this
    // section before it is committed.
    section.id = SectionID(m_doc->allocateID(QStringLiteral("S")));
    section.title = RichText::fromString(name, m_doc->theme().defaultSectionStyle.baseFont);
    section.description = RichText::empty();
    // Sections waiting in this row do not count: those made together share a track.
    std::int64_t highest = 0;
    bool anyTrack = false;
    for (const Section& existing : m_doc->sections())
        if (existing.track) {
            // The first track found replaces the initial zero instead of being compared with it,
            // so negative tracks count properly: tracks 1 and 4 give 5, a lone -3 gives -2, and no
            // tracks at all give 1.
            highest = anyTrack ? std::max(highest, *existing.track) : *existing.track;
            anyTrack = true;
        }
    section.track = anyTrack ? highest + 1 : 1;
    section.parentID = parent;
    section.state = Section::State::normal;
    m_sectionsToAdd.append(section);
    return section.id;
}

std::optional<Section> EventImportDestination::eventSection() const
{
    if (!event.sectionID)
        return std::nullopt;
    // Pending sections are searched first because the document does not know them before the
    // commit.
    for (const Section& pending : m_sectionsToAdd)
        if (pending.id == *event.sectionID)
            return pending;
    return m_doc->sections().lookup(*event.sectionID);
}

std::optional<PointIcon> EventImportDestination::pointIcon(const QString& name) const
{
    if (std::optional<PointIcon> own = m_doc->theme().documentIconSet.icon(name, false))
        return own;
    // The first set that answers the lookup with true decides; the icon returned is that set's
    // answer to the lookup with false.
    for (const IconSet& set : m_doc->iconCollection()->iconSets())
        if (set.icon(name, true))
            return set.icon(name, false);
    return std::nullopt;
}

void EventImportDestination::resetRow()
{
    m_initialEventStyleID.reset();
    m_eventStylePatches.clear();
    m_sectionsToAdd.clear();
}

void EventImportDestination::beginNewEvent()
{
    event = m_initialEvent;
    event.id = EventID(m_doc->allocateID(QStringLiteral("E")));
    event.sectionID = defaultSection;
    resetRow();
}

void EventImportDestination::beginUpdatingEvent(const EventID& id)
{
    if (std::optional<Event> existing = m_doc->events().lookup(id)) {
        resetRow();
        event = *existing;
        // This must follow resetRow, which clears it. It makes computedEventStyle start from the
        // stored style instead of a default.
        m_initialEventStyleID = id;
        return;
    }
    beginNewEvent();
}

void EventImportDestination::computeEventDates()
{
    // Plain dates in the wrong order are the user's mistake in the file:
    // reported as such rather than as a failed evaluation.
    if (event.dateFormula.isDateValue() && !event.isPoint() && event.endFormula.isDateValue()) {
        const DateValue start = *event.dateFormula.dateValue();
        const DateValue end = *event.endFormula.dateValue();
        if (end < start)
            throw InputError(InputError::ErrorType::outOfOrderDates(start, end));
    }
    // If the evaluation throws, the assignment does not happen and the event keeps its unevaluated
    // state.
    event = event.evaluateDateFormulas(m_doc->timeContext());
}

EventStyle EventImportDestination::computedEventStyle() const
{
    const DocumentTheme& theme = m_doc->theme();
    EventStyle style;
    std::optional<Event> existing;
    if (m_initialEventStyleID)
        existing = m_doc->events().lookup(*m_initialEventStyleID);
    // An updated event without a style of its own takes the default for the duration type it has
    // in the document, not for the one the row gives it.
    if (existing) {
        const std::optional<EventStyle> own = theme.explicitEventStyle(existing->id);
        style = own ? *own : theme.defaultEventStyle(existing->durationType());
    } else {
        style = theme.defaultEventStyle(event.durationType());
    }
    // Patches run in the order they were recorded, so the last one for a field wins.
    for (const auto& patch : m_eventStylePatches)
        patch->apply(style);
    return style;
}

void EventImportDestination::commitEvent()
{
    // Dates and style are worked out before the mutation opens, so a date error leaves the
    // document untouched. The dates come first because the style of a new event depends on its
    // duration type.
    computeEventDates();
    const EventStyle style = computedEventStyle();
    TimelineDocument::Mutation mutation(*m_doc);
    // Sections are written before the event that may refer to them; those whose identifier is
    // empty or starts with an asterisk are not stored.
    for (const Section& section : m_sectionsToAdd)
        if (!section.id.rawValue().isEmpty() && !section.id.rawValue().startsWith(QLatin1Char('*')))
            mutation.addOrReplace(section);
    mutation.addOrReplace(event);
    // The computed style replaces the stored one whole, as it already contains the earlier style
    // with the patches on top.
    mutation.updateEventStyle(event.id, [&](EventStyle& stored) { stored = style; });
}

bool EventImportDestination::runPostLoadChecks()
{
    DocumentCheckProblemHandling handling(true, [](const QString& problem) { logError(problem); });
    return m_doc->checkAndFixup(handling);
}

} // namespace vellumark
