#include "VellumarkCore/trackmap/TrackEntry.h"

#include <QStringList>

#include <algorithm>

namespace vellumark {

QString TrackEntry::debugDescription() const
{
    QList<DocumentElementID<Event>> ids;
    for (const PositionableEvent& event : visibleEvents)
        ids.append(event.id);
    std::sort(ids.begin(), ids.end());
    QStringList texts;
    for (const auto& id : ids)
        texts.append(id.rawValue());
    return QLatin1Char('[') + texts.join(QLatin1Char(' ')) + QLatin1Char(']');
}

} // namespace vellumark
