/*
 * Lets the user choose what a CSV export holds and how it is written, shows a preview, and then
 * copies the result or saves it to a file. The exporter's specification is the one store of the
 * settings: a control's handler copies it, changes a part and sets it back, and
 * refreshFromExporter later brings the controls and preview in line. The column table shows a copy
 * of the column list that reloadColumnTable renews, so code that changes columns sets the
 * specification first. Copying and saving remember the specification, start the export and follow
 * its status.
 */
#include "VellumarkApp/sheets/CSVExportViewController.h"

#include "VellumarkApp/locale/LocaleChooserVC.h"
#include "VellumarkApp/sheets/SheetPresentation.h"

#include <VellumarkCSVUI/support/CSVFileFolder.h>

#include <VellumarkCSV/spec/CSVImportSpec.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/locale/LocaleNames.h>

#include <Platform/publish/Debounce.h>
#include <ReZerere/text/CLocaleNumber.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QDragMoveEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace vellumark {

namespace {

QFont previewFont()
{
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

// Tabs shown as a thin space, a tab arrow and a thin space; the exported
// bytes keep their tabs.
QString previewDisplayText(QString text)
{
    return text.replace(QLatin1Char('\t'), QStringLiteral("\u2009\u21E5\u2009"));
}

// The row travels as decimal text, so row 12 becomes the two bytes "12", which rowIndexesFrom
// parses back.
QByteArray rowIndexData(int row)
{
    return QByteArray::number(row);
}

// The row indexes a drag carries; items without one are skipped.
QList<int> rowIndexesFrom(const QMimeData& data)
{
    QList<int> rows;
    for (const PasteboardItem& item : CocoaPasteboard::itemsFrom(data)) {
        const std::optional<QByteArray> bytes = item.data(CSVExportViewController::rowIndexType);
        // Stays false when the item has no bytes of this type, and toInt leaves it false for text
        // that is no number, so row 0 is never made up from a foreign item.
        bool ok = false;
        const int row = bytes ? bytes->toInt(&ok) : 0;
        if (ok)
            rows.append(row);
    }
    return rows;
}

} // namespace

// One row per column of the specification: its number from 0 ("colnum")
// and its column, chosen with a pop-up ("coltype").
class CSVExportViewController::ColumnsModel final : public QAbstractTableModel {
public:
    explicit ColumnsModel(CSVExportViewController& owner)
        : QAbstractTableModel(&owner)
        , m_owner(owner)
    {
    }
    // Takes a fresh copy of the exporter's columns. The reset also closes the pop-ups open in the
    // rows and clears the selection, so callers go through reloadColumnTable, which opens the
    // pop-ups again.
    void reset()
    {
        beginResetModel();
        m_columns = m_owner.exporter().spec().columns;
        endResetModel();
    }
    const QList<CSVExportColumn>& columns() const { return m_columns; }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A flat table: cells have no children, so a valid parent has no rows.
        return parent.isValid() ? 0 : int(m_columns.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_columns.size())
            return {};
        if (index.column() == 0) {
            if (role == Qt::DisplayRole)
                return QString::number(index.row());
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignCenter);
            return {};
        }
        if (role == Qt::DisplayRole)
            return m_columns[index.row()].title();
        if (role == Qt::ToolTipRole)
            return m_columns[index.row()].description();
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return section == 0 ? QStringLiteral("#") : QStringLiteral("Column");
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        // Both cells of a row can start a drag. Drops are judged by the table's own event
        // handlers, not by item flags.
        if (index.isValid())
            flags |= Qt::ItemIsDragEnabled;
        if (index.column() == 1)
            flags |= Qt::ItemIsEditable;
        return flags;
    }

private:
    CSVExportViewController& m_owner;
    // The columns as of the last reset. They can differ from the exporter's until the next one,
    // and refreshFromExporter compares the two to find out.
    QList<CSVExportColumn> m_columns;
};

// The column table: rows are reordered by dragging them between other rows
// of this same table; drops onto a row and drags from elsewhere are refused.
class CSVExportViewController::ColumnsTable final : public QTableView {
public:
    explicit ColumnsTable(CSVExportViewController& owner)
        : QTableView(&owner)
        , m_owner(owner)
    {
        setObjectName(QStringLiteral("columnsTableView"));
        setDragEnabled(true);
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        // Qt's own indicator is off because paintEvent draws a line at the gap instead.
        setDropIndicatorShown(false);
    }

protected:
    void startDrag(Qt::DropActions) override
    {
        QList<int> rows;
        for (const QModelIndex& index : selectionModel()->selectedRows())
            rows.append(index.row());
        // Selected rows can come in the order they were picked. Sorting makes the first one the
        // topmost, whose title becomes the drag image.
        std::sort(rows.begin(), rows.end());
        if (rows.isEmpty())
            return;
        QList<PasteboardItem> items;
        // One pasteboard item per row, each holding a single index.
        for (int row : rows)
            items.append(PasteboardItem { { std::pair(rowIndexType, rowIndexData(row)) } });
        auto* drag = new QDrag(this);
        // The drag takes ownership of the mime data, hence the release.
        drag->setMimeData(CocoaPasteboard::mimeDataFor(items).release());
        // The first dragged column's title as the drag image.
        const QList<CSVExportColumn>& columns = m_owner.exporter().spec().columns;
        if (rows.first() < columns.size()) {
            const QString title = columns[rows.first()].title();
            const QFontMetrics metrics(font());
            // Leaves 4 pixels at each side and 2 above and below the title: text of 60 by 14 gives
            // an image of 68 by 18, with the pointer held at its left edge, 9 pixels down.
            QPixmap image(metrics.boundingRect(title).size() + QSize(8, 4));
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setFont(font());
            painter.setPen(palette().color(QPalette::Text));
            painter.drawText(image.rect(), Qt::AlignCenter, title);
            painter.end();
            drag->setPixmap(image);
            drag->setHotSpot(QPoint(0, image.height() / 2));
        }
        // Only a move inside this table; the rows are moved by the drop itself.
        drag->exec(Qt::MoveAction);
        // exec returns when the drag has ended, dropped or not, so a gap line still standing is
        // removed here.
        m_dropRow.reset();
        viewport()->update();
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // The position is not judged yet; dragMoveEvent checks the gap as the pointer moves.
        if (event->source() == this && !rowIndexesFrom(*event->mimeData()).isEmpty())
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        const std::optional<int> row = gapRow(event->position().toPoint());
        const bool hasType = !rowIndexesFrom(*event->mimeData()).isEmpty();
        // An empty row means the pointer is over the middle of a row, which counts as a drop onto
        // it.
        if (validateDrop(event->source() == this, !row, hasType)) {
            m_dropRow = row;
            event->setDropAction(Qt::MoveAction);
            event->accept();
        } else {
            m_dropRow.reset();
            event->ignore();
        }
        viewport()->update();
    }
    void dragLeaveEvent(QDragLeaveEvent* event) override
    {
        m_dropRow.reset();
        viewport()->update();
        QTableView::dragLeaveEvent(event);
    }
    void dropEvent(QDropEvent* event) override
    {
        // Worked out again from the drop's own position, so it does not depend on the gap last
        // drawn.
        const std::optional<int> row = gapRow(event->position().toPoint());
        const QList<int> rows = rowIndexesFrom(*event->mimeData());
        m_dropRow.reset();
        viewport()->update();
        if (!validateDrop(event->source() == this, !row, !rows.isEmpty())) {
            event->ignore();
            return;
        }
        // row has a value here: without one validateDrop was told the drop is onto a row and
        // refused it. The base class's dropEvent is not called, so acceptDrop alone changes the
        // order.
        if (m_owner.acceptDrop(rows, *row)) {
            event->setDropAction(Qt::MoveAction);
            event->accept();
        } else {
            event->ignore();
        }
    }
    void paintEvent(QPaintEvent* event) override
    {
        // The cells are painted first so that the gap line lies on top of them.
        QTableView::paintEvent(event);
        if (!m_dropRow)
            return;
        // The gap indicator: a line between the two rows that frame the gap.
        const int rows = model()->rowCount();
        // Unscrolled, with three rows of 30 pixels, gap 1 is drawn at 30 and the gap at the end at
        // 60 + 30 = 90. An empty table has its one gap at 0.
        int y = 0;
        if (*m_dropRow < rows)
            y = rowViewportPosition(*m_dropRow);
        else if (rows > 0)
            y = rowViewportPosition(rows - 1) + rowHeight(rows - 1);
        QPainter painter(viewport());
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawLine(0, y, viewport()->width(), y);
    }

private:
    // The row a drop at the point goes above (the row count for the end),
    // or none when the point is over the middle of a row.
    std::optional<int> gapRow(QPoint position) const
    {
        const int rows = model()->rowCount();
        const int row = rowAt(position.y());
        // A point below the last row, or in an empty table, means the gap at the end.
        if (row < 0)
            return rows;
        const int top = rowViewportPosition(row);
        const int height = rowHeight(row);
        // A quarter of the row at each edge counts as the gap, held between 2 and 12 pixels. A row
        // of 30 gives 7.5, rounded to 8: offsets 0 to 7 mean the gap above, 22 to 29 the gap
        // below, and 8 to 21 none.
        const int margin = std::clamp(qRound(height / 4.0), 2, 12);
        if (position.y() - top < margin)
            return row;
        if (top + height - position.y() <= margin)
            return row + 1;
        return std::nullopt;
    }

    CSVExportViewController& m_owner;
    // The gap paintEvent marks, empty while no acceptable drag is over the table. Each change
    // needs a viewport update to show.
    std::optional<int> m_dropRow;
};

// The pop-up of each row: every available column, tagged with its index
// and described in its tool tip.
class CSVExportViewController::ColumnTypeDelegate final : public QStyledItemDelegate {
public:
    explicit ColumnTypeDelegate(CSVExportViewController& owner)
        : QStyledItemDelegate(&owner)
        , m_owner(owner)
    {
    }
    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* popUp = new QComboBox(parent);
        popUp->setObjectName(pickerReuseID);
        popUp->setFrame(false);
        const QList<CSVExportColumn>& columns = m_owner.allAvailableColumns();
        for (int i = 0; i < columns.size(); ++i) {
            // The tag is the index in the list of available columns, which is what
            // columnTypeChanged expects.
            popUp->addItem(columns[i].title(), i);
            popUp->setItemData(i, columns[i].description(), Qt::ToolTipRole);
        }
        const int row = index.row();
        // activated reports the user's picks and not setCurrentIndex, so filling the pop-up writes
        // nothing back. The row is fixed when the pop-up is made, so any change to the order or
        // number of rows must rebuild the pop-ups, as reloadColumnTable does.
        QObject::connect(popUp, &QComboBox::activated, &m_owner,
            [this, popUp, row](int item) { m_owner.columnTypeChanged(row, popUp->itemData(item).toInt()); });
        return popUp;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* popUp = qobject_cast<QComboBox*>(editor);
        const QList<CSVExportColumn>& rows = m_owner.exporter().spec().columns;
        // The exporter's list may be shorter than the table until the next reload.
        if (!popUp || index.row() >= rows.size())
            return;
        // The last available column with the row's identifier.
        const QList<CSVExportColumn>& columns = m_owner.allAvailableColumns();
        // Stays at -1, which leaves the pop-up blank, when no available column has the identifier.
        int selected = -1;
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].id() == rows[index.row()].id())
                selected = i;
        const QSignalBlocker block(popUp);
        popUp->setCurrentIndex(selected);
    }
    // Left empty because a pick goes straight to columnTypeChanged and from there to the exporter;
    // the model is no place to write to.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override { }

private:
    CSVExportViewController& m_owner;
};

CSVExportViewController::CSVExportViewController(
    const EditingContext& ec, RestorableState& state, QWidget* parent)
    : QDialog(parent)
    , m_restorableState(state)
    , m_csvx(std::make_unique<CSVExporter>(ec, CSVExportSpec::defaultSpec()))
    , m_allAvailableColumns(
          CSVColumns::exportColumns(CSVColumns::ExportColumnSelection::allPossible, &ec.doc()))
{
    setObjectName(QStringLiteral("CSVExportViewController"));
    setWindowTitle(QStringLiteral("Export CSV"));
    // The sheet opens on all events, whatever the remembered specification chose.
    CSVExportSpec remembered = state.spec();
    remembered.eventsToExport = EventsToExport::currentFilter();
    m_csvx->setSpec(std::move(remembered));

    // The layout of the sheet.
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    auto* options = new QGridLayout();
    options->addWidget(new QLabel(QStringLiteral("Export:"), this), 0, 0);
    m_radioAllEvents = new QRadioButton(QStringLiteral("All events shown"), this);
    m_radioSelectedEvents = new QRadioButton(QStringLiteral("Selected events"), this);
    // The group makes the two buttons exclusive, so listening to one of them is enough to learn of
    // either choice.
    auto* radios = new QButtonGroup(this);
    radios->addButton(m_radioAllEvents);
    radios->addButton(m_radioSelectedEvents);
    options->addWidget(m_radioAllEvents, 0, 1);
    options->addWidget(m_radioSelectedEvents, 1, 1);
    m_firstRowContainsColumnTitles = new QCheckBox(QStringLiteral("First row contains column titles"), this);
    options->addWidget(m_firstRowContainsColumnTitles, 2, 1);
    options->addWidget(new QLabel(QStringLiteral("Field separator:"), this), 3, 0);
    m_fieldSeparator = new QComboBox(this);
    options->addWidget(m_fieldSeparator, 3, 1);
    options->addWidget(new QLabel(QStringLiteral("Dates written as in:"), this), 4, 0);
    auto* localeRow = new QHBoxLayout();
    m_localeNameField = new QLabel(this);
    auto* localeButton = new QPushButton(QStringLiteral("Change\u2026"), this);
    localeButton->setAutoDefault(false);
    localeRow->addWidget(m_localeNameField, 1);
    localeRow->addWidget(localeButton);
    options->addLayout(localeRow, 4, 1);
    options->setRowStretch(5, 1);
    top->addLayout(options, 2);

    auto* columnsBox = new QVBoxLayout();
    m_columnsTableView = new ColumnsTable(*this);
    m_columnsModel = new ColumnsModel(*this);
    m_columnsTableView->setModel(m_columnsModel);
    m_columnsTableView->setItemDelegateForColumn(1, new ColumnTypeDelegate(*this));
    m_columnsTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_columnsTableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Clicks and keys open no editors: reloadColumnTable keeps a pop-up open in each row.
    m_columnsTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_columnsTableView->verticalHeader()->hide();
    m_columnsTableView->horizontalHeader()->setStretchLastSection(true);
    m_columnsTableView->setColumnWidth(0, 40);
    columnsBox->addWidget(m_columnsTableView, 1);
    auto* columnButtons = new QHBoxLayout();
    auto* addButton = new QPushButton(QStringLiteral("+"), this);
    addButton->setToolTip(QStringLiteral("Add a column"));
    m_removeColumnButton = new QPushButton(QStringLiteral("\u2212"), this);
    m_removeColumnButton->setToolTip(QStringLiteral("Remove the selected columns"));
    auto* minimalButton = new QPushButton(QStringLiteral("Minimal"), this);
    auto* completeButton = new QPushButton(QStringLiteral("Complete"), this);
    for (QPushButton* button : { addButton, m_removeColumnButton, minimalButton, completeButton })
        button->setAutoDefault(false);
    columnButtons->addWidget(addButton);
    columnButtons->addWidget(m_removeColumnButton);
    columnButtons->addStretch(1);
    columnButtons->addWidget(new QLabel(QStringLiteral("Presets:"), this));
    columnButtons->addWidget(minimalButton);
    columnButtons->addWidget(completeButton);
    columnsBox->addLayout(columnButtons);
    top->addLayout(columnsBox, 3);
    layout->addLayout(top, 2);

    auto* previewHeader = new QHBoxLayout();
    previewHeader->addWidget(new QLabel(QStringLiteral("Preview:"), this));
    m_outputPreviewStatus = new QLabel(this);
    previewHeader->addWidget(m_outputPreviewStatus);
    previewHeader->addStretch(1);
    layout->addLayout(previewHeader);
    m_outputPreviewTextView = new QPlainTextEdit(this);
    m_outputPreviewTextView->setObjectName(QStringLiteral("outputPreviewTextView"));
    m_outputPreviewTextView->setReadOnly(true);
    m_outputPreviewTextView->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_outputPreviewTextView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_outputPreviewTextView->setFont(previewFont());
    layout->addWidget(m_outputPreviewTextView, 2);

    auto* buttons = new QHBoxLayout();
    m_statusMessage = new QLabel(this);
    m_statusMessage->setObjectName(QStringLiteral("statusMessage"));
    QFont statusFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    m_statusMessage->setFont(statusFont);
    m_statusMessage->hide();
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    auto* copyButton = new QPushButton(QStringLiteral("Copy"), this);
    auto* saveButton = new QPushButton(QStringLiteral("Save\u2026"), this);
    cancelButton->setAutoDefault(false);
    copyButton->setAutoDefault(false);
    saveButton->setDefault(true);
    buttons->addWidget(m_statusMessage);
    buttons->addStretch(1);
    buttons->addWidget(cancelButton);
    buttons->addWidget(copyButton);
    buttons->addWidget(saveButton);
    layout->addLayout(buttons);
    resize(760, 560);

    // Loading the view.
    m_radioAllEvents->setChecked(true);
    // "Selected events" can be chosen when at least one selected item is an event; a selection
    // holding just other items leaves it disabled.
    bool selectionHoldsEvent = false;
    for (const Selection::SelectedItem& item : m_csvx->ec().sel().selectedItems)
        if (item.eventID()) {
            selectionHoldsEvent = true;
            break;
        }
    m_radioSelectedEvents->setEnabled(selectionHoldsEvent);
    // Filled in the order of the separator list, because fieldSeparatorDidChange and
    // refreshFromExporter use the pop-up's index as an index into that list.
    for (const CSVFieldSeparator& separator : CSVFieldSeparator::all())
        m_fieldSeparator->addItem(separator.title);
    m_outputPreviewStatus->hide();

    // Connected after the starting state is set, so setting it does not count as a choice by the
    // user.
    connect(
        m_radioAllEvents, &QRadioButton::toggled, this, &CSVExportViewController::eventSelectionDidChange);
    // clicked, unlike toggled, is not sent by setChecked. The refresh can therefore set the box
    // without writing the specification again.
    connect(m_firstRowContainsColumnTitles, &QCheckBox::clicked, this,
        &CSVExportViewController::headerRowOptionDidChange);
    connect(m_fieldSeparator, &QComboBox::activated, this, &CSVExportViewController::fieldSeparatorDidChange);
    connect(localeButton, &QPushButton::clicked, this, &CSVExportViewController::chooseLocale);
    connect(addButton, &QPushButton::clicked, this, &CSVExportViewController::addColumn);
    connect(
        m_removeColumnButton, &QPushButton::clicked, this, &CSVExportViewController::removeSelectedColumns);
    connect(minimalButton, &QPushButton::clicked, this, &CSVExportViewController::applyPresetMinimal);
    connect(completeButton, &QPushButton::clicked, this, &CSVExportViewController::applyPresetComplete);
    connect(cancelButton, &QPushButton::clicked, this, &CSVExportViewController::doCancel);
    connect(
        copyButton, &QPushButton::clicked, this, [this] { copyToPasteboard(CocoaPasteboard::general()); });
    connect(saveButton, &QPushButton::clicked, this, &CSVExportViewController::chooseFileAndSave);
    // Must follow setModel, which gives the table a new selection model; a connection made earlier
    // would listen to the old one.
    connect(m_columnsTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &CSVExportViewController::updateRemoveButton);

    // Changes made in one pass of the event loop refresh once, after it.
    m_specChanges = debounce(m_csvx->objectWillChange().publisher(), std::chrono::milliseconds(0))
                        .subscribe([this](const Unit&) { refreshFromExporter(); });
    // The first fill is made directly instead of waiting for the exporter to report a change.
    reloadColumnTable();
    refreshFromExporter();
}

CSVExportViewController::~CSVExportViewController()
{
    // Ended first, so that no refresh or status message reaches widgets that are being taken
    // apart.
    m_specChanges.cancel();
    m_exportStatus.cancel();
    // The table's teardown signals reach this controller: let them come
    // while the exporter they read is still here.
    hide();
    delete m_columnsTableView;
    m_columnsTableView = nullptr;
}

// Brings the controls, the column table and the preview in line with the exporter. It must not
// write the specification: that would announce a change and lead back here.
void CSVExportViewController::refreshFromExporter()
{
    const CSVExportSpec spec = m_csvx->spec();
    // A message such as "Copied" belongs to an export made with the earlier settings, so it goes
    // when they change.
    m_statusMessage->hide();
    m_statusMessage->clear();
    m_firstRowContainsColumnTitles->setChecked(spec.firstRowContainsColumnTitles);
    // A separator missing from the list shows the first entry; the specification keeps its own
    // character.
    int separatorIndex = 0;
    const QList<CSVFieldSeparator>& separators = CSVFieldSeparator::all();
    for (int i = 0; i < separators.size(); ++i)
        if (separators[i].character == spec.fieldSeparator) {
            separatorIndex = i;
            break;
        }
    m_fieldSeparator->setCurrentIndex(separatorIndex);

    const Locale current = LocaleChoice::useSystemSettings().locale();
    // A locale chosen for this export shows its own name, any other kind of choice that of the
    // system's locale.
    const QString localeID
        = spec.locale.kind == LocaleChoice::Kind::use ? spec.locale.id : current.identifier();
    if (const std::optional<QString> name = localeDisplayName(localeID, current))
        m_localeNameField->setText(*name);

    // The sizes are compared first because this form of std::equal reads as many entries from the
    // second list as the first one has. After a change that has already reloaded the table the
    // identifiers match, so the rows and their open pop-ups are left alone.
    if (m_columnsModel->columns().size() != spec.columns.size()
        || !std::equal(spec.columns.begin(), spec.columns.end(), m_columnsModel->columns().begin(),
            [](const CSVExportColumn& a, const CSVExportColumn& b) { return a.id() == b.id(); }))
        reloadColumnTable();

    // The preview comes from the exporter itself, so it follows the settings just shown. It may
    // stop early, and then the label gives the number of rows it holds.
    const CSVExporter::Preview preview = m_csvx->exportNow();
    if (preview.isIncomplete) {
        m_outputPreviewStatus->setText(
            QStringLiteral("(first ") + QString::number(preview.count) + QStringLiteral(" rows)"));
        m_outputPreviewStatus->show();
    } else {
        m_outputPreviewStatus->clear();
        m_outputPreviewStatus->hide();
    }
    m_outputPreviewTextView->setPlainText(previewDisplayText(preview.text));
}

// Needed after each change to the columns: the model takes the exporter's new list, and the
// pop-ups, lost in the reset, are opened again.
void CSVExportViewController::reloadColumnTable()
{
    // A reset scrolls the table back to its top: the rows being edited stay in view.
    QScrollBar* scroller = m_columnsTableView->verticalScrollBar();
    const int scrolled = scroller->value();
    m_columnsModel->reset();
    for (int row = 0; row < m_columnsModel->rowCount(); ++row)
        m_columnsTableView->openPersistentEditor(m_columnsModel->index(row, 1));
    // Lays the rows out now, so the scroll bar has its new range before the old position is set;
    // with a stale range the position could be cut short.
    m_columnsTableView->doItemsLayout();
    scroller->setValue(scrolled);
    // A model reset clears the selection without sending selectionChanged, so the button has to be
    // updated by hand.
    updateRemoveButton();
}

void CSVExportViewController::updateRemoveButton()
{
    m_removeColumnButton->setEnabled(
        m_columnsTableView->selectionModel() && m_columnsTableView->selectionModel()->hasSelection());
}

// Runs when "All events shown" goes on or off, which covers a switch in either direction.
void CSVExportViewController::eventSelectionDidChange()
{
    CSVExportSpec spec = m_csvx->spec();
    spec.eventsToExport = m_radioSelectedEvents->isChecked() ? EventsToExport::currentSelection()
                                                             : EventsToExport::currentFilter();
    m_csvx->setSpec(std::move(spec));
}

void CSVExportViewController::headerRowOptionDidChange()
{
    CSVExportSpec spec = m_csvx->spec();
    spec.firstRowContainsColumnTitles = m_firstRowContainsColumnTitles->isChecked();
    m_csvx->setSpec(std::move(spec));
}

void CSVExportViewController::fieldSeparatorDidChange()
{
    // The pop-up's index is also the index into the separator list; -1 means nothing is chosen.
    const int index = m_fieldSeparator->currentIndex();
    if (index < 0 || index >= CSVFieldSeparator::all().size())
        return;
    CSVExportSpec spec = m_csvx->spec();
    spec.fieldSeparator = CSVFieldSeparator::all()[index].character;
    m_csvx->setSpec(std::move(spec));
}

// row is a place in the export, tag an index into the available columns: row 2 with tag 5 puts the
// sixth available column in third place. Values out of range change nothing. A column already used
// in another row is accepted again.
void CSVExportViewController::columnTypeChanged(int row, int tag)
{
    CSVExportSpec spec = m_csvx->spec();
    if (row < 0 || row >= spec.columns.size() || tag < 0 || tag >= m_allAvailableColumns.size())
        return;
    spec.columns[row] = m_allAvailableColumns[tag];
    m_csvx->setSpec(std::move(spec));
    // Reloads at once; the refresh that follows the change of specification comes in a later pass
    // of the event loop.
    reloadColumnTable();
}

// Adds an empty column above the current row, or at the end when nothing is selected. With four
// columns and row 1 current, the new one becomes row 1 and the old row 1 becomes row 2; without a
// selection it becomes row 4.
void CSVExportViewController::addColumn()
{
    CSVExportSpec spec = m_csvx->spec();
    const QModelIndex current = m_columnsTableView->selectionModel()->currentIndex();
    const bool hasSelection = m_columnsTableView->selectionModel()->hasSelection();
    int row = hasSelection && current.isValid() ? current.row() : int(spec.columns.size());
    row = std::clamp(row, 0, int(spec.columns.size()));
    spec.columns.insert(row, CSVColumn::emptyColumn());
    // Naming the new row selects it, so pressing the button again inserts above the column just
    // added.
    applyColumnChange(std::move(spec), { row });
}

void CSVExportViewController::removeSelectedColumns()
{
    CSVExportSpec spec = m_csvx->spec();
    QList<int> rows;
    for (const QModelIndex& index : m_columnsTableView->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    // Removed from the bottom up so the indexes still to come stay right. For rows 1 and 3, taking
    // 1 out first would move the old row 4 into place 3, and that one would be lost instead.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (*it < spec.columns.size())
            spec.columns.removeAt(*it);
    applyColumnChange(std::move(spec), {});
}

// Sets the specification, reloads the table and selects the inserted rows. With none inserted the
// selection stays empty after the reload.
void CSVExportViewController::applyColumnChange(CSVExportSpec spec, const QList<int>& inserted)
{
    // Set before the reload, because the model reads its rows from the exporter.
    m_csvx->setSpec(std::move(spec));
    reloadColumnTable();
    if (inserted.isEmpty())
        return;
    m_columnsTableView->clearSelection();
    for (int row : inserted) {
        m_columnsTableView->selectionModel()->select(
            m_columnsModel->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the current row without touching the selection just made. addColumn reads
        // the current row to decide where the next column goes.
        m_columnsTableView->selectionModel()->setCurrentIndex(
            m_columnsModel->index(row, 0), QItemSelectionModel::NoUpdate);
    }
    m_columnsTableView->scrollTo(m_columnsModel->index(inserted.first(), 0));
    updateRemoveButton();
}

void CSVExportViewController::applyPreset(CSVColumns::ExportColumnSelection selection)
{
    CSVExportSpec spec = m_csvx->spec();
    // Replaces the whole column list, the user's own order included; separator, locale and the
    // other settings stay.
    spec.columns = CSVColumns::exportColumns(selection, &m_csvx->ec().doc());
    m_csvx->setSpec(std::move(spec));
    reloadColumnTable();
}

void CSVExportViewController::chooseLocale()
{
    auto* chooser = new LocaleChooserVC(
        QCoreApplication::translate("CSVExportViewController", "When encoding dates in this CSV file:"),
        m_csvx->spec().locale,
        [this](const LocaleChoice& choice) {
            // Takes the specification as it is when the choice arrives, not as it was when the
            // chooser opened, so no change made in between is undone.
            CSVExportSpec spec = m_csvx->spec();
            spec.locale = choice;
            m_csvx->setSpec(std::move(spec));
        },
        {}, this);
    presentSheet(chooser, this);
}

// Called as a copy or save starts, not for each change of a control. The choice of events is
// stored too, but the constructor replaces it with all events on the next opening.
void CSVExportViewController::rememberSpec()
{
    m_restorableState.setSpec(m_csvx->spec());
}

void CSVExportViewController::copyToPasteboard(CocoaPasteboard pasteboard)
{
    // Remembered before the export runs, so the settings are kept even if it fails.
    rememberSpec();
    showExportStatus(m_csvx->copyToPasteboard(std::move(pasteboard)), StatusMode::copy);
}

void CSVExportViewController::chooseFileAndSave()
{
    if (!window())
        return;
    // The filter matching the separator comes first, and the panel starts with the first filter
    // selected.
    const bool tab = m_csvx->spec().fieldSeparator == u"\t";
    const QString tsv = QStringLiteral("Tab-separated text (*.tsv *.tab)");
    const QString csv = QStringLiteral("Comma-separated text (*.csv)");
    const QString any = QStringLiteral("All files (*)");
    auto* panel = new QFileDialog(this);
    panel->setObjectName(QStringLiteral("csvExportSavePanel"));
    // The panel is shown with open and outlives this function, so it deletes itself once closed.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setNameFilters(tab ? QStringList { tsv, csv, any } : QStringList { csv, tsv, any });
    if (const QString folder = CSVFileFolder::last(); !folder.isEmpty())
        panel->setDirectory(folder);
    panel->setWindowModality(Qt::WindowModal);
    connect(panel, &QFileDialog::finished, this, [this, panel](int result) {
        // Read while the panel still exists: finished is sent before the deletion on close takes
        // place.
        const QStringList files = panel->selectedFiles();
        if (result != QDialog::Accepted || files.isEmpty())
            return;
        CSVFileFolder::remember(files.first());
        saveToFile(files.first());
    });
    // Returns at once; the saving is done by the finished handler above.
    panel->open();
}

void CSVExportViewController::saveToFile(const QString& path)
{
    rememberSpec();
    showExportStatus(m_csvx->exportTo(path), StatusMode::save, path);
}

// The text for a status. No value means the message on show is to stay as it is, which differs
// from an empty text.
std::optional<QString> CSVExportViewController::statusText(
    const CSVExportStatus& status, StatusMode mode, const QString& fileName)
{
    switch (status.state) {
    case CSVExportStatus::State::preparing:
        return std::nullopt;
    case CSVExportStatus::State::exporting: {
        // A total of 0 is taken as 1, so 0 of 0 rows gives 0 percent and not a division by zero.
        // 50 of 200 gives 25.
        const double percent
            = double(status.completed) * 100.0 / double(status.ofTotal == 0 ? 1 : status.ofTotal);
        return QStringLiteral("Exporting (") + shortestDecimalText(percent) + QStringLiteral("%): ")
            + QString::number(status.completed) + QStringLiteral(" of ") + QString::number(status.ofTotal)
            + QStringLiteral(" rows");
    }
    case CSVExportStatus::State::finished:
        // A finished save has nothing to say, but it must return an empty text and not "no value":
        // showExportStatus stops at the latter and would never reach the step that closes the
        // sheet.
        return mode == StatusMode::copy ? QStringLiteral("Copied") : QString();
    case CSVExportStatus::State::failed:
        // Both values go in with a single arg call, so a file name that itself contains "%2" is
        // not filled in with the error.
        if (mode == StatusMode::save && !fileName.isEmpty())
            return QStringLiteral("\u26A0\uFE0F The file \u201C%1\u201D could not be saved. %2")
                .arg(fileName, status.error);
        return QStringLiteral("\u26A0\uFE0F ") + status.error;
    }
    return std::nullopt;
}

void CSVExportViewController::showExportStatus(
    const Publisher<CSVExportStatus>& statuses, StatusMode mode, const QString& path)
{
    // Cleared before subscribing, so a status delivered during the subscription is not wiped out.
    m_statusMessage->hide();
    m_statusMessage->clear();
    // Messages name the file without its folder; copying passes no path and gets an empty name.
    const QString fileName = path.isEmpty() ? QString() : QFileInfo(path).fileName();
    m_exportStatus = statuses.subscribe([this, mode, fileName](const CSVExportStatus& status) {
        const std::optional<QString> text = statusText(status, mode, fileName);
        if (!text)
            return;
        // A finished save closes the sheet as accepted. A finished copy goes on to show "Copied"
        // and leaves the sheet open.
        if (status.state == CSVExportStatus::State::finished && mode == StatusMode::save) {
            m_statusMessage->hide();
            m_statusMessage->clear();
            accept();
            return;
        }
        m_statusMessage->setText(*text);
        m_statusMessage->show();
    });
}

// All three must hold. The drag's source is checked because row indexes from another table would
// mean nothing in this one.
bool CSVExportViewController::validateDrop(bool fromThisTable, bool ontoRow, bool hasRowIndexType)
{
    return fromThisTable && !ontoRow && hasRowIndexType;
}

// Moves the dragged columns together into the gap above dropRow, which counts rows of the list
// before the move. For A B C D E with rows 0 and 3 dropped at 2, A and D are lifted out, B C E
// remain, the gap shifts from 2 to 1, and the result is B A D C E.
QList<CSVExportColumn> CSVExportViewController::reorderedColumns(
    const QList<CSVExportColumn>& columns, QList<int> draggedRows, int dropRow)
{
    // Sorting comes first because both std::unique and the binary search below depend on it.
    // Repeated rows and rows outside the list are then dropped, so each column is moved at most
    // once.
    std::sort(draggedRows.begin(), draggedRows.end());
    draggedRows.erase(std::unique(draggedRows.begin(), draggedRows.end()), draggedRows.end());
    draggedRows.removeIf([&](int row) { return row < 0 || row >= columns.size(); });
    dropRow = std::clamp(dropRow, 0, int(columns.size()));
    QList<CSVExportColumn> moved;
    QList<CSVExportColumn> rest;
    int insertAt = dropRow;
    for (int i = 0; i < columns.size(); ++i) {
        if (std::binary_search(draggedRows.begin(), draggedRows.end(), i)) {
            moved.append(columns[i]);
            // Each dragged row above the gap leaves the remaining list one shorter before it.
            if (i < dropRow)
                --insertAt;
        } else {
            rest.append(columns[i]);
        }
    }
    // The offset i keeps the dragged columns in their former order, even if they were not
    // neighbours.
    for (int i = 0; i < moved.size(); ++i)
        rest.insert(insertAt + i, moved[i]);
    return rest;
}

// Answers false just for an empty drag. A drop that leaves the order unchanged still counts as
// accepted.
bool CSVExportViewController::acceptDrop(const QList<int>& draggedRows, int dropRow)
{
    if (draggedRows.isEmpty())
        return false;
    CSVExportSpec spec = m_csvx->spec();
    spec.columns = reorderedColumns(spec.columns, draggedRows, dropRow);
    m_csvx->setSpec(std::move(spec));
    // Shows the new order at once and ties each pop-up to its new row; the rows just moved are no
    // longer selected afterwards.
    reloadColumnTable();
    return true;
}

} // namespace vellumark
