/*
 * Tells whether an applicability rule holds for the current selection, and assembles the
 * inspector's modules into groups. The rule check works only from the editing context it is given
 * and keeps no state. Each group is a function-local static holding an identifier, a function that
 * makes the title from the selection, and the modules in a fixed order. A group is built at its
 * first use, and moduleGroups() gathers copies of them all into one list that lives as long as the
 * program.
 */
#include "VellumarkInspector/catalogue/ModuleCatalogue.h"

#include "VellumarkInspector/catalogue/CatalogueModules.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/module/CoreLocalizedStrings.h>

#include <memory>

namespace vellumark {

// The "any" rules need just one matching item and tolerate others beside it, while the two "only"
// rules look at every selected event.
bool moduleApplies(ModuleApplicability rule, const EditingContext& ec)
{
    const Selection selection = ec.sel();
    // With two point events and one span selected, this is false for both values of point, so
    // neither of the "only" rules holds.
    const auto allSelectedEvents = [&](bool point) {
        const QList<Selection::EventID> ids = selection.selectedEventIDs();
        // Without this test an empty list would skip the loop and count as a match.
        if (ids.isEmpty())
            return false;
        for (const Selection::EventID& id : ids) {
            const std::optional<Event> event = ec.doc().events().lookup(id);
            // An identifier that the document can't resolve counts as a mismatch, whichever kind
            // is asked for.
            if (!event || event->isPoint() != point)
                return false;
        }
        return true;
    };
    switch (rule) {
    case ModuleApplicability::emptySelection:
        return selection.selectedItems.isEmpty();
    case ModuleApplicability::anyEvent:
        return selection.containsAnyEvent();
    case ModuleApplicability::anySection:
        return selection.containsAnySection();
    case ModuleApplicability::anyImage:
        return selection.containsAnyEmbeddedObject();
    case ModuleApplicability::onlyPointEvents:
        return allSelectedEvents(true);
    case ModuleApplicability::onlySpanEvents:
        return allSelectedEvents(false);
    case ModuleApplicability::anyEventWithCustomProperties:
        // Selected events aren't enough here: the document must also define at least one custom
        // property.
        return selection.containsAnyEvent() && !ec.doc().customProperties().isEmpty();
    }
    // The switch has no default case, so a compiler can warn about an enumerator left out. A value
    // that matches no case ends here and doesn't apply.
    return false;
}

namespace VellumarkInspector {

namespace {

// Returns the base type, so modules of different classes can stand in one braced list, and makes
// them const because the groups share them.
template <class Module, class... Arguments> std::shared_ptr<const InspectorModule> make(Arguments&&... arguments)
{
    return std::make_shared<const Module>(std::forward<Arguments>(arguments)...);
}

const InspectorModuleGroup& eventGroup()
{
    // The title is worked out from the selection at each call, so it follows the number of
    // selected events although the group itself is built once.
    static const InspectorModuleGroup group { QStringLiteral("event"),
        [](const Selection& selection) { return CoreLocalizedStrings::eventCountPhrase(selection.eventCount(), false); },
        {
            make<EventPropertiesModule>(),
            make<EventCustomPropertiesModule>(),
            make<EventDescriptionModule>(),
            make<EventTextStyleModule>(QStringLiteral("Title Text")),
            make<SpanGraphicStyleModule>(),
            make<PointGraphicStyleModule>(),
            make<EventHighlightingModule>(QStringLiteral("Date Range Highlighting")),
        } };
    return group;
}

const InspectorModuleGroup& sectionGroup()
{
    static const InspectorModuleGroup group { QStringLiteral("section"),
        [](const Selection& selection) {
            return CoreLocalizedStrings::sectionCountPhrase(selection.sectionCount(), false);
        },
        {
            make<SectionPropertiesModule>(),
            make<SectionDescriptionModule>(),
            make<SectionHeadingStyleModule>(),
            make<SectionBodyStyleModule>(),
            make<SectionEventStyleOverrideModule>(),
        } };
    return group;
}

const InspectorModuleGroup& imageGroup()
{
    static const InspectorModuleGroup group { QStringLiteral("image"),
        [](const Selection& selection) {
            return CoreLocalizedStrings::imageCountPhrase(selection.embeddedObjectCount(), false);
        },
        {
            make<ImageMetadataModule>(QStringLiteral("Info")),
            make<ImageDisplayModule>(QStringLiteral("Display")),
            make<ImageDecorModule>(QStringLiteral("Border & Connection")),
        } };
    return group;
}

const InspectorModuleGroup& timeIndexGroup()
{
    // This title ignores the selection; the text is made once and captured by the function.
    static const InspectorModuleGroup group { QStringLiteral("timeIndex"),
        [title = QStringLiteral("Timeline")](const Selection&) { return title; },
        {
            make<TimeIndexConfigPickerModule>(QString()),
            make<TimeIndexConfigEditorModule>(QStringLiteral("Design"), OrdinalFormatter()),
            make<TimeContextModule>(QStringLiteral("Calendar Options")),
            make<TimeIndexStyleModule>(QStringLiteral("Timeline Header Style")),
        } };
    return group;
}

} // namespace

// Kept outside the unnamed namespace because the header offers this group on its own as well.
const InspectorModuleGroup& documentGroup()
{
    static const InspectorModuleGroup group { QStringLiteral("doc"),
        [title = QStringLiteral("Document")](const Selection&) { return title; },
        {
            make<DocumentPropertiesModule>(QString()),
            make<DocumentBackgroundColorsModule>(QStringLiteral("Background Colors")),
            make<DocumentTodayHighlighterModule>(QStringLiteral("Today Highlight")),
            make<DocumentSectionsAndDividersModule>(QStringLiteral("Sections and Rows")),
            make<DocumentEventPlacementModule>(QStringLiteral("Point Events")),
            make<DocumentVerticalLayoutModule>(QStringLiteral("Sizes & Spacing")),
        } };
    return group;
}

const QList<InspectorModuleGroup>& moduleGroups()
{
    // The list holds copies of the groups. Their modules are handed over as shared pointers, so
    // copying a group need not copy its modules.
    static const QList<InspectorModuleGroup> groups {
        eventGroup(),
        sectionGroup(),
        imageGroup(),
        documentGroup(),
        timeIndexGroup(),
    };
    return groups;
}

} // namespace VellumarkInspector

} // namespace vellumark
