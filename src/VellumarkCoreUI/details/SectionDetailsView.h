#pragma once

#include <Platform/attributed/AttributedString.h>
#include <ReZerereImages/ImageMetadata.h>
#include <VellumarkCore/document/EventMiniSummary.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Section.h>

#include <QColor>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class QWidget;

namespace vellumark {

class EditingContext;

// The content of the details popover of a section: a snapshot of the section
// taken when it is made.
struct SectionDetailsView {
    AttributedString title;
    std::int64_t eventCount = 0;
    std::int64_t subsectionCount = 0;
    std::optional<QString> dateRangeStr;
    QColor headerColor;
    std::optional<AttributedString> desc;
    QStringList tags;
    Section::State state = Section::State::normal;

    // Nothing when the document has no such section.
    static std::optional<SectionDetailsView> make(
        const DocumentElementID<Section>& sectionID, const EditingContext& ec);
    // "Section", with the subsections, then the events and the date range, as
    // far as they are known.
    static QString informationLine(
        std::int64_t subsectionCount, std::int64_t eventCount, const std::optional<QString>& dateRangeStr);
    // "(collapsed)", "(hidden)", or nothing for a normal section.
    static QString stateMarker(Section::State state);

    QWidget* makeWidget(int room) const;
    QWidget* makeLayout(int width) const;

    bool operator==(const SectionDetailsView&) const = default;
};

// The content of the details popover of an image attached to an event.
struct ImageDetailsView {
    ImageMetadata imageMeta;
    EventMiniSummary attachedTo;

    QWidget* makeWidget() const;
};

} // namespace vellumark
