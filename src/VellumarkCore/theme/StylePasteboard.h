#pragma once

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/Selection.h>
#include <VellumarkCore/styles/EmbeddedImageStyle.h>
#include <VellumarkCore/styles/EventStyle.h>
#include <VellumarkCore/styles/SectionStyle.h>

#include <QList>

#include <concepts>
#include <variant>

namespace vellumark {

// An in-memory clipboard for one style, apart from the system pasteboard:
// the style of one event, section or image is copied and pasted onto other
// elements, also of another kind (an event style onto sections, a section
// style onto events). Main thread only.
class StylePasteboard {
public:
    using EventID = TimelineDocument::EventID;
    using SectionID = TimelineDocument::SectionID;
    using EmbeddedObjectID = TimelineDocument::EmbeddedObjectID;
    // One selected element: its identifier, whose type gives its kind.
    using Element = std::variant<EventID, SectionID, EmbeddedObjectID>;

    struct CopiedStyle {
        enum class Kind : std::uint8_t { none, sectionStyle, pointEventStyle, spanEventStyle, imageStyle };
        Kind kind = Kind::none;
        std::variant<std::monostate, SectionStyle, EventStyle, EmbeddedImageStyle> style;

        static CopiedStyle none() { return {}; }
        static CopiedStyle section(SectionStyle style) { return { Kind::sectionStyle, std::move(style) }; }
        static CopiedStyle pointEvent(EventStyle style)
        {
            return { Kind::pointEventStyle, std::move(style) };
        }
        static CopiedStyle spanEvent(EventStyle style) { return { Kind::spanEventStyle, std::move(style) }; }
        static CopiedStyle image(EmbeddedImageStyle style) { return { Kind::imageStyle, std::move(style) }; }

        bool operator==(const CopiedStyle&) const = default;
    };

    StylePasteboard() = default;
    virtual ~StylePasteboard() = default;

    // The application's pasteboard, made on first use and never replaced.
    static StylePasteboard& shared();

    const CopiedStyle& copiedStyle() const { return m_copiedStyle; }

    // Exactly one element selected, of any kind.
    virtual bool canCopyStyle(const QList<Element>& selection) const;
    // Something copied and a non-empty selection it serves: event and
    // section styles serve events and sections, image styles only images.
    virtual bool canPasteStyle(const QList<Element>& selection) const;
    // Copies the style of the selection's first element, when there is one.
    virtual void copyStyleAction(const QList<Element>& selection, const TimelineDocument& document);
    // The element's style as the theme resolves it. An event the document
    // does not hold leaves the copied style as it was.
    virtual void copyStyle(const Element& element, const TimelineDocument& document);
    virtual void clear();
    // Applies the copied style to the selection in a working copy, which the
    // calling command commits; nothing when pasting is not available.
    // Identifiers the document does not hold are passed over.
    virtual void pasteStyleAction(
        const QList<Element>& selection, const TimelineDocument::Mutation& document);
    virtual void pasteStyle(const QList<Element>& selection, const TimelineDocument::Mutation& document);

    // The same over the selected items of a selection, in order. Templates
    // only so that a braced list still picks the overloads above.
    template <std::same_as<Selection> S> bool canCopyStyle(const S& selection) const
    {
        return canCopyStyle(selection.selectedItemIDs());
    }
    template <std::same_as<Selection> S> bool canPasteStyle(const S& selection) const
    {
        return canPasteStyle(selection.selectedItemIDs());
    }
    template <std::same_as<Selection> S>
    void copyStyleAction(const S& selection, const TimelineDocument& document)
    {
        copyStyleAction(selection.selectedItemIDs(), document);
    }
    template <std::same_as<Selection> S>
    void pasteStyleAction(const S& selection, const TimelineDocument::Mutation& document)
    {
        pasteStyleAction(selection.selectedItemIDs(), document);
    }
    template <std::same_as<Selection> S>
    void pasteStyle(const S& selection, const TimelineDocument::Mutation& document)
    {
        pasteStyle(selection.selectedItemIDs(), document);
    }

private:
    CopiedStyle m_copiedStyle;
};

} // namespace vellumark
