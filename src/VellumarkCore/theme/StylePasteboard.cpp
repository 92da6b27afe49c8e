/*
 * Holds one copied style in memory and writes it onto selected elements. Copying resolves the
 * style through the document's theme, so an element without an entry of its own yields the default
 * that applies to it. Pasting first passes the check in canPasteStyle, which the later variant
 * accesses rely on. It then runs in two steps on the caller's mutation: the theme entries are
 * changed in one update, and afterwards the affected events and sections are stored again with
 * retitled fonts. Image styles need only the first step.
 */
#include <VellumarkCore/theme/StylePasteboard.h>

namespace vellumark {

namespace {

template <class ID> bool holds(const StylePasteboard::Element& element)
{
    return std::holds_alternative<ID>(element);
}

// The type is worked out from the event's two date formulas at each call. A pair that is not known
// to have zero duration counts as a span.
EventDurationType durationType(const Event& event)
{
    return TimelineDocument::isFormulaPairKnownToBeZeroDuration(event.dateFormula, event.endFormula)
        ? EventDurationType::point
        : EventDurationType::span;
}

} // namespace

StylePasteboard& StylePasteboard::shared()
{
    // Allocated once and not deleted, so no destructor runs for it at program exit.
    static StylePasteboard* const pasteboard = new StylePasteboard();
    return *pasteboard;
}

bool StylePasteboard::canCopyStyle(const QList<Element>& selection) const
{
    return selection.size() == 1;
}

bool StylePasteboard::canPasteStyle(const QList<Element>& selection) const
{
    using Kind = CopiedStyle::Kind;
    // std::all_of answers true for an empty list, so without this test an empty selection would
    // count as pasteable.
    if (selection.isEmpty())
        return false;
    switch (m_copiedStyle.kind) {
    case Kind::none:
        return false;
    case Kind::sectionStyle:
    case Kind::pointEventStyle:
    case Kind::spanEventStyle:
        // One image among the selected events is enough to refuse the whole paste.
        return std::all_of(selection.begin(), selection.end(),
            [](const Element& element) { return holds<EventID>(element) || holds<SectionID>(element); });
    case Kind::imageStyle:
        return std::all_of(selection.begin(), selection.end(),
            [](const Element& element) { return holds<EmbeddedObjectID>(element); });
    }
    return false;
}

void StylePasteboard::copyStyleAction(const QList<Element>& selection, const TimelineDocument& document)
{
    if (!selection.isEmpty())
        copyStyle(selection.first(), document);
}

void StylePasteboard::copyStyle(const Element& element, const TimelineDocument& document)
{
    const DocumentTheme& theme = document.theme();
    if (const auto* image = std::get_if<EmbeddedObjectID>(&element)) {
        m_copiedStyle = CopiedStyle::image(theme.imageStyle(*image));
    } else if (const auto* section = std::get_if<SectionID>(&element)) {
        m_copiedStyle = CopiedStyle::section(theme.sectionStyle(*section));
    } else if (const auto* eventID = std::get_if<EventID>(&element)) {
        // Images and sections are resolved by identifier alone, but an event's default style
        // depends on its duration type, which needs the event itself.
        const std::optional<Event> event = document.events().lookup(*eventID);
        if (!event)
            return;
        const EventDurationType type = durationType(*event);
        const EventStyle style = theme.eventStyle(event->id, type);
        m_copiedStyle = type == EventDurationType::point ? CopiedStyle::pointEvent(style)
                                                         : CopiedStyle::spanEvent(style);
    }
}

void StylePasteboard::clear()
{
    m_copiedStyle = CopiedStyle::none();
}

void StylePasteboard::pasteStyleAction(
    const QList<Element>& selection, const TimelineDocument::Mutation& document)
{
    pasteStyle(selection, document);
}

void StylePasteboard::pasteStyle(const QList<Element>& selection, const TimelineDocument::Mutation& mutation)
{
    using Kind = CopiedStyle::Kind;
    // Past this point the selection's kinds match the copied style; otherwise the std::get calls
    // below could throw std::bad_variant_access.
    if (!canPasteStyle(selection))
        return;
    const TimelineDocument& doc = mutation.doc();

    if (m_copiedStyle.kind == Kind::imageStyle) {
        const auto& copied = std::get<EmbeddedImageStyle>(m_copiedStyle.style);
        mutation.updateTheme([&](DocumentTheme& theme) {
            for (const Element& element : selection)
                theme.setImageStyle(std::get<EmbeddedObjectID>(element), copied);
        });
        return;
    }

    // The styles first, then every restyled title set in the copied font,
    // stored back through the upsert that keeps event styles in step.
    QList<Event> events;
    QList<Section> sections;
    Font titleFont;
    mutation.updateTheme([&](DocumentTheme& theme) {
        if (m_copiedStyle.kind == Kind::sectionStyle) {
            const auto& copied = std::get<SectionStyle>(m_copiedStyle.style);
            titleFont = copied.baseFont;
            for (const Element& element : selection) {
                if (const auto* id = std::get_if<SectionID>(&element)) {
                    if (std::optional<Section> section = doc.sections().lookup(*id)) {
                        theme.setSectionStyle(*id, copied);
                        sections.append(*section);
                    }
                } else if (const auto* eventID = std::get_if<EventID>(&element)) {
                    if (std::optional<Event> event = doc.events().lookup(*eventID)) {
                        // Starts from the event's resolved style, so whatever the three
                        // assignments below do not name is kept. The section's header background
                        // becomes the event's timebox colour.
                        EventStyle style = theme.eventStyle(event->id, durationType(*event));
                        style.baseFont = copied.baseFont;
                        style.baseTextColor = copied.baseTextColor;
                        style.timeboxColor = copied.sectionHeaderBackgroundColor;
                        theme.setEventStyle(event->id, style);
                        events.append(*event);
                    }
                }
            }
            // Leaves only the lambda; the title loops after the theme update still run.
            return;
        }
        // The kinds none and image have been ruled out above, so the variant holds an EventStyle
        // here.
        const auto& copied = std::get<EventStyle>(m_copiedStyle.style);
        const bool copiedIsPoint = m_copiedStyle.kind == Kind::pointEventStyle;
        titleFont = copied.baseFont;
        for (const Element& element : selection) {
            if (const auto* eventID = std::get_if<EventID>(&element)) {
                if (std::optional<Event> event = doc.events().lookup(*eventID)) {
                    const EventDurationType type = durationType(*event);
                    EventStyle style = theme.eventStyle(event->id, type);
                    // A style replaces the target's whole only between events of the same type.
                    // With a span style copied and one point and one span event selected, the
                    // point event adopts it through adoptSpanStyle while the span event takes it
                    // entire.
                    if (type == EventDurationType::point && !copiedIsPoint)
                        style.adoptSpanStyle(copied);
                    else if (type == EventDurationType::span && copiedIsPoint)
                        style.adoptPointStyle(copied);
                    else
                        style = copied;
                    theme.setEventStyle(event->id, style);
                    events.append(*event);
                }
            } else if (const auto* id = std::get_if<SectionID>(&element)) {
                if (std::optional<Section> section = doc.sections().lookup(*id)) {
                    SectionStyle style = theme.sectionStyle(*id);
                    style.baseTextColor = copied.baseTextColor;
                    // The reverse of the mapping used when a section style goes onto an event.
                    style.sectionHeaderBackgroundColor = copied.timeboxColor;
                    theme.setSectionStyle(*id, style);
                    sections.append(*section);
                }
            }
        }
    });
    // These are copies taken during the theme update, so the new title font reaches the document
    // only through addOrReplace.
    for (Event& event : events) {
        event.title.setFont(titleFont);
        mutation.addOrReplace(event);
    }
    for (Section& section : sections) {
        section.title.setFont(titleFont);
        mutation.addOrReplace(section);
    }
}

} // namespace vellumark
