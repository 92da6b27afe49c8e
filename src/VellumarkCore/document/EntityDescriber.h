#pragma once

#include <VellumarkCore/dateformat/DateValueFormatter.h>
#include <VellumarkCore/document/RichEntityDescriptionStyle.h>
#include <VellumarkCore/editing/Selection.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/EmbeddedObject.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/elements/Section.h>

#include <ReZerere/richtext/RichText.h>

#include <QList>

#include <QSet>
#include <QString>

#include <concepts>
#include <variant>

namespace vellumark {

class TimelineDocument;

// Turns document elements into readable rich text in fixed English words, for
// copying a selection as plain text: an event with its dates, description,
// tags and enclosing sections; a section with its event count, dates,
// description and tags; an image with its event. Its section date formatter
// keeps the time context and locale of the moment it was made.
class EntityDescriber {
public:
    // One element to describe: an event, a section or an embedded object
    // (described as an image).
    using Item = std::variant<DocumentElementID<Event>, DocumentElementID<Section>,
        DocumentElementID<EmbeddedObject>>;

    // The document must outlive the describer.
    explicit EntityDescriber(const TimelineDocument& doc, RichEntityDescriptionStyle style = {});

    const TimelineDocument& doc() const { return *m_doc; }
    const DateValueFormatter& dvf() const { return m_dvf; }
    const RichEntityDescriptionStyle& style() const { return m_style; }

    RichText description(const Event& event) const;
    RichText description(const Section& section) const;
    // Empty when the image's event does not exist.
    RichText description(const EmbeddedObject& image) const;

    // Empty for an identifier that no element has.
    RichText description(const DocumentElementID<Event>& eventID) const;
    RichText description(const DocumentElementID<Section>& sectionID) const;
    RichText description(const DocumentElementID<EmbeddedObject>& imageID) const;

    // The descriptions in order, each after a paragraph break but the first;
    // an element that no longer exists adds only its paragraph break.
    RichText describe(const QList<Item>& selectedItems) const;
    // The selected items of the selection, in order. A template only so
    // that a braced list still picks the overload above.
    template <std::same_as<Selection> S> RichText describe(const S& selection) const
    {
        return describe(selection.selectedItemIDs());
    }

private:
    void appendBlocks(RichText& text, const RichText& description, const QSet<QString>& tags) const;

    const TimelineDocument* m_doc;
    DateValueFormatter m_dvf;
    RichEntityDescriptionStyle m_style;
};

} // namespace vellumark
