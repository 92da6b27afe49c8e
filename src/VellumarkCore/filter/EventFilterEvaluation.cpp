/*
 * Decides whether events satisfy a filter and lists a document's matching events in section order.
 * eventMatches recurses through the filter tree; its section criteria test a list holding the
 * event's section and ancestors. sectionChain builds such a list by walking up the parents, while
 * eventsMatching keeps it as a path on its way down the tree. eventCannotMatch is a cheap test on
 * text bits made ahead, and a false answer leaves the question to eventMatches. Text searches go
 * through the calling thread's TextSearchKeyCache.
 */
#include <VellumarkCore/filter/EventFilterEvaluation.h>

#include <VellumarkCore/filter/TextSearchKeyCache.h>
#include <VellumarkCore/syntax/TagLexer.h>

#include <ReZerere/text/LocalizedComparison.h>
#include <ReZerere/text/UserCharacters.h>

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

namespace vellumark {

namespace {

using Case = EventFilter::Case;

bool containsStandard(const QString& text, const QString& searched)
{
    return TextSearchKeyCache::forThisThread().containsStandard(text, searched);
}

bool storedTagsHold(const QSet<QString>& tags, const QString& tag)
{
    if (tags.contains(tag))
        return true;
    // The hash lookup finds only identical code units; a tag stored as e plus a combining accent
    // needs this scan to equal one typed with the precomposed letter.
    return std::ranges::any_of(tags, [&](const QString& stored) { return canonicallyEqual(stored, tag); });
}

bool inlineTagsHold(const RichText& text, const QString& tag)
{
    const QList<IdentifiedTag> tags = TagLexer::identifyTags(text.string());
    return std::ranges::any_of(
        tags, [&](const IdentifiedTag& found) { return canonicallyEqual(found.name, tag); });
}

// Stored tags first: the inline scans run only when the lookup misses.
template <class Element> bool carriesTag(const Element& element, const QString& tag)
{
    return storedTagsHold(element.tags, tag) || inlineTagsHold(element.title, tag)
        || inlineTagsHold(element.description, tag);
}

bool matchesStringProperty(const Event& event, const EventFilter& filter)
{
    const auto value = event.customProperties.props.constFind(filter.propertyID());
    const QString& wanted = filter.text();
    // An event without the property counts as having an empty text: it matches an empty wanted
    // text under both kinds, and no other.
    if (value == event.customProperties.props.cend())
        return wanted.isEmpty();
    const QString* text = value->stringValue();
    if (!text)
        return false;
    if (filter.kind() == Case::customStringPropertyEquals)
        return localizedCaseInsensitiveCompare(*text, wanted, QLocale()) == 0;
    return wanted.isEmpty() || localizedCaseInsensitiveContains(*text, wanted, QLocale());
}

bool matchesNumberProperty(const Event& event, const EventFilter& filter)
{
    const auto value = event.customProperties.props.constFind(filter.propertyID());
    if (value == event.customProperties.props.cend())
        return false;
    const auto number = value->numberValue();
    // Both ends belong to the range: 10 to 20 accepts 10 and 20. A value that is not a number
    // fails whatever the range.
    return number && filter.range().lower <= *number && *number <= filter.range().upper;
}

} // namespace

bool eventMatches(
    const Event& event, const EventFilter& filter, const std::optional<QList<Section>>& sections)
{
    switch (filter.kind()) {
    case Case::textContains: {
        const QString& text = filter.text();
        return containsStandard(event.title.string(), text)
            || containsStandard(event.description.string(), text)
            || std::ranges::any_of(
                event.tags, [&](const QString& tag) { return containsStandard(tag, text); });
    }
    case Case::hasTag:
        return carriesTag(event, filter.text());
    case Case::customStringPropertyEquals:
    case Case::customStringPropertyContains:
        return matchesStringProperty(event, filter);
    case Case::customNumericPropertyInRange:
        return matchesNumberProperty(event, filter);
    case Case::isType:
        return event.durationType() == filter.durationType();
    case Case::endsOnOrAfter:
        // With day 10, an event dated 8 passes if its end is 11 but not if it is 10. The first
        // test admits an event dated 10 or later whatever its end.
        return event.date >= filter.day() || event.end > filter.day();
    case Case::startsBefore:
        return event.date < filter.day();
    case Case::withinSectionMatching:
        // One hit anywhere in the list is enough, so an event in a subsection also matches through
        // the title of an ancestor.
        return sections && std::ranges::any_of(*sections, [&](const Section& section) {
            return containsStandard(section.title.string(), filter.text())
                || containsStandard(section.description.string(), filter.text());
        });
    case Case::withinSectionWithTag:
        return sections && std::ranges::any_of(*sections, [&](const Section& section) {
            return carriesTag(section, filter.text());
        });
    case Case::anyof:
        return std::ranges::any_of(filter.members(),
            [&](const EventFilter& member) { return eventMatches(event, member, sections); });
    case Case::allof:
        return std::ranges::all_of(filter.members(),
            [&](const EventFilter& member) { return eventMatches(event, member, sections); });
    case Case::not_:
        // Needs one member. Without a section list a section criterion is false, so its negation
        // matches the event.
        return !eventMatches(event, filter.members().front(), sections);
    case Case::any:
        return true;
    case Case::none:
        return false;
    }
    return false;
}

bool eventCannotMatch(const EventFilter& filter, const EventTextBits& textBits)
{
    switch (filter.kind()) {
    case Case::textContains:
        return textBits.madeBy
            && TextSearchKeyCache::forThisThread().rulesOut(textBits.bits, *textBits.madeBy, filter.text());
    case Case::allof:
        return std::ranges::any_of(
            filter.members(), [&](const EventFilter& member) { return eventCannotMatch(member, textBits); });
    case Case::anyof:
        // all_of is true for an empty list, so without this check an anyof without members would
        // be reported as ruled out on no evidence.
        return !filter.members().empty()
            && std::ranges::all_of(filter.members(),
                [&](const EventFilter& member) { return eventCannotMatch(member, textBits); });
    // Negation has to stay here: a member that cannot match makes its negation match. The other
    // criteria are left to eventMatches.
    default:
        return false;
    }
}

namespace {

// Walks up the parents through `find` (a section or null), stopping where the
// chain loops back.
template <class Find>
QList<Section> walkSectionChain(std::optional<DocumentElementID<Section>> next, Find find)
{
    QList<Section> chain;
    QSet<DocumentElementID<Section>> visited;
    // If A has parent B and B has parent A, starting at A gives A, B and stops at the second A.
    while (next && !visited.contains(*next)) {
        const Section* section = find(*next);
        if (!section)
            break;
        visited.insert(*next);
        chain.append(*section);
        next = section->parentID;
    }
    return chain;
}

} // namespace

QList<Section> sectionChain(const std::optional<DocumentElementID<Section>>& sectionID,
    const QHash<DocumentElementID<Section>, Section>& sectionsByID)
{
    return walkSectionChain(sectionID, [&](const DocumentElementID<Section>& id) -> const Section* {
        const auto it = sectionsByID.constFind(id);
        return it == sectionsByID.cend() ? nullptr : &*it;
    });
}

QList<Section> sectionChain(const std::optional<DocumentElementID<Section>>& sectionID,
    const DocumentElementCollection<Section>& sections)
{
    return walkSectionChain(
        sectionID, [&](const DocumentElementID<Section>& id) { return sections.byKey().find(id); });
}

QList<Event> eventsMatching(const EventFilter& filter, const DocumentElementCollection<Event>& events,
    const DocumentElementCollection<Section>& sections)
{
    using SectionID = DocumentElementID<Section>;
    // Top-level sections are grouped under nullopt. A section whose parent does not exist lands
    // under a key the walk never asks for, which leaves its events out.
    QHash<std::optional<SectionID>, QList<const Section*>> childrenByParent;
    for (const Section& section : sections.inOrder())
        childrenByParent[section.parentID].append(&section);
    QHash<std::optional<SectionID>, QList<const Event*>> eventsBySection;
    for (const Event& event : events.inOrder())
        eventsBySection[event.sectionID].append(&event);

    QList<Event> result;
    const TextSearchKeyCache::Pass searches(TextSearchKeyCache::forThisThread());
    // The path is copied only for sections that hold events, and the copy is
    // gone before the path changes, so the walk stays linear.
    const auto keepMatching = [&](const std::optional<SectionID>& node, const QList<Section>& path) {
        const auto held = eventsBySection.constFind(node);
        if (held == eventsBySection.cend())
            return;
        const std::optional<QList<Section>> sectionList = path;
        for (const Event* event : *held) {
            if (eventMatches(*event, filter, sectionList))
                result.append(*event);
        }
    };
    // The path is empty here, not missing: the section criteria run over it and find nothing.
    keepMatching(std::nullopt, {});

    // Pre-order without recursion: deep trees cannot exhaust the stack.
    QList<Section> path;
    std::vector<std::pair<const Section*, qsizetype>> pending; // section and its depth
    const QList<const Section*> topLevel = childrenByParent.value(std::nullopt);
    // Pushed in reverse because the last entry is taken first: with A and B pushed as B, A, the
    // walk visits A, then its children, then B.
    for (auto it = topLevel.crbegin(); it != topLevel.crend(); ++it)
        pending.emplace_back(*it, 0);
    while (!pending.empty()) {
        const auto [section, depth] = pending.back();
        pending.pop_back();
        // The depth equals the number of ancestors, so this cuts off the branch visited before:
        // with path A, A1, a sibling A2 at depth 1 keeps A and makes the path A, A2.
        path.resize(depth);
        path.append(*section);
        keepMatching(section->id, path);
        // Sections whose parents form a loop hang under no top-level section, so the walk never
        // enters them and needs no set of visited sections.
        const QList<const Section*> children = childrenByParent.value(section->id);
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            pending.emplace_back(*it, depth + 1);
    }
    return result;
}

} // namespace vellumark
