#pragma once

#include <VellumarkCore/styles/GridlineStyle.h>
#include <VellumarkCore/styles/StyleKeys.h>

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/time/TimeUnit.h>
#include <VellumarkCore/timeindex/TimeIndexLabelFormat.h>

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace vellumark {

// One design of the time index: which units get a row, how each row is
// labelled, in which text style and with which vertical gridlines. Five
// built-in designs ("#year" … "#day") exist in every document.
struct TimeIndexStyle {
    using ID = DocumentElementID<TimeIndexStyle>;

    enum class RowTextStyle : std::uint8_t { regular, bold, small, smallBold };

    struct Row {
        TimeUnit unit = TimeUnit::day;
        // Absent: the row shows no labels.
        std::optional<TimeIndexLabelFormat> labeling;
        RowTextStyle textStyle = RowTextStyle::regular;
        GridlineStyle gridStyle = GridlineStyle::none();

        bool operator==(const Row&) const = default;

        // Day, no labels, regular, no gridlines.
        static Row defaultRow() { return {}; }

        // Every write of the unit goes here: a labeling that does not belong
        // to the new unit becomes the unit's default format.
        void setUnit(TimeUnit newUnit);

        // Rows add nothing to the document's colours.
        QList<Color> containedColors() const { return {}; }
        static const StyleKeyTable<Row>& styleKeys();
        static const LegacyStyleKeyTable& legacyStyleKeys();
    };

    ID id;
    QString title;
    // Top row first.
    QList<Row> rows;

    bool operator==(const TimeIndexStyle&) const = default;

    static constexpr qsizetype maximumRowCount = 4;

    // The finest unit of the rows (day < week < month < quarter < year); day
    // without rows.
    static TimeUnit finestUnit(const QList<Row>& rows);
    TimeUnit finestUnit() const { return finestUnit(rows); }
    // 1 to 4 rows.
    bool hasValidRowCount() const;
    // Rows at the same position with the same unit take the other row's
    // labeling, text style and gridlines; counts and units never change.
    void adoptRowSettings(const QList<Row>& otherRows);
    TimeIndexStyle withID(ID newID) const;

    static const ID& yearID();
    static const ID& quarterID();
    static const ID& monthID();
    static const ID& weekID();
    static const ID& dayID();

    static const TimeIndexStyle& yearStyle();
    static const TimeIndexStyle& quarterStyle();
    static const TimeIndexStyle& monthStyle();
    static const TimeIndexStyle& weekStyle();
    static const TimeIndexStyle& dayStyle();

    // "#year", "#quarter", "#month", "#week", "#day".
    static const QList<TimeIndexStyle>& builtIns();
    // The "#month" design for any identifier that names no built-in design.
    static const TimeIndexStyle& builtIn(const ID& withID);
    static const ID& builtInID(TimeUnit unit);
    static const TimeIndexStyle& defaultStyle() { return monthStyle(); }

    // Built-in designs first, in their order; then by title, plain text
    // order (case-sensitive, not localized).
    static bool sortsBefore(const TimeIndexStyle& a, const TimeIndexStyle& b);
};

template <> struct EnumRawValues<TimeIndexStyle::RowTextStyle> {
    static const QList<std::pair<TimeIndexStyle::RowTextStyle, QString>>& table();
};
template <> struct UserPickable<TimeIndexStyle::RowTextStyle> {
    static const QList<TimeIndexStyle::RowTextStyle>& allChoices();
    static QString title(TimeIndexStyle::RowTextStyle style);
};

// The format a row of the unit gets when its labeling no longer fits.
TimeIndexLabelFormat defaultLabelFormat(TimeUnit unit);

} // namespace vellumark
