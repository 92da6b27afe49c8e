#pragma once

#include <compare>
#include <cstdint>
#include <optional>

namespace vellumark {

// The order of events' and sections' tracks: by number, "no track" after
// every number, the largest included (no number stands for it).
inline std::strong_ordering compareTracks(
    const std::optional<std::int64_t>& a, const std::optional<std::int64_t>& b)
{
    if (a.has_value() != b.has_value())
        return a.has_value() ? std::strong_ordering::less : std::strong_ordering::greater;
    return a ? *a <=> *b : std::strong_ordering::equal;
}

} // namespace vellumark
