#pragma once

#include <QHashFunctions>

#include <cstddef>
#include <initializer_list>

namespace vellumark {

// How a filter applies to the sections of a view, over a signed integer raw value.
struct FilteringOptions {
    int rawValue = 0;

    // While the filter is not `any`, sections holding no matching event are left out.
    static const FilteringOptions hideSectionsWithoutMatches;

    constexpr FilteringOptions() = default;
    constexpr explicit FilteringOptions(int raw)
        : rawValue(raw)
    {
    }
    constexpr FilteringOptions(std::initializer_list<FilteringOptions> members)
    {
        for (const FilteringOptions member : members)
            rawValue |= member.rawValue;
    }

    constexpr bool contains(FilteringOptions other) const
    {
        return (rawValue & other.rawValue) == other.rawValue;
    }
    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr FilteringOptions operator|(FilteringOptions other) const
    {
        return FilteringOptions(rawValue | other.rawValue);
    }
    constexpr FilteringOptions operator&(FilteringOptions other) const
    {
        return FilteringOptions(rawValue & other.rawValue);
    }

    constexpr bool operator==(const FilteringOptions&) const = default;
};

inline constexpr FilteringOptions FilteringOptions::hideSectionsWithoutMatches { 1 };

inline std::size_t qHash(FilteringOptions options, std::size_t seed = 0) noexcept
{
    return ::qHash(options.rawValue, seed);
}

} // namespace vellumark
