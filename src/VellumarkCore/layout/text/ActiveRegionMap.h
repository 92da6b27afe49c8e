#pragma once

#include "VellumarkCore/layout/text/ActiveRegion.h"

#include <optional>
#include <vector>

namespace vellumark {

// The clickable areas of one drawing surface, in the order they were added.
// Shared by reference: the view that owns it and the renderer that draws for
// that view work on one list.
class ActiveRegionMap {
public:
    std::vector<ActiveRegion> regions;

    // Keeps only the regions whose frame intersects rect (touching counts).
    void removeRegions(const Rect& outside);
    void removeAllRegions() { regions.clear(); }

    template <class Element>
    void addRegion(
        const Rect& frame, const ActiveRegionAction& action, const DocumentElementID<Element>& ownedBy)
    {
        regions.push_back(ActiveRegion { frame, action, OpaqueDocumentElementID(ownedBy) });
    }

    // Removes the owner's regions, then appends the given ones.
    template <class Element>
    void replaceRegions(const DocumentElementID<Element>& ownedBy, const std::vector<ActiveRegion>& with)
    {
        replaceRegions(OpaqueDocumentElementID(ownedBy), with);
    }
    void replaceRegions(const OpaqueDocumentElementID& ownedBy, const std::vector<ActiveRegion>& with);

    // The first region, in list order, whose frame holds the point (the right
    // and bottom edges excluded).
    std::optional<ActiveRegion> region(Point at) const;
};

} // namespace vellumark
