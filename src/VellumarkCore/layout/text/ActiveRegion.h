#pragma once

#include "VellumarkCore/elements/OpaqueDocumentElementID.h"

#include <Platform/geometry/Rect.h>

#include <QUrl>

namespace vellumark {

// What a click on an active region does. The window that handles the click
// decides which links it opens.
struct ActiveRegionAction {
    enum class Kind { externalLink };

    Kind kind = Kind::externalLink;
    QUrl url;

    static ActiveRegionAction externalLink(const QUrl& url) { return { Kind::externalLink, url }; }

    bool operator==(const ActiveRegionAction&) const = default;
};

// A clickable area of drawn text, in the coordinates of the surface that drew
// it, and the element whose text it belongs to.
struct ActiveRegion {
    Rect frame;
    ActiveRegionAction action;
    OpaqueDocumentElementID ownedBy;

    bool operator==(const ActiveRegion&) const = default;
};

} // namespace vellumark
