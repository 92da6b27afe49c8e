/*
 * Works out where each source property's values go in a target document, then rewrites value sets
 * to match. The constructor groups the carried values by source identifier, matches or adds a
 * target property for each used definition, and records the pairs in m_targetIDs. After that,
 * carried only looks identifiers up in that table.
 */
#include "VellumarkCore/customprops/CustomPropertyTransfer.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace vellumark {

bool customPropertyTypeCanHold(const CustomPropertyType& type, const CustomPropertyValue& value)
{
    const std::optional<double> number = value.numberValue();
    // When either side is not a number, they fit only if neither is: a text under the string type
    // passes, while a text under a number type or a number under the string type fails.
    if (!type.isNumber() || !number)
        return type.isNumber() == number.has_value();
    return (!type.min() || *number >= *type.min()) && (!type.max() || *number <= *type.max());
}

CustomPropertyTransfer::CustomPropertyTransfer(const QList<CustomPropertyDef>& source,
    const QList<const CustomPropertySet*>& sets, const DocumentElementCollection<CustomPropertyDef>& target,
    const std::function<ID()>& allocateID)
{
    QHash<ID, QList<CustomPropertyValue>> used;
    for (const CustomPropertySet* set : sets)
        for (auto entry = set->props.cbegin(); entry != set->props.cend(); ++entry)
            used[entry.key()].append(entry.value());

    // Added properties are numbered after the target's highest sequence: with 0, 1 and 5 present
    // the first one gets 6, and with an empty target it gets 0.
    std::int64_t nextSequence = 0;
    for (const CustomPropertyDef& definition : target)
        nextSequence = std::max(nextSequence, definition.sequence + 1);

    // Each target property takes the values of one source property at most,
    // so that two source properties of one name keep their values apart.
    QSet<ID> taken;
    for (const CustomPropertyDef& definition : source) {
        const auto values = used.constFind(definition.id);
        // Definitions without carried values are skipped, and so is a repeated identifier in
        // source, whose first definition has already settled the mapping.
        if (values == used.cend() || m_targetIDs.contains(definition.id))
            continue;
        const auto holdsAll = [&](const CustomPropertyDef& candidate) {
            return candidate.name == definition.name && !taken.contains(candidate.id)
                && std::all_of(values->cbegin(), values->cend(), [&](const CustomPropertyValue& value) {
                       return customPropertyTypeCanHold(candidate.type, value);
                   });
        };
        std::optional<ID> match;
        // The same identifier is tried before the scan so that it wins over an earlier target
        // property of the same name.
        if (const std::optional<CustomPropertyDef> same = target.lookup(definition.id);
            same && holdsAll(*same))
            match = same->id;
        for (const CustomPropertyDef& candidate : target) {
            if (match)
                break;
            if (holdsAll(candidate))
                match = candidate.id;
        }
        if (!match) {
            CustomPropertyDef added { allocateID(), nextSequence++, definition.name, definition.type };
            match = added.id;
            m_added.append(std::move(added));
        }
        taken.insert(*match);
        m_targetIDs.insert(definition.id, *match);
    }
    // Every defined identifier with values was mapped above, so those still unmapped have no
    // source definition.
    for (auto values = used.cbegin(); values != used.cend(); ++values)
        if (!m_targetIDs.contains(values.key()))
            m_undefinedValues += values->size();
}

// A set that was not given to the constructor may lose values here, or bring some that its target
// type cannot hold, as only the given sets were examined.
CustomPropertySet CustomPropertyTransfer::carried(const CustomPropertySet& set) const
{
    QList<CustomPropertySet::Values::Entry> entries;
    entries.reserve(set.props.size());
    for (auto entry = set.props.cbegin(); entry != set.props.cend(); ++entry)
        if (const auto to = m_targetIDs.constFind(entry.key()); to != m_targetIDs.cend())
            entries.append({ *to, entry.value() });
    return { CustomPropertySet::Values::fromEntries(std::move(entries)) };
}

} // namespace vellumark
