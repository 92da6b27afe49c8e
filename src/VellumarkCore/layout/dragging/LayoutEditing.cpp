/*
 * Builds the drag, resize and section operations for one layout from pointers to its state and
 * closures that call back into it. The closures hold the layout by reference, so what is built
 * here must not outlive it. For event drags, two callbacks share a list of identifiers: forgetting
 * geometry fills it, and the next invalidation hands it to the layout and empties it. Geometry
 * therefore has to be forgotten before the invalidation that should cover it.
 */
#include "VellumarkCore/layout/dragging/LayoutEditing.h"

#include "VellumarkCore/layout/Layout.h"

#include <memory>

namespace vellumark {

namespace {

std::function<void()> invalidatingAll(Layout& layout)
{
    return [&layout] { layout.invalidateLayout(Layout::LayoutInvalidations::everything); };
}

} // namespace

EventDragging LayoutEditing::eventDragging(Layout& layout)
{
    EventDragging::Context context;
    context.document = &layout.document();
    context.trackMap = &layout.trackMap;
    context.time = &layout.time();
    context.positionedEvent = [&layout](const Layout::EventID& id) { return layout.positionedEvent(id); };
    context.positionedSection
        = [&layout](const Layout::SectionID& id) { return layout.positionedSection(id); };
    // The events whose geometry a step forgot are those whose rows it
    // changed: the pass after it lays out again only the runs of such rows.
    const auto forgotten = std::make_shared<QList<Layout::EventID>>();
    // Both callbacks own the list jointly, since it has to survive the return from this function.
    context.forgetEventGeometry = [&layout, forgotten](const QList<Layout::EventID>& ids) {
        for (const Layout::EventID& id : ids) {
            if (const auto cached = layout.cachedEventLayoutInfo.find(id);
                cached != layout.cachedEventLayoutInfo.end())
                cached->forgetExtent();
        }
        // Events without a cached entry are recorded too, so the invalidation still hears of them.
        forgotten->append(ids);
    };
    context.invalidateAll = [&layout, forgotten] {
        layout.invalidateEditedRows(*forgotten);
        // Without this, the next step would report this step's events again.
        forgotten->clear();
    };
    context.rebuildTrackMap = [&layout] {
        layout.trackMap.rebuildTrackMap(layout.currentEventFilter(), layout.filteringOptions(), false);
    };
    return EventDragging(std::move(context));
}

ImageDragging LayoutEditing::imageDragging(Layout& layout)
{
    // The last callback posts a change instead of invalidating, because a pass would rebuild the
    // images from the document and lose the live position.
    return ImageDragging(
        layout.positionedImages, [&layout](const Layout::EventID& id) { return layout.positionedEvent(id); },
        layout.document(), [&layout](const EmbeddedObject& object) { return layout.placeImage(object); },
        [&layout] { layout.changePort().post(Layout::Change { false, std::nullopt }); });
}

LayoutSectionPlacement LayoutEditing::sectionPlacement(Layout& layout)
{
    // The set is passed by reference, so a section marked through one placement object is still
    // marked for one built later.
    return LayoutSectionPlacement(
        layout.trackMap, layout.sectionsBeingMoved,
        [&layout](const Layout::SectionID& id) { return layout.positionedSection(id); },
        invalidatingAll(layout));
}

void LayoutEditing::cancelImageDrag(Layout& layout, const DocumentElementID<EmbeddedObject>&)
{
    // The invalidation itself does nothing while a pass runs.
    layout.invalidateLayout(Layout::LayoutInvalidations::everything);
}

} // namespace vellumark
