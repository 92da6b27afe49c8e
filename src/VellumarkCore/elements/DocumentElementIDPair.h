#pragma once

#include "VellumarkCore/elements/DocumentElementID.h"

#include <QHashFunctions>

#include <cstddef>

namespace vellumark {

// An unordered pair of identifiers of one kind: made from two identifiers in
// either order, it keeps the lesser in `a` and the greater in `b`.
template <class Element> struct DocumentElementIDPair {
    using ID = DocumentElementID<Element>;

    DocumentElementIDPair(const ID& x, const ID& y)
        : a(y < x ? y : x)
        , b(y < x ? x : y)
    {
    }

    ID a;
    ID b;

    bool operator==(const DocumentElementIDPair&) const = default;
};

template <class Element>
std::size_t qHash(const DocumentElementIDPair<Element>& pair, std::size_t seed = 0) noexcept
{
    return qHashMulti(seed, pair.a, pair.b);
}

} // namespace vellumark
