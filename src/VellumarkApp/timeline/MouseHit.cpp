/*
 * Turns a mouse hit into a short English phrase for debugging. debugDescription visits the variant
 * held in value and picks the overload for its kind; identifiers go in raw, and the two helpers
 * name edges and image handles.
 */
#include "VellumarkApp/timeline/MouseHit.h"

namespace vellumark {

namespace {

// Every value other than start reads as "end".
QString edgeName(LayoutEdge edge)
{
    return edge == LayoutEdge::start ? QStringLiteral("start") : QStringLiteral("end");
}

QString handleName(ImageResizeHandle handle)
{
    switch (handle) {
    case ImageResizeHandle::nw:
        return QStringLiteral("nw");
    case ImageResizeHandle::ne:
        return QStringLiteral("ne");
    case ImageResizeHandle::se:
        return QStringLiteral("se");
    case ImageResizeHandle::sw:
        return QStringLiteral("sw");
    }
    // Reached only by a value outside the four enumerators. Leaving out a default case lets
    // compilers warn when an enumerator is added but not named here.
    return {};
}

} // namespace

QString MouseHit::debugDescription() const
{
    // There is no catch-all overload, so a new kind of hit normally fails to compile until it is
    // described here.
    struct Describe {
        QString operator()(const Event& c) const { return QStringLiteral("event ") + c.eventID.rawValue(); }
        QString operator()(const EventResizeZone& c) const
        {
            // Both values are filled in by one call, so a "%1" inside an identifier is not
            // replaced in turn. A start edge of event e1 gives "resize edge start of event e1".
            return QStringLiteral("resize edge %1 of event %2").arg(edgeName(c.edge), c.eventID.rawValue());
        }
        QString operator()(const EventActiveRegion& c) const
        {
            return QStringLiteral("active region of event ") + c.eventID.rawValue();
        }
        QString operator()(const SectionHeader& c) const
        {
            return QStringLiteral("header of section ") + c.sectionID.rawValue();
        }
        QString operator()(const SectionActiveRegion& c) const
        {
            return QStringLiteral("active region of header of section ") + c.sectionID.rawValue();
        }
        QString operator()(const HeaderColumnResizeZone& c) const
        {
            // Prints the column index as stored, without shifting it for display.
            return QStringLiteral("resize edge of left-panel column ") + QString::number(c.column);
        }
        QString operator()(const EmbeddedObject& c) const
        {
            return QStringLiteral("embedded object ") + c.id.rawValue();
        }
        QString operator()(const EmbeddedObjectResizeHandle& c) const
        {
            return QStringLiteral("resize handle %1 of embedded object %2")
                .arg(handleName(c.handle), c.id.rawValue());
        }
        // The kinds from here on carry nothing that is printed, so their texts are fixed.
        QString operator()(const None&) const { return QStringLiteral("none"); }
        QString operator()(const DocumentBodyBackground&) const { return QStringLiteral("body background"); }
        QString operator()(const LeftPanelBackground&) const
        {
            return QStringLiteral("left panel background");
        }
        QString operator()(const TimeIndexBackground&) const { return QStringLiteral("index background"); }
    };
    return std::visit(Describe {}, value);
}

} // namespace vellumark
