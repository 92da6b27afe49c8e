/*
 * Gives the enumerations of the header a form that can be searched at run time: tables pairing
 * each raw value with its case name. The ShortcutEnumeration methods search one table,
 * shortcutEnumerationNamed finds a table by its text name, and the shortcutEnumerationOf
 * specializations tie each C++ enum type to its table by position. The tables, the enum classes
 * and those positions are kept in step by hand. All of it is constant static data, so the
 * references and pointers given out stay valid while the program runs.
 */
#include <VellumarkCore/automation/ShortcutEnumerations.h>

#include <array>

namespace vellumark {

namespace {
namespace enumerationtables {

using namespace Qt::Literals::StringLiterals;

// Each table repeats an enum class of the header. shortcutEnumFromRawValue accepts a raw value by
// looking here and then casts it, so a case missing from the table is refused even though the enum
// has it.
constexpr ShortcutEnumCase eventTypeCases[] = { { 0, "unknown"_L1 }, { 1, "point"_L1 }, { 2, "span"_L1 } };
constexpr ShortcutEnumCase timeUnitCases[] = {
    { 0, "unknown"_L1 }, { 1, "year"_L1 }, { 2, "quarter"_L1 }, { 3, "month"_L1 }, { 4, "week"_L1 }, { 5, "day"_L1 },
};
constexpr ShortcutEnumCase exportRangeCases[] = {
    { 0, "unknown"_L1 }, { 1, "entireTimeline"_L1 }, { 2, "dateRange"_L1 },
};
constexpr ShortcutEnumCase verticalScrollCases[] = {
    { 0, "unknown"_L1 }, { 1, "top"_L1 }, { 2, "section"_L1 }, { 3, "absolutePosition"_L1 },
};
// Because 1 and 2 are left out, contains(1) is false and shortcutEnumFromRawValue gives nothing
// for it. Raw values are therefore not positions in the table.
constexpr ShortcutEnumCase newEventLocationCases[] = {
    { 0, "unknown"_L1 }, { 3, "inRow"_L1 }, { 4, "newRowAtEnd"_L1 },
};
constexpr ShortcutEnumCase dateOperatorCases[] = {
    { 0, "unknown"_L1 }, { 1, "before"_L1 }, { 2, "onOrBefore"_L1 }, { 3, "after"_L1 },
    { 4, "onOrAfter"_L1 }, { 5, "between"_L1 }, { 6, "on"_L1 },
};
constexpr ShortcutEnumCase whichDateCases[] = { { 0, "unknown"_L1 }, { 1, "startDate"_L1 }, { 2, "endDate"_L1 } };
constexpr ShortcutEnumCase propertyToGetCases[] = {
    { 0, "unknown"_L1 }, { 1, "title"_L1 }, { 2, "eventDescription"_L1 },
    { 3, "tags"_L1 }, { 4, "section"_L1 }, { 5, "isSpan"_L1 },
};
// EditEvents takes its "property" parameter from this set; the case names are what the JSON export
// publishes.
constexpr ShortcutEnumCase propertyToSetCases[] = {
    { 0, "unknown"_L1 },
    { 1, "title"_L1 },
    { 2, "eventDescription"_L1 },
    { 3, "pointEventDate"_L1 },
    { 4, "spanEventDates"_L1 },
    { 5, "timeRangeHighlightColor"_L1 },
    { 6, "iconName"_L1 },
    { 7, "spanEndShapes"_L1 },
    { 8, "graphicColor"_L1 },
    { 9, "titleColor"_L1 },
    { 10, "titlePosition"_L1 },
    { 11, "includeDatesInLabel"_L1 },
};
constexpr ShortcutEnumCase titlePositionCases[] = {
    { 0, "unknown"_L1 }, { 1, "insideLeft"_L1 }, { 2, "insideCentered"_L1 }, { 3, "insideRight"_L1 },
    { 4, "beforeGraphic"_L1 }, { 5, "afterGraphic"_L1 }, { 6, "hidden"_L1 },
};
constexpr ShortcutEnumCase dateDisplayCases[] = {
    { 0, "unknown"_L1 }, { 1, "none"_L1 }, { 2, "monthDay"_L1 },
    { 3, "yearMonth"_L1 }, { 4, "yearMonthDay"_L1 }, { 5, "yearOnly"_L1 },
};
constexpr ShortcutEnumCase whatIfFileExistsCases[] = {
    { 0, "unknown"_L1 }, { 1, "fail"_L1 }, { 2, "useExisting"_L1 }, { 3, "replace"_L1 },
};
constexpr ShortcutEnumCase yesNoDetectCases[] = {
    { 0, "unknown"_L1 }, { 1, "yes"_L1 }, { 2, "no"_L1 }, { 3, "detect"_L1 },
};
// Has no unknown case, so here 0 is outside the set, unlike in the parameter enumerations.
constexpr ShortcutEnumCase endDateReasonCases[] = { { 1, "endBeforeStart"_L1 } };

// The order is binding: the shortcutEnumerationOf specializations below pick entries by index. Add
// new ones at the end, or renumber every specialization after the insertion point. The names must
// match those used in the action tables.
constexpr std::array<ShortcutEnumeration, 13> parameterEnumerations = { {
    { "ShortcutEventType"_L1, eventTypeCases },
    { "ShortcutTimeUnit"_L1, timeUnitCases },
    { "ShortcutExportRange"_L1, exportRangeCases },
    { "ShortcutVerticalScroll"_L1, verticalScrollCases },
    { "ShortcutNewEventLocation"_L1, newEventLocationCases },
    { "ShortcutDateOperator"_L1, dateOperatorCases },
    { "ShortcutWhichDate"_L1, whichDateCases },
    { "ShortcutEventPropertyToGet"_L1, propertyToGetCases },
    { "ShortcutEventPropertyToSet"_L1, propertyToSetCases },
    { "ShortcutEventTitlePosition"_L1, titlePositionCases },
    { "ShortcutEventDateDisplay"_L1, dateDisplayCases },
    { "ShortcutWhatIfFileExists"_L1, whatIfFileExistsCases },
    { "ShortcutYesNoDetect"_L1, yesNoDetectCases },
} };

// Kept out of the array since no action takes it as a parameter; whoever needs the full set has to
// add it separately, as the JSON export does.
constexpr ShortcutEnumeration endDateReasonEnumeration = { "AddEventEndDateUnsupportedReason"_L1,
    endDateReasonCases };

} // namespace enumerationtables
} // namespace

using namespace Qt::Literals::StringLiterals;

// Compares case by case and not against a range, which is what makes gaps in the numbering work.
bool ShortcutEnumeration::contains(qint64 rawValue) const
{
    for (const ShortcutEnumCase& c : cases) {
        if (c.rawValue == rawValue)
            return true;
    }
    return false;
}

// An empty result means the raw value is not in the set, while 0 in a parameter enumeration gives
// the real name "unknown". For ShortcutNewEventLocation, 3 gives "inRow" and 2 gives an empty
// name.
QLatin1StringView ShortcutEnumeration::caseName(qint64 rawValue) const
{
    for (const ShortcutEnumCase& c : cases) {
        if (c.rawValue == rawValue)
            return c.name;
    }
    return {};
}

// The reverse of caseName. "unknown" is found like any other case and gives 0, so a result of 0
// differs from no result; test the optional itself, not its value.
std::optional<qint64> ShortcutEnumeration::rawValueNamed(QStringView caseName) const
{
    for (const ShortcutEnumCase& c : cases) {
        if (caseName == c.name)
            return c.rawValue;
    }
    return std::nullopt;
}

std::span<const ShortcutEnumeration> shortcutParameterEnumerations() { return enumerationtables::parameterEnumerations; }

const ShortcutEnumeration& addEventEndDateUnsupportedReasonEnumeration() { return enumerationtables::endDateReasonEnumeration; }

const ShortcutEnumeration* shortcutEnumerationNamed(QStringView name)
{
    for (const ShortcutEnumeration& e : enumerationtables::parameterEnumerations) {
        if (name == e.name)
            return &e;
    }
    // The end-date reason is not in the array, so it needs this check of its own.
    if (name == enumerationtables::endDateReasonEnumeration.name)
        return &enumerationtables::endDateReasonEnumeration;
    return nullptr;
}

// From here on each index must be the position of the matching entry in parameterEnumerations. A
// wrong index still compiles, and raw values would then be checked against another type's cases:
// with index 1 here, 3 would pass as a ShortcutEventType, which has no such value.
template <> const ShortcutEnumeration& shortcutEnumerationOf<ShortcutEventType>() { return enumerationtables::parameterEnumerations[0]; }
template <> const ShortcutEnumeration& shortcutEnumerationOf<ShortcutTimeUnit>() { return enumerationtables::parameterEnumerations[1]; }
template <> const ShortcutEnumeration& shortcutEnumerationOf<ShortcutExportRange>() { return enumerationtables::parameterEnumerations[2]; }
template <> const ShortcutEnumeration& shortcutEnumerationOf<ShortcutVerticalScroll>()
{
    return enumerationtables::parameterEnumerations[3];
}
template <> const ShortcutEnumeration& shortcutEnumerationOf<ShortcutNewEventLocation>()
{
    return enumerationtables::parameterEnumerations[4];
}
// Index 5 is the sixth entry, "ShortcutDateOperator"; counting starts at 0.
template <> const ShortcutEnumeration& shortcutEnumerationOf<ShortcutDateOperator>()
{
    return enumerationtables::parameterEnumerations[5];
}
template <> const ShortcutEnumeration& shortcutEnumerationOf<ShortcutWhichDate>() { return enumerationtables::parameterEnumerations[6]; }
template <> const ShortcutEnumeration& shortcutEnumerationOf<ShortcutEventPropertyToGet>()
{
    return enumerationtables::parameterEnumerations[7];
}
template <> const ShortcutEnumeration& shortcutEnumerationOf<ShortcutEventPropertyToSet>()
{
    return enumerationtables::parameterEnumerations[8];
}
template <> const ShortcutEnumeration& shortcutEnumerationOf<ShortcutEventTitlePosition>()
{
    return enumerationtables::parameterEnumerations[9];
}
template <> const ShortcutEnumeration& shortcutEnumerationOf<ShortcutEventDateDisplay>()
{
    return enumerationtables::parameterEnumerations[10];
}
template <> const ShortcutEnumeration& shortcutEnumerationOf<ShortcutWhatIfFileExists>()
{
    return enumerationtables::parameterEnumerations[11];
}
// The last valid index, 12 for thirteen entries. A new enumeration at the end takes 13 and needs
// the array's size raised with it.
template <> const ShortcutEnumeration& shortcutEnumerationOf<ShortcutYesNoDetect>()
{
    return enumerationtables::parameterEnumerations[12];
}
// Returns the separate object, so this one does not depend on the array's order.
template <> const ShortcutEnumeration& shortcutEnumerationOf<AddEventEndDateUnsupportedReason>()
{
    return enumerationtables::endDateReasonEnumeration;
}

} // namespace vellumark
