#pragma once

#include <VellumarkCore/elements/DocumentElementCollection.h>
#include <VellumarkCore/elements/Section.h>

namespace vellumark {

// Whether a change of the sections can give the content summary another
// section pass: the pass reads only which sections there are and their
// parents, so a change that keeps both in place (a rename, a new style)
// leaves the summary as it was. Anything else counts as a change.
inline bool changesSectionLinks(const DocumentElementCollection<Section>::Change& change)
{
    if (!change.pairsInPlace())
        return true;
    for (qsizetype i = 0; i < change.old.size(); ++i) {
        if (change.old.at(i).parentID != change.new_.at(i).parentID)
            return true;
    }
    return false;
}

} // namespace vellumark
