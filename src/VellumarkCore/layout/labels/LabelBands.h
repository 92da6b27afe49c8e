#pragma once

#include <limits>
#include <vector>

namespace vellumark {

// The horizontal bands of one track row that labels keep clear of, each
// owned by one of the row's events, indexed so that finding a label's room
// does not walk every band of the row. Bands are kept sorted by each edge
// with running extremes that are brought up to date only as far as a query
// needs; a row's labels are placed and asked about from left to right, so
// a pass over a row stays linear in its bands.
class LabelBands {
public:
    static constexpr double infinity = std::numeric_limits<double>::infinity();

    void add(double minX, double maxX, int owner);
    // Room for `count` bands without growing.
    void reserve(std::size_t count);
    // Drops every band, keeping the storage for the next row's.
    void clear();
    bool isEmpty() const { return m_all.empty(); }

    // The greatest right edge of the bands that start left of x (at or
    // left of x when inclusive), leaving out those of `owner`; -infinity
    // when there are none.
    double greatestEndStartingBefore(double x, int owner, bool inclusive = false) const;
    // The least left edge of the bands that end right of x, leaving out
    // those of `owner`; infinity when there are none.
    double leastStartEndingAfter(double x, int owner) const;

    // Calls visit(minX, maxX, owner) on the bands with low <= minX < high
    // until it returns true; true when one did.
    template <class Visitor> bool anyStartingIn(double low, double high, Visitor&& visit) const
    {
        for (auto it = lowerBoundByMin(low); it != m_byMin.end() && it->minX < high; ++it) {
            if (visit(it->minX, it->maxX, it->owner))
                return true;
        }
        return false;
    }
    // Calls visit(minX, maxX, owner) on the bands with low < maxX <= high
    // until it returns true; true when one did.
    template <class Visitor> bool anyEndingIn(double low, double high, Visitor&& visit) const
    {
        for (auto it = upperBoundByMax(low); it != m_byMax.end() && it->maxX <= high; ++it) {
            if (visit(it->minX, it->maxX, it->owner))
                return true;
        }
        return false;
    }
    // Every band, in no particular order.
    template <class Visitor> void forEach(Visitor&& visit) const
    {
        for (const Band& band : m_all)
            visit(band.minX, band.maxX, band.owner);
    }

private:
    struct Band {
        double minX = 0;
        double maxX = 0;
        int owner = 0;
    };
    // The greatest value of a run of bands and the greatest of those whose
    // owner differs from the first's, so that one owner can be left out.
    struct Extreme {
        double best = -infinity;
        int bestOwner = -1;
        double otherBest = -infinity;

        void take(double value, int owner);
        double leaving(int owner) const { return owner == bestOwner ? otherBest : best; }
    };

    std::vector<Band>::const_iterator lowerBoundByMin(double x) const;
    std::vector<Band>::const_iterator upperBoundByMax(double x) const;

    std::vector<Band> m_all;
    // Sorted by minX; m_endsUpTo[i] is the extreme of maxX over [0, i], valid below m_endsValid.
    std::vector<Band> m_byMin;
    mutable std::vector<Extreme> m_endsUpTo;
    mutable std::size_t m_endsValid = 0;
    // Sorted by maxX; m_startsFrom[i] is the extreme of -minX over [i, end), valid from m_startsValid.
    std::vector<Band> m_byMax;
    mutable std::vector<Extreme> m_startsFrom;
    mutable std::size_t m_startsValid = 0;
};

} // namespace vellumark
