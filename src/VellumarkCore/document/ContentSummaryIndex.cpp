#include <VellumarkCore/document/ContentSummaryIndex.h>

#include <QSet>

#include <algorithm>

namespace vellumark {

void ContentSummaryIndex::update(
    const QList<Event>& events, const QList<Section>& sections, const TimeContext& context)
{
    // First section of each identifier wins, as a scan of the list would give.
    QHash<SectionID, qsizetype> firstWithID;
    firstWithID.reserve(sections.size());
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (!firstWithID.contains(sections.at(i).id))
            firstWithID.insert(sections.at(i).id, i);
    }

    *this = {};
    for (const Event& event : events)
        addEvent(event, context);
    SectionPass pass(*this, [&](const SectionID& id) -> ParentStep {
        const auto it = firstWithID.constFind(id);
        return it == firstWithID.cend() ? ParentStep {} : ParentStep { true, sections.at(*it).parentID };
    });
    for (const Section& section : sections)
        pass.add(section);
}

void ContentSummaryIndex::addEvent(const Event& event, const TimeContext& context)
{
    if (!event.sectionID) {
        ++document.directEventCount;
        document.recursiveEventCount = document.directEventCount;
        document.widen(event, context);
        return;
    }
    perSection[*event.sectionID].accumulate(event, context);
}

ContentSummaryIndex::SectionPass::SectionPass(
    ContentSummaryIndex& index, std::function<ParentStep(const SectionID&)> parentOf)
    : m_index(index)
    , m_parentOf(std::move(parentOf))
    , m_eventTotal(index.document.directEventCount)
{
}

void ContentSummaryIndex::SectionPass::add(const Section& section)
{
    const ContentSummary own = m_index.perSection[section.id];
    std::int64_t topLevel = own.subsectionNestingDepth;
    if (section.parentID) {
        // A damaged document may hold a parent cycle: the walk ends at an
        // identifier it has already passed.
        QSet<SectionID> passed { section.id };
        std::optional<SectionID> current = section.parentID;
        while (current && !passed.contains(*current)) {
            passed.insert(*current);
            ContentSummary& entry = m_index.perSection[*current];
            ++topLevel;
            entry.subsectionNestingDepth = std::max(entry.subsectionNestingDepth, topLevel);
            entry.recursiveEventCount += own.directEventCount;
            if (*current == *section.parentID)
                ++entry.directSubsectionCount;
            ++entry.recursiveSubsectionCount;
            entry.dateRange = entry.dateRange.unionWith(own.dateRange);
            const ParentStep step = m_parentOf(*current);
            if (!step.found)
                break;
            current = step.parent;
        }
    }
    ContentSummary& document = m_index.document;
    document.subsectionNestingDepth = std::max(document.subsectionNestingDepth, topLevel + 1);
    m_eventTotal += own.directEventCount;
    document.recursiveEventCount = m_eventTotal;
    document.recursiveSubsectionCount = ++m_handled;
    if (!section.parentID)
        ++document.directSubsectionCount;
    document.dateRange = document.dateRange.unionWith(own.dateRange);
}

} // namespace vellumark
