#pragma once

#include "VellumarkCore/trackmap/TreeIndexPath.h"

#include <QString>

#include <compare>
#include <memory>
#include <vector>

namespace vellumark {

// A tree index path kept as a link to its parent's path, so the paths of
// every group of a walk share their common prefixes: a record per group
// costs the same at any depth, where whole copies would grow with the
// nesting (a chain of n sections would hold n²/2 indexes). Reads the same as
// a TreeIndexPath and converts to one; count(), last(), appending() and
// droppingLast() take constant time, the rest the path's length.
class SharedTreeIndexPath {
public:
    SharedTreeIndexPath() = default;
    explicit SharedTreeIndexPath(const TreeIndexPath& path)
    {
        for (const qsizetype index : path.indexes)
            *this = appending(index);
    }

    qsizetype count() const { return m_last ? m_last->depth : 0; }
    bool isEmpty() const { return !m_last; }
    qsizetype last() const { return m_last->index; }
    qsizetype first() const { return (*this)[0]; }
    qsizetype operator[](qsizetype position) const
    {
        const Link* link = m_last.get();
        while (link->depth > position + 1)
            link = link->parent.get();
        return link->index;
    }

    SharedTreeIndexPath appending(qsizetype index) const
    {
        SharedTreeIndexPath longer;
        longer.m_last = std::make_shared<const Link>(m_last, index, count() + 1);
        return longer;
    }
    // The empty path stays empty.
    SharedTreeIndexPath droppingLast() const
    {
        SharedTreeIndexPath shorter;
        if (m_last)
            shorter.m_last = m_last->parent;
        return shorter;
    }

    TreeIndexPath path() const
    {
        QList<qsizetype> indexes(count());
        for (const Link* link = m_last.get(); link; link = link->parent.get())
            indexes[link->depth - 1] = link->index;
        return TreeIndexPath(std::move(indexes));
    }
    operator TreeIndexPath() const { return path(); }
    QString description() const { return path().description(); }

    friend bool operator==(const SharedTreeIndexPath& a, const SharedTreeIndexPath& b)
    {
        if (a.count() != b.count())
            return false;
        const Link* x = a.m_last.get();
        const Link* y = b.m_last.get();
        // Paths of one walk meet where they share their prefix.
        for (; x != y; x = x->parent.get(), y = y->parent.get()) {
            if (x->index != y->index)
                return false;
        }
        return true;
    }
    friend bool operator==(const SharedTreeIndexPath& a, const TreeIndexPath& b)
    {
        if (a.count() != b.count())
            return false;
        for (const Link* x = a.m_last.get(); x; x = x->parent.get()) {
            if (x->index != b.indexes[x->depth - 1])
                return false;
        }
        return true;
    }
    // Lexicographic, as TreeIndexPath; in the path's length, without making it whole.
    friend std::strong_ordering operator<=>(const SharedTreeIndexPath& a, const TreeIndexPath& b)
    {
        // The outermost index where they differ decides: met last going up.
        std::strong_ordering order = std::strong_ordering::equal;
        for (const Link* x = a.m_last.get(); x; x = x->parent.get()) {
            if (x->depth <= b.count() && x->index != b.indexes[x->depth - 1])
                order = x->index <=> b.indexes[x->depth - 1];
        }
        return order != 0 ? order : a.count() <=> b.count();
    }
    // Lexicographic, as TreeIndexPath: a parent before its children.
    friend std::strong_ordering operator<=>(const SharedTreeIndexPath& a, const SharedTreeIndexPath& b)
    {
        const Link* x = a.m_last.get();
        const Link* y = b.m_last.get();
        const auto depth = [](const Link* link) { return link ? link->depth : 0; };
        while (depth(x) > depth(y))
            x = x->parent.get();
        while (depth(y) > depth(x))
            y = y->parent.get();
        // x and y are now at the same depth: the outermost index where they
        // differ decides, and the shorter path first when none does.
        std::strong_ordering order = std::strong_ordering::equal;
        for (; x != y; x = x->parent.get(), y = y->parent.get()) {
            if (x->index != y->index)
                order = x->index <=> y->index;
        }
        return order != 0 ? order : a.count() <=> b.count();
    }

private:
    struct Link {
        Link(std::shared_ptr<const Link> parent, qsizetype index, qsizetype depth)
            : parent(std::move(parent))
            , index(index)
            , depth(depth)
        {
        }
        Link(const Link&) = delete;
        Link& operator=(const Link&) = delete;
        // The last owner of a long chain lets go of it link by link: no
        // recursion per level.
        ~Link()
        {
            std::shared_ptr<const Link> up = std::move(parent);
            while (up && up.use_count() == 1) {
                std::shared_ptr<const Link> next = std::move(up->parent);
                up.reset();
                up = std::move(next);
            }
        }

        mutable std::shared_ptr<const Link> parent;
        qsizetype index = 0;
        qsizetype depth = 0;
    };

    std::shared_ptr<const Link> m_last;
};

// The shared paths of the groups a walk has open, outermost first: a walk
// that hands out a group's TreeIndexPath gets the group's shared path here,
// made from its parent's.
class SharedTreeIndexPathStack {
public:
    // At a group's top: its path, sharing its parent's.
    const SharedTreeIndexPath& enter(const TreeIndexPath& path)
    {
        const auto depth = std::size_t(path.count());
        m_open.resize(std::min(m_open.size(), depth));
        if (m_open.size() < depth) {
            // A walk that starts below the root: the missing levels made whole.
            m_open.assign(1, SharedTreeIndexPath());
            SharedTreeIndexPath prefix;
            for (qsizetype i = 0; i < path.count() - 1; ++i) {
                prefix = prefix.appending(path[i]);
                m_open.push_back(prefix);
            }
        }
        m_open.push_back(path.isEmpty() ? SharedTreeIndexPath() : m_open.back().appending(path.last()));
        return m_open.back();
    }
    // At a group's bottom: the path its top was given.
    SharedTreeIndexPath at(const TreeIndexPath& path) const
    {
        const auto depth = std::size_t(path.count());
        return depth < m_open.size() ? m_open[depth] : SharedTreeIndexPath(path);
    }

private:
    std::vector<SharedTreeIndexPath> m_open;
};

} // namespace vellumark
