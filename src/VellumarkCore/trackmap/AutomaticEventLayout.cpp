#include "VellumarkCore/trackmap/AutomaticEventLayout.h"

#include "VellumarkCore/document/TimelineDocument.h"
#include "VellumarkCore/filter/EventFilter.h"
#include "VellumarkCore/filter/FilteringOptions.h"
#include "VellumarkCore/trackmap/TrackMap.h"
#include "VellumarkCore/trackmap/TrackPlacements.h"

#include <ReZerere/localization/StringsBundle.h>

namespace vellumark {

void AutomaticEventLayout::arrange(Style style, TimelineDocument& document)
{
    const QString intent = localizedMainString(QStringLiteral("Arrange Events"));
    document.update(intent, [style](TimelineDocument::Mutation& mutation) {
        mutation.transformEvents([](Event event) {
            event.track = std::nullopt;
            return event;
        });
        TrackMap map(mutation.doc());
        map.rebuildTrackMap(EventFilter::any(), FilteringOptions(), style == Style::compact);
        storeTrackPlacements(map.rootTrackGroup, mutation);
    });
}

} // namespace vellumark
