#pragma once

#include <VellumarkCore/customprops/CustomPropertyDef.h>
#include <VellumarkCore/dates/DateValueRole.h>
#include <VellumarkCore/elements/Event.h>

#include <ReZerere/localization/Locale.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace vellumark {

class EventExportContext;
class EventImportDestination;
class TimelineDocument;

// One column of a CSV import or export: a small value of one of the column
// kinds, a tagged union. The kind says which roles the column can play
// (import, export, update key) and carries the few fields its kind needs.
// Columns are told apart by id(), never compared as values.
class CSVColumn {
public:
    enum class Kind : std::uint8_t {
        eventTitle,
        eventDescription,
        eventDate,
        eventSection,
        eventDurationType,
        eventTags,
        eventCustomProperty,
        restoredEventCustomPropertyPlaceholder,
        internalEventID,
        emptyColumn,
        skipColumn,
        staticString,
        eventColor,
        eventPointIcon,
        eventStyleMetric,
        eventSpanBarHeight,
        eventStyleEnumValue,
        eventSpanShape,
    };
    // The modes stand for the date roles startOfSpan, endOfSpan and pointInTime.
    enum class DateMode : std::uint8_t { startDate, endDateInclusive, endDateExclusive };
    enum class SectionMode : std::uint8_t { leafOnly, path };
    enum class ColorRole : std::uint8_t { text, graphic, highlight };
    enum class StyleEnum : std::uint8_t { titlePositioning, dateLabeling };
    enum class Edge : std::uint8_t { start, end };

    static CSVColumn eventTitle();
    static CSVColumn eventDescription();
    static CSVColumn eventDate(DateMode mode);
    static CSVColumn eventSection(SectionMode mode, QString pathSeparator = QStringLiteral("\u2192"));
    static CSVColumn eventDurationType();
    static CSVColumn eventTags();
    static CSVColumn eventCustomProperty(CustomPropertyDef def);
    static CSVColumn restoredEventCustomPropertyPlaceholder(QString propid);
    static CSVColumn internalEventID();
    static CSVColumn emptyColumn();
    static CSVColumn skipColumn();
    static CSVColumn staticString(QString title, QString value, QString description);
    static CSVColumn eventColor(ColorRole color);
    static CSVColumn eventPointIcon();
    // The icon height; numbers in the locale current when it is made.
    static CSVColumn eventIconHeight();
    static CSVColumn eventSpanBarHeight();
    static CSVColumn eventStyleEnumValue(StyleEnum which);
    static CSVColumn eventSpanShape(Edge edge);

    Kind kind() const { return m_kind; }
    QString id() const;
    QString title() const;
    QString description() const;

    // The roles of the kind.
    bool isImportColumn() const;
    bool isExportColumn() const;
    bool isUpdateKeyColumn() const;
    bool isInFullExport() const;
    bool isInMinimalExport() const;

    // Import. Whether both may not appear in one import specification.
    bool conflicts(const CSVColumn& other) const;
    // Identifiers of columns whose cells must be applied before this one's.
    QStringList mustComeAfterIfPresent() const;
    // Reads the cell into the destination's row; throws InputError (kind
    // and offending text as each kind states) and leaves the row as it was.
    void importValue(const QString& cell, EventImportDestination& into) const;

    // Export: the cell text of the event, "" where it has no value.
    QString exportValue(const Event& event, const EventExportContext& context) const;

    // Update keys. Numbers are written and read in the given locale.
    QString updateKey(const Event& event, const Locale& locale) const;
    static QString updateKey(const QString& cell) { return cell; }
    bool updateKeysMatch(const QString& a, const QString& b, const Locale& locale) const;

    DateMode dateMode() const { return m_dateMode; }
    // The role a date column reads and writes its date in.
    DateValueRole dateRole() const;
    SectionMode sectionMode() const { return m_sectionMode; }
    const QString& pathSeparator() const { return m_text; }
    ColorRole colorRole() const { return m_color; }
    StyleEnum styleEnum() const { return m_styleEnum; }
    Edge edge() const { return m_edge; }
    // The definition of a custom property column (a copy taken when made).
    const std::optional<CustomPropertyDef>& def() const { return m_def; }
    // The definition identifier of a placeholder.
    const QString& propid() const { return m_text; }
    const QString& strPoint() const { return m_strPoint; }
    const QString& strSpan() const { return m_strSpan; }

private:
    explicit CSVColumn(Kind kind)
        : m_kind(kind)
    {
    }

    void importEventField(const QString& cell, EventImportDestination& into) const;
    void importStyle(const QString& cell, EventImportDestination& into) const;

    Kind m_kind;
    DateMode m_dateMode = DateMode::startDate;
    SectionMode m_sectionMode = SectionMode::leafOnly;
    ColorRole m_color = ColorRole::text;
    StyleEnum m_styleEnum = StyleEnum::titlePositioning;
    Edge m_edge = Edge::start;
    std::optional<CustomPropertyDef> m_def;
    // The path separator, placeholder identifier, static value or number locale.
    QString m_text;
    QString m_staticTitle;
    QString m_staticDescription;
    QString m_strPoint;
    QString m_strSpan;
};

using CSVImportColumn = CSVColumn;
using CSVExportColumn = CSVColumn;

namespace CSVColumns {

enum class ExportColumnSelection : std::uint8_t { allPossible, fullExport, minimalExport };

// The 19 standard columns, each both an import and an export column.
const QList<CSVColumn>& standardColumns();
// The standard columns, one per custom property of the document, then "eid".
QList<CSVColumn> allImportableColumns(const TimelineDocument* document);
QList<CSVColumn> exportColumns(ExportColumnSelection selection, const TimelineDocument* document);
// The column of a stored identifier: exactly one of the allPossible list,
// else a placeholder for "custom:" and an identifier, else none.
std::optional<CSVColumn> restoredColumn(const QString& id);

} // namespace CSVColumns

} // namespace vellumark
