#pragma once

#include <VellumarkCore/icons/PointIconID.h>

#include <ReZerereImages/LoadedImage.h>

#include <QString>

#include <memory>

namespace vellumark {

// One entry of an icon set. Two entries are equal when their identifiers and
// their pictures' identifiers are; the title plays no part. They sort by
// title as file browsers do.
struct PointIcon {
    PointIconID id;
    QString title;
    std::shared_ptr<const LoadedImage> shape;

    bool operator==(const PointIcon& other) const;
};

bool operator<(const PointIcon& a, const PointIcon& b);
bool operator>(const PointIcon& a, const PointIcon& b);
bool operator<=(const PointIcon& a, const PointIcon& b);
bool operator>=(const PointIcon& a, const PointIcon& b);

// The identifier only.
inline size_t qHash(const PointIcon& icon, size_t seed = 0) noexcept
{
    return qHash(icon.id, seed);
}

} // namespace vellumark
