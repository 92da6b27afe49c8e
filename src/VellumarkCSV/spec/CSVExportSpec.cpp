/*
 * Converts the choices of a CSV export to compact JSON text and back, so that a window's
 * restorable state can remember them. Writing leaves out optional values that are not set; reading
 * checks the type of each value it uses, throws on a malformed one and falls back to defaults
 * where a value may be absent. Reading has no document at hand, so custom property columns are
 * matched with a document's definitions in a separate step afterwards. The state functions at the
 * end tie this together: the default specification is stored as no entry, and text that cannot be
 * read counts as none.
 */
#include "VellumarkCSV/spec/CSVExportSpec.h"

#include <VellumarkCore/document/RestorableState.h>
#include <VellumarkCore/document/RestorableStateKeyImpls.h>
#include <VellumarkCore/document/TimelineDocument.h>

#include <Platform/json/JSONReading.h>

#include <QTextBoundaryFinder>

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace vellumark {

namespace {

// The first extended grapheme cluster of the text.
QString firstCharacter(const QString& text)
{
    // A separator may consist of several code units, so the cut follows grapheme boundaries and
    // never splits a surrogate pair. For empty text there is no next boundary and the result is
    // negative; the text is then returned as it is.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return end <= 0 ? text : text.left(end);
}

// The result refers into the object passed in, which must outlive it. Types are compared exactly,
// so a null under a required key counts as a wrong type.
const nlohmann::json& requiredValue(
    const nlohmann::json& object, const char* key, nlohmann::json::value_t type)
{
    const auto found = object.find(key);
    if (found == object.end())
        throw std::runtime_error(std::string("missing key ") + key);
    if (found->type() != type)
        throw std::runtime_error(std::string("wrong type for ") + key);
    return *found;
}

// The optional value: none when absent or null; throws for another type.
const nlohmann::json* optionalValue(
    const nlohmann::json& object, const char* key, bool (nlohmann::json::*isType)() const)
{
    // Like requiredValue(), this hands out a pointer into the object, valid only while that object
    // lives unchanged.
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return nullptr;
    if (!((*found).*isType)())
        throw std::runtime_error(std::string("wrong type for ") + key);
    return &*found;
}

QString jsonText(const nlohmann::json& value)
{
    return QString::fromStdString(value.get<std::string>());
}

} // namespace

const CSVExportSpec& CSVExportSpec::defaultSpec()
{
    // Built on the first call and shared from then on; the language guarantees that concurrent
    // first calls initialise it once.
    static const CSVExportSpec spec = [] {
        CSVExportSpec made;
        made.columns = {
            CSVColumn::eventDate(CSVColumn::DateMode::startDate),
            CSVColumn::eventDate(CSVColumn::DateMode::endDateInclusive),
            CSVColumn::eventTitle(),
            CSVColumn::eventSection(CSVColumn::SectionMode::path, QStringLiteral("\u2192")),
            CSVColumn::eventDescription(),
        };
        return made;
    }();
    return spec;
}

QString CSVExportSpec::rawValue(Encoding encoding)
{
    return encoding == Encoding::utf8 ? QStringLiteral("8") : QStringLiteral("8+");
}

std::optional<CSVExportSpec::Encoding> CSVExportSpec::encodingFromRawValue(const QString& raw)
{
    if (raw == u"8")
        return Encoding::utf8;
    if (raw == u"8+")
        return Encoding::utf8WithBOM;
    return std::nullopt;
}

// Absent keys carry meaning: no "loc" means that the locale choice names no specific identifier,
// no "lim" means no row limit. The columns are written as identifiers in their order, which
// fromStoredText() keeps.
QString CSVExportSpec::encoded() const
{
    nlohmann::json json = nlohmann::json::object();
    if (const std::optional<QString> id = locale.specificID())
        json["loc"] = id->toStdString();
    json["enc"] = rawValue(encoding).toStdString();
    json["form"] = encodeFormulae;
    json["sep"] = fieldSeparator.toStdString();
    json["hdr"] = firstRowContainsColumnTitles;
    if (rowLimit)
        json["lim"] = *rowLimit;
    nlohmann::json ids = nlohmann::json::array();
    for (const CSVExportColumn& column : columns)
        ids.push_back(column.id().toStdString());
    json["cols"] = std::move(ids);
    return QString::fromStdString(json.dump());
}

CSVExportSpec CSVExportSpec::fromStoredText(const QString& storedText)
{
    using Type = nlohmann::json::value_t;
    const nlohmann::json json = parseJSON(storedText.toUtf8());
    if (!json.is_object())
        throw std::runtime_error("not an object");

    CSVExportSpec spec;
    spec.columns.clear();
    if (const nlohmann::json* loc = optionalValue(json, "loc", &nlohmann::json::is_string))
        spec.locale = LocaleChoice::use(jsonText(*loc));
    const nlohmann::json* enc = optionalValue(json, "enc", &nlohmann::json::is_string);
    // A missing, null or unknown encoding name gives UTF-8 with a byte order mark, but a value
    // that is not a string throws in optionalValue().
    spec.encoding
        = enc ? encodingFromRawValue(jsonText(*enc)).value_or(Encoding::utf8WithBOM) : Encoding::utf8WithBOM;
    spec.encodeFormulae = requiredValue(json, "form", Type::boolean).get<bool>();
    // Only the first character counts: a stored ";;" becomes ";", and an empty string becomes a
    // comma, so the separator is never empty.
    const QString separator = firstCharacter(jsonText(requiredValue(json, "sep", Type::string)));
    spec.fieldSeparator = separator.isEmpty() ? QStringLiteral(",") : separator;
    spec.firstRowContainsColumnTitles = requiredValue(json, "hdr", Type::boolean).get<bool>();
    // The predicate accepts signed and unsigned integers alike. The parser gives non-negative
    // integers the unsigned type, so an exact comparison with the signed type would reject an
    // ordinary limit such as 100.
    if (const nlohmann::json* lim = optionalValue(json, "lim", &nlohmann::json::is_number_integer))
        spec.rowLimit = lim->get<std::int64_t>();
    const nlohmann::json& cols = requiredValue(json, "cols", Type::array);
    // The two failures differ in weight: an element that is not a string rejects the whole
    // specification, whereas an identifier that restores no column only drops that column, and the
    // rest keep their order.
    for (const nlohmann::json& id : cols) {
        if (!id.is_string())
            throw std::runtime_error("wrong type for a column identifier");
        if (std::optional<CSVColumn> column = CSVColumns::restoredColumn(jsonText(id)))
            spec.columns.append(std::move(*column));
    }
    // The stored text has no event set, so a restored specification starts from the current
    // filter.
    spec.eventsToExport = EventsToExport::currentFilter();
    return spec;
}

void CSVExportSpec::resolveCustomPropertyColumns(const TimelineDocument& document)
{
    // Columns are moved out of the old list while it is walked, so that list is unusable until it
    // is replaced at the end. Order is kept, and a column that is not appended is thereby dropped.
    QList<CSVExportColumn> resolved;
    resolved.reserve(columns.size());
    for (CSVExportColumn& column : columns) {
        switch (column.kind()) {
        case CSVColumn::Kind::restoredEventCustomPropertyPlaceholder:
            if (const std::optional<CustomPropertyDef> def
                = document.customProperties().lookup(DocumentElementID<CustomPropertyDef>(column.propid())))
                resolved.append(CSVColumn::eventCustomProperty(*def));
            break;
        // A column that already has its definition keeps it as it is; the document is asked only
        // whether the property still exists.
        case CSVColumn::Kind::eventCustomProperty:
            if (document.customProperties().contains(column.def()->id))
                resolved.append(std::move(column));
            break;
        default:
            resolved.append(std::move(column));
            break;
        }
    }
    columns = std::move(resolved);
}

// The column counts are compared before the loop, so one index is valid for both lists. Order
// matters: the same columns in another sequence make the specifications unequal.
bool CSVExportSpec::operator==(const CSVExportSpec& other) const
{
    if (!(eventsToExport == other.eventsToExport && locale == other.locale && encoding == other.encoding
            && encodeFormulae == other.encodeFormulae && fieldSeparator == other.fieldSeparator
            && firstRowContainsColumnTitles == other.firstRowContainsColumnTitles
            && rowLimit == other.rowLimit && columns.size() == other.columns.size()))
        return false;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns[i].id() != other.columns[i].id())
            return false;
    }
    return true;
}

void setCSVExportSpec(RestorableState& state, const CSVExportSpec& spec)
{
    // An empty optional clears the entry, so a window left at the default stores nothing, and
    // csvExportSpec() later returns none for it just as for a window that never had one.
    state.setValue(spec == CSVExportSpec::defaultSpec() ? std::nullopt : std::optional(spec.encoded()),
        CSVExportSpecRestorableStateKey {});
}

std::optional<CSVExportSpec> csvExportSpec(const RestorableState& state)
{
    const std::optional<QString> text = state.value(CSVExportSpecRestorableStateKey {});
    if (!text)
        return std::nullopt;
    // Parse errors, missing keys and wrong types all arrive as exceptions derived from
    // std::exception, so damaged text costs only the remembered choices and does not disturb the
    // caller.
    try {
        return CSVExportSpec::fromStoredText(*text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace vellumark
