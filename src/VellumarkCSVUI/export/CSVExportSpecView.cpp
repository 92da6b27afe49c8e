/*
 * Builds the form that edits a bound CSVExportSpec and keeps the two in step. User actions go
 * through modify(), which changes a copy of the spec, writes it back and calls refresh(); a change
 * reported by the binding calls refresh() as well. The column list holds only titles and indexes
 * into m_shownColumns, so after a drag or a deletion writeColumnsFromList() turns the remaining
 * rows back into columns.
 */
#include "VellumarkCSVUI/export/CSVExportSpecView.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>

#include <QAbstractItemModel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vellumark {

namespace {

// The list row's place in the columns it was filled from: two rows of the
// same column stay apart.
constexpr int sourceIndexRole = Qt::UserRole + 1;

QToolButton* segment(const QString& title, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(title);
    button->setCheckable(true);
    button->setAutoRaise(false);
    return button;
}

} // namespace

// The available columns are gathered from the document once, here, and serve both the Add menu and
// the presets.
CSVExportSpecView::CSVExportSpecView(Binding<CSVExportSpec> spec, const EditingContext& ec, QWidget* parent)
    : QWidget(parent)
    , m_spec(std::move(spec))
{
    setObjectName(QStringLiteral("CSVExportSpecView"));
    for (const CSVExportColumn& column :
        CSVColumns::exportColumns(CSVColumns::ExportColumnSelection::allPossible, &ec.doc()))
        m_availableColumns.append({ column });

    auto* layout = new QVBoxLayout(this);
    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* form = new QFormLayout(options);
    auto* eventsRow = new QHBoxLayout();
    eventsRow->addStretch(1);
    m_all = segment(QStringLiteral("All"), options);
    m_selected = segment(QStringLiteral("Selected"), options);
    // The exclusive group keeps one of the two buttons checked, so they act as a single choice.
    auto* segments = new QButtonGroup(this);
    segments->setExclusive(true);
    segments->addButton(m_all);
    segments->addButton(m_selected);
    eventsRow->addWidget(m_all);
    eventsRow->addWidget(m_selected);
    eventsRow->setSpacing(0);
    form->addRow(QStringLiteral("Events to Export"), eventsRow);
    m_titles = new QCheckBox(QStringLiteral("Include Column Titles"), options);
    form->addRow(m_titles);
    m_separator = new QComboBox(options);
    // The item data holds the real separator; refresh() finds the entry by it, not by the label.
    m_separator->addItem(QStringLiteral("Comma"), QStringLiteral(","));
    m_separator->addItem(QStringLiteral("Tab"), QStringLiteral("\t"));
    form->addRow(QStringLiteral("Field Separator"), m_separator);
    layout->addWidget(options);

    auto* columnsBox = new QGroupBox(this);
    auto* columnsLayout = new QVBoxLayout(columnsBox);
    auto* header = new QHBoxLayout();
    header->addWidget(new QLabel(QStringLiteral("Columns"), columnsBox));
    header->addStretch(1);
    m_presets = new QToolButton(columnsBox);
    m_presets->setText(QStringLiteral("Presets"));
    m_presets->setPopupMode(QToolButton::InstantPopup);
    auto* presets = new QMenu(m_presets);
    connect(presets->addAction(QStringLiteral("Complete Export")), &QAction::triggered, this,
        [this] { applyPreset(CSVColumns::ExportColumnSelection::fullExport); });
    connect(presets->addAction(QStringLiteral("Minimal Export")), &QAction::triggered, this,
        [this] { applyPreset(CSVColumns::ExportColumnSelection::minimalExport); });
    m_presets->setMenu(presets);
    header->addWidget(m_presets);
    header->addSpacing(40);
    m_add = new QToolButton(columnsBox);
    m_add->setText(QStringLiteral("Add"));
    m_add->setPopupMode(QToolButton::InstantPopup);
    auto* add = new QMenu(m_add);
    add->setToolTipsVisible(true);
    for (int i = 0; i < m_availableColumns.size(); ++i) {
        QAction* item = add->addAction(m_availableColumns[i].column.title());
        item->setToolTip(m_availableColumns[i].column.description());
        // The action remembers an index into m_availableColumns, so that list must not be
        // reordered or shortened once the menu exists.
        connect(item, &QAction::triggered, this, [this, i] { addColumn(i); });
    }
    m_add->setMenu(add);
    header->addWidget(m_add);
    columnsLayout->addLayout(header);
    m_columns = new QListWidget(columnsBox);
    m_columns->setObjectName(QStringLiteral("columnList"));
    m_columns->setDragDropMode(QAbstractItemView::InternalMove);
    m_columns->setDefaultDropAction(Qt::MoveAction);
    m_columns->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Lets eventFilter() see the list's key presses before the list does.
    m_columns->installEventFilter(this);
    m_columns->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* deleteAction = new QAction(QStringLiteral("Delete"), m_columns);
    connect(deleteAction, &QAction::triggered, this, &CSVExportSpecView::deleteSelectedColumns);
    m_columns->addAction(deleteAction);
    // Queued because the write ends in refresh(), which clears the list; that must wait until the
    // move in progress has finished with the model's rows.
    connect(m_columns->model(), &QAbstractItemModel::rowsMoved, this, [this] {
        QMetaObject::invokeMethod(this, &CSVExportSpecView::writeColumnsFromList, Qt::QueuedConnection);
    });
    columnsLayout->addWidget(m_columns, 1);
    layout->addWidget(columnsBox, 1);

    // clicked, like activated on the combo box, is emitted for user actions and not for
    // setChecked() or setCurrentIndex(), so filling the widgets in refresh() does not write back.
    connect(m_all, &QToolButton::clicked, this,
        [this] { modify([](CSVExportSpec& s) { s.eventsToExport = EventsToExport::currentFilter(); }); });
    connect(m_selected, &QToolButton::clicked, this,
        [this] { modify([](CSVExportSpec& s) { s.eventsToExport = EventsToExport::currentSelection(); }); });
    connect(m_titles, &QCheckBox::clicked, this,
        [this](bool on) { modify([on](CSVExportSpec& s) { s.firstRowContainsColumnTitles = on; }); });
    connect(m_separator, &QComboBox::activated, this, [this](int index) {
        const QString separator = m_separator->itemData(index).toString();
        // Capturing the local by reference is fine because modify() runs the change before it
        // returns.
        modify([&](CSVExportSpec& s) { s.fieldSeparator = separator; });
    });

    m_changes = m_spec.onChange([this](const CSVExportSpec&, const CSVExportSpec&) { refresh(); });
    // Fills the widgets for the first time, as the subscription reports only later changes.
    refresh();
}

CSVExportSpecView::~CSVExportSpecView()
{
    // The callback captures this, so it must not be able to run once the view is gone.
    m_changes.cancel();
}

// Does nothing during a refresh, so a widget being filled cannot write a half-shown state into the
// spec. The change works on a copy, and the binding receives the finished spec in a single set().
void CSVExportSpecView::modify(const std::function<void(CSVExportSpec&)>& change)
{
    if (m_refreshing)
        return;
    CSVExportSpec spec = m_spec.get();
    change(spec);
    m_spec.set(std::move(spec));
    refresh();
}

void CSVExportSpecView::refresh()
{
    m_refreshing = true;
    const CSVExportSpec spec = m_spec.get();
    const bool selected = spec.eventsToExport.kind == EventsToExport::Kind::currentSelection;
    // In an exclusive group, unchecking the checked button has no effect; it is checking the other
    // one that releases it. Together the two calls give the right state for either value.
    m_all->setChecked(!selected);
    m_selected->setChecked(selected);
    m_titles->setChecked(spec.firstRowContainsColumnTitles);
    // A separator that is not in the list gives index -1, which leaves the combo box without a
    // selection.
    m_separator->setCurrentIndex(m_separator->findData(spec.fieldSeparator));
    // This snapshot and the row indexes set below belong together: writeColumnsFromList() looks
    // the rows up in it, so both must be renewed in the same pass.
    m_shownColumns = spec.columns;
    // Refilling the list scrolls it back to its top: the rows being edited stay in view.
    const int scrolled = m_columns->verticalScrollBar()->value();
    m_columns->clear();
    for (int i = 0; i < m_shownColumns.size(); ++i) {
        // Passing the list as parent appends the item to it, and the list then owns it.
        auto* item = new QListWidgetItem(m_shownColumns[i].title(), m_columns);
        item->setData(sourceIndexRole, i);
    }
    // The layout has to be done first: until then the scroll bar lacks its new range and would
    // clamp the restored value.
    m_columns->doItemsLayout();
    m_columns->verticalScrollBar()->setValue(scrolled);
    m_refreshing = false;
}

// Replaces the whole column list, in the order of the available columns. A selection other than
// fullExport is treated as the minimal one.
void CSVExportSpecView::applyPreset(CSVColumns::ExportColumnSelection selection)
{
    const bool full = selection == CSVColumns::ExportColumnSelection::fullExport;
    QList<CSVExportColumn> columns;
    for (const ColumnWrapper& wrapper : m_availableColumns)
        if (full ? wrapper.column.isInFullExport() : wrapper.column.isInMinimalExport())
            columns.append(wrapper.column);
    modify([&](CSVExportSpec& s) { s.columns = columns; });
}

// Appends at the end without looking for duplicates, so the same column can be added twice.
void CSVExportSpecView::addColumn(int availableIndex)
{
    if (availableIndex < 0 || availableIndex >= m_availableColumns.size())
        return;
    modify([&](CSVExportSpec& s) { s.columns.append(m_availableColumns[availableIndex].column); });
}

// Reads the rows in their present order. With columns A, B, C shown and C dragged to the top, the
// rows carry 2, 0, 1 and the spec becomes C, A, B. If a refresh came first, rows and snapshot
// match again and the same columns are written.
void CSVExportSpecView::writeColumnsFromList()
{
    QList<CSVExportColumn> columns;
    for (int row = 0; row < m_columns->count(); ++row) {
        const int source = m_columns->item(row)->data(sourceIndexRole).toInt();
        if (source >= 0 && source < m_shownColumns.size())
            columns.append(m_shownColumns[source]);
    }
    modify([&](CSVExportSpec& s) { s.columns = columns; });
}

void CSVExportSpecView::deleteSelectedColumns()
{
    const QList<QListWidgetItem*> selected = m_columns->selectedItems();
    if (selected.isEmpty())
        return;
    // Deleting an item also takes its row out of the list. The loop runs over a separate list of
    // pointers, so the shrinking widget does not disturb it.
    for (QListWidgetItem* item : selected)
        delete item;
    // A deletion does not emit rowsMoved, so the write is made directly. Removing B from A, B, C
    // leaves the indexes 0 and 2, which give A and C.
    writeColumnsFromList();
}

bool CSVExportSpecView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_columns && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            deleteSelectedColumns();
            // Stops the key from reaching the list, even when nothing was selected to delete.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vellumark
