/*
 * Describes the columns a CSV import or export can use, and assembles the lists of them offered
 * for each. A CSVColumn is a value made of a kind plus the few settings that kind needs, and its
 * factories are what pair the two correctly. The query methods switch on the kind to give its
 * identifier, its texts and the rules on where it may be used. The functions in CSVColumns combine
 * a fixed standard list with the document's custom properties, and restoredColumn goes the other
 * way, from an identifier back to a column. A new kind therefore has to be considered in each
 * switch as well as in the lists.
 */
#include "VellumarkCSV/columns/CSVColumn.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/locale/LocaleChoice.h>

namespace vellumark {

using Kind = CSVColumn::Kind;

CSVColumn CSVColumn::eventTitle()
{
    return CSVColumn(Kind::eventTitle);
}
CSVColumn CSVColumn::eventDescription()
{
    return CSVColumn(Kind::eventDescription);
}

// The mode separates three columns of one kind: it selects the identifier, the texts and the role
// returned by dateRole, and it decides which of them conflict.
CSVColumn CSVColumn::eventDate(DateMode mode)
{
    CSVColumn column(Kind::eventDate);
    column.m_dateMode = mode;
    return column;
}

// The separator goes into m_text, a member whose meaning depends on the kind: here a separator,
// elsewhere a property identifier, a fixed value or a locale identifier. Check m_kind before
// reading it.
CSVColumn CSVColumn::eventSection(SectionMode mode, QString pathSeparator)
{
    CSVColumn column(Kind::eventSection);
    column.m_sectionMode = mode;
    column.m_text = std::move(pathSeparator);
    return column;
}

// The two words that stand for the event types are kept with the column, as fixed text that does
// not pass through translation.
CSVColumn CSVColumn::eventDurationType()
{
    CSVColumn column(Kind::eventDurationType);
    column.m_strPoint = QStringLiteral("Point");
    column.m_strSpan = QStringLiteral("Span");
    return column;
}

CSVColumn CSVColumn::eventTags()
{
    return CSVColumn(Kind::eventTags);
}

// Sets m_def, which id(), title() and conflicts() dereference for this kind without testing it. A
// column of this kind must always carry a definition.
CSVColumn CSVColumn::eventCustomProperty(CustomPropertyDef def)
{
    CSVColumn column(Kind::eventCustomProperty);
    column.m_def = std::move(def);
    return column;
}

// Stands in for a custom property of which only the identifier is known. Its id() equals that of
// the full column: for the property "abc" both give "custom:abc", so the real column can be
// matched to it once a document is at hand.
CSVColumn CSVColumn::restoredEventCustomPropertyPlaceholder(QString propid)
{
    CSVColumn column(Kind::restoredEventCustomPropertyPlaceholder);
    column.m_text = std::move(propid);
    return column;
}

CSVColumn CSVColumn::internalEventID()
{
    return CSVColumn(Kind::internalEventID);
}
// Counterpart of skipColumn: this one can be exported but not imported, and skipColumn can be
// imported but not exported.
CSVColumn CSVColumn::emptyColumn()
{
    return CSVColumn(Kind::emptyColumn);
}
CSVColumn CSVColumn::skipColumn()
{
    return CSVColumn(Kind::skipColumn);
}

// The value, not the title, ends up in id(), so two static columns with the same value share an
// identifier even when their titles differ.
CSVColumn CSVColumn::staticString(QString title, QString value, QString description)
{
    CSVColumn column(Kind::staticString);
    column.m_staticTitle = std::move(title);
    column.m_text = std::move(value);
    column.m_staticDescription = std::move(description);
    return column;
}

CSVColumn CSVColumn::eventColor(ColorRole color)
{
    CSVColumn column(Kind::eventColor);
    column.m_color = color;
    return column;
}

CSVColumn CSVColumn::eventPointIcon()
{
    return CSVColumn(Kind::eventPointIcon);
}

// Uses the general style-metric kind, for which id() and title() give the icon height's own
// strings. The system locale's identifier is captured now, so a later change of locale does not
// alter an existing column.
CSVColumn CSVColumn::eventIconHeight()
{
    CSVColumn column(Kind::eventStyleMetric);
    column.m_text = LocaleChoice::useSystemSettings().locale().identifier();
    return column;
}

// Despite the name, the column stands for the type of bar, thin or full, as its identifier and
// description say.
CSVColumn CSVColumn::eventSpanBarHeight()
{
    return CSVColumn(Kind::eventSpanBarHeight);
}

CSVColumn CSVColumn::eventStyleEnumValue(StyleEnum which)
{
    CSVColumn column(Kind::eventStyleEnumValue);
    column.m_styleEnum = which;
    return column;
}

CSVColumn CSVColumn::eventSpanShape(Edge edge)
{
    CSVColumn column(Kind::eventSpanShape);
    column.m_edge = edge;
    return column;
}

// These strings are keys: restoredColumn compares against them, and mustComeAfterIfPresent repeats
// some of them literally. Changing one means that identifiers saved earlier no longer match. The
// separator of a section path and the locale of the icon height are not part of the key.
QString CSVColumn::id() const
{
    switch (m_kind) {
    case Kind::eventTitle:
        return QStringLiteral("title");
    case Kind::eventDescription:
        return QStringLiteral("desc");
    case Kind::eventDate:
        switch (m_dateMode) {
        case DateMode::startDate:
            return QStringLiteral("date");
        case DateMode::endDateInclusive:
            return QStringLiteral("end.incl");
        case DateMode::endDateExclusive:
            return QStringLiteral("end.excl");
        }
        // Reached only if the mode holds none of the listed values; the result is then the empty
        // string at the end. The switches here have no default, so a compiler can warn when an
        // enumerator is added and not handled.
        break;
    case Kind::eventSection:
        return m_sectionMode == SectionMode::leafOnly ? QStringLiteral("section.name")
                                                      : QStringLiteral("section.path");
    case Kind::eventDurationType:
        return QStringLiteral("event.type");
    case Kind::eventTags:
        return QStringLiteral("tags");
    case Kind::eventCustomProperty:
        // The property's identifier is used rather than its name, so renaming a property leaves
        // the key unchanged.
        return QStringLiteral("custom:") + m_def->id.rawValue();
    case Kind::restoredEventCustomPropertyPlaceholder:
        return QStringLiteral("custom:") + m_text;
    case Kind::internalEventID:
        return QStringLiteral("eid");
    case Kind::emptyColumn:
        return QStringLiteral("empty");
    case Kind::skipColumn:
        return QStringLiteral("skip");
    case Kind::staticString:
        return QStringLiteral("static-") + m_text;
    case Kind::eventColor:
        switch (m_color) {
        case ColorRole::text:
            return QStringLiteral("color.text");
        case ColorRole::graphic:
            return QStringLiteral("color.graphic");
        case ColorRole::highlight:
            return QStringLiteral("color.highlight");
        }
        break;
    case Kind::eventPointIcon:
        return QStringLiteral("icon");
    case Kind::eventStyleMetric:
        return QStringLiteral("event.iconHeight");
    case Kind::eventSpanBarHeight:
        return QStringLiteral("event.barType");
    case Kind::eventStyleEnumValue:
        // A two-way choice: whatever is not title positioning counts as date labeling. A third
        // enumerator would need its own branch here, in title() and in description().
        return m_styleEnum == StyleEnum::titlePositioning ? QStringLiteral("event.title.pos")
                                                          : QStringLiteral("event.title.date");
    case Kind::eventSpanShape:
        return m_edge == Edge::start ? QStringLiteral("span.start") : QStringLiteral("span.end");
    }
    return QString();
}

// Looks at the mode alone, so the result means something only for a date column. For a span whose
// last day is 5 March, the inclusive column holds 5 March in the endOfSpan role, while the
// exclusive one holds 6 March, taken as a plain point in time.
DateValueRole CSVColumn::dateRole() const
{
    switch (m_dateMode) {
    case DateMode::startDate:
        return DateValueRole::startOfSpan;
    case DateMode::endDateInclusive:
        return DateValueRole::endOfSpan;
    case DateMode::endDateExclusive:
        return DateValueRole::pointInTime;
    }
    return DateValueRole::startOfSpan;
}

QString CSVColumn::title() const
{
    switch (m_kind) {
    case Kind::eventTitle:
        return QStringLiteral("Title");
    case Kind::eventDescription:
        return QStringLiteral("Description");
    case Kind::eventDate:
        switch (m_dateMode) {
        case DateMode::startDate:
            return QStringLiteral("Date");
        case DateMode::endDateInclusive:
            return QStringLiteral("End Date");
        case DateMode::endDateExclusive:
            return QStringLiteral("Day After End");
        }
        break;
    case Kind::eventSection:
        return m_sectionMode == SectionMode::leafOnly ? QStringLiteral("Enclosing Section")
                                                      : QStringLiteral("All Enclosing Sections");
    case Kind::eventDurationType:
        return QStringLiteral("Point or Span");
    case Kind::eventTags:
        return QStringLiteral("Tags");
    case Kind::eventCustomProperty:
        // The user's own name for the property serves as the heading, unlike the fixed English
        // texts of the other kinds.
        return m_def->name;
    case Kind::restoredEventCustomPropertyPlaceholder:
        // Only the identifier is known for a placeholder, so there is no name to show.
        return QString();
    case Kind::internalEventID:
        return QStringLiteral("Vellumark ID");
    case Kind::emptyColumn:
        return QStringLiteral("Empty");
    case Kind::skipColumn:
        return QStringLiteral("(Ignored)");
    case Kind::staticString:
        return m_staticTitle;
    case Kind::eventColor:
        switch (m_color) {
        case ColorRole::text:
            return QStringLiteral("Text Color");
        case ColorRole::graphic:
            return QStringLiteral("Graphic Color");
        case ColorRole::highlight:
            return QStringLiteral("Date Range Highlight Color");
        }
        break;
    case Kind::eventPointIcon:
        return QStringLiteral("Point-Event Icon");
    case Kind::eventStyleMetric:
        return QStringLiteral("Icon Height");
    case Kind::eventSpanBarHeight:
        return QStringLiteral("Bar Type");
    case Kind::eventStyleEnumValue:
        return m_styleEnum == StyleEnum::titlePositioning ? QStringLiteral("Title Position")
                                                          : QStringLiteral("Date Labeling");
    case Kind::eventSpanShape:
        return m_edge == Edge::start ? QStringLiteral("Start Shape") : QStringLiteral("End Shape");
    }
    return QString();
}

// The longer explanation to go with title(). Some texts state behaviour that other code has to
// keep to, such as how Point and Span affect the end date, so they should change together with it.
QString CSVColumn::description() const
{
    switch (m_kind) {
    case Kind::eventTitle:
        return QStringLiteral("The event's title, as plain text");
    case Kind::eventDescription:
        return QStringLiteral("The event's description, as plain text");
    case Kind::eventDate:
        switch (m_dateMode) {
        case DateMode::startDate:
            return QStringLiteral("The date of a point event, or the start date of a span event");
        case DateMode::endDateInclusive:
            return QStringLiteral(
                "The last day of a span event (the inclusive end date), or blank to indicate "
                "a point event");
        case DateMode::endDateExclusive:
            return QStringLiteral("The day after the last day of a span event (the exclusive end date), or "
                                  "blank to indicate a point event");
        }
        break;
    case Kind::eventSection:
        return m_sectionMode == SectionMode::leafOnly
            ? QStringLiteral("The title of the section or subsection containing this event, if any")
            : QStringLiteral("The titles of all enclosing sections, from outermost to innermost, if any");
    case Kind::eventDurationType:
        return QStringLiteral(
            "Set to Point or Span on export. On import, if this is Point, the End Date column "
            "is ignored, and the event is added as a point event. If this is Span, and the "
            "End Date is missing, a one-day span event is created.");
    case Kind::eventTags:
        return QStringLiteral("Tags for the event, separated by commas. (When importing, you can use this "
                              "multiple times to accumulate tags)");
    case Kind::eventCustomProperty:
        return QStringLiteral("Custom property");
    case Kind::restoredEventCustomPropertyPlaceholder:
        return QString();
    case Kind::internalEventID:
        return QStringLiteral("The event's internal unique identifier, generated by Vellumark");
    case Kind::emptyColumn:
        return QStringLiteral("A column with no values");
    case Kind::skipColumn:
        return QStringLiteral("A column ignored on input");
    case Kind::staticString:
        return m_staticDescription;
    case Kind::eventColor:
        switch (m_color) {
        case ColorRole::text:
            return QStringLiteral("Text color, as a color name or RGB hex color");
        case ColorRole::graphic:
            return QStringLiteral("Graphic color, as a color name or RGB hex color");
        case ColorRole::highlight:
            return QStringLiteral("Background date-range highlight color, as a color name or RGB hex color");
        }
        break;
    case Kind::eventPointIcon:
        return QStringLiteral(
            "For point events, the name of the icon (from the Point Event Icons window). For "
            "span events, empty or ignored.");
    case Kind::eventStyleMetric:
        return QStringLiteral(
            "Point events normally use a standard size set at the document level; this value "
            "overrides that to make a specific event\u2019s icon larger or smaller");
    case Kind::eventSpanBarHeight:
        return QStringLiteral("For a span event, the type of bar (thin or full)");
    case Kind::eventStyleEnumValue:
        return m_styleEnum == StyleEnum::titlePositioning
            ? QStringLiteral("Where to show the event\u2019s title, relative to its graphic")
            : QStringLiteral("Whether to add the event\u2019s date to its title");
    case Kind::eventSpanShape:
        return m_edge == Edge::start
            ? QStringLiteral("For a span event, the shape of the start edge of its bar")
            : QStringLiteral("For a span event, the shape of the end edge of its bar");
    }
    return QString();
}

// Lists the exceptions and lets the rest through, so a new kind counts as importable until it is
// added here. An empty or static column has nothing to read into an event, and a placeholder lacks
// its property definition.
bool CSVColumn::isImportColumn() const
{
    switch (m_kind) {
    case Kind::restoredEventCustomPropertyPlaceholder:
    case Kind::emptyColumn:
    case Kind::staticString:
        return false;
    default:
        return true;
    }
}

bool CSVColumn::isExportColumn() const
{
    return m_kind != Kind::skipColumn;
}

// The kinds that can serve as a key for finding the event a row should update. Custom properties
// qualify without regard to their type.
bool CSVColumn::isUpdateKeyColumn() const
{
    return m_kind == Kind::eventTitle || m_kind == Kind::internalEventID
        || m_kind == Kind::eventCustomProperty;
}

// Where two columns carry the same fact, only one is kept: the inclusive end date rather than the
// day after it, and the full section path rather than the innermost name. Of the 19 standard
// columns, 17 remain.
bool CSVColumn::isInFullExport() const
{
    switch (m_kind) {
    case Kind::eventDate:
        return m_dateMode != DateMode::endDateExclusive;
    case Kind::eventSection:
        return m_sectionMode == SectionMode::path;
    case Kind::restoredEventCustomPropertyPlaceholder:
    case Kind::internalEventID:
    case Kind::emptyColumn:
    case Kind::skipColumn:
    case Kind::staticString:
        return false;
    default:
        return true;
    }
}

// Here the default is false, so a new kind stays out until it is named. Four standard columns
// pass: title, start date, inclusive end date and section path.
bool CSVColumn::isInMinimalExport() const
{
    switch (m_kind) {
    case Kind::eventTitle:
        return true;
    case Kind::eventDate:
        return m_dateMode != DateMode::endDateExclusive;
    case Kind::eventSection:
        return m_sectionMode == SectionMode::path;
    default:
        return false;
    }
}

// Tells whether two columns may not be used together. Kinds with variants compare the variant as
// well, so a text color and a graphic color can stand side by side, but two text colors cannot.
bool CSVColumn::conflicts(const CSVColumn& other) const
{
    switch (m_kind) {
    case Kind::eventDate:
        if (other.m_kind != Kind::eventDate)
            return false;
        // Compares whether each side is a start date. Two start dates conflict, and so do the
        // inclusive and exclusive end, as both set the same end; a start and an end do not.
        return (m_dateMode == DateMode::startDate) == (other.m_dateMode == DateMode::startDate);
    case Kind::eventCustomProperty:
        return other.m_kind == Kind::eventCustomProperty && other.m_def->id == m_def->id;
    case Kind::eventColor:
        return other.m_kind == Kind::eventColor && other.m_color == m_color;
    case Kind::eventSpanShape:
        return other.m_kind == Kind::eventSpanShape && other.m_edge == m_edge;
    case Kind::eventStyleMetric:
    case Kind::eventStyleEnumValue:
        // The identifier holds the variant, so title position and date labeling get along, while a
        // second column of either one conflicts.
        return other.id() == id();
    // Tags accumulate over several columns and ignored columns have no effect, so both may be
    // repeated freely.
    case Kind::eventTags:
    case Kind::skipColumn:
        return false;
    default:
        // Title, description, point or span, identifier, icon, bar type
        // and both section modes: one column of the kind at most.
        return other.m_kind == m_kind;
    }
}

// Returns identifiers, not columns, and they must match the strings in id(). The type column has
// to follow the date columns because its value decides what becomes of them: Point discards the
// end date, and Span fills in a missing one.
QStringList CSVColumn::mustComeAfterIfPresent() const
{
    if (m_kind == Kind::eventDurationType)
        return { QStringLiteral("end.excl"), QStringLiteral("end.incl"), QStringLiteral("date") };
    return {};
}

namespace CSVColumns {

// The order of this list is the order in which importable and exported columns appear. The
// reference stays valid for the life of the program, and callers that want to extend the list copy
// it first.
const QList<CSVColumn>& standardColumns()
{
    // Built once, on first use; C++ guards the initialisation.
    static const QList<CSVColumn> columns {
        CSVColumn::eventTitle(),
        CSVColumn::eventDescription(),
        CSVColumn::eventDate(CSVColumn::DateMode::startDate),
        CSVColumn::eventDate(CSVColumn::DateMode::endDateInclusive),
        CSVColumn::eventDate(CSVColumn::DateMode::endDateExclusive),
        CSVColumn::eventDurationType(),
        CSVColumn::eventSection(CSVColumn::SectionMode::leafOnly),
        CSVColumn::eventSection(CSVColumn::SectionMode::path),
        CSVColumn::eventTags(),
        CSVColumn::eventPointIcon(),
        CSVColumn::eventIconHeight(),
        CSVColumn::eventSpanBarHeight(),
        CSVColumn::eventSpanShape(CSVColumn::Edge::start),
        CSVColumn::eventSpanShape(CSVColumn::Edge::end),
        CSVColumn::eventColor(CSVColumn::ColorRole::graphic),
        CSVColumn::eventColor(CSVColumn::ColorRole::text),
        CSVColumn::eventColor(CSVColumn::ColorRole::highlight),
        CSVColumn::eventStyleEnumValue(CSVColumn::StyleEnum::titlePositioning),
        CSVColumn::eventStyleEnumValue(CSVColumn::StyleEnum::dateLabeling),
    };
    return columns;
}

namespace {

void appendCustomPropertyColumns(QList<CSVColumn>& columns, const TimelineDocument* document)
{
    // A null document is allowed and simply adds no custom properties; restoredColumn relies on
    // this.
    if (!document)
        return;
    for (const CustomPropertyDef& def : document->customProperties())
        columns.append(CSVColumn::eventCustomProperty(def));
}

} // namespace

// The standard list needs no filtering, since each of its columns passes isImportColumn. The event
// identifier is added separately because it is not in that list.
QList<CSVColumn> allImportableColumns(const TimelineDocument* document)
{
    QList<CSVColumn> columns = standardColumns();
    appendCustomPropertyColumns(columns, document);
    columns.append(CSVColumn::internalEventID());
    return columns;
}

// Custom properties are added for every selection, so even a minimal export holds more than its
// four standard columns when the document defines some.
QList<CSVColumn> exportColumns(ExportColumnSelection selection, const TimelineDocument* document)
{
    QList<CSVColumn> columns;
    for (const CSVColumn& column : standardColumns()) {
        // The allPossible selection skips both tests, which lets in the exclusive end date and the
        // innermost section name that the other two leave out.
        const bool kept = selection == ExportColumnSelection::allPossible
            || (selection == ExportColumnSelection::fullExport && column.isInFullExport())
            || (selection == ExportColumnSelection::minimalExport && column.isInMinimalExport());
        if (kept)
            columns.append(column);
    }
    appendCustomPropertyColumns(columns, document);
    // These two are offered only as choices in the widest selection; neither belongs to a
    // ready-made export.
    if (selection == ExportColumnSelection::allPossible) {
        columns.append(CSVColumn::emptyColumn());
        columns.append(CSVColumn::internalEventID());
    }
    return columns;
}

// Finds the column for an identifier made by id(), or nullopt when none fits. The search covers
// the columns that exist without a document, so "skip" and identifiers beginning with "static-"
// are not found.
std::optional<CSVColumn> restoredColumn(const QString& id)
{
    // The match carries the settings of the standard list, as the identifier holds none beyond the
    // variant.
    for (const CSVColumn& column : exportColumns(ExportColumnSelection::allPossible, nullptr))
        if (column.id() == id)
            return column;
    const QString customPrefix = QStringLiteral("custom:");
    // No document is at hand to supply the definition, so the result is a placeholder. From
    // "custom:abc" the first 7 characters are cut and "abc" is kept, which makes the placeholder's
    // id() equal to the input again.
    if (id.startsWith(customPrefix))
        return CSVColumn::restoredEventCustomPropertyPlaceholder(id.mid(customPrefix.size()));
    return std::nullopt;
}

} // namespace CSVColumns

} // namespace vellumark
