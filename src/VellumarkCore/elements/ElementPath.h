#pragma once

#include <QList>

#include <utility>

namespace vellumark {

// The way from the root of an element hierarchy down to one element: each
// element on the way with its index among its siblings, outermost first.
// A value; appending makes a new path.
template <class Element> struct ElementPath {
    QList<std::pair<Element, qsizetype>> elementPath;

    ElementPath appending(const Element& element, qsizetype index) const
    {
        ElementPath longer = *this;
        longer.elementPath.append({ element, index });
        return longer;
    }

    qsizetype count() const { return elementPath.size(); }

    QList<Element> elements() const
    {
        QList<Element> result;
        result.reserve(elementPath.size());
        for (const auto& entry : elementPath)
            result.append(entry.first);
        return result;
    }

    QList<qsizetype> indexes() const
    {
        QList<qsizetype> result;
        result.reserve(elementPath.size());
        for (const auto& entry : elementPath)
            result.append(entry.second);
        return result;
    }

    // The indexes as the index path of item views.
    QList<qsizetype> indexPath() const { return indexes(); }

    bool operator==(const ElementPath&) const = default;
};

} // namespace vellumark
