#pragma once

#include <VellumarkCore/elements/DocumentElementCollection.h>
#include <VellumarkCore/elements/Section.h>

#include <QList>

namespace vellumark {

// Removes the listed sections; the change's old list holds them in the
// order of the list, once each.
DocumentElementCollection<Section>::Change removeSections(
    DocumentElementCollection<Section>& sections, const QList<DocumentElementID<Section>>& ids);

// Removes the section and every section below it, level by level: the
// section, its children in collection order, then theirs. A parent cycle
// ends the walk; an identifier that names no section still takes the
// sections that name it as their parent.
DocumentElementCollection<Section>::Change removeSectionAndAllSubsections(
    DocumentElementCollection<Section>& sections, const DocumentElementID<Section>& id);

} // namespace vellumark
