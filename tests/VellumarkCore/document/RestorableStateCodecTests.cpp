/*
 * Checks how a display state record is read from and written to XML attributes and property-list
 * maps, along with the text forms used for numbers, dates, base64 and time stamps. The table tests
 * decode one input into an empty record and compare the record's property-list form with an
 * expected map, so an XML case also passes through the property-list writer. The two readers
 * differ in how they refuse bad values: the XML reader logs an error for them, the property-list
 * reader stays silent. The later tests set values directly and look at what is written.
 */
#include <VellumarkCore/document/RestorableStateCodecs.h>
#include <VellumarkCore/document/RestorableStateKeys.h>

#include <support/CaseNames.h>
#include <support/LogProbe.h>
#include <support/QStringPrinting.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;

// Turns a record into something easy to compare. A key that holds no value or has no property-list
// form adds no entry, so an empty map does not by itself prove that the record is empty.
QVariantMap plistOf(const RestorableState& state)
{
    QVariantMap plist;
    state.encodeForPlist(plist);
    return plist;
}

// Attributes read into a record, seen through the record's property-list
// form (every key read from an attribute but the background colour has one).
struct XMLReadCase {
    const char* name;
    DisplayStateAttributes attributes;
    // Empty when the reader is expected to take nothing from the attributes.
    QVariantMap expected;
    // The error line logged, or empty for none.
    QString logged;
};

// GoogleTest finds this overload by argument lookup and prints the case name instead of a dump of
// the object's bytes.
void PrintTo(const XMLReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class DisplayStateXMLRead : public ::testing::TestWithParam<XMLReadCase> { };

TEST_P(DisplayStateXMLRead, ReadsClampsOrRefuses)
{
    const XMLReadCase& c = GetParam();
    // Counts are taken before decoding and compared afterwards because several cases expect the
    // same line, such as the one for illegal print settings, so a fixed total would depend on
    // which cases had already run.
    const int errorsBefore = timesLogged(u"|ERR] display-state: "_s);
    // With no expected line the search text would be the bare error prefix, so the count is
    // skipped; that branch below does not use it.
    const int loggedBefore = c.logged.isEmpty() ? 0 : timesLogged(u"|ERR] "_s + c.logged);
    RestorableState state;
    state.decodeFromXML(c.attributes);
    EXPECT_EQ(plistOf(state), c.expected);
    // A case without an expected line must add no display-state error at all, which also covers
    // lone range ends and unknown attributes. A case with one must add that exact line once.
    if (c.logged.isEmpty())
        EXPECT_EQ(timesLogged(u"|ERR] display-state: "_s), errorsBefore) << "nothing is logged";
    else
        EXPECT_EQ(timesLogged(u"|ERR] "_s + c.logged), loggedBefore + 1);
}

// The rejected text follows this prefix unchanged, spaces included, so for an empty attribute the
// message ends right here.
const QString illegalScale = u"display-state: illegal value for time-unit-width: "_s;

// Some values are clamped and others refused. A scale of 2048 becomes 1024, -3 becomes 0 and
// "1.5e1" reads as 15, but spaces, "nan" and the overflowing "1e999" are refused. Magnification
// 4.5 is refused, not lowered to 4. The two flags differ: highlight-today rejects "TRUE" and "1",
// while hide-empty takes "yes" as true and an empty text as false. When a style identifier is
// present, a bad old time unit is not even logged. Print settings may be strict base64, as "e30="
// for "{}", or plain JSON, but "{copies" is neither.
INSTANTIATE_TEST_SUITE_P(Table, DisplayStateXMLRead,
    ::testing::Values(XMLReadCase { "scale_above_1024_clamps", { { u"time-unit-width"_s, u"2048"_s } },
                          { { u"timeScalePoints"_s, 1024.0 } }, {} },
        XMLReadCase { "negative_scale_is_0", { { u"time-unit-width"_s, u"-3"_s } },
            { { u"timeScalePoints"_s, 0.0 } }, {} },
        XMLReadCase { "scale_with_exponent", { { u"time-unit-width"_s, u"1.5e1"_s } },
            { { u"timeScalePoints"_s, 15.0 } }, {} },
        XMLReadCase { "leading_space", { { u"time-unit-width"_s, u" 5"_s } }, {}, illegalScale + u" 5"_s },
        XMLReadCase { "trailing_space", { { u"time-unit-width"_s, u"5 "_s } }, {}, illegalScale + u"5 "_s },
        XMLReadCase { "empty_scale", { { u"time-unit-width"_s, u""_s } }, {}, illegalScale },
        XMLReadCase { "letters", { { u"time-unit-width"_s, u"wide"_s } }, {}, illegalScale + u"wide"_s },
        XMLReadCase {
            "infinite_scale", { { u"time-unit-width"_s, u"1e999"_s } }, {}, illegalScale + u"1e999"_s },
        XMLReadCase { "nan_scale", { { u"time-unit-width"_s, u"nan"_s } }, {}, illegalScale + u"nan"_s },
        XMLReadCase { "magnification_4", { { u"magnification"_s, u"4"_s } }, { { u"zoom"_s, 4.0 } }, {} },
        XMLReadCase { "magnification_4_5", { { u"magnification"_s, u"4.5"_s } }, {},
            u"display-state: illegal value for magnification: 4.5"_s },
        XMLReadCase { "magnification_0_2", { { u"magnification"_s, u"0.2"_s } }, {},
            u"display-state: illegal value for magnification: 0.2"_s },
        XMLReadCase { "negative_scroll_is_0", { { u"vertical-scroll"_s, u"-10"_s } },
            { { u"verticalScroll"_s, 0.0 } }, {} },
        XMLReadCase { "infinite_scroll", { { u"vertical-scroll"_s, u"inf"_s } }, {},
            u"display-state: illegal value for vertical-scroll: inf"_s },
        XMLReadCase {
            "today_true", { { u"highlight-today"_s, u"true"_s } }, { { u"showToday"_s, true } }, {} },
        XMLReadCase { "today_in_capitals", { { u"highlight-today"_s, u"TRUE"_s } }, {},
            u"display-state: illegal data for highlight-today"_s },
        XMLReadCase { "today_as_1", { { u"highlight-today"_s, u"1"_s } }, {},
            u"display-state: illegal data for highlight-today"_s },
        XMLReadCase { "hide_empty_false_reads_false", { { u"filter-hide-empty-sections"_s, u"false"_s } },
            { { u"eventFilterHideEmptySections"_s, false } }, {} },
        XMLReadCase { "hide_empty_empty_reads_false", { { u"filter-hide-empty-sections"_s, u""_s } },
            { { u"eventFilterHideEmptySections"_s, false } }, {} },
        XMLReadCase { "hide_empty_other_text_reads_true", { { u"filter-hide-empty-sections"_s, u"yes"_s } },
            { { u"eventFilterHideEmptySections"_s, true } }, {} },
        XMLReadCase { "legacy_time_unit", { { u"time-unit"_s, u"month"_s } },
            { { u"timeIndexConfig"_s, u"#month"_s } }, {} },
        XMLReadCase { "legacy_plural_unit", { { u"time-unit"_s, u"months"_s } }, {},
            u"display-state: illegal value for time-unit: months"_s },
        XMLReadCase { "style_id_wins_over_bad_legacy_unit",
            { { u"index-style-id"_s, u"custom"_s }, { u"time-unit"_s, u"fortnight"_s } },
            { { u"timeIndexConfig"_s, u"custom"_s } }, {} },
        XMLReadCase { "negative_year", { { u"center-date"_s, u"-0005-01-01"_s } },
            { { u"centerDate"_s, u"-0005-01-01"_s } }, {} },
        XMLReadCase { "bad_centre_date", { { u"center-date"_s, u"soon"_s } }, {},
            u"display-state: illegal value for center-date: soon"_s },
        XMLReadCase { "range_ending_before_start",
            { { u"highlight-range-from"_s, u"2024-05-03"_s }, { u"highlight-range-to"_s, u"2024-05-02"_s } },
            {},
            u"display-state: illegal date range for highlight-range-from/highlight-range-to: \"2024-05-03\" "
            u"and "
            u"\"2024-05-02\""_s },
        XMLReadCase { "one_day_range",
            { { u"highlight-range-from"_s, u"2024-05-03"_s }, { u"highlight-range-to"_s, u"2024-05-03"_s } },
            { { u"highlightStart"_s, u"2024-05-03"_s }, { u"highlightEnd"_s, u"2024-05-03"_s } }, {} },
        XMLReadCase { "lone_range_start", { { u"highlight-range-from"_s, u"2024-05-03"_s } }, {}, {} },
        XMLReadCase { "print_settings", { { u"print-settings"_s, u"e30="_s } },
            { { u"printSettings"_s, u"{}"_s } }, {} },
        XMLReadCase { "print_settings_with_line_break", { { u"print-settings"_s, u"e30=\n"_s } }, {},
            u"display-state: illegal data for print-settings"_s },
        XMLReadCase { "print_settings_url_alphabet", { { u"print-settings"_s, u"e3-_"_s } }, {},
            u"display-state: illegal data for print-settings"_s },
        XMLReadCase { "print_settings_unpadded", { { u"print-settings"_s, u"e30"_s } }, {},
            u"display-state: illegal data for print-settings"_s },
        XMLReadCase { "print_settings_as_json_of_earlier_builds",
            { { u"print-settings"_s, u"{\"copies\":1}"_s } }, { { u"printSettings"_s, u"{\"copies\":1}"_s } },
            {} },
        XMLReadCase { "print_settings_brace_but_not_json", { { u"print-settings"_s, u"{copies"_s } }, {},
            u"display-state: illegal data for print-settings"_s },
        XMLReadCase {
            "unknown_attributes", { { u"zoom"_s, u"2"_s }, { u"selection"_s, u"e:E1"_s } }, {}, {} }),
    PrintedName {});

// Property-list entries read into a record and written back: refusals are
// silent.
struct PlistReadCase {
    const char* name;
    QVariantMap given;
    QVariantMap expected;
};

void PrintTo(const PlistReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class DisplayStatePlistRead : public ::testing::TestWithParam<PlistReadCase> { };

TEST_P(DisplayStatePlistRead, ReadsOrRefusesSilently)
{
    // Counts all log lines, not just display-state errors, so a message of another kind would fail
    // the case as well.
    const int before = totalLogged();
    RestorableState state;
    state.decodeFromPlist(GetParam().given);
    EXPECT_EQ(plistOf(state), GetParam().expected);
    EXPECT_EQ(totalLogged(), before);
}

const double nan = std::numeric_limits<double>::quiet_NaN();
// A property list carries doubles as such, so values that are not finite reach the reader as
// numbers and not as text to be parsed.
const double infinity = std::numeric_limits<double>::infinity();

// Types count here: text "true" is no flag, the integer 1 is no flag and true is no number. Whole
// numbers may change type, so integer 2 reads as zoom 2.0 and 2.0 as group index 2, while 2.5 is
// refused. A scroll of -10 is dropped, although the XML reader turns it into 0; a scale of 2048 is
// still clamped to 1024. In a selection, an entry with an unknown prefix is skipped and the rest
// kept, but one entry that is not text refuses the whole list.
INSTANTIATE_TEST_SUITE_P(Table, DisplayStatePlistRead,
    ::testing::Values(PlistReadCase { "zoom_4_5", { { u"zoom"_s, 4.5 } }, {} },
        PlistReadCase { "zoom_as_integer", { { u"zoom"_s, qint64(2) } }, { { u"zoom"_s, 2.0 } } },
        PlistReadCase { "negative_scroll", { { u"verticalScroll"_s, -10.0 } }, {} },
        PlistReadCase { "nan_scroll", { { u"verticalScroll"_s, nan } }, {} },
        PlistReadCase {
            "scale_clamps", { { u"timeScalePoints"_s, 2048.0 } }, { { u"timeScalePoints"_s, 1024.0 } } },
        PlistReadCase { "infinite_scale", { { u"timeScalePoints"_s, infinity } }, {} },
        PlistReadCase {
            "split_position", { { u"inspectorSplit"_s, 300.0 } }, { { u"inspectorSplit"_s, 300.0 } } },
        PlistReadCase { "negative_split", { { u"inspectorSplit"_s, -1.0 } }, {} },
        PlistReadCase { "infinite_split", { { u"inspectorSplit"_s, infinity } }, {} },
        PlistReadCase { "group_index", { { u"activeInspectorGroupIndex"_s, 2.0 } },
            { { u"activeInspectorGroupIndex"_s, qint64(2) } } },
        PlistReadCase { "fractional_group_index", { { u"activeInspectorGroupIndex"_s, 2.5 } }, {} },
        PlistReadCase { "flag_as_text", { { u"showToday"_s, u"true"_s } }, {} },
        PlistReadCase { "number_as_flag", { { u"inspector"_s, qint64(1) } }, {} },
        PlistReadCase { "flag_as_number", { { u"zoom"_s, true } }, {} },
        PlistReadCase { "old_panel_flag_carried", { { u"leftPanelMinimized"_s, true } },
            { { u"leftPanelMinimized"_s, true } } },
        PlistReadCase { "selection_skips_unknown_prefix",
            { { u"selection"_s, QStringList { u"x:1"_s, u"e:E1"_s } } },
            { { u"selection"_s, QStringList { u"e:E1"_s } } } },
        PlistReadCase { "selection_from_stored_list",
            { { u"selection"_s, QVariantList { u"s:S1"_s, u"i:O1"_s } } },
            { { u"selection"_s, QStringList { u"s:S1"_s, u"i:O1"_s } } } },
        PlistReadCase {
            "selection_with_a_number", { { u"selection"_s, QVariantList { u"e:E1"_s, 3.0 } } }, {} },
        PlistReadCase { "range_ending_before_start",
            { { u"highlightStart"_s, u"2024-05-03"_s }, { u"highlightEnd"_s, u"2024-05-02"_s } }, {} },
        PlistReadCase { "bad_centre_date", { { u"centerDate"_s, u"2024-05"_s } }, {} },
        PlistReadCase {
            "background_colour_has_no_plist_form", { { u"last-auto-bg"_s, u"sRGB 1 0 0 1"_s } }, {} }),
    PrintedName {});

struct NumberTextCase {
    const char* name;
    double value;
    QString text;
};

void PrintTo(const NumberTextCase& c, std::ostream* os)
{
    *os << c.name;
}

class DisplayStateNumberText : public ::testing::TestWithParam<NumberTextCase> { };

// Works in both directions: the value must give exactly this text, and the text must parse back to
// exactly this value, so no digits may be lost.
TEST_P(DisplayStateNumberText, ShortestTextThatReadsBack)
{
    const NumberTextCase& c = GetParam();
    EXPECT_EQ(displayStateNumberText(c.value), c.text);
    const std::optional<double> back = parseDisplayStateNumber(c.text);
    // Stops the test here on a failed parse, since the lines below dereference the result.
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, c.value);
    // Negative zero compares equal to zero, so the line above would not notice a lost sign.
    EXPECT_EQ(std::signbit(*back), std::signbit(c.value));
}

// Whole numbers keep a ".0", so 15 is written "15.0". Plain notation still holds at
// 9999999999999998 and gives way to an exponent at 1e16; at the small end 0.00001 is plain and
// 1e-7 is not. A third needs sixteen digits to read back as the same double.
INSTANTIATE_TEST_SUITE_P(Table, DisplayStateNumberText,
    ::testing::Values(NumberTextCase { "integral", 15, u"15.0"_s },
        NumberTextCase { "fraction", 0.1, u"0.1"_s }, NumberTextCase { "negative_zero", -0.0, u"-0.0"_s },
        NumberTextCase { "third", 1.0 / 3, u"0.3333333333333333"_s },
        NumberTextCase { "smallest_plain", 1e-5, u"0.00001"_s },
        NumberTextCase { "below_plain", 1e-7, u"1e-07"_s },
        NumberTextCase { "largest_plain", 9999999999999998, u"9999999999999998.0"_s },
        NumberTextCase { "above_plain", 1e16, u"1e+16"_s },
        NumberTextCase { "huge", 1.5e300, u"1.5e+300"_s }),
    PrintedName {});

TEST(DisplayStateTextForms, DatesBase64AndStamps)
{
    // The year is padded to four digits after any minus sign, so -5 becomes "-0005", and year 0 is
    // written as "0000".
    EXPECT_EQ(displayStateDateText(DateValue(-5, 1, 1)), u"-0005-01-01"_s);
    EXPECT_EQ(displayStateDateText(DateValue(0, 12, 31)), u"0000-12-31"_s);
    EXPECT_EQ(parseDisplayStateDate(u"-0005-01-01"), DateValue(-5, 1, 1));

    // Two bytes are 16 bits, which fill three characters and leave one "=" of padding. Padding in
    // the middle or three characters of it is refused.
    EXPECT_EQ(strictBase64Text(QByteArray("ab")), u"YWI="_s);
    EXPECT_EQ(parseStrictBase64(u"YWI="), QByteArray("ab"));
    EXPECT_EQ(parseStrictBase64(u"YW=I"), std::nullopt);
    EXPECT_EQ(parseStrictBase64(u"Y==="), std::nullopt);
    // Empty text is valid and decodes to no bytes, which is not the same as the missing result
    // given for bad input.
    EXPECT_EQ(parseStrictBase64(u""), QByteArray());

    const QDateTime moment(QDate(2025, 3, 7), QTime(9, 41, 5, 600), Qt::UTC);
    // The 600 milliseconds are cut off, not rounded up to second 06, which is why the text reads
    // back as a moment 600 milliseconds earlier.
    EXPECT_EQ(iso8601UTCText(moment), u"2025-03-07T09:41:05Z"_s);
    EXPECT_EQ(parseISO8601UTC(u"2025-03-07T09:41:05Z"), moment.addMSecs(-600));
    // In turn these lack the Z, have a space in place of the T, name a day that February does not
    // have, and carry a fraction of a second.
    for (const QString& bad : { u"2025-03-07T09:41:05"_s, u"2025-03-07 09:41:05Z"_s,
             u"2025-02-30T00:00:00Z"_s, u"2025-03-07T09:41:05.1Z"_s })
        EXPECT_EQ(parseISO8601UTC(bad), std::nullopt) << bad.toStdString();
}

// Thirteen values are set and twelve attributes come out: the highlight range takes two, while the
// false hide-empty flag and the editing flag take none. A false highlight-today, by contrast, is
// written as "false".
TEST(DisplayStateKeys, WrittenFormsOfEveryXMLKey)
{
    RestorableState state;
    state.setValue(std::optional(u"#week"_s), RestorableStateKeys::timeIndexConfig);
    state.setValue(std::optional(15.0), RestorableStateKeys::timeScalePoints);
    state.setValue(std::optional(DateValue(-5, 2, 3)), RestorableStateKeys::centerDate);
    state.setValue(std::optional(12.5), RestorableStateKeys::verticalScroll);
    state.setValue(std::optional(2.0), RestorableStateKeys::magnification);
    state.setValue(std::optional(false), RestorableStateKeys::showToday);
    state.setValue(std::optional(DateRange::range(DateValue(2024, 5, 2), DateValue(2024, 5, 3))),
        RestorableStateKeys::adHocHighlight);
    state.setValue(std::optional(u"tag:a"_s), RestorableStateKeys::eventFilterString);
    state.setValue(std::optional(false), RestorableStateKeys::eventFilterHideEmptySections);
    state.setValue(std::optional(Color::sRGB(1, 0, 0)), RestorableStateKeys::lastAutoBackgroundColor);
    state.setValue(std::optional(true), RestorableStateKeys::isEditing);
    state.setValue(std::optional(QByteArray("{}")), RestorableStateKeys::printSettings);
    state.setValue(std::optional(u"v1;title"_s), RestorableStateKeys::csvExportSpec);

    DisplayStateAttributes attributes;
    state.encodeForXML(attributes);
    EXPECT_EQ(attributes,
        (DisplayStateAttributes { { u"index-style-id"_s, u"#week"_s }, { u"time-unit-width"_s, u"15.0"_s },
            { u"center-date"_s, u"-0005-02-03"_s }, { u"vertical-scroll"_s, u"12.5"_s },
            { u"magnification"_s, u"2.0"_s }, { u"highlight-today"_s, u"false"_s },
            { u"highlight-range-from"_s, u"2024-05-02"_s }, { u"highlight-range-to"_s, u"2024-05-03"_s },
            { u"filter"_s, u"tag:a"_s }, { u"last-auto-bg"_s, u"sRGB 1.0 0.0 0.0 1.0"_s },
            { u"print-settings"_s, u"e30="_s }, { u"csv-export-spec"_s, u"v1;title"_s } }))
        << "a false hide-empty flag and the editing flag write no attribute";

    RestorableState back;
    back.decodeFromXML(attributes);
    // Neither of these two values reached the attributes, so both are cleared from the original
    // before it is compared with the record read back.
    state.setValue(std::nullopt, RestorableStateKeys::eventFilterHideEmptySections);
    state.setValue(std::nullopt, RestorableStateKeys::isEditing);
    EXPECT_EQ(back, state);
}

TEST(DisplayStateKeys, UnreadableBackgroundColourIsLogged)
{
    RestorableState state;
    state.decodeFromXML({ { u"last-auto-bg"_s, u"mauve"_s } });
    // Asks the record itself, because the background colour has no property-list form and plistOf
    // would look empty even if a colour had been stored.
    EXPECT_TRUE(state.isEmpty());
    EXPECT_EQ(timesLogged(u"|ERR] display-state: illegal color for last-auto-bg: mauve"_s), 1);
}

// One item too many drops the whole selection from the property list instead of cutting it to the
// first hundred. With 101 items the key is absent; after the last is removed, all 100 are written.
TEST(DisplayStateKeys, SelectionIsKeptOnlyUpToOneHundredItems)
{
    QList<Selection::SelectedItem> items;
    for (int i = 0; i < 101; ++i)
        items.append(Selection::SelectedItem::event(Selection::EventID(u"E%1"_s.arg(i))));
    RestorableState state;
    state.setValue(std::optional(items), RestorableStateKeys::selection);
    EXPECT_FALSE(plistOf(state).contains(u"selection"_s));

    items.removeLast();
    state.setValue(std::optional(items), RestorableStateKeys::selection);
    EXPECT_EQ(plistOf(state).value(u"selection"_s).toStringList().size(), 100);
}

TEST(DisplayStateKeys, PrintSettingsThatAreNotUTF8HaveNoPlistForm)
{
    RestorableState state;
    // The property list holds print settings as text, so bytes that are not valid UTF-8 cannot be
    // put there. The XML form uses base64 and can carry them: FF FE splits into the six-bit values
    // 63, 63 and 56, giving "//4" and one "=".
    state.setValue(std::optional(QByteArray("\xff\xfe", 2)), RestorableStateKeys::printSettings);
    EXPECT_TRUE(plistOf(state).isEmpty());
    DisplayStateAttributes attributes;
    state.encodeForXML(attributes);
    EXPECT_EQ(attributes.value(u"print-settings"_s), u"//4="_s);
}

} // namespace
} // namespace vellumark::test
