#pragma once

#include <VellumarkCore/elements/DocumentElementCollection.h>

#include <QList>

namespace vellumark {

// Folds a later change of the same collection into an earlier one: what the
// later change takes out drops out of the earlier change's new list when it
// is there, else joins its old list; what it puts in joins the new list.
template <class Element>
void mergeChange(typename DocumentElementCollection<Element>::Change& change,
    const typename DocumentElementCollection<Element>::Change& later)
{
    for (const Element& old : later.old) {
        const auto it = std::find(change.new_.begin(), change.new_.end(), old);
        if (it != change.new_.end())
            change.new_.erase(it);
        else
            change.old.append(old);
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
        if (const std::optional<Element> element = collection.lookup(id))
            change.old.append(*element);
    }
    collection.removeIDs(ids);
    return change;
}

} // namespace vellumark
