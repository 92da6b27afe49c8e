#pragma once

#include <Platform/geometry/Rect.h>

#include <ostream>

namespace vellumark {

// Readable failures for the geometry value types.
inline void PrintTo(const Point& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

inline void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}

} // namespace vellumark
