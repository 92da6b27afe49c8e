/*
 * Extends the mini summary of an event with its description, sorted tags and custom properties.
 * The overload for an identifier finds the event and passes it on. Since the description takes its
 * text colour from the application's palette when the summary is made, a later palette change does
 * not reach an existing summary.
 */
#include <VellumarkCore/document/EventSummary.h>

#include <VellumarkCore/document/TimelineDocument.h>

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

namespace vellumark {

namespace {

// By code point of the composed form, so that the order is the same in every
// locale and upper-case ASCII comes before lower-case.
bool scalarOrder(const QString& a, const QString& b)
{
    // Composing first makes an e with a combining accent equal to the single accented letter.
    // "Zeta" comes before "alpha", as Z is 90 and a is 97.
    const QList<uint> left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.cbegin(), left.cend(), right.cbegin(), right.cend());
}

} // namespace

EventSummary EventSummary::forEvent(const Event& event, const EventSummaryContext& context)
{
    EventSummary summary;
    summary.miniSummary = EventMiniSummary::forEvent(event, context);
    if (!event.description.isEmpty()) {
        const QColor textColor = QGuiApplication::palette().color(QPalette::Active, QPalette::Text);
        summary.description = event.description.attributedString(textColor, Font::systemFont(), true);
    }
    // The set gives the tags in no defined order, hence the sort that follows.
    summary.tags = QStringList(event.tags.cbegin(), event.tags.cend());
    std::stable_sort(summary.tags.begin(), summary.tags.end(), scalarOrder);
    // Walking the definitions and not the event's values lists the properties in the document's
    // order and leaves out values whose definition the document does not have.
    for (const CustomPropertyDef& definition : context.doc.customProperties()) {
        const auto value = event.customProperties.props.constFind(definition.id);
        if (value != event.customProperties.props.cend())
            summary.customProperties.append({ definition, *value });
    }
    return summary;
}

std::optional<EventSummary> EventSummary::forEvent(
    const DocumentElementID<Event>& eventID, const EventSummaryContext& context)
{
    const Event* event = context.doc.events().byKey().find(eventID);
    if (!event)
        return std::nullopt;
    return forEvent(*event, context);
}

EventSummary EventSummary::fake()
{
    EventSummary sample;
    sample.miniSummary = EventMiniSummary::fake();
    sample.tags = { QStringLiteral("tag1"), QStringLiteral("tag2") };
    return sample;
}

} // namespace vellumark
