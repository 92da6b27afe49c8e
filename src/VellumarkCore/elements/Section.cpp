#include "VellumarkCore/elements/Section.h"

#include "VellumarkCore/elements/TrackOrder.h"

#include <ReZerere/localization/StringsBundle.h>

namespace vellumark {

using namespace Qt::StringLiterals;

bool Section::sortsBefore(const Section& a, const Section& b)
{
    if (const std::strong_ordering tracks = compareTracks(a.track, b.track); tracks != 0)
        return tracks < 0;
    return a.id < b.id;
}

Section Section::withID(const DocumentElementID<Section>& newID) const
{
    Section copy = *this;
    copy.id = newID;
    return copy;
}

Section Section::withParentID(const std::optional<DocumentElementID<Section>>& newParentID) const
{
    Section copy = *this;
    copy.parentID = newParentID;
    return copy;
}

Section Section::withTitle(const RichText& newTitle) const
{
    Section copy = *this;
    copy.title = newTitle;
    return copy;
}

Section Section::withDescription(const RichText& newDescription) const
{
    Section copy = *this;
    copy.description = newDescription;
    return copy;
}

Section Section::withTrack(std::int64_t newTrack) const
{
    Section copy = *this;
    copy.track = newTrack;
    return copy;
}

Section Section::withState(State newState) const
{
    Section copy = *this;
    copy.state = newState;
    return copy;
}

Section Section::replacingState(State old, State replacement) const
{
    return state == old ? withState(replacement) : *this;
}

Section Section::withTags(const QSet<QString>& adding, const QSet<QString>& removing) const
{
    Section copy = *this;
    copy.tags.subtract(removing);
    copy.tags.unite(adding);
    return copy;
}

QString title(Section::State state)
{
    QString english;
    switch (state) {
    case Section::State::normal:
        english = u"Normal"_s;
        break;
    case Section::State::collapsed:
        english = u"Collapsed"_s;
        break;
    case Section::State::hidden:
        english = u"Hidden"_s;
        break;
    }
    return localizedMainString(english);
}

} // namespace vellumark
