/*
 * Builds the specification form and keeps its controls in step with the bound CSVImportSpec. A
 * user's action writes through m_spec, and the binding's change report brings refresh(), which
 * first has checkUpdateKey() drop a stale key and then copies the specification into the controls.
 * The column pickers are made separately: rebuildColumnRows() recreates them when the file's
 * columns change, and a refresh() has to follow, because new pickers do not show the
 * specification's kinds yet. m_columnIDs holds the column kinds last checked, so that the key is
 * examined only after they change.
 */
#include "VellumarkCSVUI/import/CSVImportSpecView.h"

#include "VellumarkCSVUI/support/ColumnsShown.h"
#include "VellumarkCSVUI/support/SpecBindings.h"

#include <QvAppKitExtensions/declarative/ToggleValue.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

namespace vellumark {

namespace {

const QString ignoredTitle = QStringLiteral("(Ignored)");

// An ignored column gives an empty string, so the list keeps one entry per column and positions
// still match. Both callers turn the empty string into nullopt.
QStringList columnIDsOf(const CSVImportSpec& spec)
{
    QStringList ids;
    for (const std::optional<CSVImportColumn>& column : spec.columns)
        ids.append(column ? column->id() : QString());
    return ids;
}

} // namespace

CSVImportSpecView::CSVImportSpecView(std::int64_t columnCount, std::optional<QStringList> columnNames,
    QList<CustomPropertyDef> customPropertyDefs, Binding<CSVImportSpec> spec, QList<ColumnChoice> columnChoices,
    QWidget* parent)
    : QWidget(parent)
    , m_columnCount(columnCount)
    , m_columnNames(std::move(columnNames))
    , m_customPropertyDefs(std::move(customPropertyDefs))
    , m_spec(std::move(spec))
    , m_columnChoices(std::move(columnChoices))
{
    setObjectName(QStringLiteral("CSVImportSpecView"));
    auto* layout = new QVBoxLayout(this);

    auto* format = new QGroupBox(QStringLiteral("File Format"), this);
    auto* formatForm = new QFormLayout(format);
    m_titles = new QCheckBox(QStringLiteral("First row contains column titles"), format);
    formatForm->addRow(m_titles);
    m_separator = new QComboBox(format);
    m_separator->addItem(QStringLiteral("Comma"), QStringLiteral(","));
    m_separator->addItem(QStringLiteral("Tab"), QStringLiteral("\t"));
    formatForm->addRow(QStringLiteral("Field separator"), m_separator);
    layout->addWidget(format);

    auto* options = new QGroupBox(QStringLiteral("Import Options"), this);
    auto* optionsForm = new QFormLayout(options);
    m_stopAfterFirstError = new ToggleValue<CSVImportBadRowPolicy>(QStringLiteral("Stop after first error"),
        fieldBinding(m_spec, &CSVImportSpec::badRowPolicy), CSVImportBadRowPolicy::abortAndRollback,
        CSVImportBadRowPolicy::skipAndContinue, options);
    optionsForm->addRow(m_stopAfterFirstError);
    m_singleRow = new ToggleValue<ImportedEventInsertionMode>(QStringLiteral("Put all events into a single row"),
        fieldBinding(m_spec, &CSVImportSpec::eventInsertionMode), ImportedEventInsertionMode::inOneRow,
        ImportedEventInsertionMode::inSeparateRows, options);
    optionsForm->addRow(m_singleRow);
    m_updateKey = new QComboBox(options);
    optionsForm->addRow(QStringLiteral("Update events matching"), m_updateKey);
    layout->addWidget(options);

    auto* columns = new QGroupBox(QStringLiteral("Columns"), this);
    m_columnsForm = new QFormLayout(columns);
    // Owned by the view rather than by a picker, so it survives rebuildColumnRows() deleting the
    // pickers.
    m_choicesModel = new QStandardItemModel(this);
    for (const ColumnChoice& choice : m_columnChoices) {
        auto* item = new QStandardItem(choice.column ? choice.column->title() : ignoredTitle);
        // The ignored entry carries an invalid QVariant; the pickers' handlers and refresh()
        // recognise it by that, not by its title.
        item->setData(choice.id() ? QVariant(*choice.id()) : QVariant(), Qt::UserRole);
        m_choicesModel->appendRow(item);
    }
    layout->addWidget(columns);
    layout->addStretch(1);

    // setChecked() does not send clicked and setCurrentIndex() does not send activated, so
    // refresh() can set these controls without their handlers writing back to the specification.
    connect(m_titles, &QCheckBox::clicked, this,
        [this](bool on) { writeIfChanged(fieldBinding(m_spec, &CSVImportSpec::firstRowContainsColumnTitles), on); });
    connect(m_separator, &QComboBox::activated, this, [this](int index) {
        writeIfChanged(fieldBinding(m_spec, &CSVImportSpec::fieldSeparator), m_separator->itemData(index).toString());
    });
    connect(m_updateKey, &QComboBox::activated, this, [this](int index) {
        const QVariant data = m_updateKey->itemData(index);
        writeIfChanged(fieldBinding(m_spec, &CSVImportSpec::incrementalUpdateKey),
            data.isValid() ? std::optional<std::int64_t>(data.toLongLong()) : std::nullopt);
    });

    // Seeded before the first refresh(), so that checkUpdateKey() finds no change and leaves the
    // key the specification came with.
    m_columnIDs = {};
    for (const QString& id : columnIDsOf(m_spec.get()))
        m_columnIDs.append(id.isEmpty() ? std::nullopt : std::optional(id));
    m_changes = m_spec.onChange([this](const CSVImportSpec&, const CSVImportSpec&) { refresh(); });
    rebuildColumnRows();
    refresh();
}

CSVImportSpecView::~CSVImportSpecView()
{
    // The callback captures this, so it must not run once the members are being destroyed.
    m_changes.cancel();
}

void CSVImportSpecView::setColumns(std::int64_t columnCount, std::optional<QStringList> columnNames)
{
    // CSVImportView::refresh() calls this after each batch of importer changes; without the early
    // return each call would delete and recreate the pickers, even one whose list is open.
    if (columnCount == m_columnCount && columnNames == m_columnNames)
        return;
    m_columnCount = columnCount;
    m_columnNames = std::move(columnNames);
    rebuildColumnRows();
    refresh();
}

QString CSVImportSpecView::rowName(std::int64_t index) const
{
    // With two names, index 1 gives the second name and index 2 gives "Column 3".
    if (m_columnNames && index < m_columnNames->size())
        return m_columnNames->at(index);
    return QStringLiteral("Column ") + QString::number(index + 1);
}

std::optional<QString> CSVImportSpecView::rowType(std::int64_t index) const
{
    const CSVImportColumn* column = m_spec.get().column(index);
    return column ? std::optional(column->id()) : std::nullopt;
}

// An empty id matches the choice without a column, and an id that no choice has leaves chosen
// empty too, so both make the column ignored. The specification is copied, changed and set back as
// a whole.
void CSVImportSpecView::setRowType(std::int64_t index, const std::optional<QString>& id)
{
    std::optional<CSVImportColumn> chosen;
    for (const ColumnChoice& choice : m_columnChoices)
        if (choice.id() == id) {
            chosen = choice.column;
            break;
        }
    CSVImportSpec spec = m_spec.get();
    spec.setColumn(chosen, index);
    m_spec.set(std::move(spec));
    refresh();
}

// Offers the first title column, then the first column for each custom property in the order of
// m_customPropertyDefs, then the first internal ID column. With the columns known property A,
// title, title, the entries are "(none)", index 1 and index 0; the title at index 2 is not
// offered.
QList<std::pair<QString, std::optional<std::int64_t>>> CSVImportSpecView::updateKeyOptions() const
{
    QList<std::pair<QString, std::optional<std::int64_t>>> options { { QStringLiteral("(none)"), std::nullopt } };
    const CSVImportSpec spec = m_spec.get();
    const auto addFirst = [&](const std::function<bool(const CSVColumn&)>& matches) {
        for (qsizetype i = 0; i < spec.columns.size(); ++i)
            if (spec.columns[i] && matches(*spec.columns[i])) {
                options.append({ spec.columns[i]->title(), std::int64_t(i) });
                return;
            }
    };
    addFirst([](const CSVColumn& c) { return c.kind() == CSVColumn::Kind::eventTitle; });
    for (const CustomPropertyDef& def : m_customPropertyDefs)
        addFirst([&](const CSVColumn& c) {
            return c.kind() == CSVColumn::Kind::eventCustomProperty && c.def() && c.def()->id == def.id;
        });
    addFirst([](const CSVColumn& c) { return c.kind() == CSVColumn::Kind::internalEventID; });
    return options;
}

void CSVImportSpecView::rebuildColumnRows()
{
    // removeRow() also deletes the row's widgets, so the pointers kept to the pickers and the note
    // are dropped right after.
    while (m_columnsForm->rowCount() > 0)
        m_columnsForm->removeRow(0);
    m_columnPickers.clear();
    m_columnsNote = nullptr;
    // Only the first columns get a row: every row is a control of its own.
    const std::int64_t shown = std::min(m_columnCount, ColumnsShown::formLimit);
    for (std::int64_t index = 0; index < shown; ++index) {
        auto* picker = new QComboBox(this);
        picker->setModel(m_choicesModel);
        connect(picker, &QComboBox::activated, this, [this, picker, index](int item) {
            const QVariant data = picker->itemData(item);
            setRowType(index, data.isValid() ? std::optional(data.toString()) : std::nullopt);
        });
        m_columnsForm->addRow(rowName(index), picker);
        m_columnPickers.append(picker);
    }
    const QString note = ColumnsShown::note(ColumnsShown::formLimit, m_columnCount);
    if (!note.isEmpty()) {
        m_columnsNote = new QLabel(note, this);
        m_columnsNote->setWordWrap(true);
        m_columnsForm->addRow(m_columnsNote);
    }
}

QString CSVImportSpecView::columnsNote() const
{
    return m_columnsNote ? m_columnsNote->text() : QString();
}

// If the key is index 1 and that column turns from a title into an ignored one, column(1) is null
// and the key is reset.
void CSVImportSpecView::checkUpdateKey()
{
    // Only when the columns changed: a key that no longer names a usable
    // key column is dropped.
    const CSVImportSpec spec = m_spec.get();
    QList<std::optional<QString>> ids;
    for (const QString& id : columnIDsOf(spec))
        ids.append(id.isEmpty() ? std::nullopt : std::optional(id));
    if (ids == m_columnIDs)
        return;
    m_columnIDs = ids;
    if (!spec.incrementalUpdateKey)
        return;
    const CSVImportColumn* key = spec.column(*spec.incrementalUpdateKey);
    if (!key || !key->isUpdateKeyColumn())
        fieldBinding(m_spec, &CSVImportSpec::incrementalUpdateKey).set(std::nullopt);
}

void CSVImportSpecView::refresh()
{
    // checkUpdateKey() may write the key, and the binding's report of that write can call
    // refresh() again; the inner call ends here.
    if (m_refreshing)
        return;
    m_refreshing = true;
    checkUpdateKey();
    // Read after checkUpdateKey(), so that a key just dropped is not shown.
    const CSVImportSpec spec = m_spec.get();
    m_titles->setChecked(spec.firstRowContainsColumnTitles);
    // findData() gives -1 for a separator other than comma or tab, which leaves the picker without
    // a selection.
    m_separator->setCurrentIndex(m_separator->findData(spec.fieldSeparator));
    m_stopAfterFirstError->setChecked(spec.badRowPolicy == CSVImportBadRowPolicy::abortAndRollback);
    m_singleRow->setChecked(spec.eventInsertionMode == ImportedEventInsertionMode::inOneRow);

    m_updateKey->clear();
    // Entry 0 is "(none)", selected for an empty key and also for a key that is not among the
    // options.
    int selected = 0;
    const auto options = updateKeyOptions();
    for (int i = 0; i < options.size(); ++i) {
        m_updateKey->addItem(options[i].first,
            options[i].second ? QVariant(qlonglong(*options[i].second)) : QVariant());
        if (options[i].second == spec.incrementalUpdateKey)
            selected = i;
    }
    m_updateKey->setCurrentIndex(selected);
    bool hasIdentifierColumn = false;
    for (const std::optional<CSVImportColumn>& column : spec.columns)
        if (column && column->kind() == CSVColumn::Kind::internalEventID)
            hasIdentifierColumn = true;
    m_updateKey->setEnabled(!hasIdentifierColumn);

    for (int index = 0; index < m_columnPickers.size(); ++index) {
        const std::optional<QString> type = rowType(index);
        QComboBox* picker = m_columnPickers[index];
        // Stays -1 when no entry carries the column's kind, and the picker then shows no
        // selection. An ignored column has no type and matches the entry with invalid data.
        int item = -1;
        for (int i = 0; i < picker->count() && item < 0; ++i) {
            const QVariant data = picker->itemData(i);
            if (type ? (data.isValid() && data.toString() == *type) : !data.isValid())
                item = i;
        }
        picker->setCurrentIndex(item);
    }
    m_refreshing = false;
}

} // namespace vellumark
