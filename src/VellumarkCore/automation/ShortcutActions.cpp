/*
 * Describes the automation actions as constant tables and answers questions about them: lookup by
 * name or raw code, and an export of everything as JSON. Small builder functions fill field
 * arrays, the action entries view those arrays through spans, and the public functions hand out
 * spans and pointers into the same static storage, so nothing returned from the tables has to be
 * freed. Enumeration parameters hold just a type name, whose cases come from ShortcutEnumerations.
 * A separate part reads action titles from an embedded JSON resource, which has to be registered
 * before it is opened, and builds the names of edits from them.
 */
#include <VellumarkCore/automation/ShortcutActions.h>

#include <VellumarkCore/automation/ShortcutEnumerations.h>

#include <ReZerere/logging/Log.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <mutex>

// Resources of a static library are registered only when asked for by name,
// and only from the global namespace.
static void registerAutomationResources()
{
    // The argument is the base name of the resource collection, so renaming that collection means
    // changing it here too.
    Q_INIT_RESOURCE(VellumarkCoreAutomation);
}

namespace vellumark {

namespace {
namespace actiontables {

using namespace Qt::Literals::StringLiterals;
using K = ShortcutValueKind;

// These builders keep the tables short and fix the kind of each field. Whatever they leave out
// takes the struct's defaults: not an array, and no enumeration name.
constexpr ShortcutValueField string(QLatin1StringView name) { return { name, K::string }; }
constexpr ShortcutValueField date(QLatin1StringView name) { return { name, K::date }; }
constexpr ShortcutValueField file(QLatin1StringView name) { return { name, K::file }; }
constexpr ShortcutValueField integer(QLatin1StringView name) { return { name, K::integer }; }
constexpr ShortcutValueField floatingPoint(QLatin1StringView name) { return { name, K::floatingPoint }; }
constexpr ShortcutValueField boolean(QLatin1StringView name) { return { name, K::boolean }; }
// The type is plain text matched at run time against the names in ShortcutEnumerations.cpp. The
// compiler does not check it, so a renamed enumeration has to be changed in these tables as well.
constexpr ShortcutValueField enumeration(QLatin1StringView name, QLatin1StringView type)
{
    return { name, K::enumeration, false, type };
}
constexpr ShortcutValueField event(QLatin1StringView name) { return { name, K::event }; }
// The plural builders differ from the singular ones only in setting isArray; the kind still names
// a single element.
constexpr ShortcutValueField events(QLatin1StringView name) { return { name, K::event, true }; }
constexpr ShortcutValueField strings(QLatin1StringView name) { return { name, K::string, true }; }

// Response codes hold only a span over these names, so the arrays must be static and outlive the
// code tables.
constexpr QLatin1StringView errorStringOutput[] = { "errorString"_L1 };
constexpr QLatin1StringView sectionNameOutputs[] = { "sectionName"_L1, "errorString"_L1 };

// The raw values repeat ShortcutResponseCode and must stay in step with it. The first five cases
// carry no outputs; only the two failures bring an error text.
constexpr ShortcutResponseCodeCase standardCodes[] = {
    { 0, "unspecified"_L1 },
    { 1, "ready"_L1 },
    { 2, "continueInApp"_L1 },
    { 3, "inProgress"_L1 },
    { 4, "success"_L1 },
    { 5, "failure"_L1, errorStringOutput },
    { 6, "failureRequiringAppLaunch"_L1, errorStringOutput },
};

// Shared by the actions that have no special failures of their own, so a case added here appears
// in all of them.
constexpr ShortcutResponseCodeCase errorCodes[] = { { 100, "errorWithMessage"_L1, errorStringOutput } };
constexpr ShortcutResponseCodeCase addEventCodes[] = {
    { 100, "errorWithMessage"_L1, errorStringOutput },
    { 101, "unknownSection"_L1, sectionNameOutputs },
};
// Raw values from 100 up belong to one action at a time: 100 is noOpenTimeline here but
// errorWithMessage in errorCodes. A raw value can therefore be read only together with its action.
constexpr ShortcutResponseCodeCase topmostCodes[] = {
    { 100, "noOpenTimeline"_L1, errorStringOutput },
    { 101, "timelineNotSaved"_L1, errorStringOutput },
};
constexpr ShortcutResponseCodeCase exportToPDFCodes[] = {
    { 100, "errorWithMessage"_L1, errorStringOutput },
    { 101, "invalidDateRange"_L1, errorStringOutput },
};
// There is no 102. Lookups compare raw values and do not index by them, so the gap is harmless and
// 102 simply has no name.
constexpr ShortcutResponseCodeCase newDocumentCodes[] = {
    { 100, "errorWithMessage"_L1, errorStringOutput },
    { 101, "fileExists"_L1, errorStringOutput },
    { 103, "unknownTemplate"_L1, errorStringOutput },
};

// Field order matters only to callers that walk the list, such as the JSON export; lookups go by
// name.
constexpr ShortcutValueField addEventParameters[] = {
    file("document"_L1),
    enumeration("type"_L1, "ShortcutEventType"_L1),
    date("endDate"_L1),
    string("title"_L1),
    date("date"_L1),
    string("section"_L1),
    enumeration("location"_L1, "ShortcutNewEventLocation"_L1),
    integer("rowNumber"_L1),
};
// sectionName is the output that the unknownSection code (101) refers to through
// sectionNameOutputs, so the two spellings must agree.
constexpr ShortcutValueField addEventOutputs[] = { event("event"_L1), string("errorString"_L1),
    string("sectionName"_L1) };

// Each date test is spread over three parameters, an operator and two dates. Of the operators in
// ShortcutDateOperator, between is the one that by its meaning needs both dates.
constexpr ShortcutValueField findEventsParameters[] = {
    file("document"_L1),
    string("substring"_L1),
    string("section"_L1),
    string("hasTags"_L1),
    string("lacksTags"_L1),
    enumeration("startDateTest"_L1, "ShortcutDateOperator"_L1),
    date("startDateTestDate1"_L1),
    date("startDateTestDate2"_L1),
    enumeration("endDateTest"_L1, "ShortcutDateOperator"_L1),
    date("endDateTestDate1"_L1),
    date("endDateTestDate2"_L1),
};
// "message", on success: what the action left undone or did otherwise than
// asked (a parameter missing, listed events the document does not have), one
// line for each.
constexpr ShortcutValueField eventsAndError[] = { events("events"_L1), string("errorString"_L1) };
// Only FindEvents uses this list; FindEventsUsingFilterSyntax answers with eventsAndError, which
// has no message.
constexpr ShortcutValueField findEventsOutputs[]
    = { events("events"_L1), string("errorString"_L1), string("message"_L1) };
// Five actions share this list as their outputs, so a field added here changes the published form
// of all five.
constexpr ShortcutValueField errorAndMessage[] = { string("errorString"_L1), string("message"_L1) };
// Used as a parameter list, by DeleteEvent and ExportEventsAsCSV.
constexpr ShortcutValueField eventsOnly[] = { events("events"_L1) };
constexpr ShortcutValueField documentAndError[] = { file("document"_L1), string("errorString"_L1) };

// absolutePosition is the only floatingPoint field in the tables; its kind is published under the
// name "double".
constexpr ShortcutValueField openWindowParameters[] = {
    file("document"_L1),
    date("visibleTimeRangeStart"_L1),
    date("visibleTimeRangeEnd"_L1),
    enumeration("timeUnit"_L1, "ShortcutTimeUnit"_L1),
    enumeration("verticalScrollPosition"_L1, "ShortcutVerticalScroll"_L1),
    floatingPoint("absolutePosition"_L1),
    string("sectionName"_L1),
    boolean("isInspectorVisible"_L1),
};
constexpr ShortcutValueField openWindowOutputs[]
    = { file("document"_L1), string("errorString"_L1), string("message"_L1) };

constexpr ShortcutValueField exportToPDFParameters[] = {
    file("document"_L1),
    enumeration("areaToExport"_L1, "ShortcutExportRange"_L1),
    date("startDate"_L1),
    date("endDate"_L1),
};
constexpr ShortcutValueField exportToPDFOutputs[]
    = { file("pdfFile"_L1), string("errorString"_L1), string("message"_L1) };

constexpr ShortcutValueField filterSyntaxParameters[] = { file("document"_L1), string("filterSyntax"_L1) };
// Adding and removing a tag take the same parameters, so both actions point at this one list.
constexpr ShortcutValueField tagParameters[] = { events("events"_L1), string("tagName"_L1) };
constexpr ShortcutValueField getDateParameters[] = {
    events("events"_L1),
    enumeration("whichDate"_L1, "ShortcutWhichDate"_L1),
};
constexpr ShortcutValueField getDateOutputs[] = { date("date"_L1), string("errorString"_L1), string("message"_L1) };
constexpr ShortcutValueField getDetailsParameters[] = {
    events("events"_L1),
    enumeration("property"_L1, "ShortcutEventPropertyToGet"_L1),
};
// propertyValue is a list of strings whichever property is asked for, so single values such as a
// title fit the same output as tags.
constexpr ShortcutValueField getDetailsOutputs[] = { strings("propertyValue"_L1), string("errorString"_L1),
    string("message"_L1) };

// Most cases of ShortcutEventPropertyToSet have a parameter of the same name. Two of them have a
// pair instead: spanEventDates goes with spanEventStartDate and spanEventEndDate, and
// spanEndShapes with startShape and endShape.
constexpr ShortcutValueField editEventsParameters[] = {
    events("events"_L1),
    enumeration("property"_L1, "ShortcutEventPropertyToSet"_L1),
    string("title"_L1),
    string("eventDescription"_L1),
    date("pointEventDate"_L1),
    date("spanEventStartDate"_L1),
    date("spanEventEndDate"_L1),
    string("timeRangeHighlightColor"_L1),
    string("iconName"_L1),
    string("startShape"_L1),
    string("endShape"_L1),
    string("graphicColor"_L1),
    string("titleColor"_L1),
    enumeration("titlePosition"_L1, "ShortcutEventTitlePosition"_L1),
    enumeration("includeDatesInLabel"_L1, "ShortcutEventDateDisplay"_L1),
};
constexpr ShortcutValueField editEventsOutputs[] = { string("errorString"_L1), string("unknownName"_L1),
    string("message"_L1) };

constexpr ShortcutValueField exportCSVOutputs[] = { file("csvData"_L1), string("errorString"_L1),
    string("message"_L1) };
// Many targets but a single source: targetEvents is an array, sourceEvent is not.
constexpr ShortcutValueField copyStyleParameters[] = { events("targetEvents"_L1), event("sourceEvent"_L1) };

constexpr ShortcutValueField newDocumentParameters[] = {
    file("folder"_L1),
    string("fileName"_L1),
    string("templateName"_L1),
    enumeration("ifFileExists"_L1, "ShortcutWhatIfFileExists"_L1),
};

// firstRowIsHeader is an enumeration and not a boolean because it has a third answer, detect,
// besides yes and no.
constexpr ShortcutValueField importCSVParameters[] = {
    file("document"_L1),
    file("csvFile"_L1),
    boolean("detectingColumns"_L1),
    strings("columns"_L1),
    enumeration("firstRowIsHeader"_L1, "ShortcutYesNoDetect"_L1),
    boolean("skippingUnreadableRows"_L1),
    boolean("updatingExistingEvents"_L1),
};

// Each entry gives the name, parameters, outputs and own codes, in that order. The count must
// match the entries: one too many does not compile, while one too few leaves an entry with an
// empty name that would be listed as an action. The order here is the order callers see in
// shortcutActions and in the JSON.
const std::array<ShortcutAction, 16> actions = { {
    { "AddEvent"_L1, addEventParameters, addEventOutputs, addEventCodes },
    { "FindEvents"_L1, findEventsParameters, findEventsOutputs, errorCodes },
    { "DeleteEvent"_L1, eventsOnly, errorAndMessage, errorCodes },
    { "GetTopmostOpenTimeline"_L1, {}, documentAndError, topmostCodes },
    { "OpenTimelineWindow"_L1, openWindowParameters, openWindowOutputs, errorCodes },
    { "ExportToPDF"_L1, exportToPDFParameters, exportToPDFOutputs, exportToPDFCodes },
    { "FindEventsUsingFilterSyntax"_L1, filterSyntaxParameters, eventsAndError, errorCodes },
    { "AddTagToEvents"_L1, tagParameters, errorAndMessage, errorCodes },
    { "RemoveTagFromEvents"_L1, tagParameters, errorAndMessage, errorCodes },
    { "GetDateFromEvents"_L1, getDateParameters, getDateOutputs, errorCodes },
    { "GetDetailsFromEvents"_L1, getDetailsParameters, getDetailsOutputs, errorCodes },
    { "EditEvents"_L1, editEventsParameters, editEventsOutputs, errorCodes },
    { "ExportEventsAsCSV"_L1, eventsOnly, exportCSVOutputs, errorCodes },
    { "CopyEventStyle"_L1, copyStyleParameters, errorAndMessage, errorCodes },
    { "NewDocument"_L1, newDocumentParameters, documentAndError, newDocumentCodes },
    { "ImportEventsFromCSV"_L1, importCSVParameters, errorAndMessage, errorCodes },
} };

} // namespace actiontables
} // namespace

using namespace Qt::Literals::StringLiterals;

// These names are part of the exported JSON, so changing one changes what outside callers read.
QLatin1StringView shortcutValueKindName(ShortcutValueKind kind)
{
    switch (kind) {
    case ShortcutValueKind::string:
        return "string"_L1;
    case ShortcutValueKind::date:
        return "date"_L1;
    case ShortcutValueKind::file:
        return "file"_L1;
    case ShortcutValueKind::integer:
        return "integer"_L1;
    // The one name that differs from its enumerator.
    case ShortcutValueKind::floatingPoint:
        return "double"_L1;
    case ShortcutValueKind::boolean:
        return "boolean"_L1;
    case ShortcutValueKind::enumeration:
        return "enumeration"_L1;
    case ShortcutValueKind::event:
        return "event"_L1;
    }
    // Reached only by a value that is none of the enumerators. With no default case in the switch,
    // compilers can warn when a new kind is left out.
    return "string"_L1;
}

// The standard codes are searched first, so an action's own code numbered 0 to 6 would be hidden
// behind them. For AddEvent, 4 gives "success", 101 gives "unknownSection" and 102 gives nothing.
// isResponseCode rests on this result.
std::optional<QLatin1StringView> ShortcutAction::responseCodeName(qint64 rawValue) const
{
    for (const ShortcutResponseCodeCase& c : actiontables::standardCodes) {
        if (c.rawValue == rawValue)
            return c.name;
    }
    for (const ShortcutResponseCodeCase& c : customCodes) {
        if (c.rawValue == rawValue)
            return c.name;
    }
    return std::nullopt;
}

// Searches the parameters only, by exact, case-sensitive name; for AddEvent, "title" is found but
// the output "event" gives null. The pointer refers to the action's own table entry and is not the
// caller's to delete.
const ShortcutValueField* ShortcutAction::parameter(QStringView name) const
{
    for (const ShortcutValueField& field : parameters) {
        if (name == field.name)
            return &field;
    }
    return nullptr;
}

std::span<const ShortcutResponseCodeCase> shortcutStandardResponseCodes() { return actiontables::standardCodes; }

std::span<const ShortcutAction> shortcutActions() { return actiontables::actions; }

// Takes the bare name, "AddEvent", unlike shortcutsUndoName, which expects the class name
// "AddEventIntent". Gives null for an unknown name, so the result must be checked before use.
const ShortcutAction* shortcutActionNamed(QStringView name)
{
    for (const ShortcutAction& action : actiontables::actions) {
        if (name == action.name)
            return &action;
    }
    return nullptr;
}

namespace {

QJsonArray fieldsJSON(std::span<const ShortcutValueField> fields)
{
    QJsonArray array;
    for (const ShortcutValueField& field : fields) {
        QJsonObject object { { "name"_L1, QString(field.name) },
            { "kind"_L1, QString(shortcutValueKindName(field.kind)) }, { "isArray"_L1, field.isArray } };
        // The key is left out for the other kinds, so readers must not count on finding it in
        // every field.
        if (field.kind == ShortcutValueKind::enumeration)
            object.insert("enumeration"_L1, QString(field.enumeration));
        array.append(object);
    }
    return array;
}

// A code without outputs still gets an empty "outputs" array, so the key is there for each code.
QJsonObject codeJSON(const ShortcutResponseCodeCase& code)
{
    QJsonArray outputs;
    for (QLatin1StringView output : code.outputs)
        outputs.append(QString(output));
    return { { "rawValue"_L1, code.rawValue }, { "name"_L1, QString(code.name) }, { "outputs"_L1, outputs } };
}

QJsonObject enumerationJSON(const ShortcutEnumeration& enumeration)
{
    QJsonArray cases;
    for (const ShortcutEnumCase& c : enumeration.cases)
        cases.append(QJsonObject { { "rawValue"_L1, c.rawValue }, { "name"_L1, QString(c.name) } });
    return { { "name"_L1, QString(enumeration.name) }, { "cases"_L1, cases } };
}

} // namespace

// Builds the document afresh on each call. The arrays keep the order of the tables, while
// QJsonObject orders its own keys.
QByteArray shortcutActionTableJSON()
{
    QJsonArray actions;
    for (const ShortcutAction& action : actiontables::actions) {
        QJsonArray codes;
        // The standard codes are repeated inside each action, ahead of its own, so a reader needs
        // no second list. AddEvent thus lists nine codes: seven standard and two of its own.
        for (const ShortcutResponseCodeCase& code : actiontables::standardCodes)
            codes.append(codeJSON(code));
        for (const ShortcutResponseCodeCase& code : action.customCodes)
            codes.append(codeJSON(code));
        actions.append(QJsonObject { { "name"_L1, QString(action.name) },
            { "parameters"_L1, fieldsJSON(action.parameters) }, { "outputs"_L1, fieldsJSON(action.outputs) },
            { "codes"_L1, codes } });
    }
    QJsonArray enumerations;
    for (const ShortcutEnumeration& enumeration : shortcutParameterEnumerations())
        enumerations.append(enumerationJSON(enumeration));
    // The end-date reason is no parameter type and is missing from the span above, so it is added
    // by hand as the fourteenth and last enumeration.
    enumerations.append(enumerationJSON(addEventEndDateUnsupportedReasonEnumeration()));
    return QJsonDocument(QJsonObject { { "actions"_L1, actions }, { "enumerations"_L1, enumerations } })
        .toJson(QJsonDocument::Compact);
}

// The path can be opened only once the resource is registered, so callers should get it here and
// not write it out themselves.
QString shortcutIntentTitlesResource()
{
    static std::once_flag registered;
    // Registers once even when several threads ask at the same time; the others wait until it is
    // done.
    std::call_once(registered, registerAutomationResources);
    return QStringLiteral(":/automation/Intents.json");
}

QHash<QString, QString> loadShortcutIntentTitles(const QString& resourcePath)
{
    QHash<QString, QString> titles;
    QFile file(resourcePath);
    QJsonParseError parseError;
    // A file that does not open gives an empty document, and so does text that does not parse.
    // Both then fail the array test below, as does a document without "INIntents", so one check
    // covers all three.
    const QJsonDocument document = file.open(QIODevice::ReadOnly)
        ? QJsonDocument::fromJson(file.readAll(), &parseError)
        : QJsonDocument();
    const QJsonValue intents = document.object().value("INIntents"_L1);
    if (!intents.isArray()) {
        logError(QStringLiteral("failed to load intents list"));
        return titles;
    }
    for (const QJsonValue& item : intents.toArray()) {
        const QJsonValue name = item.toObject().value("INIntentName"_L1);
        const QJsonValue title = item.toObject().value("INIntentTitle"_L1);
        // One bad item costs only its own title; the rest of the list is still read.
        if (!name.isString() || !title.isString()) {
            logError(QStringLiteral("failed to process intents-list item"));
            continue;
        }
        // The resource names the action without its suffix, while lookups use the class name:
        // "AddEvent" is stored as "AddEventIntent". If a name occurs twice, the later title wins.
        titles.insert(name.toString() + "Intent"_L1, title.toString());
    }
    return titles;
}

// Works on any table passed in, without touching the program's own resource. With "AddEventIntent"
// mapped to "Add Event", the result is "Add Event (Shortcuts Action)".
QString shortcutsUndoName(const QHash<QString, QString>& titles, QStringView intentClassName)
{
    const auto found = titles.constFind(intentClassName.toString());
    if (found == titles.cend())
        return QStringLiteral("Shortcuts Action");
    return *found + " (Shortcuts Action)"_L1;
}

QString shortcutsUndoName(QStringView intentClassName)
{
    // The table is filled on the first call and kept until the program ends. A failed load is kept
    // as well: the table stays empty and each name becomes "Shortcuts Action", with no second
    // attempt.
    static const QHash<QString, QString> titles = loadShortcutIntentTitles(shortcutIntentTitlesResource());
    return shortcutsUndoName(titles, intentClassName);
}

} // namespace vellumark
