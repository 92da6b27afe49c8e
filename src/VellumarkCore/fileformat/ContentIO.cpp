/*
 * Writes a document's content element and reads it back. Writing sends sections, events and
 * embedded objects to the saver in that order. On reading, ContentReader passes each child to the
 * reader for its kind and gathers the events, which it stores together at the end tag. Sections
 * that need new identifiers are inserted after that, because the events naming them must already
 * be in the document to be redirected. Tags and property values collect their text in pieces until
 * their element ends.
 */
#include "VellumarkCore/fileformat/ContentIO.h"

#include "VellumarkCore/document/TimelineDocument.h"
#include "VellumarkCore/fileformat/DocumentNamespaces.h"
#include "VellumarkCore/fileformat/EmbeddedObjectIO.h"
#include "VellumarkCore/fileformat/EventIO.h"
#include "VellumarkCore/fileformat/SectionIO.h"

#include <QVarLengthArray>

#include <algorithm>

namespace vellumark {

namespace ns = DocumentNamespaces;

void writeContentElement(const TimelineDocument& document, DocumentSaver& saver)
{
    saver.startElement(ns::document, QStringLiteral("content"));
    for (const Section& section : document.sections().inOrder()) {
        writeSectionElement(section, saver);
        saver.pieceBoundary();
    }
    for (const Event& event : document.events().inOrder()) {
        writeEventElement(event, saver);
        saver.pieceBoundary();
    }
    for (const EmbeddedObject& object : document.embeddedObjects().inOrder()) {
        writeEmbedElement(object, saver);
        saver.pieceBoundary();
    }
    saver.endElement();
}

void writeTagElements(const QSet<QString>& tags, DocumentSaver& saver)
{
    if (tags.isEmpty())
        return;
    // A QSet has no fixed order, so the tags are sorted to give the same text for the same set.
    // Pointers are enough for that and stay valid, as the set is not changed meanwhile.
    QVarLengthArray<const QString*, 8> sorted;
    for (const QString& tag : tags)
        sorted.append(&tag);
    std::sort(sorted.begin(), sorted.end(), [](const QString* a, const QString* b) { return *a < *b; });
    for (const QString* tag : sorted) {
        saver.startElement(ns::document, QStringLiteral("tag"), {}, true);
        saver.characters(*tag);
        saver.endElement();
    }
}

void writePropElement(const CustomPropertyValue& value,
    const DocumentElementID<CustomPropertyDef>& definition, DocumentSaver& saver)
{
    saver.startElement(
        ns::document, QStringLiteral("prop"), { { QStringLiteral("def-id"), definition.rawValue() } }, true);
    // A value with neither text nor number is written as 0.
    if (const QString* text = value.stringValue())
        saver.characters(*text);
    else
        saver.characters(DocumentSaver::standardDoubleFormat(value.numberValue().value_or(0)));
    saver.endElement();
}

std::unique_ptr<ContentReader> ContentReader::make(
    TimelineDocument& document, const QString& namespaceURI, const QString& name)
{
    if (namespaceURI != ns::document || name != QLatin1String("content"))
        return nullptr;
    return std::unique_ptr<ContentReader>(new ContentReader(document));
}

DocumentElementHandling ContentReader::handleChildElement(
    const QString& namespaceURI, const QString& name, const Attributes&)
{
    if (namespaceURI == ns::document && name == QLatin1String("requires"))
        return DocumentElementHandling::pushReader(std::make_unique<DocumentElementSkipper>());
    // A null reader means that the element is of another kind and the next one is tried; what none
    // of them takes is an illegal start. The callback captures this reader, which must therefore
    // outlive the event reader.
    if (auto reader = EventReader::make(
            namespaceURI, name,
            [this](Event&& event) {
                // Both steps change the event in place, so they have to come before it is moved
                // into the builder.
                setFixedDates(event);
                if (event.sectionID)
                    shareSectionIdentifier(*event.sectionID);
                m_events.append(std::move(event));
            },
            &m_formulas, &m_tagSets))
        return DocumentElementHandling::pushReader(std::move(reader));
    if (auto reader = SectionReader::make(m_document, *this, namespaceURI, name))
        return DocumentElementHandling::pushReader(std::move(reader));
    if (auto reader = AttachmentReader::make(m_document, namespaceURI, name))
        return DocumentElementHandling::pushReader(std::move(reader));
    return DocumentElementHandling::illegalStartElement();
}

bool ContentReader::endElement(const QString& namespaceURI, const QString& name)
{
    if (namespaceURI == ns::document && name == QLatin1String("content")) {
        // The exchange takes the filled builder and leaves an empty one behind. The events must be
        // stored before the next call, which looks for old section identifiers among the
        // document's events.
        m_document.setEvents(std::exchange(m_events, DocumentElementCollection<Event>::Builder(0)).build());
        storeSectionsNeedingIdentifiers();
    }
    return true;
}

void ContentReader::setFixedDates(Event& event)
{
    // Fixed days need no date computation: the placeholders are replaced at
    // once, so that the check after loading evaluates only real formulas.
    const std::optional<DateValue> start = event.dateFormula.dateValue();
    if (!start)
        return;
    // An end tied to the start gives both dates the same day. Otherwise the end must itself be a
    // fixed day, not before the start: with a start on 5 March and an end on 3 March, both
    // placeholders stay.
    if (event.endFormula == DateFormula::eventStartDate()) {
        event.date = event.end = *start;
    } else if (const std::optional<DateValue> end = event.endFormula.dateValue(); end && *start <= *end) {
        event.date = *start;
        event.end = *end;
    }
}

void ContentReader::shareSectionIdentifier(DocumentElementID<Section>& id)
{
    // Many events name one section: they hold one copy of its identifier.
    if (const auto known = m_sectionIdentifiers.constFind(id.rawValue());
        known != m_sectionIdentifiers.cend()) {
        // The value is equal, so comparisons are unaffected, but the string data is now shared and
        // the event's own copy can be freed.
        id = DocumentElementID<Section>(*known);
        return;
    }
    // Bounded, should every event name a section of its own.
    if (m_sectionIdentifiers.size() < maximumSharedSectionIdentifiers)
        m_sectionIdentifiers.insert(id.rawValue());
}

bool ContentReader::holdsSectionNeedingIdentifier(const DocumentElementID<Section>& id) const
{
    // Compares old identifiers, which these sections keep until storeSectionsNeedingIdentifiers
    // replaces them.
    return std::any_of(m_sectionsNeedingIdentifiers.cbegin(), m_sectionsNeedingIdentifiers.cend(),
        [&id](const Section& section) { return section.id == id; });
}

void ContentReader::storeSectionsNeedingIdentifiers()
{
    if (m_sectionsNeedingIdentifiers.isEmpty())
        return;
    // Such sections were once dropped with everything in them. Now each gets
    // a fresh identifier, and what named its old one (events, child
    // sections) follows it; of repeated old identifiers the first is followed.
    QHash<DocumentElementID<Section>, DocumentElementID<Section>> renamed;
    for (Section& section : m_sectionsNeedingIdentifiers) {
        const DocumentElementID<Section> fresh = m_document.allocateFreshSectionID();
        // The old identifier is the key, so this has to happen before it is overwritten below. If
        // two sections are both called A and become F1 and F2, A leads to F1, and so do the events
        // and child sections that name A.
        if (!renamed.contains(section.id))
            renamed.insert(section.id, fresh);
        section.id = fresh;
        m_document.insertOrReplaceSection(section);
    }
    const auto follow = [&renamed](std::optional<DocumentElementID<Section>>& id) {
        if (id && renamed.contains(*id)) {
            id = renamed.value(*id);
            return true;
        }
        return false;
    };
    // Runs once the loop above has inserted all the renamed sections, so one whose parent was
    // renamed too is redirected, whichever of them came first.
    for (Section section : m_document.sections().inOrder()) {
        if (follow(section.parentID))
            m_document.insertOrReplaceSection(section);
    }
    QHash<DocumentElementID<Event>, Event> events;
    bool eventsMoved = false;
    for (Event event : m_document.events().inOrder()) {
        // The call to follow stands on the left so that it runs for each event. On the right, it
        // would be skipped as soon as one event had moved.
        eventsMoved = follow(event.sectionID) || eventsMoved;
        events.insert(event.id, std::move(event));
    }
    // The events are replaced together, and not at all when none named an old identifier.
    if (eventsMoved)
        m_document.setEvents(events);
    m_sectionsNeedingIdentifiers.clear();
}

QSet<QString> TagSetCache::shared(QList<QString>& tags)
{
    if (tags.isEmpty())
        return {};
    // Sorting and dropping repeats gives equal sets the same sequence and so the same key, as the
    // hash depends on order: "b, a, b" and "a, b" both become "a, b". The caller's list is changed
    // by this.
    std::sort(tags.begin(), tags.end());
    tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
    const std::size_t key = qHashRange(tags.cbegin(), tags.cend());
    const auto [first, last] = m_sets.equal_range(key);
    for (auto candidate = first; candidate != last; ++candidate) {
        // Different sets can share a key, so the tags themselves are compared. As the list has no
        // repeats, equal size and each tag being present prove the sets equal.
        if (candidate->size() == tags.size()
            && std::all_of(
                tags.cbegin(), tags.cend(), [&](const QString& tag) { return candidate->contains(tag); }))
            return *candidate;
    }
    QSet<QString> set(tags.cbegin(), tags.cend());
    // Once the cache is full, a new set is still returned but not kept, which bounds its memory.
    if (m_sets.size() < maximumKept)
        m_sets.insert(key, set);
    return set;
}

std::unique_ptr<TagReader> TagReader::make(
    const QString& namespaceURI, const QString& name, Consumer consumer)
{
    if (namespaceURI != ns::document || name != QLatin1String("tag"))
        return nullptr;
    return std::unique_ptr<TagReader>(new TagReader(std::move(consumer)));
}

bool TagReader::foundCharacters(const QString& text)
{
    // A parser may deliver the text of one element in several pieces, so they are joined here and
    // used at the end tag.
    m_tagText += text;
    return true;
}

bool TagReader::endElement(const QString&, const QString&)
{
    // An element without text gives no tag, and the consumer is not called.
    if (!m_tagText.isEmpty() && m_consumer)
        m_consumer(m_tagText);
    return true;
}

std::unique_ptr<CustomPropertyValueReader> CustomPropertyValueReader::make(
    const QString& namespaceURI, const QString& name)
{
    if (namespaceURI != ns::document || name != QLatin1String("prop"))
        return nullptr;
    return std::unique_ptr<CustomPropertyValueReader>(new CustomPropertyValueReader());
}

std::optional<DocumentElementProblem> CustomPropertyValueReader::readAttributes(const Attributes& attributes)
{
    const auto found = attributes.constFind(QStringLiteral("def-id"));
    // Without this identifier the value could not be tied to a property definition, so its absence
    // is reported as a problem.
    if (found == attributes.cend())
        return DocumentElementProblem::missingRequiredAttribute(QStringLiteral("def-id"));
    m_id = DocumentElementID<CustomPropertyDef>(found.value());
    return std::nullopt;
}

bool CustomPropertyValueReader::foundCharacters(const QString& text)
{
    m_str += text;
    return true;
}

} // namespace vellumark
