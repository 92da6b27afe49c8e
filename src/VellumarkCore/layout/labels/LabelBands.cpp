/*
 * Answers how far the bands on a row let a label reach to either side of an anchor, leaving out
 * one owner's bands. Bands are kept in order of their starts and again in order of their ends,
 * with running extremes beside each order. Adding a band only marks the extremes it upsets as
 * stale, and the next query recomputes those it needs.
 */
#include "VellumarkCore/layout/labels/LabelBands.h"

#include <algorithm>

namespace vellumark {

// Keeps the runner-up of another owner, so that one owner can be left out without a rescan. With
// best 7 from owner 2, taking 9 from owner 1 leaves best 9 and otherBest 7. A NaN changes nothing,
// as std::max then returns its first argument.
void LabelBands::Extreme::take(double value, int owner)
{
    if (owner == bestOwner) {
        best = std::max(best, value);
    } else if (value > best) {
        otherBest = best;
        best = value;
        bestOwner = owner;
    } else {
        otherBest = std::max(otherBest, value);
    }
}

std::vector<LabelBands::Band>::const_iterator LabelBands::lowerBoundByMin(double x) const
{
    return std::partition_point(
        m_byMin.begin(), m_byMin.end(), [&](const Band& band) { return band.minX < x; });
}

std::vector<LabelBands::Band>::const_iterator LabelBands::upperBoundByMax(double x) const
{
    return std::partition_point(
        m_byMax.begin(), m_byMax.end(), [&](const Band& band) { return band.maxX <= x; });
}

void LabelBands::reserve(std::size_t count)
{
    m_all.reserve(count);
    m_byMin.reserve(count);
    m_endsUpTo.reserve(count);
    m_byMax.reserve(count);
    m_startsFrom.reserve(count);
}

void LabelBands::clear()
{
    m_all.clear();
    m_byMin.clear();
    m_endsUpTo.clear();
    m_endsValid = 0;
    m_byMax.clear();
    m_startsFrom.clear();
    m_startsValid = 0;
}

void LabelBands::add(double minX, double maxX, int owner)
{
    const Band band { minX, maxX, owner };
    m_all.push_back(band);
    // An edge that compares with nothing (NaN) never limits a label: such a
    // band is left out of that edge's order.
    if (minX == minX) {
        const auto byMin = std::partition_point(
            m_byMin.begin(), m_byMin.end(), [&](const Band& other) { return other.minX <= minX; });
        const std::size_t atMin = std::size_t(byMin - m_byMin.begin());
        m_byMin.insert(byMin, band);
        m_endsUpTo.insert(m_endsUpTo.begin() + std::ptrdiff_t(atMin), Extreme {});
        m_endsValid = std::min(m_endsValid, atMin);
    }
    if (maxX == maxX) {
        const auto byMax = std::partition_point(
            m_byMax.begin(), m_byMax.end(), [&](const Band& other) { return other.maxX <= maxX; });
        // With four bands valid from index 1, an insertion at 2 moves the valid mark to 3, and one
        // at 0 moves it to 2.
        const std::size_t atMax = std::size_t(byMax - m_byMax.begin());
        // The extremes above the new band keep their runs; those at or below it change.
        m_startsValid = atMax < m_startsValid ? m_startsValid + 1 : atMax + 1;
        m_byMax.insert(byMax, band);
        m_startsFrom.insert(m_startsFrom.begin() + std::ptrdiff_t(atMax), Extreme {});
    }
}

double LabelBands::greatestEndStartingBefore(double x, int owner, bool inclusive) const
{
    const std::size_t count
        = std::size_t(std::partition_point(m_byMin.begin(), m_byMin.end(), [&](const Band& band) {
              return inclusive ? band.minX <= x : band.minX < x;
          }) - m_byMin.begin());
    if (count == 0)
        return -infinity;
    for (; m_endsValid < count; ++m_endsValid) {
        Extreme extreme = m_endsValid == 0 ? Extreme {} : m_endsUpTo[m_endsValid - 1];
        extreme.take(m_byMin[m_endsValid].maxX, m_byMin[m_endsValid].owner);
        m_endsUpTo[m_endsValid] = extreme;
    }
    return m_endsUpTo[count - 1].leaving(owner);
}

double LabelBands::leastStartEndingAfter(double x, int owner) const
{
    // Without this test a NaN would sort before every band and be limited by all of them;
    // greatestEndStartingBefore finds no band for it anyway.
    if (x != x)
        return infinity;
    const std::size_t first = std::size_t(upperBoundByMax(x) - m_byMax.begin());
    if (first == m_byMax.size())
        return infinity;
    for (; m_startsValid > first; --m_startsValid) {
        const std::size_t i = m_startsValid - 1;
        Extreme extreme = i + 1 == m_byMax.size() ? Extreme {} : m_startsFrom[i + 1];
        // Starts are negated so that the greatest value stands for the least start: of 30 and 50,
        // taken as -30 and -50, -30 wins.
        extreme.take(-m_byMax[i].minX, m_byMax[i].owner);
        m_startsFrom[i] = extreme;
    }
    return -m_startsFrom[first].leaving(owner);
}

} // namespace vellumark
