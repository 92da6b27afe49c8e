/*
 * Builds the errors with which the section commands refuse or question a request. Each passes the
 * same domain, its own code, a title and a recovery text to the Error base class. The commands
 * check the condition themselves and hand the finished error to the host.
 */
#include "VellumarkCore/editing/actions/SectionManagementErrors.h"

#include "VellumarkCore/editing/actions/SectionManagementActions.h"

namespace vellumark {

namespace {

// Codes 1 to 5 are told apart only within this domain, so a new error here needs a number not yet
// taken.
const QString sectionErrorDomain = QStringLiteral("app.vellumark.SectionManagementActions");
const QString subsectionsNeedHeadersOnLeft
    = QStringLiteral("Subsections require header-on-left section style");

} // namespace

// The base class is initialised before the member, so the label is joined into the message before
// std::move empties the parameter. The caller passes the same text as the button's label, which
// keeps message and button alike.
CannotSwitchNestedSectionsToDividerStyle::CannotSwitchNestedSectionsToDividerStyle(QString forceButtonText)
    : Error(sectionErrorDomain, 1, subsectionsNeedHeadersOnLeft,
        QStringLiteral("Your document contains subsections, which can only be used with the header-on-left "
                       "style. Press ")
            + forceButtonText
            + QStringLiteral(" to remove all subsections and move their contents into the outermost "
                             "sections; press Cancel to leave the document as is."))
    , m_forceButtonText(std::move(forceButtonText))
{
}

CannotSubdivideDividerStyleSections::CannotSubdivideDividerStyleSections()
    : Error(sectionErrorDomain, 2, subsectionsNeedHeadersOnLeft,
        QStringLiteral("Your document uses the header-above style for sections. To subdivide or group "
                       "sections into subsections, first go to the Document Inspector and switch Section "
                       "Header Position to On Left."))
{
}

// Raised when a chosen section's parent differs from that of the first in tree order.
SectionManagementActions::WrapSectionsFromDifferentParentsError::WrapSectionsFromDifferentParentsError()
    : Error(sectionErrorDomain, 3, QStringLiteral("Sections have different containers"),
        QStringLiteral("You can group together two or more sections, or two or more subsections within the "
                       "same containing section, but you can't group together sections and subsections or "
                       "subsections from different containers."))
{
}

SectionManagementActions::MergeSectionsOfUnequalDepthError::MergeSectionsOfUnequalDepthError()
    : Error(sectionErrorDomain, 4, QStringLiteral("Can't merge sections at different levels"),
        QStringLiteral("To merge two or more sections, they must all be at the same level: top-level "
                       "sections, subsections, sub-subsections, and so on."))
{
}

// Decided by whether a section is a leaf, so a section with neither events nor subsections counts
// with those that hold events.
SectionManagementActions::MergeSectionsOfUnequalLeafnessError::MergeSectionsOfUnequalLeafnessError()
    : Error(sectionErrorDomain, 5,
        QStringLiteral("Can't merge a section which has subsections with one which does not"),
        QStringLiteral("A section containing subsections cannot be merged with a section containing events. "
                       "Select two or more sections containing only events, or two or more sections "
                       "containing only subsections, to perform a section merge."))
{
}

} // namespace vellumark
