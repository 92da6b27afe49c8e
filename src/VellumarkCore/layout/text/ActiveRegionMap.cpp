/*
 * Edits and searches a plain list of regions by linear scan; replacing moves an owner's regions to
 * the end, behind older ones in hit order.
 */
#include "VellumarkCore/layout/text/ActiveRegionMap.h"

#include <algorithm>

namespace vellumark {

void ActiveRegionMap::removeRegions(const Rect& outside)
{
    std::erase_if(regions, [&](const ActiveRegion& region) { return !region.frame.intersects(outside); });
}

void ActiveRegionMap::replaceRegions(
    const OpaqueDocumentElementID& ownedBy, const std::vector<ActiveRegion>& with)
{
    // `with` has to be a list other than `regions`, which this erase changes first.
    std::erase_if(regions, [&](const ActiveRegion& region) { return region.ownedBy == ownedBy; });
    regions.insert(regions.end(), with.begin(), with.end());
}

std::optional<ActiveRegion> ActiveRegionMap::region(Point at) const
{
    const auto found = std::find_if(
        regions.begin(), regions.end(), [&](const ActiveRegion& r) { return r.frame.contains(at); });
    if (found == regions.end())
        return std::nullopt;
    return *found;
}

} // namespace vellumark
