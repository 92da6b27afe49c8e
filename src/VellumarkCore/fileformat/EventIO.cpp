/*
 * Converts between an event in the model and its "event" element. Writing stores start and end as
 * plain days where possible and as formula text otherwise, then nests title, description, tags and
 * custom properties. Reading runs the other way in stages: the start tag builds the event, child
 * readers collect texts, tags and property values beside it, and the closing tag joins them and
 * passes the finished event to the handler. A formula cache and a tag set cache can be shared
 * between readers, so that repeated texts and tag sets need not be built anew for each event.
 */
#include "VellumarkCore/fileformat/EventIO.h"

#include "VellumarkCore/dateformat/DateFormulaFormatter.h"
#include "VellumarkCore/dates/ParseISODate.h"
#include "VellumarkCore/fileformat/ContentIO.h"
#include "VellumarkCore/fileformat/DocumentNames.h"
#include "VellumarkCore/fileformat/DocumentNamespaces.h"
#include "VellumarkCore/fileformat/RichTextIO.h"
#include "VellumarkCore/fileformat/SameText.h"

#include <ReZerere/bundle/VersionNumber.h>
#include <ReZerere/logging/Log.h>

#include <QList>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <utility>

namespace vellumark {

namespace ns = DocumentNamespaces;

namespace {

using DocumentNames::descriptionElement;
using DocumentNames::idAttribute;
using DocumentNames::titleElement;
using DocumentNames::trackAttribute;

const QString dateAttribute = QStringLiteral("date");
const QString dateFormulaAttribute = QStringLiteral("date-formula");
const QString endAttribute = QStringLiteral("end");
const QString endFormulaAttribute = QStringLiteral("end-formula");
const QString sectionAttribute = QStringLiteral("section");
const QString bookmarkAttribute = QStringLiteral("bookmark");
const QString lockedAttribute = QStringLiteral("locked");
const QString tagsAttribute = QStringLiteral("tags");

QString formulaText(const DateFormula& formula)
{
    return DateFormulaFormatter::standard().text(formula);
}

// Turns the parser's InputError into an empty result, so callers can report the bad attribute by
// name. Other exceptions pass through.
std::optional<DateFormula> parsedFormula(const QString& text)
{
    try {
        return DateFormulaFormatter::standard().parseFormula(text);
    } catch (const InputError&) {
        return std::nullopt;
    }
}

// A day as the file stores it: the year in at least four digits, with a
// minus sign before year 0, then month and day in two ("-0044-03-15").
// Written directly: it is two attributes of nearly every event.
QString storedDayText(const DateValue& day)
{
    std::array<char, 24> text {};
    char* out = text.data();
    std::int64_t year = day.year();
    if (year < 0) {
        *out++ = '-';
        year = -year;
    }
    std::array<char, 12> digits {};
    int count = 0;
    // Digits come out lowest first and are copied back in reverse. Year 987 collects 7, 8, 9, gets
    // one zero of padding and becomes "0987". Testing after the step gives year 0 one digit, so it
    // becomes "0000".
    do {
        digits[std::size_t(count++)] = char('0' + year % 10);
        year /= 10;
    } while (year > 0);
    for (int pad = count; pad < 4; ++pad)
        *out++ = '0';
    while (count > 0)
        *out++ = digits[std::size_t(--count)];
    // Writes the separator as well, so 3 becomes "-03". It holds for values from 0 to 99, which
    // covers months and days.
    const auto twoDigits = [&out](int value) {
        *out++ = '-';
        *out++ = char('0' + value / 10);
        *out++ = char('0' + value % 10);
    };
    twoDigits(day.month());
    twoDigits(day.day());
    return QString::fromLatin1(text.data(), out - text.data());
}

void writeRichTextChild(const QString& name, const RichText& text, DocumentSaver& saver)
{
    saver.startElement(ns::document, name);
    writeRichTextVariants(text, saver);
    saver.endElement();
}

} // namespace

// Spaces around the number are allowed. Text that is no whole number gives an empty result, which
// the event reader takes as no track and not as an error.
std::optional<std::int64_t> parseTrackAttribute(const QString& text)
{
    return parseWholeInteger(QStringView(text).trimmed());
}

void writeEventElement(const Event& event, DocumentSaver& saver)
{
    DocumentSaver::Attributes attributes { { idAttribute, event.id.rawValue() } };
    // Has a value only when the formula is a plain day; it decides between "date" and
    // "date-formula" here and also how the end may be written below.
    const std::optional<DateValue> startDay = event.dateFormula.dateValue();
    if (startDay)
        attributes.insert(dateAttribute, storedDayText(*startDay));
    else
        attributes.insert(dateFormulaAttribute, formulaText(event.dateFormula));
    // A plain end day after a computed start is written as a term too: read
    // back as "end", it would turn the event into a point event.
    const std::optional<DateValue> endDay = event.endFormula.dateValue();
    if (endDay && startDay)
        attributes.insert(endAttribute, storedDayText(*endDay));
    else
        attributes.insert(endFormulaAttribute, formulaText(event.endFormula));
    if (event.sectionID)
        attributes.insert(sectionAttribute, event.sectionID->rawValue());
    if (event.track)
        attributes.insert(trackAttribute, QString::number(*event.track));
    // The reader takes any non-empty text as bookmarked, so the mark's presence carries the
    // meaning. An event without a bookmark gets no attribute.
    if (event.isBookmarked)
        attributes.insert(bookmarkAttribute, QStringLiteral("."));
    if (event.isLocked)
        attributes.insert(lockedAttribute, QStringLiteral("true"));

    saver.startElement(ns::document, QStringLiteral("event"), attributes);
    if (!event.title.isEmpty())
        writeRichTextChild(titleElement, event.title, saver);
    if (!event.description.isEmpty())
        writeRichTextChild(descriptionElement, event.description, saver);
    writeTagElements(event.tags, saver);

    // In the order of the identifiers' texts, which the set's own order need not be.
    const CustomPropertySet::Values& values = event.customProperties.props;
    // Holds iterators, not copies of the values. They stay valid because the event is constant
    // while it is written.
    QVarLengthArray<CustomPropertySet::Values::const_iterator, 8> inTextOrder;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        inTextOrder.append(it);
    // Compares the identifiers as plain strings, without regard to locale, so the same properties
    // come out in the same order on each save.
    std::sort(inTextOrder.begin(), inTextOrder.end(),
        [](const auto& a, const auto& b) { return a.key().rawValue() < b.key().rawValue(); });
    for (const auto& it : inTextOrder)
        writePropElement(it.value(), it.key(), saver);
    saver.endElement();
}

// Looks in three places, cheapest first: the last formula returned, the map of known texts, then
// the parser. Text that fails to parse is not remembered and is parsed again if it recurs.
std::optional<DateFormula> EventFormulaCache::parsed(const QString& text)
{
    // Neighbouring events mostly repeat a formula, and the parser hands out
    // one shared string for it.
    if (m_last && sameText(text, m_lastText))
        return *m_last;
    std::optional<DateFormula> formula;
    if (const auto known = m_parsed.constFind(text); known != m_parsed.cend()) {
        formula = *known;
    } else {
        formula = parsedFormula(text);
        // Once the map is full nothing is evicted and nothing more is added. Later formulas are
        // still parsed and can still be served as the last one.
        if (formula && m_parsed.size() < maximumKept)
            m_parsed.insert(text, *formula);
    }
    // Text and formula change together and only on success, so a bad text between two equal good
    // ones does not spoil the shortcut.
    if (formula) {
        m_lastText = text;
        m_last = formula;
    }
    return formula;
}

// Either cache may be null: formulas are then parsed directly and the tag set is built through a
// temporary cache. A cache that is given is kept as a pointer and must outlive the reader.
std::unique_ptr<EventReader> EventReader::make(const QString& namespaceURI, const QString& name,
    Handler handler, EventFormulaCache* formulas, TagSetCache* tagSets)
{
    if (namespaceURI != ns::document || name != QLatin1String("event"))
        return nullptr;
    return std::unique_ptr<EventReader>(new EventReader(std::move(handler), formulas, tagSets));
}

std::optional<DateFormula> EventReader::parsedFormula(const QString& text) const
{
    // The qualifier is needed: inside the class the bare name means this method, which would then
    // call itself without end.
    return m_formulas ? m_formulas->parsed(text) : vellumark::parsedFormula(text);
}

std::optional<DocumentElementProblem> EventReader::readAttributes(const Attributes& attributes)
{
    // One pass over the start tag picks out every attribute read below.
    enum Field {
        idField,
        dateField,
        dateFormulaField,
        endField,
        endFormulaField,
        sectionField,
        tagsField,
        trackField,
        bookmarkField,
        lockedField,
        // Must stay last, since its value is the number of fields before it and sizes both arrays
        // below.
        nameCount
    };
    // The order must follow Field exactly. The compiler checks the number of entries at most, so a
    // swapped pair would silently read one attribute as another.
    static const std::array<const QString*, nameCount> names { &idAttribute, &dateAttribute,
        &dateFormulaAttribute, &endAttribute, &endFormulaAttribute, &sectionAttribute, &tagsAttribute,
        &trackAttribute, &bookmarkAttribute, &lockedAttribute };
    // A null entry means the attribute is absent. The others point into the attributes passed in,
    // so they are good only during this call.
    std::array<const QString*, nameCount> values {};
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
        const QString& key = it.key();
        for (std::size_t n = 0; n < values.size(); ++n) {
            // A slot already filled is passed over before its text is compared. A key that matches
            // no name is ignored.
            if (!values[n] && sameText(key, *names[n])) {
                values[n] = &it.value();
                break;
            }
        }
    }
    const auto attribute = [&values](Field field) { return values[field]; };

    const QString* id = attribute(idField);
    if (!id)
        return DocumentElementProblem::missingRequiredAttribute(idAttribute);

    DateFormula start;
    // The formula wins when both forms are present, and "date" is then not even looked at. With
    // neither, the error names "date". The start has to be settled before the end, whose plain
    // form depends on it.
    if (const QString* text = attribute(dateFormulaField)) {
        std::optional<DateFormula> formula = parsedFormula(*text);
        if (!formula)
            return DocumentElementProblem::illegalAttributeValue(dateFormulaAttribute, *text);
        start = std::move(*formula);
    } else {
        const QString* day = attribute(dateField);
        if (!day)
            return DocumentElementProblem::missingRequiredAttribute(dateAttribute);
        const std::optional<DateValue> value = parseISODate(*day, false);
        if (!value)
            return DocumentElementProblem::illegalAttributeValue(dateAttribute, *day);
        start = DateFormula::fromDateValue(*value);
    }

    DateFormula end;
    if (const QString* text = attribute(endFormulaField)) {
        std::optional<DateFormula> formula = parsedFormula(*text);
        if (!formula)
            return DocumentElementProblem::illegalAttributeValue(endFormulaAttribute, *text);
        end = std::move(*formula);
    } else {
        const QString* day = attribute(endField);
        if (!day)
            return DocumentElementProblem::missingRequiredAttribute(endAttribute);
        // The short form "+0" means the end is the start day, which makes a point event. It is
        // tested first because it is not a date to parse.
        if (*day == QLatin1String("+0")) {
            end = DateFormula::eventStartDate();
        } else {
            const std::optional<DateValue> value = parseISODate(*day, false);
            if (!value)
                return DocumentElementProblem::illegalAttributeValue(endAttribute, *day);
            // With start "2020-01-01" and end "2020-01-05" both stay fixed days. With a computed
            // start the same end is dropped and logged.
            if (start.isDateValue()) {
                end = DateFormula::fromDateValue(*value);
            } else {
                // Older writers stored such ends as plain days; their meaning
                // was lost then, so the event becomes a point event.
                end = DateFormula::eventStartDate();
                logError(QStringLiteral("file contains computed start date of =") + formulaText(start)
                    + QStringLiteral(" and fixed end-date of ") + value->debugDescription()
                    + QStringLiteral("; transforming into point event (event ID ") + *id + QLatin1Char(')'));
            }
        }
    }

    std::optional<DocumentElementID<Section>> section;
    if (const QString* text = attribute(sectionField))
        section = DocumentElementID<Section>(*text);
    // The value is logged and goes no further; the event's tags come from child elements.
    if (const QString* text = attribute(tagsField))
        logMessage(
            QStringLiteral("found obsolete (as of 1.4) `tags` attribute in element, with value ") + *text);
    std::optional<std::int64_t> track;
    if (const QString* text = attribute(trackField))
        track = parseTrackAttribute(*text);
    const QString* bookmark = attribute(bookmarkField);
    const QString* locked = attribute(lockedField);

    Event event;
    event.id = DocumentElementID<Event>(*id);
    event.dateFormula = std::move(start);
    // Both dates stay placeholders, because reading stores the formulas without evaluating them.
    event.date = DateValue::placeholder;
    event.endFormula = std::move(end);
    event.end = DateValue::placeholder;
    event.sectionID = std::move(section);
    event.track = track;
    // Any non-empty text counts, even "false". The lock is stricter: it needs the word "true", in
    // upper or lower case.
    event.isBookmarked = bookmark && !bookmark->isEmpty();
    event.isLocked = locked && locked->toLower() == QLatin1String("true");
    // Set last, so after any of the errors above there is no event and endElement refuses to
    // finish.
    m_event = std::move(event);
    return std::nullopt;
}

// Offers the child to each kind of reader in turn and takes the first that accepts it. While a
// title or description is open no further child may start here, and an element nobody accepts is
// illegal, not skipped.
DocumentElementHandling EventReader::handleChildElement(
    const QString& namespaceURI, const QString& name, const Attributes&)
{
    if (m_titleAndDescription.isOpen())
        return DocumentElementHandling::illegalStartElement();
    if (auto reader = m_titleAndDescription.begin(namespaceURI, name))
        return DocumentElementHandling::pushReader(std::move(reader));
    if (auto reader = CustomPropertyValueReader::make(namespaceURI, name))
        return DocumentElementHandling::pushReader(std::move(reader));
    // The callback writes into this reader's list, so the tag reader must not outlive it.
    if (auto reader = TagReader::make(namespaceURI, name, [this](const QString& tag) { m_tags.append(tag); }))
        return DocumentElementHandling::pushReader(std::move(reader));
    return DocumentElementHandling::illegalStartElement();
}

bool EventReader::endElement(const QString& namespaceURI, const QString& name)
{
    if (!m_event)
        return false;
    // True means this end tag closed a title or description, whose text is now in the event. The
    // ends of other children fall through to the last return.
    if (m_titleAndDescription.finish(m_event->title, m_event->description))
        return true;
    if (namespaceURI == ns::document && name == QLatin1String("event") && m_handler) {
        if (!m_tags.isEmpty())
            m_event->tags = m_tagSets ? m_tagSets->shared(m_tags) : TagSetCache().shared(m_tags);
        // Collected values go over in one step, and the exchange leaves the list empty behind
        // them. Without any, the event keeps its default set.
        if (!m_propertyValues.isEmpty()) {
            // Held by the event: no unused room.
            m_propertyValues.squeeze();
            m_event->customProperties.props
                = CustomPropertySet::Values::fromEntries(std::exchange(m_propertyValues, {}));
        }
        m_handler(std::move(*m_event));
    }
    return true;
}

// Property values are picked up here because their reader has no callback, unlike the tag reader.
// For other children the cast gives null and nothing happens; a value without an identifier is
// dropped.
void EventReader::childReaderFinished(DocumentElementReader& child)
{
    auto* value = dynamic_cast<CustomPropertyValueReader*>(&child);
    if (!value || !value->id() || !m_event)
        return;
    // Most events hold one value: room for exactly one.
    if (m_propertyValues.isEmpty())
        m_propertyValues.reserve(1);
    m_propertyValues.append({ *value->id(), CustomPropertyValue::string(value->string()) });
}

} // namespace vellumark
