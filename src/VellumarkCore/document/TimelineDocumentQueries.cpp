/*
 * Answers questions about a document from its events, sections, metadata, theme and icons; the
 * creator metadata is the only thing written. Section membership is read in two directions:
 * upward, from an event's section through the parent links, and downward, through a map of
 * children. Both walks keep a set of visited sections. The downward walk supplies the sections for
 * the contents query, which in turn supplies the event count.
 */
#include <VellumarkCore/document/TimelineDocument.h>

#include <VellumarkCore/icons/IconCollection.h>

#include <ReZerere/bundle/QvBundleInfo.h>
#include <ReZerere/text/LocalizedComparison.h>

#include <QSysInfo>

#include <algorithm>
#include <vector>

namespace vellumark {

namespace {

// Only the string of the rich title is compared, so styling plays no part in a match.
bool titlesEqualIgnoringCase(const RichText& title, const QString& text)
{
    return localizedCaseInsensitiveCompare(title.string(), text) == std::weak_ordering::equivalent;
}

} // namespace

std::optional<QString> TimelineDocument::stringForMetadataKey(const DocumentMetadataKey& key) const
{
    // A key stored with an empty string yields that string; only an absent key yields none.
    const auto found = m_metadata.constFind(key);
    return found == m_metadata.cend() ? std::nullopt : std::optional<QString>(*found);
}

void TimelineDocument::updateCreationMetadata()
{
    using Key = DocumentMetadataKey::BuiltIn;
    // The system this copy runs on, by its own name and version.
    m_metadata.insert(Key::creatorPlatform, QSysInfo::prettyProductName());
    // Each insert replaces the value already stored under its key; other metadata stays as it was.
    m_metadata.insert(Key::creatorSoftwareName, QvBundleProperties::name());
    m_metadata.insert(Key::creatorSoftwareVersion, QvBundleProperties::version());
    m_metadata.insert(Key::creatorSoftwareBuild, QvBundleProperties::buildStr());
}

QList<Event> TimelineDocument::allEventsDirectlyIn(const std::optional<SectionID>& section) const
{
    // Two empty optionals compare equal, so passing no section selects the events that have none.
    // Events in subsections are not included.
    return m_events.filter([&](const Event& event) { return event.sectionID == section; });
}

std::optional<Event> TimelineDocument::eventNamed(const QString& title) const
{
    // When several events share a title, the first in the collection's order wins.
    for (const Event& event : m_events.inOrder()) {
        if (titlesEqualIgnoringCase(event.title, title))
            return event;
    }
    return std::nullopt;
}

bool TimelineDocument::eventIsWithin(const EventID& eventID, const std::optional<SectionID>& section) const
{
    const std::optional<Event> event = m_events.lookup(eventID);
    if (!event)
        return false;
    // No section stands for the whole document, but an unknown event has already been turned away
    // above.
    if (!section)
        return true;
    // A damaged chain of parents that runs in a circle ends the climb.
    QSet<SectionID> visited;
    std::optional<SectionID> current = event->sectionID;
    while (current && !visited.contains(*current)) {
        // Compared before the lookup, so an event naming a missing section still counts as within
        // that identifier. With C under B under A, an event in C asked about A is tested against
        // C, B, then A.
        if (*current == *section)
            return true;
        visited.insert(*current);
        const std::optional<Section> found = m_sections.lookup(*current);
        if (!found)
            return false;
        current = found->parentID;
    }
    return false;
}

std::optional<EventStyle> TimelineDocument::effectiveEventStyle(const EventID& id) const
{
    const std::optional<Event> event = m_events.lookup(id);
    return event ? std::optional<EventStyle>(effectiveEventStyle(*event)) : std::nullopt;
}

EventStyle TimelineDocument::effectiveEventStyle(
    const EventStyle& basedOn, EventDurationType type, const std::optional<SectionID>& section) const
{
    // The helper reaches the document only through the two callbacks: one gives a section's
    // parent, the other its explicit style in the theme.
    return withSectionColorOverrides<SectionID>(
        basedOn, type == EventDurationType::point, section,
        [&](const SectionID& id) -> std::optional<SectionID> {
            const std::optional<Section> found = m_sections.lookup(id);
            // A top-level section and an unknown one both answer with no parent.
            return found ? found->parentID : std::nullopt;
        },
        [&](const SectionID& id) { return m_theme.explicitSectionStyle(id); });
}

std::optional<Section> TimelineDocument::sectionNamed(const QString& title) const
{
    for (const Section& section : m_sections.inOrder()) {
        if (titlesEqualIgnoringCase(section.title, title))
            return section;
    }
    return std::nullopt;
}

std::optional<Section> TimelineDocument::sectionNamed(
    const QString& title, const std::optional<SectionID>& parent) const
{
    for (const Section& section : m_sections.inOrder()) {
        // No parent means top-level sections only, whereas the overload without a parent searches
        // at every depth. The parent test comes first and spares most title comparisons.
        if (section.parentID == parent && titlesEqualIgnoringCase(section.title, title))
            return section;
    }
    return std::nullopt;
}

bool TimelineDocument::usesNestedSections() const
{
    // A parent identifier is enough, even if no section with that identifier exists.
    return std::any_of(m_sections.begin(), m_sections.end(),
        [](const Section& section) { return section.parentID.has_value(); });
}

std::optional<QList<Section>> TimelineDocument::sectionAndAllSubsections(const SectionID& id) const
{
    const std::optional<Section> start = m_sections.lookup(id);
    if (!start)
        return std::nullopt;
    // Depth first with a stack of the sections still to visit, so that
    // every section is copied once however deep the tree; a damaged chain
    // of parents that runs in a circle is walked once.
    const DocumentElementCollection<Section>::ChildrenMap children = m_sections.childrenMap();
    QList<Section> result;
    QSet<SectionID> visited;
    std::vector<Section> pending { *start };
    while (!pending.empty()) {
        Section section = std::move(pending.back());
        pending.pop_back();
        if (visited.contains(section.id))
            continue;
        visited.insert(section.id);
        // Children go on in reverse so that the first one is popped first: A with children B and
        // C, and D under B, gives A, B, D, C. This must come before the section is moved into the
        // result.
        if (const QList<Section>* below = children.childrenOf(section))
            pending.insert(pending.end(), below->crbegin(), below->crend());
        result.append(std::move(section));
    }
    return result;
}

std::int64_t TimelineDocument::eventCountInSection(const SectionID& id) const
{
    // Subsections count too, and an unknown section gives 0 just like an empty one. Both lists are
    // built merely to be counted, so repeated calls are costly on large documents.
    const std::optional<std::pair<QList<Section>, QList<Event>>> contents = sectionAndAllContents(id);
    return contents ? contents->second.size() : 0;
}

std::optional<std::pair<QList<Section>, QList<Event>>> TimelineDocument::sectionAndAllContents(
    const SectionID& id) const
{
    std::optional<QList<Section>> sections = sectionAndAllSubsections(id);
    if (!sections)
        return std::nullopt;
    // With the identifiers in a set, each event needs one hash lookup instead of a search through
    // the section list.
    QSet<SectionID> ids;
    ids.reserve(sections->size());
    for (const Section& section : std::as_const(*sections))
        ids.insert(section.id);
    QList<Event> events = m_events.filter(
        [&](const Event& event) { return event.sectionID && ids.contains(*event.sectionID); });
    return std::pair(std::move(*sections), std::move(events));
}

std::optional<PointIcon> TimelineDocument::icon(const QString& title, bool exactly) const
{
    // Any match in the document's own set wins, so with a loose search the shared collection is
    // not asked even if it holds a closer title.
    if (std::optional<PointIcon> own = m_theme.documentIconSet.icon(title, exactly))
        return own;
    return m_iconCollection->icon(title, exactly);
}

} // namespace vellumark
