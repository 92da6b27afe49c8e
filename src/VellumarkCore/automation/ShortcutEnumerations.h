#pragma once

// The integer enumerations that automation actions take as parameter values.
// A value travels as its raw value; 0 is always `unknown` (left empty), and a
// raw value outside an enumeration's set makes no value of it.

#include <QLatin1StringView>
#include <QStringView>
#include <QtGlobal>

#include <optional>
#include <span>

namespace vellumark {

enum class ShortcutEventType : qint64 { unknown = 0, point = 1, span = 2 };
enum class ShortcutTimeUnit : qint64 { unknown = 0, year = 1, quarter = 2, month = 3, week = 4, day = 5 };
enum class ShortcutExportRange : qint64 { unknown = 0, entireTimeline = 1, dateRange = 2 };
enum class ShortcutVerticalScroll : qint64 { unknown = 0, top = 1, section = 2, absolutePosition = 3 };
// 1 and 2 are not values.
enum class ShortcutNewEventLocation : qint64 { unknown = 0, inRow = 3, newRowAtEnd = 4 };
enum class ShortcutDateOperator : qint64 {
    unknown = 0,
    before = 1,
    onOrBefore = 2,
    after = 3,
    onOrAfter = 4,
    between = 5,
    on = 6,
};
enum class ShortcutWhichDate : qint64 { unknown = 0, startDate = 1, endDate = 2 };
enum class ShortcutEventPropertyToGet : qint64 {
    unknown = 0,
    title = 1,
    eventDescription = 2,
    tags = 3,
    section = 4,
    isSpan = 5,
};
enum class ShortcutEventPropertyToSet : qint64 {
    unknown = 0,
    title = 1,
    eventDescription = 2,
    pointEventDate = 3,
    spanEventDates = 4,
    timeRangeHighlightColor = 5,
    iconName = 6,
    spanEndShapes = 7,
    graphicColor = 8,
    titleColor = 9,
    titlePosition = 10,
    includeDatesInLabel = 11,
};
enum class ShortcutEventTitlePosition : qint64 {
    unknown = 0,
    insideLeft = 1,
    insideCentered = 2,
    insideRight = 3,
    beforeGraphic = 4,
    afterGraphic = 5,
    hidden = 6,
};
enum class ShortcutEventDateDisplay : qint64 {
    unknown = 0,
    none = 1,
    monthDay = 2,
    yearMonth = 3,
    yearMonthDay = 4,
    yearOnly = 5,
};
enum class ShortcutWhatIfFileExists : qint64 { unknown = 0, fail = 1, useExisting = 2, replace = 3 };
enum class ShortcutYesNoDetect : qint64 { unknown = 0, yes = 1, no = 2, detect = 3 };
// Why the add-event action refuses an end date; the only value is 1.
enum class AddEventEndDateUnsupportedReason : qint64 { endBeforeStart = 1 };

struct ShortcutEnumCase {
    qint64 rawValue = 0;
    QLatin1StringView name;
};

// One enumeration as callers outside the program see it: its name and cases.
struct ShortcutEnumeration {
    QLatin1StringView name;
    std::span<const ShortcutEnumCase> cases;

    bool contains(qint64 rawValue) const;
    // The case name of a raw value; empty for a raw value outside the set.
    QLatin1StringView caseName(qint64 rawValue) const;
    // The raw value of the case named so (exact spelling).
    std::optional<qint64> rawValueNamed(QStringView name) const;
};

// The thirteen parameter enumerations, in a fixed order.
std::span<const ShortcutEnumeration> shortcutParameterEnumerations();
const ShortcutEnumeration& addEventEndDateUnsupportedReasonEnumeration();
// A parameter enumeration or the end-date reason by its name; null for others.
const ShortcutEnumeration* shortcutEnumerationNamed(QStringView name);

template <class E> const ShortcutEnumeration& shortcutEnumerationOf();
template <> const ShortcutEnumeration& shortcutEnumerationOf<ShortcutEventType>();
template <> const ShortcutEnumeration& shortcutEnumerationOf<ShortcutTimeUnit>();
template <> const ShortcutEnumeration& shortcutEnumerationOf<ShortcutExportRange>();
template <> const ShortcutEnumeration& shortcutEnumerationOf<ShortcutVerticalScroll>();
template <> const ShortcutEnumeration& shortcutEnumerationOf<ShortcutNewEventLocation>();
template <> const ShortcutEnumeration& shortcutEnumerationOf<ShortcutDateOperator>();
template <> const ShortcutEnumeration& shortcutEnumerationOf<ShortcutWhichDate>();
template <> const ShortcutEnumeration& shortcutEnumerationOf<ShortcutEventPropertyToGet>();
template <> const ShortcutEnumeration& shortcutEnumerationOf<ShortcutEventPropertyToSet>();
template <> const ShortcutEnumeration& shortcutEnumerationOf<ShortcutEventTitlePosition>();
template <> const ShortcutEnumeration& shortcutEnumerationOf<ShortcutEventDateDisplay>();
template <> const ShortcutEnumeration& shortcutEnumerationOf<ShortcutWhatIfFileExists>();
template <> const ShortcutEnumeration& shortcutEnumerationOf<ShortcutYesNoDetect>();
template <> const ShortcutEnumeration& shortcutEnumerationOf<AddEventEndDateUnsupportedReason>();

// The value of E with that raw value; nothing for a raw value outside E's set.
template <class E> std::optional<E> shortcutEnumFromRawValue(qint64 rawValue)
{
    if (!shortcutEnumerationOf<E>().contains(rawValue))
        return std::nullopt;
    return E(rawValue);
}

template <class E> constexpr qint64 rawValue(E value) { return static_cast<qint64>(value); }

} // namespace vellumark
