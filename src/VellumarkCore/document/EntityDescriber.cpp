/*
 * Builds rich text for events, sections and images, piece by piece, each in a font of the style.
 * The overloads that take an identifier look the element up in the document and pass it to the
 * overload for that element, and describe joins the results for a whole selection. Events and
 * sections share the blocks for description and tags. The document is read anew on each call, but
 * section dates use the formatter made in the constructor, while each event gets one of its own.
 */
#include <VellumarkCore/document/EntityDescriber.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/styles/StyleOptions.h>

#include <ReZerere/text/LocalizedComparison.h>

#include <QStringList>

#include <algorithm>

namespace vellumark {

namespace {

// Reads the document's time context and locale at the moment of the call; the components set how
// precisely dates are written.
DateValueFormatter describerFormatter(const TimelineDocument& doc, DateValueFormatSpec::Components components)
{
    return DateValueFormatter(doc.timeContext(), doc.theme().documentStyle.locale.locale(), components,
        /*minimumFourDigitYears*/ false, /*extraReadable*/ true, /*includeDayOfWeek*/ true,
        /*useGroupingSeparatorsInYearNumbers*/ false);
}

RichText inFont(const QString& text, const Font& font)
{
    return RichText::fromString(text, font);
}

// The title as one line in the title font, keeping its own bold and italic
// runs (and its links).
RichText singleLine(const RichText& title, const Font& font)
{
    RichText line = title.asSingleLine();
    // Family and size come from the given font, and only bold and italic survive from the run: an
    // italic run under a bold title font comes out bold and italic.
    line.transformAttribute(AttributeKey::font, std::nullopt,
        [&font](const AttributeValue* value) -> std::optional<AttributeValue> {
            // A run without a font gives null here and adds no traits of its own.
            const Font* own = value ? std::get_if<Font>(value) : nullptr;
            const quint32 traits = own ? own->symbolicTraits & (boldTrait | italicTrait) : 0;
            const quint32 wanted = font.symbolicTraits | traits;
            // A family without that face still says what the run is.
            return font.withSymbolicTraits(wanted).value_or(
                Font::withFamily(font.familyName, font.pointSize, wanted));
        });
    return line;
}

// The first break ends the current paragraph and the second leaves an empty one before the next
// block.
void appendBlankLine(RichText& text)
{
    text.appendParagraphBreak();
    text.appendParagraphBreak();
}

const QString todayMarker = QString::fromUtf8(" (today’s date)");

} // namespace

RichEntityDescriptionStyle::RichEntityDescriptionStyle()
{
    const Font system = Font::systemFont();
    // A system size of 10 points gives a title of 12. If no bold face can be had, the plain font
    // is used instead.
    const Font title = Font::systemFont(system.pointSize * 1.2);
    titleFont = title.withSymbolicTraits(boldTrait).value_or(title);
    subtitleFont = system;
    bodyTextFont = system;
    tagFont = system;
    // The font layer knows bold and not semibold: bold is the nearest weight.
    headingFont = system.withSymbolicTraits(boldTrait).value_or(system);
}

// The formatter kept here writes full dates for sections. Events do not use it, because their
// style decides the precision.
EntityDescriber::EntityDescriber(const TimelineDocument& doc, RichEntityDescriptionStyle style)
    : m_doc(&doc)
    , m_dvf(describerFormatter(doc, DateValueFormatSpec::Components::yearMonthDay()))
    , m_style(std::move(style))
{
}

// Each block brings its own blank line, so an element without description or tags leaves no gap in
// the text.
void EntityDescriber::appendBlocks(
    RichText& text, const RichText& description, const QSet<QString>& tags) const
{
    // Emptiness is judged before trimming: a description of spaces keeps its heading.
    if (!description.isEmpty()) {
        appendBlankLine(text);
        text.append(inFont(QStringLiteral("Description"), m_style.headingFont));
        text.appendParagraphBreak();
        // A copy, because trim and setFont change the text in place and the description belongs to
        // the element.
        RichText trimmed = description;
        trimmed.trim();
        trimmed.setFont(m_style.bodyTextFont);
        text.append(trimmed);
    }
    if (!tags.isEmpty()) {
        appendBlankLine(text);
        text.append(inFont(QStringLiteral("Tags"), m_style.headingFont));
        text.appendParagraphBreak();
        // A QSet has no defined order, so unsorted tags could come out differently from one run to
        // the next.
        QStringList sorted(tags.cbegin(), tags.cend());
        std::stable_sort(sorted.begin(), sorted.end(),
            [](const QString& a, const QString& b) { return localizedStandardCompare(a, b) < 0; });
        for (qsizetype i = 0; i < sorted.size(); ++i) {
            if (i > 0)
                text.append(inFont(QStringLiteral("; "), m_style.bodyTextFont));
            text.append(inFont(sorted[i], m_style.tagFont));
        }
    }
}

RichText EntityDescriber::description(const Event& event) const
{
    RichText text;
    text.append(singleLine(event.title, m_style.titleFont));
    text.appendParagraphBreak();

    // The date labelling of the effective style picks the components; a labelling that has none
    // falls back to year, month and day.
    const EventDateLabeling labeling = m_doc->effectiveEventStyle(event).dateLabeling;
    const DateValueFormatter dvf = describerFormatter(
        *m_doc, components(labeling).value_or(DateValueFormatSpec::Components::yearMonthDay()));
    text.append(
        inFont(dvf.rangeString(DateRange::range(event.date, event.end), QString()), m_style.subtitleFont));
    if (event.dependsOnToday())
        text.append(inFont(todayMarker, m_style.subtitleFont));

    appendBlocks(text, event.description, event.tags);

    // Own section first, then each ancestor; a chain that loops back (a
    // damaged document) ends where it would repeat.
    const DocumentElementCollection<Section>& sections = m_doc->sections();
    QSet<DocumentElementID<Section>> visited;
    std::optional<DocumentElementID<Section>> current = event.sectionID;
    // If section A has parent B and B has parent A, an event in A lists A, then B, and the loop
    // ends on meeting A again.
    while (current && !visited.contains(*current)) {
        // A parent identifier that no section has ends the chain, and the sections written so far
        // stay in the text.
        const Section* section = sections.byKey().find(*current);
        if (!section)
            break;
        visited.insert(section->id);
        appendBlankLine(text);
        text.append(inFont(QStringLiteral("In Section"), m_style.headingFont));
        text.appendParagraphBreak();
        text.append(singleLine(section->title, m_style.bodyTextFont));
        current = section->parentID;
    }
    return text;
}

RichText EntityDescriber::description(const Section& section) const
{
    RichText text;
    text.append(singleLine(section.title, m_style.titleFont));
    if (section.state == Section::State::collapsed) {
        text.appendParagraphBreak();
        text.append(inFont(QStringLiteral("(Collapsed)"), m_style.tagFont));
    }
    text.appendParagraphBreak();
    // The count is taken from the document's summary, so it includes the events of nested sections
    // and needs no walk over the events. A section without an entry counts as 0.
    const auto entry = m_doc->summary().perSection.constFind(section.id);
    const std::int64_t count = entry == m_doc->summary().perSection.cend() ? 0 : entry->recursiveEventCount;
    QString countLine = QString::number(count);
    // The range is written only when the entry has one; otherwise the line is the count alone, as
    // in "0 events".
    if (entry != m_doc->summary().perSection.cend() && !entry->dateRange.isNone())
        countLine += QStringLiteral(" events, ") + m_dvf.rangeString(entry->dateRange, QString());
    else
        countLine += QStringLiteral(" events");
    text.append(inFont(countLine, m_style.subtitleFont));

    appendBlocks(text, section.description, section.tags);
    return text;
}

RichText EntityDescriber::description(const EmbeddedObject& image) const
{
    const Event* event = m_doc->events().byKey().find(image.anchor.event);
    if (!event)
        return RichText::empty();
    const QString& altText = image.imageMeta.altText;
    // Without alternative text the word Image stands in for it, and the line reads "Image: Image".
    RichText text
        = inFont(QStringLiteral("Image: ") + (altText.isEmpty() ? QStringLiteral("Image") : altText),
            m_style.titleFont);
    appendBlankLine(text);
    text.append(inFont(QStringLiteral("Event"), m_style.headingFont));
    text.appendParagraphBreak();
    text.append(singleLine(event->title, m_style.bodyTextFont));
    return text;
}

RichText EntityDescriber::description(const DocumentElementID<Event>& eventID) const
{
    const Event* event = m_doc->events().byKey().find(eventID);
    return event ? description(*event) : RichText::empty();
}

RichText EntityDescriber::description(const DocumentElementID<Section>& sectionID) const
{
    const Section* section = m_doc->sections().byKey().find(sectionID);
    return section ? description(*section) : RichText::empty();
}

RichText EntityDescriber::description(const DocumentElementID<EmbeddedObject>& imageID) const
{
    const EmbeddedObject* image = m_doc->embeddedObjects().byKey().find(imageID);
    return image ? description(*image) : RichText::empty();
}

RichText EntityDescriber::describe(const QList<Item>& selectedItems) const
{
    RichText text;
    for (const Item& item : selectedItems) {
        // The test is on the text so far and not on the position in the list: missing elements at
        // the start add nothing, while one that follows some text still adds its break.
        if (!text.isEmpty())
            text.appendParagraphBreak();
        // The type of the identifier held by the item selects the overload that looks it up.
        text.append(std::visit([&](const auto& id) { return description(id); }, item));
    }
    return text;
}

} // namespace vellumark
