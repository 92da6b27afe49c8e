#pragma once

#include "VellumarkCore/elements/DocumentElementCollection.h"
#include "VellumarkCore/elements/EmbeddedObject.h"
#include "VellumarkCore/elements/Event.h"
#include "VellumarkCore/elements/Section.h"

#include <ReZerereImages/ImageID.h>

#include <QHash>

#include <functional>
#include <memory>

namespace vellumark {

struct DocumentTheme;
struct GridlineStyle;
struct TimeContext;
struct TimeIndexStyle;
class LoadedImage;

// Bulk edits of one kind of element. The rebuilding ones hand each selected
// element to the transform, put the results back in order and, for events
// and sections, store each transformed element's effective style in the
// theme. A transform that throws leaves the collection as it was (styles
// stored for earlier elements stay); one that changes an identifier is
// refused with ChangedIdentifierError and leaves collection and theme as
// they were.

using EventTransform = std::function<Event(Event)>;
using SectionTransform = std::function<Section(Section)>;

void modifyAllEvents(
    DocumentElementCollection<Event>& events, DocumentTheme& theme, const EventTransform& transform);
// Only the events the predicate selects are transformed and restyled.
void modifyEventsWhere(DocumentElementCollection<Event>& events, DocumentTheme& theme,
    const std::function<bool(const Event&)>& predicate, const EventTransform& transform);
// The events in the section or any section below it.
void modifyEventsInSectionTree(DocumentElementCollection<Event>& events, DocumentTheme& theme,
    const DocumentElementID<Section>& sectionTreeRoot, const DocumentElementCollection<Section>& sections,
    const EventTransform& transform);

void modifyAllSections(
    DocumentElementCollection<Section>& sections, DocumentTheme& theme, const SectionTransform& transform);
// Collapsed sections become normal; every section is restyled.
void expandAllSections(DocumentElementCollection<Section>& sections, DocumentTheme& theme);
// Normal sections become collapsed; every section is restyled.
void collapseAllSections(DocumentElementCollection<Section>& sections, DocumentTheme& theme);
// Hidden sections become normal; every section is restyled.
void showAllHiddenSections(DocumentElementCollection<Section>& sections, DocumentTheme& theme);

// An end that is one day after a fixed day becomes the fixed day after it.
void flattenNextDayEndFormulas(DocumentElementCollection<Event>& events, const TimeContext& context);

// Objects whose image is in the map take the loaded one.
void adoptLoadedImages(DocumentElementCollection<EmbeddedObject>& objects,
    const QHash<ImageID, std::shared_ptr<const LoadedImage>>& loadedImages);

// In every design with rows, the rows of the finest unit get the gridlines
// and all others none.
void repairGrid(DocumentElementCollection<TimeIndexStyle>& styles, const GridlineStyle& gridStyle);

} // namespace vellumark
