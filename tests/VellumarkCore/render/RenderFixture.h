#pragma once

#include "VellumarkCore/trackmap/TrackMapFixture.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/Layout.h>

#include <Platform/attributed/Font.h>

#include <functional>
#include <memory>

namespace vellumark::test {

// The face the set-up script installs, so that drawn text is the same on every machine.
inline Font pinnedFont(double size = 12)
{
    return Font::withFamily(QStringLiteral("DejaVu Sans"), size);
}

inline RichText pinnedTitle(const QString& text)
{
    return RichText::fromString(text, pinnedFont());
}

inline DateValue day2020(int month, int day)
{
    return DateValue(2020, month, day);
}

// A span (end exclusive) or, with equal days, a point, titled with its
// identifier in the pinned font.
inline Event titledEvent(
    const QString& id, DateValue start, DateValue end, std::optional<QString> section = {})
{
    Event event = fixedEvent(id, start, end, section ? std::optional(SectionID(*section)) : std::nullopt);
    if (start == end)
        event.makePoint();
    event.title = pinnedTitle(id);
    return event;
}

// The same on days of January 2020.
inline Event titledEvent(const QString& id, int startDay, int endDay, std::optional<QString> section = {})
{
    return titledEvent(id, jan(startDay), jan(endDay), std::move(section));
}

inline Section titledSection(const QString& id, std::optional<QString> parent = {})
{
    Section section = makeSection(id, parent);
    section.title = pinnedTitle(id);
    return section;
}

// A live layout of the document the body builds, with index labels in the
// pinned font, at the scale given (points per month of the month axis),
// laid out.
inline std::shared_ptr<Layout> drawnLayout(
    const std::function<void(TimelineDocument::Mutation&)>& body, double pointsPerMonth = 600)
{
    std::shared_ptr<TimelineDocument> document = TimelineDocument::build([&](TimelineDocument::Mutation& m) {
        m.updateTheme([](DocumentTheme& theme) {
            theme.documentStyle.timelineHeader.primaryLabelFont = pinnedFont(11);
        });
        body(m);
    });
    auto layout = std::make_shared<Layout>(std::move(document));
    layout->modifyTime([&](TimeLayout& time) { time.setTimeScalePoints(pointsPerMonth); });
    layout->performLayout();
    return layout;
}

} // namespace vellumark::test
