/*
 * Turns one event into the text of one CSV cell, chosen by the kind of the column. The export
 * answers kinds that read only the event's own fields first, and works out the event's effective
 * style just for the kinds left over. The context supplies the document, the date format and the
 * number locale. Where a column does not apply to an event, such as an end date on a point, the
 * cell is empty, and the import gives several of those empty cells a matching meaning.
 */
#include "VellumarkCSV/columns/CSVColumn.h"
#include "VellumarkCSV/columns/CSVNumbers.h"
#include "VellumarkCSV/columns/EventExportContext.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/styles/StyleOptions.h>

#include <ReZerere/graphics/ColorUtilities.h>
#include <ReZerere/logging/Log.h>
#include <ReZerere/values/UserPickableEnum.h>

#include <QStringList>

#include <algorithm>

namespace vellumark {

namespace {

// "auto", or "#" and the sRGB red, green, blue and alpha in hexadecimal.
QString colorText(const ColorChoice& choice)
{
    const std::optional<Color>& color = choice.specificColor();
    if (!color)
        return QStringLiteral("auto");
    // The alpha digits are always written, so an opaque red comes out as "#FF0000FF". A colour
    // with no hexadecimal form becomes "?", which keeps it distinct from "auto".
    const std::optional<QString> hex = hexString(*color, true);
    return hex ? QLatin1Char('#') + hex->toUpper() : QStringLiteral("?");
}

// Gives an empty text when the event's section is not found. In path mode the titles run from the
// outermost section to the event's own: C inside B inside A gives "A → B → C" with an arrow as
// separator.
QString sectionText(const Event& event, const TimelineDocument& document, CSVColumn::SectionMode mode,
    const QString& separator)
{
    std::optional<Section> section = document.sections().lookup(event.sectionID);
    if (!section)
        return QString();
    if (mode == CSVColumn::SectionMode::leafOnly)
        return section->title.string();
    QStringList titles;
    while (section) {
        titles.prepend(section->title.string());
        // Climbs one level per pass and ends at a section with no parent or one whose parent is
        // not found, so parent links must not form a cycle.
        section = section->parentID ? document.sections().lookup(*section->parentID) : std::nullopt;
    }
    // The spaces around the separator are for reading only; the import splits at the bare
    // separator and trims each piece.
    return titles.join(u' ' + separator + u' ');
}

} // namespace

EventStyle EventExportContext::effectiveEventStyle(const Event& event) const
{
    return document().effectiveEventStyle(event);
}

QString CSVColumn::exportValue(const Event& event, const EventExportContext& context) const
{
    const TimelineDocument& document = context.document();
    switch (m_kind) {
    case Kind::eventTitle:
        return event.title.string();
    case Kind::eventDescription:
        return event.description.string();
    case Kind::eventDate:
        switch (m_dateMode) {
        case DateMode::startDate:
            return context.formatDate(event.date, event.dateFormula, DateValueRole::startOfSpan);
        case DateMode::endDateInclusive:
            // A point has no end, so both end columns stay empty for it; the import turns an empty
            // end cell back into a point.
            return event.isPoint()
                ? QString()
                : context.formatDate(event.end, event.endFormula, DateValueRole::endOfSpan);
        case DateMode::endDateExclusive:
            // Differs from the inclusive column only in the role handed to the formatter, which
            // has to match the role the import reads with.
            return event.isPoint()
                ? QString()
                : context.formatDate(event.end, event.endFormula, DateValueRole::pointInTime);
        }
        return QString();
    case Kind::eventSection:
        return sectionText(event, document, m_sectionMode, m_text);
    case Kind::eventDurationType:
        return event.isPoint() ? m_strPoint : m_strSpan;
    case Kind::eventTags: {
        // A set iterates in no fixed order: written in the order the document
        // file keeps them, so that two exports of one document compare equal.
        QStringList tags(event.tags.cbegin(), event.tags.cend());
        std::sort(tags.begin(), tags.end());
        return tags.join(QStringLiteral(", "));
    }
    case Kind::eventCustomProperty:
        // A custom property column must carry its definition: m_def is read here without a check.
        if (m_def->type.isNumber()) {
            const std::optional<double> number = event.customProperties.number(m_def->id);
            // The definition's digit count is passed for both digit arguments, and updateKey does
            // the same, so cell and key agree in their digits.
            const int digits = int(m_def->type.fracDig());
            return number ? formatCSVNumber(*number, context.numberLocale(), digits, digits, true)
                          : QString();
        }
        return event.customProperties.string(m_def->id).value_or(QString());
    case Kind::restoredEventCustomPropertyPlaceholder:
        logSNO(QStringLiteral("didn't replace custom-property placeholder before use"));
        return QString();
    case Kind::internalEventID:
        return event.id.rawValue();
    case Kind::staticString:
        return m_text;
    case Kind::emptyColumn:
    case Kind::skipColumn:
        return QString();
    // What remains are the style kinds, handled below once the style is known.
    default:
        break;
    }

    const EventStyle style = context.effectiveEventStyle(event);
    const bool point = event.isPoint();
    switch (m_kind) {
    case Kind::eventColor:
        switch (m_color) {
        case ColorRole::text:
            return colorText(style.baseTextColor);
        case ColorRole::graphic:
            // An icon drawn in its own colours has no graphic colour to report. The import reads
            // the empty cell as an order to keep those colours, so the setting survives a round
            // trip.
            return point && style.pointShapeKeepColor ? QString() : colorText(style.timeboxColor);
        case ColorRole::highlight:
            return style.timeRangeHighlightColor ? colorText(*style.timeRangeHighlightColor) : QString();
        }
        return QString();
    case Kind::eventPointIcon: {
        if (!point)
            return QString();
        const std::optional<PointIcon> icon = document.lookupPointIcon(style.pointShapeKey);
        return icon ? icon->title : QString();
    }
    case Kind::eventStyleMetric:
        // A height of 0 is written as an empty cell, which the import stores as 0 again.
        if (!point || style.pointShapeHeight == 0)
            return QString();
        // Uses the locale stored in the column rather than the context's number locale; the import
        // parses with the same stored one.
        return formatCSVNumber(style.pointShapeHeight, Locale::withIdentifier(m_text), 0, 1, false);
    case Kind::eventSpanBarHeight:
        return point ? QString() : UserPickable<SpanEventVerticalLayout>::title(style.spanVerticalLayout);
    case Kind::eventStyleEnumValue:
        return m_styleEnum == StyleEnum::titlePositioning
            ? UserPickable<EventTitlePositioning>::title(style.titlePositioning)
            : UserPickable<EventDateLabeling>::title(style.dateLabeling);
    case Kind::eventSpanShape:
        if (point)
            return QString();
        return UserPickable<SpanEventEndStyle>::title(
            m_edge == Edge::start ? style.leftEndStyle : style.rightEndStyle);
    default:
        return QString();
    }
}

} // namespace vellumark
