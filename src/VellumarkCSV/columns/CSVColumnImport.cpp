/*
 * Applies the text of one cell to the row being imported, and makes and compares the keys that
 * pair rows with existing events. importValue sends style kinds to importStyle, which records
 * patches on the destination, and the rest to importEventField, which writes into the
 * destination's event directly. A cell that cannot be understood ends in an InputError carrying
 * its text. Some columns depend on what earlier ones left behind: a duration type looks at the
 * dates already set, and the icon and graphic colour columns both set whether an icon keeps its
 * own colours.
 */
#include "VellumarkCSV/columns/CSVColumn.h"
#include "VellumarkCSV/columns/CSVNumbers.h"

#include <VellumarkCore/csv/EventImportDestination.h>
#include <VellumarkCore/styles/StyleOptions.h>
#include <VellumarkCore/syntax/ColorSyntax.h>

#include <ReZerere/graphics/ColorUtilities.h>
#include <ReZerere/text/LocalizedComparison.h>
#include <ReZerere/text/UserCharacters.h>
#include <ReZerere/values/UserPickableEnum.h>

#include <ReZerereImages/LoadedImage.h>

#include <cmath>

namespace vellumark {

namespace {

bool equalIgnoringCase(const QString& a, const QString& b)
{
    return localizedCaseInsensitiveCompare(a, b) == std::weak_ordering::equivalent;
}

// An empty text counts as blank, since the loop then finds no character to object to.
bool isBlank(const QString& text)
{
    for (QStringView character : characters(text))
        if (!isWhitespaceCharacter(character))
            return false;
    return true;
}

// Works on whole user characters, not UTF-16 units, so a character made of several units is never
// cut. For " ab " first stops at 1 and last at 3, and the two units from offset 1 are returned.
QString trimmedWhitespace(const QString& text)
{
    const QList<QStringView> parts = characters(text);
    qsizetype first = 0;
    qsizetype last = parts.size();
    while (first < last && isWhitespaceCharacter(parts[first]))
        ++first;
    while (last > first && isWhitespaceCharacter(parts[last - 1]))
        --last;
    if (first == last)
        return QString();
    // The views point into the text's own storage, which is what makes these pointer differences
    // offsets into it. The end adds the size of the last character, as that may span more than one
    // unit.
    const qsizetype start = parts[first].data() - text.constData();
    const qsizetype end = (parts[last - 1].data() - text.constData()) + parts[last - 1].size();
    return text.mid(start, end - start);
}

// Leaves the three middle details of the error unset and passes the cell on as the offending text.
// Being noreturn, it lets callers use an optional right after the check.
[[noreturn]] void fail(InputError::ErrorType kind, const QString& cell)
{
    throw InputError(std::move(kind), std::nullopt, std::nullopt, std::nullopt, cell);
}

// A choice by its title ignoring case, optionally also by its stored form.
template <UserPickableEnum E> std::optional<E> choiceNamed(const QString& text, bool orStoredForm)
{
    for (const E& choice : UserPickable<E>::allChoices())
        if (equalIgnoringCase(UserPickable<E>::title(choice), text))
            return choice;
    // Tried only after every title has failed, so a title wins over another choice's stored form.
    // Unlike titles, stored forms must match exactly, case included.
    if (orStoredForm)
        for (const E& choice : UserPickable<E>::allChoices())
            if (rawValue(choice) == text)
                return choice;
    return std::nullopt;
}

std::optional<double> numberOfKey(const QString& text, const Locale& locale)
{
    return parseCSVNumber(text, locale);
}

} // namespace

void CSVColumn::importValue(const QString& cell, EventImportDestination& into) const
{
    switch (m_kind) {
    case Kind::eventColor:
    case Kind::eventPointIcon:
    case Kind::eventStyleMetric:
    case Kind::eventSpanBarHeight:
    case Kind::eventStyleEnumValue:
    case Kind::eventSpanShape:
        importStyle(cell, into);
        return;
    // Kinds that carry nothing to import also come this way and are ignored there.
    default:
        importEventField(cell, into);
        return;
    }
}

void CSVColumn::importEventField(const QString& cell, EventImportDestination& into) const
{
    Event& event = into.event;
    switch (m_kind) {
    case Kind::eventTitle:
        event.title = RichText::fromMultilineString(cell);
        return;
    case Kind::eventDescription:
        event.description
            = RichText::fromMultilineString(cell, Font::withFamily(QStringLiteral("Helvetica"), 12));
        return;
    case Kind::eventDate: {
        // An empty end cell makes the event a point. An empty start cell has no such meaning and
        // goes to the date reader like other text.
        if (m_dateMode != DateMode::startDate && cell.isEmpty()) {
            event.makePoint();
            return;
        }
        // Read in full before either formula is assigned, so a date that is refused leaves the
        // event's dates alone.
        const DateFormula formula = into.dateFormula(cell, dateRole());
        if (m_dateMode == DateMode::startDate)
            event.dateFormula = formula;
        else
            event.endFormula = formula;
        return;
    }
    case Kind::eventSection: {
        // A cell of nothing but whitespace counts as no section given, in both modes.
        if (isBlank(cell)) {
            event.sectionID = into.defaultSection;
            return;
        }
        if (m_sectionMode == SectionMode::leafOnly) {
            event.sectionID = into.sectionID(cell);
            return;
        }
        // Each piece is resolved beneath the section found for the piece before it: "A → B → C"
        // asks for A at the top, then B under A, then C under B, and the event gets the last.
        std::optional<EventImportDestination::SectionID> parent;
        for (const QString& piece : cell.split(m_text, Qt::SkipEmptyParts))
            parent = into.sectionID(trimmedWhitespace(piece), parent);
        event.sectionID = parent;
        return;
    }
    case Kind::eventDurationType: {
        // A blank cell leaves the event as the date columns made it.
        if (isBlank(cell))
            return;
        if (equalIgnoringCase(cell, m_strPoint)) {
            event.makePoint();
            return;
        }
        if (!equalIgnoringCase(cell, m_strSpan))
            fail(InputError::ErrorType::Case::unknownValue, cell);
        // An event that is already a span keeps its end. A point becomes a span only when its
        // start is a plain date value; with any other start formula it stays as it is.
        if (event.isPoint() && event.dateFormula.isDateValue()) {
            // The new end lies one day after the start, so a start of 5 May gives 6 May. It is
            // evaluated at once and stored as a date value, and therefore does not follow later
            // changes of the start.
            const DateFormula end = DateFormula::adding(1, TimeUnit::day, event.dateFormula).simplified();
            event.endFormula = DateFormula::fromDateValue(end.evaluate(into.timeContext(), std::nullopt));
        }
        return;
    }
    case Kind::eventTags:
        // Tags are added to those the event already has and none are removed, so an empty cell
        // changes nothing. "a, , b" adds just a and b, and a repeated tag is kept once.
        for (const QString& piece : cell.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString tag = trimmedWhitespace(piece);
            if (!tag.isEmpty())
                event.tags.insert(tag);
        }
        return;
    case Kind::eventCustomProperty: {
        const auto id = m_def->id;
        // An empty cell clears the property, for number and text definitions alike.
        if (cell.isEmpty()) {
            event.customProperties.setString(std::nullopt, id);
            return;
        }
        if (!m_def->type.isNumber()) {
            event.customProperties.setString(cell, id);
            return;
        }
        // Read in the import's own locale, as its dates are.
        const std::optional<double> number = parseCSVNumber(cell, into.locale().locale());
        // Checked before the property is set, so text that is no number leaves the old value in
        // place.
        if (!number)
            fail(InputError::ErrorType::Case::expectedInt, cell);
        event.customProperties.setNumber(*number, id, m_def->type);
        return;
    }
    // The identifier is not written into the event; this column matters as an update key, through
    // updateKey.
    case Kind::internalEventID:
    case Kind::skipColumn:
    default:
        return;
    }
}

// Records changes as patches instead of touching the event's style. For several kinds an empty
// cell means "no patch", which differs from patching in an empty or zero value.
void CSVColumn::importStyle(const QString& cell, EventImportDestination& into) const
{
    switch (m_kind) {
    case Kind::eventColor: {
        // Counterpart of the empty cell the export writes for a point whose icon keeps its own
        // colours.
        if (cell.isEmpty() && m_color == ColorRole::graphic) {
            into.addStylePatch(&EventStyle::pointShapeKeepColor, true);
            return;
        }
        // Patches in an empty optional, which removes the highlight; returning without a patch
        // would leave an existing one standing.
        if (cell.isEmpty() && m_color == ColorRole::highlight) {
            into.addStylePatch(&EventStyle::timeRangeHighlightColor, std::optional<ColorChoice>());
            return;
        }
        std::optional<ColorChoice> color = ColorSyntax::fromString(cell, false, m_color == ColorRole::text);
        // The export writes "#RRGGBBAA", which the colour syntax does not take.
        if (!color && cell.startsWith(u'#'))
            if (const std::optional<Color> hex = fromHexString(cell))
                color = ColorChoice::color(*hex);
        // The check comes before the first patch below, so a bad colour leaves no half-applied
        // change.
        if (!color)
            fail(InputError::ErrorType::Case::unknownColor, cell);
        // Only the graphic colour is the icon's: a text or highlight colour
        // leaves an icon drawn in its own colours as it is.
        if (m_color == ColorRole::graphic)
            into.addStylePatch(&EventStyle::pointShapeKeepColor, false);
        switch (m_color) {
        case ColorRole::text:
            into.addStylePatch(&EventStyle::baseTextColor, *color);
            break;
        case ColorRole::graphic:
            into.addStylePatch(&EventStyle::timeboxColor, *color);
            break;
        case ColorRole::highlight:
            into.addStylePatch(&EventStyle::timeRangeHighlightColor, std::optional<ColorChoice>(*color));
            break;
        }
        return;
    }
    case Kind::eventPointIcon: {
        const std::optional<PointIcon> icon = into.pointIcon(cell);
        // With no icon found for the cell, neither the key nor the colour setting is patched.
        if (!icon)
            return;
        into.addStylePatch(&EventStyle::pointShapeKey, icon->id);
        // A black-only shape takes the graphic colour; a coloured one keeps its own.
        into.addStylePatch(&EventStyle::pointShapeKeepColor, !(icon->shape && icon->shape->isTemplate()));
        return;
    }
    case Kind::eventStyleMetric: {
        // 0 is the height the export shows as an empty cell, so it is stored here without passing
        // the limits below.
        if (cell.isEmpty()) {
            into.addStylePatch(&EventStyle::pointShapeHeight, 0.0);
            return;
        }
        const std::optional<double> value = parseCSVNumber(cell, Locale::withIdentifier(m_text));
        if (!value)
            fail(InputError::ErrorType::Case::expectedInt, cell);
        const double v = *value;
        // Zero is kept as a value of its own; everything else is held between 10 and 400. So 4
        // becomes 10, -5 becomes 10, 250 stays and 900 becomes 400.
        const double height = v == 0 ? 0 : v < 10 ? 10 : v > 400 ? 400 : v;
        into.addStylePatch(&EventStyle::pointShapeHeight, height);
        return;
    }
    case Kind::eventSpanBarHeight: {
        // The export leaves this cell empty for points, so empty means no change rather than an
        // error.
        if (cell.isEmpty())
            return;
        const auto layout = choiceNamed<SpanEventVerticalLayout>(cell, true);
        if (!layout)
            fail(InputError::ErrorType::Case::unknownValue, cell);
        into.addStylePatch(&EventStyle::spanVerticalLayout, *layout);
        return;
    }
    case Kind::eventStyleEnumValue: {
        if (cell.isEmpty())
            return;
        if (m_styleEnum == StyleEnum::titlePositioning) {
            // Accepts titles only; the bar height and end shape columns also take the stored form.
            const auto value = choiceNamed<EventTitlePositioning>(cell, false);
            if (!value)
                fail(InputError::ErrorType::Case::unknownValue, cell);
            into.addStylePatch(&EventStyle::titlePositioning, *value);
        } else {
            const auto value = choiceNamed<EventDateLabeling>(cell, false);
            if (!value)
                fail(InputError::ErrorType::Case::unknownValue, cell);
            into.addStylePatch(&EventStyle::dateLabeling, *value);
        }
        return;
    }
    case Kind::eventSpanShape: {
        if (cell.isEmpty())
            return;
        const auto shape = choiceNamed<SpanEventEndStyle>(cell, true);
        if (!shape)
            fail(InputError::ErrorType::Case::unknownSpanEndShape, cell);
        if (m_edge == Edge::start)
            into.addStylePatch(&EventStyle::leftEndStyle, *shape);
        else
            into.addStylePatch(&EventStyle::rightEndStyle, *shape);
        return;
    }
    default:
        return;
    }
}

// Kinds that cannot serve as a key give an empty text, as does an event without the property.
// Numbers are rounded to the definition's digits, which updateKeysMatch allows for.
QString CSVColumn::updateKey(const Event& event, const Locale& locale) const
{
    switch (m_kind) {
    case Kind::eventTitle:
        return event.title.string();
    case Kind::internalEventID:
        return event.id.rawValue();
    case Kind::eventCustomProperty:
        if (m_def->type.isNumber()) {
            const std::optional<double> number = event.customProperties.number(m_def->id);
            if (!number)
                return QString();
            const int digits = int(m_def->type.fracDig());
            return formatCSVNumber(*number, locale, digits, digits, true);
        }
        return event.customProperties.string(m_def->id).value_or(QString());
    default:
        return QString();
    }
}

bool CSVColumn::updateKeysMatch(const QString& a, const QString& b, const Locale& locale) const
{
    if (m_kind == Kind::eventCustomProperty && m_def->type.isNumber()) {
        const std::optional<double> x = numberOfKey(a, locale);
        const std::optional<double> y = numberOfKey(b, locale);
        // A key that does not parse as a number matches nothing, not even the same text.
        if (!x || !y)
            return false;
        // The limit is half a unit of the last digit kept. With two digits that is 0.005, so 1.50
        // matches 1.504 but not 1.506, and differences in how a number is typed do not matter.
        return std::abs(*x - *y) < 0.5 * std::pow(10.0, -double(m_def->type.fracDig()));
    }
    // Text keys differ only if they differ by more than case. Two empty keys count as equal here.
    return equalIgnoringCase(a, b);
}

} // namespace vellumark
