#include <VellumarkCore/styles/TimeIndexStyle.h>

namespace vellumark {

namespace {

using Row = TimeIndexStyle::Row;
using Text = TimeIndexStyle::RowTextStyle;
using Format = TimeIndexLabelFormat;

// The unit order from finest to coarsest.
int fineness(TimeUnit unit)
{
    switch (unit) {
    case TimeUnit::day:
        return 0;
    case TimeUnit::week:
        return 1;
    case TimeUnit::month:
        return 2;
    case TimeUnit::quarter:
        return 3;
    case TimeUnit::year:
        return 4;
    }
    return 0;
}

TimeIndexStyle makeBuiltIn(const TimeIndexStyle::ID& id, const char* title, QList<Row> rows)
{
    return TimeIndexStyle { id, QString::fromLatin1(title), std::move(rows) };
}

const GridlineStyle dotted = GridlineStyle::dotted(2);
const GridlineStyle solid = GridlineStyle::solid(2);
const GridlineStyle noLines = GridlineStyle::none();

} // namespace

TimeIndexLabelFormat defaultLabelFormat(TimeUnit unit)
{
    switch (unit) {
    case TimeUnit::day:
        return Format::dayOfMonth;
    case TimeUnit::week:
        return Format::firstDayOfWeek;
    case TimeUnit::month:
        return Format::month;
    case TimeUnit::quarter:
        return Format::quarter;
    case TimeUnit::year:
        return Format::year;
    }
    return Format::year;
}

void TimeIndexStyle::Row::setUnit(TimeUnit newUnit)
{
    unit = newUnit;
    if (labeling && !isFormat(*labeling, newUnit))
        labeling = defaultLabelFormat(newUnit);
}

const StyleKeyTable<Row>& TimeIndexStyle::Row::styleKeys()
{
    static const StyleKeyTable<Row> table {
        { QStringLiteral("unit"),
            makeStyleWrapper<StringifiableStyleWrapper<Row, TimeUnit>, Row>(
                StyleKeyPath<Row, TimeUnit> { [](Row& r) -> TimeUnit& { return r.unit; },
                    [](Row& r, const TimeUnit& u) { r.setUnit(u); } }) },
        { QStringLiteral("label.format"),
            makeStyleWrapper<OptionalStringifiableStyleWrapper<Row, Format>, Row>(
                StyleKeyPath<Row, std::optional<Format>> {
                    [](Row& r) -> std::optional<Format>& { return r.labeling; } }) },
        { QStringLiteral("label.style"),
            makeStyleWrapper<StringifiableStyleWrapper<Row, Text>, Row>(
                StyleKeyPath<Row, Text> { [](Row& r) -> Text& { return r.textStyle; } }) },
        { QStringLiteral("grid.style"),
            makeStyleWrapper<StringifiableStyleWrapper<Row, GridlineStyle>, Row>(
                StyleKeyPath<Row, GridlineStyle> { [](Row& r) -> GridlineStyle& { return r.gridStyle; } }) },
    };
    return table;
}

const LegacyStyleKeyTable& TimeIndexStyle::Row::legacyStyleKeys()
{
    static const LegacyStyleKeyTable table;
    return table;
}

TimeUnit TimeIndexStyle::finestUnit(const QList<Row>& rows)
{
    if (rows.isEmpty())
        return TimeUnit::day;
    TimeUnit finest = rows.first().unit;
    for (const Row& row : rows) {
        if (fineness(row.unit) < fineness(finest))
            finest = row.unit;
    }
    return finest;
}

bool TimeIndexStyle::hasValidRowCount() const
{
    return !rows.isEmpty() && rows.size() <= maximumRowCount;
}

void TimeIndexStyle::adoptRowSettings(const QList<Row>& otherRows)
{
    for (qsizetype i = 0; i < otherRows.size() && i < rows.size(); ++i) {
        const Row& other = otherRows.at(i);
        Row& row = rows[i];
        if (row.unit != other.unit)
            continue;
        row.labeling = other.labeling;
        row.textStyle = other.textStyle;
        row.gridStyle = other.gridStyle;
    }
}

TimeIndexStyle TimeIndexStyle::withID(ID newID) const
{
    return { std::move(newID), title, rows };
}

const TimeIndexStyle::ID& TimeIndexStyle::yearID()
{
    static const ID id(QStringLiteral("#year"));
    return id;
}
const TimeIndexStyle::ID& TimeIndexStyle::quarterID()
{
    static const ID id(QStringLiteral("#quarter"));
    return id;
}
const TimeIndexStyle::ID& TimeIndexStyle::monthID()
{
    static const ID id(QStringLiteral("#month"));
    return id;
}
const TimeIndexStyle::ID& TimeIndexStyle::weekID()
{
    static const ID id(QStringLiteral("#week"));
    return id;
}
const TimeIndexStyle::ID& TimeIndexStyle::dayID()
{
    static const ID id(QStringLiteral("#day"));
    return id;
}

const TimeIndexStyle& TimeIndexStyle::yearStyle()
{
    static const TimeIndexStyle style
        = makeBuiltIn(yearID(), "Years", { { TimeUnit::year, Format::year, Text::regular, dotted } });
    return style;
}

const TimeIndexStyle& TimeIndexStyle::quarterStyle()
{
    static const TimeIndexStyle style = makeBuiltIn(quarterID(), "Quarters",
        { { TimeUnit::year, Format::year, Text::smallBold, solid },
            { TimeUnit::quarter, Format::quarter, Text::regular, dotted } });
    return style;
}

const TimeIndexStyle& TimeIndexStyle::monthStyle()
{
    static const TimeIndexStyle style = makeBuiltIn(monthID(), "Months",
        { { TimeUnit::year, Format::year, Text::smallBold, solid },
            { TimeUnit::month, Format::month, Text::regular, dotted } });
    return style;
}

const TimeIndexStyle& TimeIndexStyle::weekStyle()
{
    static const TimeIndexStyle style = makeBuiltIn(weekID(), "Weeks",
        { { TimeUnit::month, Format::monthAndYear, Text::smallBold, noLines },
            { TimeUnit::week, Format::firstDayOfWeek, Text::regular, dotted } });
    return style;
}

const TimeIndexStyle& TimeIndexStyle::dayStyle()
{
    static const TimeIndexStyle style = makeBuiltIn(dayID(), "Days",
        { { TimeUnit::month, Format::monthAndYear, Text::smallBold, solid },
            { TimeUnit::day, Format::dayOfMonth, Text::regular, dotted },
            { TimeUnit::day, Format::weekday, Text::small, noLines } });
    return style;
}

const QList<TimeIndexStyle>& TimeIndexStyle::builtIns()
{
    static const QList<TimeIndexStyle> styles { yearStyle(), quarterStyle(), monthStyle(), weekStyle(),
        dayStyle() };
    return styles;
}

const TimeIndexStyle& TimeIndexStyle::builtIn(const ID& withID)
{
    for (const TimeIndexStyle& style : builtIns()) {
        if (style.id == withID)
            return style;
    }
    return monthStyle();
}

const TimeIndexStyle::ID& TimeIndexStyle::builtInID(TimeUnit unit)
{
    switch (unit) {
    case TimeUnit::day:
        return dayID();
    case TimeUnit::week:
        return weekID();
    case TimeUnit::month:
        return monthID();
    case TimeUnit::quarter:
        return quarterID();
    case TimeUnit::year:
        return yearID();
    }
    return monthID();
}

bool TimeIndexStyle::sortsBefore(const TimeIndexStyle& a, const TimeIndexStyle& b)
{
    const auto rank = [](const TimeIndexStyle& style) -> qsizetype {
        const QList<TimeIndexStyle>& builtIn = builtIns();
        for (qsizetype i = 0; i < builtIn.size(); ++i) {
            if (builtIn.at(i).id == style.id)
                return i;
        }
        return -1;
    };
    const qsizetype rankA = rank(a);
    const qsizetype rankB = rank(b);
    if (rankA >= 0 && rankB >= 0)
        return rankA < rankB;
    if (rankA >= 0)
        return true;
    if (rankB >= 0)
        return false;
    return QString::compare(a.title, b.title, Qt::CaseSensitive) < 0;
}

const QList<std::pair<Text, QString>>& EnumRawValues<Text>::table()
{
    static const QList<std::pair<Text, QString>> table {
        { Text::regular, QStringLiteral("regular") },
        { Text::bold, QStringLiteral("bold") },
        { Text::small, QStringLiteral("small") },
        { Text::smallBold, QStringLiteral("smallBold") },
    };
    return table;
}

const QList<Text>& UserPickable<Text>::allChoices()
{
    static const QList<Text> choices { Text::regular, Text::bold, Text::small, Text::smallBold };
    return choices;
}

QString UserPickable<Text>::title(Text style)
{
    switch (style) {
    case Text::regular:
        return QStringLiteral("Regular");
    case Text::bold:
        return QStringLiteral("Bold");
    case Text::small:
        return QStringLiteral("Small");
    case Text::smallBold:
        return QStringLiteral("Small Bold");
    }
    return {};
}

} // namespace vellumark
