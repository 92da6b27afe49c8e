#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <compare>
#include <cstddef>
#include <initializer_list>

namespace vellumark {

// The place of a node in a tree as the child indexes from the root, outermost
// first; the root is the empty path. Ordered lexicographically, so a parent
// sorts before its children and earlier siblings before later ones. Text form
// "[1, 0]".
struct TreeIndexPath {
    QList<qsizetype> indexes;

    TreeIndexPath() = default;
    TreeIndexPath(std::initializer_list<qsizetype> list)
        : indexes(list)
    {
    }
    explicit TreeIndexPath(QList<qsizetype> list)
        : indexes(std::move(list))
    {
    }

    qsizetype count() const { return indexes.size(); }
    bool isEmpty() const { return indexes.isEmpty(); }
    qsizetype operator[](qsizetype position) const { return indexes.at(position); }
    qsizetype first() const { return indexes.first(); }
    qsizetype last() const { return indexes.last(); }

    TreeIndexPath appending(qsizetype index) const
    {
        TreeIndexPath longer = *this;
        longer.indexes.append(index);
        return longer;
    }
    TreeIndexPath appending(const TreeIndexPath& tail) const
    {
        TreeIndexPath longer = *this;
        longer.indexes.append(tail.indexes);
        return longer;
    }
    // The empty path stays empty.
    TreeIndexPath droppingFirst() const { return isEmpty() ? *this : TreeIndexPath(indexes.mid(1)); }
    TreeIndexPath droppingLast() const
    {
        return isEmpty() ? *this : TreeIndexPath(indexes.first(count() - 1));
    }
    bool startsWith(const TreeIndexPath& prefix) const
    {
        return prefix.count() <= count() && indexes.first(prefix.count()) == prefix.indexes;
    }

    QString description() const
    {
        QStringList parts;
        for (const qsizetype index : indexes)
            parts.append(QString::number(index));
        return QLatin1Char('[') + parts.join(QLatin1String(", ")) + QLatin1Char(']');
    }

    bool operator==(const TreeIndexPath&) const = default;
    std::strong_ordering operator<=>(const TreeIndexPath& other) const
    {
        const qsizetype shared = std::min(count(), other.count());
        for (qsizetype i = 0; i < shared; ++i) {
            if (indexes[i] != other.indexes[i])
                return indexes[i] <=> other.indexes[i];
        }
        return count() <=> other.count();
    }
};

inline std::size_t qHash(const TreeIndexPath& path, std::size_t seed = 0) noexcept
{
    return qHashRange(path.indexes.cbegin(), path.indexes.cend(), seed);
}

} // namespace vellumark
