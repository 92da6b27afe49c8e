#pragma once

#include "VellumarkCore/trackmap/TrackMapFixture.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/Layout.h>

#include <memory>

namespace vellumark::test {

// A live layout of a small document (see makeDocument), not yet laid out.
inline std::unique_ptr<Layout> makeLayout(const QList<SectionSpec>& sections, const QList<EventSpec>& events,
    ToplevelSectionHeaderStyle headers = ToplevelSectionHeaderStyle::headerAbove)
{
    std::shared_ptr<TimelineDocument> document = makeDocument(sections, events, headers);
    return std::make_unique<Layout>(std::move(document));
}

// The same, laid out.
inline std::unique_ptr<Layout> laidOut(const QList<SectionSpec>& sections, const QList<EventSpec>& events,
    ToplevelSectionHeaderStyle headers = ToplevelSectionHeaderStyle::headerAbove)
{
    std::unique_ptr<Layout> layout = makeLayout(sections, events, headers);
    layout->performLayout();
    return layout;
}

// Sections A (with A1, A2) and B, events in A1, A2, B and none.
inline const QList<SectionSpec> nestedSections { { "A" }, { "A1", "A" }, { "A2", "A" }, { "B" } };
inline const QList<EventSpec> nestedEvents {
    { "e1", "A1", 2, 2 },
    { "e2", "A1", 3, 10 },
    { "e3", "A2", 5, 5 },
    { "e4", "B", 8, 20 },
    { "e5", "", 1, 1 },
};

} // namespace vellumark::test
