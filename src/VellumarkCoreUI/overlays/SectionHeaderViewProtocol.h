#pragma once

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Section.h>

namespace vellumark {

class CocoaView;

// What the selection overlay needs of a section header shown on the canvas:
// the section it stands for and the view that shows it.
class SectionHeaderViewProtocol {
public:
    virtual ~SectionHeaderViewProtocol() = default;

    virtual DocumentElementID<Section> sectionID() const = 0;
    virtual const CocoaView* headerView() const = 0;
};

} // namespace vellumark
