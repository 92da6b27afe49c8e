#pragma once

#include "VellumarkCore/elements/DocumentElementID.h"

#include <ReZerere/richtext/RichText.h>
#include <ReZerere/values/UserPickableEnum.h>

#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>

namespace vellumark {

// One band of a timeline holding events. Sections nest through parentID;
// events sit only in leaf sections. A value: an edit makes a modified copy.
struct Section {
    // How the section is shown. Stored by the file format as an attribute
    // ("collapsed", "hidden", nothing for normal); no text form of its own.
    enum class State : std::uint8_t { normal, collapsed, hidden };

    DocumentElementID<Section> id = {};
    // Absent for a top-level section.
    std::optional<DocumentElementID<Section>> parentID = std::nullopt;
    RichText title = RichText::empty();
    RichText description = RichText::empty();
    QSet<QString> tags = {};
    // Given by the track map when it places the sections; absent until then.
    std::optional<std::int64_t> track = std::nullopt;
    State state = State::normal;

    // The collection order: track (absent last), then identifier.
    static bool sortsBefore(const Section& a, const Section& b);

    bool isVisible() const { return state != State::hidden; }

    Section withID(const DocumentElementID<Section>& newID) const;
    Section withParentID(const std::optional<DocumentElementID<Section>>& newParentID) const;
    Section withTitle(const RichText& newTitle) const;
    Section withDescription(const RichText& newDescription) const;
    Section withTrack(std::int64_t newTrack) const;
    Section withState(State newState) const;
    // The new state when the section is in the old one; else the section unchanged.
    Section replacingState(State old, State replacement) const;
    // A tag in both sets stays.
    Section withTags(const QSet<QString>& adding, const QSet<QString>& removing) const;

    bool operator==(const Section&) const = default;
};

// The localized picker title ("Normal", "Collapsed", "Hidden").
QString title(Section::State state);

template <> struct UserPickable<Section::State> {
    static const QList<Section::State>& allChoices()
    {
        static const QList<Section::State> choices { Section::State::normal, Section::State::collapsed,
            Section::State::hidden };
        return choices;
    }
    static QString title(Section::State state) { return vellumark::title(state); }
};

} // namespace vellumark
