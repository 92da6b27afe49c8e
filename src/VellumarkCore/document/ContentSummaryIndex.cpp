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
    pass.finish();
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
{
}

void ContentSummaryIndex::SectionPass::add(const Section& section)
{
    m_sections.append({ section.id, section.parentID });
}

namespace {

// What reaches a section from below: the figures of the sections whose
// walk up passes it.
struct PassingFigures {
    std::int64_t events = 0;
    std::int64_t sections = 0;
    std::int64_t depth = 0;
    DateRange range;

    void take(const PassingFigures& other)
    {
        events += other.events;
        sections += other.sections;
        depth = std::max(depth, other.depth);
        range = range.unionWith(other.range);
    }
};

} // namespace

void ContentSummaryIndex::SectionPass::finish()
{
    constexpr qsizetype none = -1;
    // Nodes: every section handed in, and every identifier a walk up meets
    // (a parent that does not exist is a node without parent).
    QHash<SectionID, qsizetype> nodeOf;
    QList<SectionID> ids;
    QList<qsizetype> parent;
    QList<bool> found;
    nodeOf.reserve(m_sections.size());
    const auto nodeFor = [&](const SectionID& id) {
        const auto it = nodeOf.constFind(id);
        if (it != nodeOf.cend())
            return *it;
        nodeOf.insert(id, ids.size());
        ids.append(id);
        parent.append(none);
        found.append(false);
        return ids.size() - 1;
    };
    QList<qsizetype> itemNode;
    QList<qsizetype> itemStart;
    itemNode.reserve(m_sections.size());
    itemStart.reserve(m_sections.size());
    for (const auto& [id, parentID] : std::as_const(m_sections)) {
        itemNode.append(nodeFor(id));
        itemStart.append(parentID ? nodeFor(*parentID) : none);
    }
    // Parent links, each followed once; identifiers first met here are
    // appended and followed in turn.
    for (qsizetype v = 0; v < ids.size(); ++v) {
        const ParentStep step = m_parentOf(ids.at(v));
        found[v] = step.found;
        if (step.found && step.parent) {
            const qsizetype p = nodeFor(*step.parent);
            parent[v] = p;
        }
    }
    const qsizetype nodes = ids.size();

    // The event figures each section had before the pass.
    QList<ContentSummary> base(nodes);
    for (qsizetype v = 0; v < nodes; ++v)
        base[v] = m_index.perSection.value(ids.at(v));

    // Cycles of parent links: position on its cycle (none off every cycle).
    QList<qsizetype> cycleIndex(nodes, none);
    QList<QList<qsizetype>> cycles;
    {
        QList<qsizetype> state(nodes, 0); // 0 unseen, 1 on the current path, 2 done
        QList<qsizetype> path;
        for (qsizetype start = 0; start < nodes; ++start) {
            if (state[start] != 0)
                continue;
            path.clear();
            qsizetype v = start;
            while (v != none && state[v] == 0) {
                state[v] = 1;
                path.append(v);
                v = parent[v];
            }
            if (v != none && state[v] == 1) {
                QList<qsizetype> cycle;
                for (qsizetype i = path.indexOf(v); i < path.size(); ++i) {
                    cycleIndex[path[i]] = cycle.size();
                    cycle.append(path[i]);
                }
                cycles.append(cycle);
            }
            for (const qsizetype u : std::as_const(path))
                state[u] = 2;
        }
    }
    QList<qsizetype> cycleOf(nodes, none);
    for (qsizetype c = 0; c < cycles.size(); ++c) {
        for (const qsizetype member : std::as_const(cycles[c]))
            cycleOf[member] = c;
    }
    // A section on a cycle whose walk starts at its successor on it.
    const auto isCycleItem = [&](qsizetype item) {
        const qsizetype node = itemNode[item];
        return itemStart[item] != none && cycleOf[node] != none && parent[node] == itemStart[item];
    };

    // Children before parents: a node is settled once every node linking to
    // it is; what is left unsettled lies on cycles.
    QList<qsizetype> pendingChildren(nodes, 0);
    for (qsizetype v = 0; v < nodes; ++v) {
        if (parent[v] != none)
            ++pendingChildren[parent[v]];
    }
    QList<QList<qsizetype>> itemsStartingAt(nodes);
    for (qsizetype item = 0; item < itemNode.size(); ++item) {
        if (itemStart[item] != none)
            itemsStartingAt[itemStart[item]].append(item);
    }
    QList<PassingFigures> passing(nodes);
    QList<std::int64_t> depthOf(nodes, 0);
    for (qsizetype v = 0; v < nodes; ++v)
        depthOf[v] = base[v].subsectionNestingDepth;
    const auto ownFigures = [&](qsizetype item) {
        const ContentSummary& own = base[itemNode[item]];
        return PassingFigures { own.directEventCount, 1, depthOf[itemNode[item]] + 1, own.dateRange };
    };
    QList<qsizetype> ready;
    for (qsizetype v = 0; v < nodes; ++v) {
        if (pendingChildren[v] == 0)
            ready.append(v);
    }
    for (qsizetype next = 0; next < ready.size(); ++next) {
        const qsizetype v = ready[next];
        for (const qsizetype item : std::as_const(itemsStartingAt[v]))
            passing[v].take(ownFigures(item));
        depthOf[v] = std::max(depthOf[v], passing[v].depth);
        const qsizetype p = parent[v];
        if (p == none)
            continue;
        PassingFigures up = passing[v];
        up.depth = depthOf[v] + 1;
        if (up.sections > 0)
            passing[p].take(up);
        if (--pendingChildren[p] == 0)
            ready.append(p);
    }

    // Walk lengths up from each node: the nodes a walk starting there passes.
    QList<std::int64_t> walkLength(nodes, 0);
    for (const QList<qsizetype>& cycle : std::as_const(cycles)) {
        for (const qsizetype member : cycle)
            walkLength[member] = cycle.size();
    }
    for (qsizetype i = ready.size() - 1; i >= 0; --i) {
        const qsizetype v = ready[i];
        walkLength[v] = 1 + (parent[v] == none || !found[v] ? 0 : walkLength[parent[v]]);
    }

    // Each cycle: what hangs below its members reaches every member, and each
    // member's own figures reach every other member.
    for (const QList<qsizetype>& cycle : std::as_const(cycles)) {
        const qsizetype length = cycle.size();
        QList<PassingFigures> hanging(length);
        QList<std::optional<qsizetype>> ownItem(length);
        for (qsizetype i = 0; i < length; ++i) {
            const qsizetype v = cycle[i];
            for (const qsizetype item : std::as_const(itemsStartingAt[v])) {
                if (isCycleItem(item) && !ownItem[cycleIndex[itemNode[item]]])
                    ownItem[cycleIndex[itemNode[item]]] = item;
                else
                    hanging[i].take(ownFigures(item));
            }
            // Hanging figures carry their distances to this member already.
            hanging[i].take(passing[v]);
        }
        // Nesting below a member from what hangs at it alone.
        QList<std::int64_t> hangingDepth(length);
        for (qsizetype i = 0; i < length; ++i)
            hangingDepth[i] = std::max(depthOf[cycle[i]], hanging[i].depth);
        PassingFigures total;
        for (qsizetype i = 0; i < length; ++i) {
            total.take(hanging[i]);
            if (ownItem[i]) {
                const ContentSummary& own = base[cycle[i]];
                total.take({ own.directEventCount, 1, 0, own.dateRange });
            }
        }
        // Ranges of the members' own figures except one: prefix and suffix unions.
        QList<DateRange> before(length + 1);
        QList<DateRange> after(length + 1);
        for (qsizetype i = 0; i < length; ++i)
            before[i + 1] = ownItem[i] ? before[i].unionWith(base[cycle[i]].dateRange) : before[i];
        for (qsizetype i = length - 1; i >= 0; --i)
            after[i] = ownItem[i] ? after[i + 1].unionWith(base[cycle[i]].dateRange) : after[i + 1];
        DateRange hangingRange;
        for (const PassingFigures& figures : std::as_const(hanging))
            hangingRange = hangingRange.unionWith(figures.range);
        // Member j's depth: its own hanging depth, or a member d links back
        // (1 ≤ d < length) with its hanging depth plus d. A running maximum
        // over the window of the length - 1 members before j, once around.
        QList<std::int64_t> cycleDepth(length, 0);
        {
            QList<qsizetype> window; // positions in 0 ..< 2·length, values falling
            qsizetype head = 0;
            const auto value = [&](qsizetype k) { return hangingDepth[k % length] - std::int64_t(k); };
            for (qsizetype k = 0; k < 2 * length; ++k) {
                if (k >= length) {
                    while (head < window.size() && window[head] < k - (length - 1))
                        ++head;
                    std::int64_t best = hangingDepth[k - length];
                    if (head < window.size())
                        best = std::max(best, value(window[head]) + std::int64_t(k));
                    cycleDepth[k - length] = best;
                }
                while (window.size() > head && value(window.last()) <= value(k))
                    window.removeLast();
                window.append(k);
            }
        }
        for (qsizetype j = 0; j < length; ++j) {
            PassingFigures reaching = total;
            if (ownItem[j]) {
                reaching.events -= base[cycle[j]].directEventCount;
                reaching.sections -= 1;
            }
            reaching.range = before[j].unionWith(after[j + 1]).unionWith(hangingRange);
            reaching.depth = cycleDepth[j];
            passing[cycle[j]] = reaching;
            depthOf[cycle[j]] = std::max(depthOf[cycle[j]], cycleDepth[j]);
        }
    }

    // The entries: every node a walk passed, and every section handed in.
    QList<bool> isItem(nodes, false);
    for (const qsizetype node : std::as_const(itemNode))
        isItem[node] = true;
    for (qsizetype v = 0; v < nodes; ++v) {
        const PassingFigures& figures = passing[v];
        if (figures.sections == 0) {
            if (isItem[v])
                m_index.perSection.insert(ids.at(v), base[v]);
            continue;
        }
        // A walk up starts at the section's parent, unless that is the
        // section itself.
        std::int64_t direct = 0;
        for (const qsizetype item : std::as_const(itemsStartingAt[v]))
            direct += itemNode[item] != v ? 1 : 0;
        ContentSummary entry = base[v];
        entry.recursiveEventCount += figures.events;
        entry.directSubsectionCount += direct;
        entry.recursiveSubsectionCount += figures.sections;
        entry.dateRange = entry.dateRange.unionWith(figures.range);
        entry.subsectionNestingDepth = std::max(entry.subsectionNestingDepth, depthOf[v]);
        m_index.perSection.insert(ids.at(v), entry);
    }

    ContentSummary& document = m_index.document;
    std::int64_t eventTotal = document.directEventCount;
    for (qsizetype item = 0; item < itemNode.size(); ++item) {
        const qsizetype node = itemNode[item];
        const ContentSummary& own = base[node];
        std::int64_t walked = 0;
        if (itemStart[item] != none)
            walked = isCycleItem(item) ? walkLength[node] - 1 : walkLength[itemStart[item]];
        document.subsectionNestingDepth
            = std::max(document.subsectionNestingDepth, depthOf[node] + walked + 1);
        eventTotal += own.directEventCount;
        if (itemStart[item] == none)
            ++document.directSubsectionCount;
        document.dateRange = document.dateRange.unionWith(own.dateRange);
    }
    document.recursiveEventCount = eventTotal;
    document.recursiveSubsectionCount += itemNode.size();
}

} // namespace vellumark
