/*
 * Pins down the built-in time index styles, the rules for changing and comparing their rows, the
 * order of styles and the text form in which a row is stored. Whole Row and TimeIndexStyle values
 * are compared, so a change to a single label format, text style or gridline of a built-in makes a
 * test fail. Rows are written as aggregates in the order unit, labeling, text style, gridline.
 * Styles that are not built in come from one helper, with ids that lack the leading "#" of the
 * built-in ids, and pass through the same static functions and collection as the built-ins.
 */
#include <VellumarkCore/styles/TimeIndexStyle.h>

#include <VellumarkCore/elements/DocumentElementCollection.h>

#include <support/QStringPrinting.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Row = TimeIndexStyle::Row;
using Text = TimeIndexStyle::RowTextStyle;
using F = TimeIndexLabelFormat;
using ID = TimeIndexStyle::ID;

// Without a rows argument the style gets one default row, so styles made by two such calls differ
// only in the id and title passed in.
TimeIndexStyle userStyle(const char* id, const char* title, QList<Row> rows = { Row::defaultRow() })
{
    return { ID(QString::fromUtf8(id)), QString::fromUtf8(title), std::move(rows) };
}

TEST(TimeIndexStyle, BuiltInDesigns)
{
    const QList<TimeIndexStyle>& builtIns = TimeIndexStyle::builtIns();
    ASSERT_EQ(builtIns.size(), 5);
    QStringList ids;
    QStringList titles;
    for (const TimeIndexStyle& style : builtIns) {
        ids.append(style.id.rawValue());
        titles.append(style.title);
    }
    // The lists are compared in sequence, so the order from the coarsest unit to the finest is
    // part of what is checked.
    EXPECT_EQ(ids, (QStringList { "#year", "#quarter", "#month", "#week", "#day" }));
    EXPECT_EQ(titles, (QStringList { "Years", "Quarters", "Months", "Weeks", "Days" }));

    const GridlineStyle dotted = GridlineStyle::dotted();
    const GridlineStyle solid = GridlineStyle::solid();
    const GridlineStyle none = GridlineStyle::none();
    EXPECT_EQ(TimeIndexStyle::yearStyle().rows,
        (QList<Row> { { TimeUnit::year, F::year, Text::regular, dotted } }));
    EXPECT_EQ(TimeIndexStyle::quarterStyle().rows,
        (QList<Row> { { TimeUnit::year, F::year, Text::smallBold, solid },
            { TimeUnit::quarter, F::quarter, Text::regular, dotted } }));
    EXPECT_EQ(TimeIndexStyle::monthStyle().rows,
        (QList<Row> { { TimeUnit::year, F::year, Text::smallBold, solid },
            { TimeUnit::month, F::month, Text::regular, dotted } }));
    EXPECT_EQ(TimeIndexStyle::weekStyle().rows,
        (QList<Row> { { TimeUnit::month, F::monthAndYear, Text::smallBold, none },
            { TimeUnit::week, F::firstDayOfWeek, Text::regular, dotted } }));
    // Two rows share the unit day here, one for the number and one for the weekday, so a unit does
    // not identify a row within a style.
    EXPECT_EQ(TimeIndexStyle::dayStyle().rows,
        (QList<Row> { { TimeUnit::month, F::monthAndYear, Text::smallBold, solid },
            { TimeUnit::day, F::dayOfMonth, Text::regular, dotted },
            { TimeUnit::day, F::weekday, Text::small, none } }));

    EXPECT_EQ(TimeIndexStyle::defaultStyle(), TimeIndexStyle::monthStyle());
    EXPECT_EQ(TimeIndexStyle::builtIn(ID(QStringLiteral("#day"))), TimeIndexStyle::dayStyle());
    // An id that matches no built-in gives the month style, the same as defaultStyle(), instead of
    // an error or an empty style.
    EXPECT_EQ(TimeIndexStyle::builtIn(ID(QStringLiteral("#hour"))), TimeIndexStyle::monthStyle());
    EXPECT_EQ(TimeIndexStyle::builtInID(TimeUnit::week), TimeIndexStyle::weekID());
    EXPECT_EQ(TimeIndexStyle::builtInID(TimeUnit::quarter).rawValue(), u"#quarter");
}

TEST(TimeIndexStyle, SettingAUnitKeepsOnlyFittingLabels)
{
    // A month label does not fit a week row, so setUnit() replaces it with firstDayOfWeek, a label
    // that does.
    Row row { TimeUnit::month, F::monthAndYear, Text::regular, GridlineStyle::none() };
    row.setUnit(TimeUnit::week);
    EXPECT_EQ(row.labeling, F::firstDayOfWeek);

    // A weekday label fits the unit day and survives setting that unit. The later change to year
    // makes it unfit, and it becomes F::year.
    row = { TimeUnit::day, F::weekday, Text::regular, GridlineStyle::none() };
    row.setUnit(TimeUnit::day);
    EXPECT_EQ(row.labeling, F::weekday);
    row.setUnit(TimeUnit::year);
    EXPECT_EQ(row.labeling, F::year);

    // A missing label is a valid state of its own: changing the unit must not fill it in.
    row.labeling.reset();
    row.setUnit(TimeUnit::month);
    EXPECT_EQ(row.labeling, std::nullopt);
    EXPECT_EQ(row.unit, TimeUnit::month);

    // The "unit" key goes the same way.
    row = { TimeUnit::month, F::month, Text::regular, GridlineStyle::none() };
    EXPECT_TRUE(applyStoredString(QStringLiteral("quarter"), QStringLiteral("unit"), row));
    EXPECT_EQ(row.unit, TimeUnit::quarter);
    EXPECT_EQ(row.labeling, F::quarter);
}

TEST(TimeIndexStyle, AdoptsSettingsOfRowsWithTheSameUnit)
{
    // The month style has a year row and a month row. The year row finds a partner in the list and
    // takes over its bold text and missing gridline. The month row finds none and stays as it was.
    // The week and day rows of the list match nothing and are not added, so the count remains two.
    TimeIndexStyle month = TimeIndexStyle::monthStyle();
    month.adoptRowSettings({ { TimeUnit::year, F::year, Text::bold, GridlineStyle::none() },
        { TimeUnit::week, F::firstDayOfWeek, Text::small, GridlineStyle::none() },
        { TimeUnit::day, F::weekday, Text::small, GridlineStyle::none() } });
    EXPECT_EQ(month.rows.size(), 2);
    EXPECT_EQ(month.rows[0], (Row { TimeUnit::year, F::year, Text::bold, GridlineStyle::none() }));
    EXPECT_EQ(month.rows[1], TimeIndexStyle::monthStyle().rows[1]);
}

TEST(TimeIndexStyle, FinestUnitAndRowCount)
{
    EXPECT_EQ(TimeIndexStyle::weekStyle().finestUnit(), TimeUnit::week);
    EXPECT_EQ(TimeIndexStyle::dayStyle().finestUnit(), TimeUnit::day);
    EXPECT_EQ(TimeIndexStyle::monthStyle().finestUnit(), TimeUnit::month);
    // With no rows to look at, the result is the unit day.
    EXPECT_EQ(TimeIndexStyle::finestUnit({}), TimeUnit::day);
    // The finest unit stands first in this list, whereas the built-in styles put it last, so the
    // answer must come from comparing units and not from the position of a row.
    EXPECT_EQ(TimeIndexStyle::finestUnit({ { TimeUnit::quarter, {}, Text::regular, {} },
                  { TimeUnit::year, {}, Text::regular, {} } }),
        TimeUnit::quarter);

    // Valid counts run from one to maximumRowCount, both included: zero and five rows are refused,
    // one and four accepted.
    EXPECT_FALSE(userStyle("I1", "Empty", {}).hasValidRowCount());
    EXPECT_TRUE(userStyle("I1", "One").hasValidRowCount());
    EXPECT_TRUE(userStyle("I1", "Four", QList<Row>(4, Row::defaultRow())).hasValidRowCount());
    EXPECT_FALSE(userStyle("I1", "Five", QList<Row>(5, Row::defaultRow())).hasValidRowCount());
    EXPECT_EQ(TimeIndexStyle::maximumRowCount, 4);
}

TEST(TimeIndexStyle, RowEquality)
{
    Row a { TimeUnit::day, F::dayOfMonth, Text::regular, GridlineStyle::solid(2) };
    Row b = a;
    b.gridStyle = GridlineStyle::solid(3);
    EXPECT_NE(a, b);
    // The gridlines solid(2) and solid(3) made the rows unequal. Once both are none, nothing of
    // the old numbers remains to tell the rows apart.
    a.gridStyle = GridlineStyle::none();
    b.gridStyle = GridlineStyle::none();
    EXPECT_EQ(a, b);
    b.labeling.reset();
    EXPECT_NE(a, b);
    // withID() replaces the id and keeps the title and rows, otherwise the two styles would not
    // compare equal.
    EXPECT_EQ(userStyle("I1", "A").withID(ID(QStringLiteral("I2"))), userStyle("I2", "A"));
}

TEST(TimeIndexStyle, OrderPutsBuiltInsFirstThenTitles)
{
    const TimeIndexStyle aardvark = userStyle("I1", "Aardvark");
    const TimeIndexStyle lower = userStyle("I2", "weeks");
    const TimeIndexStyle upper = userStyle("I3", "Weeks");
    // The title "Aardvark" precedes "Days" alphabetically, yet the built-in style comes first.
    // Titles count only between styles that are not built in.
    EXPECT_TRUE(TimeIndexStyle::sortsBefore(TimeIndexStyle::dayStyle(), aardvark));
    EXPECT_FALSE(TimeIndexStyle::sortsBefore(aardvark, TimeIndexStyle::dayStyle()));
    // Built-ins keep the order of their list: by title, "Quarters" would precede "Years" and
    // "Days" would precede "Weeks".
    EXPECT_TRUE(TimeIndexStyle::sortsBefore(TimeIndexStyle::yearStyle(), TimeIndexStyle::quarterStyle()));
    EXPECT_FALSE(TimeIndexStyle::sortsBefore(TimeIndexStyle::dayStyle(), TimeIndexStyle::weekStyle()));
    // Titles that differ only in case still have a fixed order, capital first, so sorting does not
    // depend on the order of insertion.
    EXPECT_TRUE(TimeIndexStyle::sortsBefore(upper, lower));
    // A style must not sort before itself, since sorting algorithms require a strict ordering.
    EXPECT_FALSE(TimeIndexStyle::sortsBefore(upper, upper));

    // Inserted in mixed order, the styles come out with the three built-ins first, then I1
    // "Aardvark", I3 "Weeks" and I2 "weeks".
    DocumentElementCollection<TimeIndexStyle> collection;
    for (const TimeIndexStyle& style : { lower, aardvark, TimeIndexStyle::dayStyle(), upper,
             TimeIndexStyle::yearStyle(), TimeIndexStyle::monthStyle() })
        collection.insertOrReplace(style);
    QStringList order;
    for (const TimeIndexStyle& style : collection.inOrder())
        order.append(style.id.rawValue());
    EXPECT_EQ(order, (QStringList { "#year", "#month", "#day", "I1", "I3", "I2" }));
}

TEST(TimeIndexStyle, RowKeysAndStoredForms)
{
    QStringList keys = Row::styleKeys().keys();
    // Sorting first keeps the test independent of the order in which styleKeys() lists its keys.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (QStringList { "grid.style", "label.format", "label.style", "unit" }));
    EXPECT_EQ(textProperties(TimeIndexStyle::weekStyle().rows[0]),
        (QMap<QString, QString> { { "grid.style", "none" }, { "label.format", "monthAndYear" },
            { "label.style", "smallBold" }, { "unit", "month" } }));
    // The default row has no label, and the "label.format" key is then left out instead of being
    // written with an empty value.
    EXPECT_EQ(textProperties(Row::defaultRow()),
        (QMap<QString, QString> {
            { "grid.style", "none" }, { "label.style", "regular" }, { "unit", "day" } }));
    EXPECT_TRUE(colorProperties(Row::defaultRow()).isEmpty());

    Row row = Row::defaultRow();
    // Stored names are matched with regard to case: "Bold" is refused although "bold" differs only
    // in its first letter. The return value reports whether the text was accepted.
    EXPECT_FALSE(applyStoredString(QStringLiteral("Bold"), QStringLiteral("label.style"), row));
    EXPECT_TRUE(applyStoredString(QStringLiteral("smallBold"), QStringLiteral("label.style"), row));
    EXPECT_EQ(row.textStyle, Text::smallBold);
    EXPECT_TRUE(applyStoredString(QStringLiteral("weekday"), QStringLiteral("label.format"), row));
    EXPECT_EQ(row.labeling, F::weekday);
    // The part before "#" picks the kind of gridline and the number after it becomes the argument,
    // so "dotted#3" equals dotted(3).
    EXPECT_TRUE(applyStoredString(QStringLiteral("dotted#3"), QStringLiteral("grid.style"), row));
    EXPECT_EQ(row.gridStyle, GridlineStyle::dotted(3));

    EXPECT_EQ(UserPickable<Text>::allChoices(),
        (QList<Text> { Text::regular, Text::bold, Text::small, Text::smallBold }));
    // The title shown for a choice is separate from its stored name, "smallBold".
    EXPECT_EQ(UserPickable<Text>::title(Text::smallBold), u"Small Bold");
}

} // namespace
} // namespace vellumark
