#pragma once

#include <VellumarkCore/elements/DocumentElementCollection.h>

#include <QHash>
#include <QList>

#include <vector>

namespace vellumark {

// Folds a later change of the same collection into an earlier one: what the
// later change takes out drops out of the earlier change's new list when it
// is there (the first equal value still there), else joins its old list;
// what it puts in joins the new list. The new list is indexed by identifier,
// so that a commit of many events costs what they number.
template <class Element>
void mergeChange(typename DocumentElementCollection<Element>::Change& change,
    const typename DocumentElementCollection<Element>::Change& later)
{
    if (!later.old.isEmpty() && !change.new_.isEmpty()) {
        QHash<DocumentElementID<Element>, QList<qsizetype>> positions;
        positions.reserve(change.new_.size());
        for (qsizetype i = 0; i < change.new_.size(); ++i)
            positions[change.new_.at(i).id].append(i);
        std::vector<bool> dropped(std::size_t(change.new_.size()), false);
        bool anyDropped = false;
        for (auto it = later.old.cbegin(); it != later.old.cend(); ++it) {
            const Element& old = *it;
            bool found = false;
            if (const auto at = positions.constFind(old.id); at != positions.cend()) {
                for (const qsizetype i : at.value()) {
                    if (!dropped[std::size_t(i)] && change.new_.at(i) == old) {
                        dropped[std::size_t(i)] = true;
                        found = anyDropped = true;
                        break;
                    }
                }
            }
            if (!found)
                change.old.append(it.handle());
        }
        if (anyDropped) {
            typename DocumentElementCollection<Element>::List kept;
            kept.reserve(change.new_.size());
            for (qsizetype i = 0; i < change.new_.size(); ++i) {
                if (!dropped[std::size_t(i)])
                    kept.append(change.new_.handleAt(i));
            }
            change.new_ = std::move(kept);
        }
    } else {
        change.old.append(later.old);
    }
    change.new_.append(later.new_);
}

// Removes the elements with the identifiers; the change lists them as old,
// in the order of the identifiers. Identifiers not held are passed over.
template <class Element, class IDs>
typename DocumentElementCollection<Element>::Change removeElements(
    DocumentElementCollection<Element>& collection, const IDs& ids)
{
    typename DocumentElementCollection<Element>::Change change;
    for (const auto& id : ids) {
        if (const Element* element = collection.byKey().find(id))
            change.old.append(*element);
    }
    collection.removeIDs(ids);
    return change;
}

} // namespace vellumark
