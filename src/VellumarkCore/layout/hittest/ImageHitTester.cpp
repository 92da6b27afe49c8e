#include "VellumarkCore/layout/hittest/ImageHitTester.h"

namespace vellumark {

std::optional<ImageHitTester::Hit> ImageHitTester::hit(Point, const Selection&, bool) const
{
    return std::nullopt;
}

std::optional<DocumentElementID<EmbeddedObject>> ImageHitTester::hitImageID(
    Point, const Selection&, bool) const
{
    return std::nullopt;
}

} // namespace vellumark
