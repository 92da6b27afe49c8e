/*
 * Maps a band's source kind to a fixed drawing layer; event bands also look at the duration type,
 * points at 1 going over others at 0.
 */
#include "VellumarkCore/layout/records/PositionedTimeHighlight.h"

namespace vellumark {

int PositionedTimeHighlight::layer() const
{
    switch (source.kind) {
    case Source::Kind::today:
        return 1000000;
    case Source::Kind::adhoc:
        return -1;
    case Source::Kind::past:
        return -10;
    case Source::Kind::weekend:
        return -9;
    case Source::Kind::event:
        return source.durationType == EventDurationType::point ? 1 : 0;
    }
    return 0;
}

} // namespace vellumark
