/*
 * Lets the user pick a CSV file, choose how its columns, separator and dates are read, check it
 * with a dry run and import it. Data runs in a loop: a control changes the importer's
 * specification, the importer announces the change, and reloadFromImporter fills the tables,
 * controls and status line again from the importer. The widgets therefore mirror the importer and
 * hold no settings of their own. The two tables share their numbering, so column n of the preview
 * is row n of the column table. A running job turns Cancel into Stop, and a completed import
 * leaves the sheet waiting to be closed.
 */
#include "VellumarkApp/sheets/CSVImportViewController.h"

#include "VellumarkApp/locale/LocaleChooserVC.h"
#include "VellumarkApp/prompts/AppPrompts.h"
#include "VellumarkApp/sheets/BasicSheetVC.h"
#include "VellumarkApp/sheets/RichTextReportSheet.h"
#include "VellumarkApp/sheets/SheetPresentation.h"

#include <VellumarkCSVUI/support/CSVFileFolder.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/locale/LocaleNames.h>

#include <ReZerere/logging/Log.h>

#include <Platform/errors/Error.h>
#include <Platform/publish/Debounce.h>

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <chrono>

namespace vellumark {

namespace {

// Stands for the empty option, both as the text of a row without a kind and as an entry of the
// pop-up.
const QString ignoredTitle = QStringLiteral("(Ignored)");

// Starts from the system's general font and changes the weight alone, so the marked column keeps
// the size and family of its neighbours.
QFont semiboldSystemFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

// The file's first rows, one table column per CSV column; the column
// selected in the column table is drawn semibold.
class CSVImportViewController::PreviewModel final : public QAbstractTableModel {
public:
    explicit PreviewModel(CSVImportViewController& owner)
        : QAbstractTableModel(&owner)
        , m_owner(owner)
    {
    }
    // Copies the rows and names, so the view paints from this copy until the next reset. The sheet
    // must have filled availableColumns before: the number of table columns comes from those
    // names, not from the rows.
    void reset()
    {
        beginResetModel();
        m_grid = m_owner.importer().previewGrid();
        m_names = m_owner.availableColumns();
        endResetModel();
    }
    // Announces a change of fonts alone, over the whole grid: with 5 rows and 3 columns that is
    // from (0, 0) to (4, 2). An empty grid has no such corner cells, hence the check.
    void refreshFonts()
    {
        if (rowCount() > 0 && columnCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), { Qt::FontRole });
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_grid.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_names.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_grid.size())
            return {};
        const QStringList& row = m_grid[index.row()];
        // A row may hold fewer fields than there are names: with 4 names and a row of 2 fields,
        // columns 2 and 3 stay blank.
        if (index.column() >= row.size())
            return {};
        if (role == Qt::DisplayRole)
            return row[index.column()];
        if (role == Qt::FontRole) {
            // The selection is looked up at each call and not stored here, so a call of
            // refreshFonts is enough to move the semibold column.
            if (m_owner.selectedColumnRow() == index.column())
                return semiboldSystemFont();
            return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_names.size())
            return m_names[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    CSVImportViewController& m_owner;
    QList<QStringList> m_grid;
    QStringList m_names;
};

// One row per CSV column: its name ("colname") and its kind ("coltype").
class CSVImportViewController::ColumnsModel final : public QAbstractTableModel {
public:
    explicit ColumnsModel(CSVImportViewController& owner)
        : QAbstractTableModel(&owner)
        , m_owner(owner)
    {
    }
    // Only the row count is stored, so that the view sees it change inside a reset and at no other
    // time. The texts of the cells are read live from the sheet and the importer.
    void reset()
    {
        beginResetModel();
        m_rows = int(m_owner.importer().columnCount());
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || role != Qt::DisplayRole)
            return {};
        // The names and the row count are fetched separately; a row past the last name gives an
        // empty text instead of an out-of-range read.
        if (index.column() == 0)
            return index.row() < m_owner.availableColumns().size() ? m_owner.availableColumns()[index.row()]
                                                                   : QString();
        const CSVImportColumn* column = m_owner.importer().spec().column(index.row());
        return column ? column->title() : ignoredTitle;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return section == 0 ? QStringLiteral("CSV Column") : QStringLiteral("Import As");
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        if (index.column() == 1)
            flags |= Qt::ItemIsEditable;
        return flags;
    }

private:
    CSVImportViewController& m_owner;
    int m_rows = 0;
};

// The column-kind pop-up of each row: every entry of columnOptions, tagged
// with its index, the kind's description as tool tip.
class CSVImportViewController::ColumnKindDelegate final : public QStyledItemDelegate {
public:
    explicit ColumnKindDelegate(CSVImportViewController& owner)
        : QStyledItemDelegate(&owner)
        , m_owner(owner)
    {
    }
    // Runs for each row when reloadColumnTable opens the persistent editors. The entries are added
    // in the order of columnOptions, each with its index as item data, and setEditorData then
    // selects the row's current kind.
    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* popUp = new QComboBox(parent);
        popUp->setObjectName(pickerReuseID);
        const auto& options = m_owner.columnOptions();
        for (int i = 0; i < options.size(); ++i) {
            popUp->addItem(options[i] ? options[i]->title() : ignoredTitle, i);
            if (options[i])
                popUp->setItemData(i, options[i]->description(), Qt::ToolTipRole);
        }
        const int row = index.row();
        // The row number can be captured because a model reset drops the pop-ups and
        // reloadColumnTable opens new ones, so a pop-up does not outlive the numbering it was made
        // for.
        QObject::connect(popUp, &QComboBox::activated, &m_owner,
            [this, popUp, row](int item) { m_owner.columnTypeChanged(row, popUp->itemData(item).toInt()); });
        return popUp;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* popUp = qobject_cast<QComboBox*>(editor);
        if (!popUp)
            return;
        const CSVImportColumn* current = m_owner.importer().spec().column(index.row());
        const auto& options = m_owner.columnOptions();
        int selected = -1;
        for (int i = 0; i < options.size(); ++i) {
            // Kinds are compared by id. A column without a kind matches the empty option instead,
            // which the constructor puts at index 0. Without any match the index stays -1 and the
            // pop-up shows no choice.
            const bool matches = current ? (options[i] && options[i]->id() == current->id()) : !options[i];
            if (matches) {
                selected = i;
                break;
            }
        }
        const QSignalBlocker block(popUp);
        popUp->setCurrentIndex(selected);
        // The flag is read only when the pop-up is set up, which is why setDialogEnabled has to
        // reload the column table after changing it.
        popUp->setEnabled(m_owner.dialogEnabled());
    }
    // Nothing is written back through the model. A choice reaches the specification through the
    // activated signal and columnTypeChanged.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override { }

private:
    CSVImportViewController& m_owner;
};

// Returns as soon as the panel is open; the work goes on in openPanelDidEnd once the user has
// finished. The handler holds a share of the editing context, which keeps it alive meanwhile, and
// it is tied to the window, so it does not run if the window is destroyed first.
void CSVImportViewController::chooseFileAndBeginImport(
    QWidget* window, std::shared_ptr<EditingContext> ec, Presenter present)
{
    auto* panel = new QFileDialog(window);
    panel->setObjectName(QStringLiteral("csvImportOpenPanel"));
    // The panel deletes itself after closing, so the selected files are read inside the finished
    // handler.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setLabelText(QFileDialog::Accept, QStringLiteral("Open\u2026"));
    panel->setLabelText(QFileDialog::FileName, QStringLiteral("CSV to Import"));
    panel->setNameFilters({ QStringLiteral("Comma- or tab-separated text (*.csv *.tsv)") });
    if (const QString folder = CSVFileFolder::last(); !folder.isEmpty())
        panel->setDirectory(folder);
    panel->setWindowModality(Qt::WindowModal);
    QObject::connect(panel, &QFileDialog::finished, window, [panel, window, ec, present](int result) {
        const QStringList files = panel->selectedFiles();
        openPanelDidEnd(result == QDialog::Accepted,
            files.isEmpty() ? std::nullopt : std::optional(QUrl::fromLocalFile(files.first())), window, ec,
            present);
    });
    panel->open();
}

// Turns the panel's answer into an importer and hands it on. A cancelled panel or a missing file
// ends quietly; a file that cannot be loaded shows an error and opens no sheet. A given presenter
// takes over the importer, otherwise this class opens its own sheet on the window.
void CSVImportViewController::openPanelDidEnd(bool accepted, const std::optional<QUrl>& file, QWidget* window,
    const std::shared_ptr<EditingContext>& ec, const Presenter& present)
{
    if (!accepted || !file)
        return;
    // Remembered before the file is read, so the next panel starts in this folder even when
    // loading fails.
    CSVFileFolder::remember(file->toLocalFile());
    std::unique_ptr<CSVImporter> importer;
    try {
        importer = CSVImporter::fromFile(*file, LocaleChoice::useSystemSettings(), ec);
    } catch (const std::exception& error) {
        AppPrompts::current().presentError(
            Error(Error::fileDomain(), 260, CSVImportError::from(error).localizedDescription()), window);
        return;
    }
    if (present) {
        present(std::move(importer));
        return;
    }
    presentSheet(new CSVImportViewController(std::move(importer), window), window);
}

CSVImportViewController::CSVImportViewController(std::unique_ptr<CSVImporter> importer, QWidget* parent)
    : QDialog(parent)
    , m_importer(std::move(importer))
{
    setObjectName(QStringLiteral("CSVImportViewController"));
    setWindowTitle(QStringLiteral("Import CSV"));
    // The empty option must stay first and the order must not change later: the pop-ups use
    // indexes into this list as tags. Tag 0 means ignored, tag 1 the first importable column, and
    // columnTypeChanged looks the tag up here again.
    m_columnOptions.append(std::nullopt);
    for (const CSVColumn& column : CSVColumns::allImportableColumns(&m_importer->ec()->doc()))
        m_columnOptions.append(column);

    // The layout of the sheet.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("First rows of the file:"), this));
    m_filePreviewTableView = new QTableView(this);
    m_previewModel = new PreviewModel(*this);
    m_filePreviewTableView->setModel(m_previewModel);
    m_filePreviewTableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_filePreviewTableView->verticalHeader()->hide();
    m_filePreviewTableView->horizontalHeader()->setSectionsClickable(true);
    connect(m_filePreviewTableView->horizontalHeader(), &QHeaderView::sectionClicked, this,
        &CSVImportViewController::previewColumnClicked);
    layout->addWidget(m_filePreviewTableView, 2);

    auto* middle = new QHBoxLayout();
    m_columnsTableView = new QTableView(this);
    m_columnsModel = new ColumnsModel(*this);
    m_columnsTableView->setModel(m_columnsModel);
    m_columnsTableView->setItemDelegateForColumn(1, new ColumnKindDelegate(*this));
    m_columnsTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_columnsTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    // The pop-ups are persistent editors opened by reloadColumnTable, so no click or key has to
    // start editing.
    m_columnsTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_columnsTableView->verticalHeader()->hide();
    m_columnsTableView->horizontalHeader()->setStretchLastSection(true);
    m_columnsTableView->setColumnWidth(0, 160);
    // Connected after setModel, because the view gets a new selection model with each model it is
    // given. A new selection moves the semibold font and scrolls the preview sideways to the
    // column that belongs to the selected row.
    connect(m_columnsTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        m_previewModel->refreshFonts();
        if (const std::optional<int> row = selectedColumnRow(); row && *row < m_previewModel->columnCount())
            m_filePreviewTableView->scrollTo(m_previewModel->index(0, *row));
    });
    middle->addWidget(m_columnsTableView, 3);

    auto* options = new QGridLayout();
    m_firstRowContainsColumnTitles = new QCheckBox(QStringLiteral("First row contains column titles"), this);
    options->addWidget(m_firstRowContainsColumnTitles, 0, 0, 1, 2);
    options->addWidget(new QLabel(QStringLiteral("Field separator:"), this), 1, 0);
    m_fieldSeparator = new QComboBox(this);
    options->addWidget(m_fieldSeparator, 1, 1);
    m_stopAfterFirstErrorOptionCheck
        = new QCheckBox(QStringLiteral("Stop at the first bad row and import nothing"), this);
    options->addWidget(m_stopAfterFirstErrorOptionCheck, 2, 0, 1, 2);
    m_singleRowOptionCheck = new QCheckBox(QStringLiteral("Put all new events in a single new row"), this);
    options->addWidget(m_singleRowOptionCheck, 3, 0, 1, 2);
    options->addWidget(new QLabel(QStringLiteral("Update existing events matched by:"), this), 4, 0);
    m_updateKeyPicker = new QComboBox(this);
    options->addWidget(m_updateKeyPicker, 4, 1);
    options->addWidget(new QLabel(QStringLiteral("Dates are read as in:"), this), 5, 0);
    auto* localeRow = new QHBoxLayout();
    m_localeNameField = new QLabel(this);
    m_localeNameChangeButton = new QPushButton(QStringLiteral("Change\u2026"), this);
    localeRow->addWidget(m_localeNameField, 1);
    localeRow->addWidget(m_localeNameChangeButton);
    options->addLayout(localeRow, 5, 1);
    options->setRowStretch(6, 1);
    middle->addLayout(options, 2);
    layout->addLayout(middle, 2);

    auto* status = new QHBoxLayout();
    m_validationResult = new CSVStatusLine(this);
    m_validationResult->setObjectName(QStringLiteral("validationResult"));
    m_validationResult->label()->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A failure's text can be long: wrapped rather than widening the sheet.
    m_validationResult->label()->setWordWrap(true);
    m_moreDetailsButton = new QPushButton(QStringLiteral("Details\u2026"), this);
    status->addWidget(m_validationResult, 1, Qt::AlignVCenter);
    status->addWidget(m_moreDetailsButton);
    layout->addLayout(status);

    auto* buttons = new QHBoxLayout();
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_startValidationButton = new QPushButton(QStringLiteral("Validate"), this);
    m_startImportButton = new QPushButton(QStringLiteral("Import"), this);
    // A QPushButton in a dialog is auto-default unless told otherwise, and Return could then press
    // one of these three, even start the import. showImportFinished later gives Return to the
    // close button alone.
    m_cancelButton->setAutoDefault(false);
    m_startValidationButton->setAutoDefault(false);
    m_startImportButton->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_startValidationButton);
    buttons->addWidget(m_startImportButton);
    layout->addLayout(buttons);
    resize(820, 600);

    // Loading the view.
    for (const CSVFieldSeparator& separator : CSVFieldSeparator::all())
        m_fieldSeparator->addItem(separator.title);
    // These connections use clicked and activated, which come from the user and not from
    // setChecked or setCurrentIndex. With toggled or currentIndexChanged, reloadFromImporter would
    // write back into the specification it is just showing.
    connect(m_firstRowContainsColumnTitles, &QCheckBox::clicked, this,
        &CSVImportViewController::configurationChanged);
    connect(m_fieldSeparator, &QComboBox::activated, this, &CSVImportViewController::configurationChanged);
    connect(m_updateKeyPicker, &QComboBox::activated, this, &CSVImportViewController::configurationChanged);
    connect(m_stopAfterFirstErrorOptionCheck, &QCheckBox::clicked, this,
        &CSVImportViewController::configurationChanged);
    connect(
        m_singleRowOptionCheck, &QCheckBox::clicked, this, &CSVImportViewController::configurationChanged);
    connect(m_localeNameChangeButton, &QPushButton::clicked, this, &CSVImportViewController::chooseLocale);
    connect(
        m_startValidationButton, &QPushButton::clicked, this, &CSVImportViewController::performValidation);
    connect(m_startImportButton, &QPushButton::clicked, this, &CSVImportViewController::performImport);
    connect(m_cancelButton, &QPushButton::clicked, this, &CSVImportViewController::cancel);
    connect(m_moreDetailsButton, &QPushButton::clicked, this, &CSVImportViewController::showMoreDetails);

    // The importer announces a change before storing it: a zero-interval
    // debounce refreshes on a later pass, once for all changes of one pass.
    m_subs = debounce(m_importer->objectWillChange().publisher(), std::chrono::milliseconds(0))
                 .subscribe([this](const Unit&) { reloadFromImporter(); });
    // The subscription reports later changes only, so the first fill is done by hand.
    reloadFromImporter();
}

CSVImportViewController::~CSVImportViewController()
{
    // Must come first: a refresh still waiting in the debounce would otherwise reach tables that
    // are being deleted.
    m_subs.cancel();
    // Hiding and deleting the tables sends signals to this controller: let
    // them come while the importer they read is still here.
    hide();
    delete m_columnsTableView;
    // From here selectedColumnRow answers none, so the preview model can still be asked for fonts
    // while its own table is deleted.
    m_columnsTableView = nullptr;
    delete m_filePreviewTableView;
    m_filePreviewTableView = nullptr;
}

// The selected row of the column table, which is also the number of the CSV column. None without a
// selection, and none once the destructor has cleared the table.
std::optional<int> CSVImportViewController::selectedColumnRow() const
{
    if (!m_columnsTableView || !m_columnsTableView->selectionModel())
        return std::nullopt;
    const QModelIndexList rows = m_columnsTableView->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().row();
}

// Resetting the model drops both the selection and the open pop-ups. The selected row is therefore
// noted before and selected again after, if it still exists, and a pop-up is opened anew for each
// row.
void CSVImportViewController::reloadColumnTable()
{
    const std::optional<int> selected = selectedColumnRow();
    m_columnsModel->reset();
    for (int row = 0; row < m_columnsModel->rowCount(); ++row)
        m_columnsTableView->openPersistentEditor(m_columnsModel->index(row, 1));
    if (selected && *selected < m_columnsModel->rowCount())
        m_columnsTableView->selectRow(*selected);
}

// Brings the whole sheet in line with the importer. It runs once at the end of the constructor and
// then after each announced change, including the progress of a job, so it must bear being called
// again in any state.
void CSVImportViewController::reloadFromImporter()
{
    const CSVImportSpec spec = m_importer->spec();
    if (const std::optional<QStringList> names = m_importer->columnNames()) {
        m_availableColumns = *names;
    } else {
        m_availableColumns.clear();
        // Columns are numbered from 1 for the user: three columns without names become "Column 1",
        // "Column 2" and "Column 3".
        for (std::int64_t i = 0; i < m_importer->columnCount(); ++i)
            m_availableColumns.append(QStringLiteral("Column ") + QString::number(i + 1));
    }
    // Only now, since both models read m_availableColumns, which was filled just above.
    m_previewModel->reset();
    reloadColumnTable();

    m_firstRowContainsColumnTitles->setChecked(spec.firstRowContainsColumnTitles);
    // A separator that is not in the list shows as the first entry.
    int separatorIndex = 0;
    const QList<CSVFieldSeparator>& separators = CSVFieldSeparator::all();
    for (int i = 0; i < separators.size(); ++i)
        if (separators[i].character == spec.fieldSeparator) {
            separatorIndex = i;
            break;
        }
    m_fieldSeparator->setCurrentIndex(separatorIndex);
    rebuildUpdateKeyMenu();
    m_singleRowOptionCheck->setChecked(spec.eventInsertionMode == ImportedEventInsertionMode::inOneRow);
    m_stopAfterFirstErrorOptionCheck->setChecked(
        spec.badRowPolicy == CSVImportBadRowPolicy::abortAndRollback);

    // Two locales are at work: the one whose name is shown, which is the chosen one or else the
    // system's, and the system's, in whose language that name is written.
    const Locale current = LocaleChoice::useSystemSettings().locale();
    const QString localeID
        = spec.locale.kind == LocaleChoice::Kind::use ? spec.locale.id : current.identifier();
    if (const std::optional<QString> name = localeDisplayName(localeID, current)) {
        m_localeNameField->setText(*name);
    } else {
        logError(QStringLiteral("failed to resolve name for locale ID ") + localeID);
        m_localeNameField->setText(QStringLiteral("??"));
    }

    // Without a status there is no job to report, so the line shows the notice about the file, the
    // details are emptied and the buttons stay as they are.
    const std::optional<CSVImportStatus> status = m_importer->importStatus();
    if (!status) {
        m_validationResult->setText(m_importer->fileNotice());
        m_moreDetailsButton->hide();
        m_moreDetails = RichText::empty();
        return;
    }
    m_validationResult->setText(status->statusText());
    if (status->errorLog.isEmpty() && status->warningLog.isEmpty()) {
        m_moreDetailsButton->hide();
        m_moreDetails = RichText::empty();
    } else {
        m_moreDetailsButton->show();
        // Built now and kept for showMoreDetails, so the report matches the status line the user
        // sees beside the button.
        m_moreDetails = status->details(spec);
    }
    // A completed import ends the work of the sheet. A completed dry run falls through to the
    // failed and canceled cases, where the controls come back so that the user can adjust the
    // settings and try again. While parsing or processing, the cancel button reads Stop.
    switch (status->state) {
    case CSVImportStatus::State::completed:
        if (!status->dryRun) {
            showImportFinished();
            return;
        }
        [[fallthrough]];
    case CSVImportStatus::State::failed:
    case CSVImportStatus::State::canceled:
        m_cancelButton->setText(QStringLiteral("Cancel"));
        setDialogEnabled(true);
        break;
    case CSVImportStatus::State::parsing:
    case CSVImportStatus::State::processing:
        m_cancelButton->setText(QStringLiteral("Stop"));
        setDialogEnabled(false);
        break;
    }
}

// Offers the columns that can identify an existing event: the event title, then the custom
// properties in the document's order, then the internal event ID. Each entry carries the index of
// its CSV column as data, and -1 stands for none.
void CSVImportViewController::rebuildUpdateKeyMenu()
{
    const QSignalBlocker block(m_updateKeyPicker);
    m_updateKeyPicker->clear();
    m_updateKeyPicker->addItem(QStringLiteral("(none)"), -1);
    const CSVImportSpec spec = m_importer->spec();
    // Adds the first matching column and then stops, so a kind used twice gives one entry. With
    // the columns ignored, title, title the menu gets a single title entry, with data 1.
    const auto addFirst = [&](const std::function<bool(const CSVColumn&)>& matches) {
        for (qsizetype i = 0; i < spec.columns.size(); ++i)
            if (spec.columns[i] && matches(*spec.columns[i])) {
                m_updateKeyPicker->addItem(spec.columns[i]->title(), int(i));
                return;
            }
    };
    addFirst([](const CSVColumn& c) { return c.kind() == CSVColumn::Kind::eventTitle; });
    for (const CustomPropertyDef& def : m_importer->ec()->doc().customProperties())
        addFirst([&](const CSVColumn& c) {
            return c.kind() == CSVColumn::Kind::eventCustomProperty && c.def()->id == def.id;
        });
    addFirst([](const CSVColumn& c) { return c.kind() == CSVColumn::Kind::internalEventID; });
    selectCurrentUpdateKey();
}

// Selects the entry whose data is the key's column index. Without a key, or with a key whose
// column has no entry in the menu, "(none)" is selected.
void CSVImportViewController::selectCurrentUpdateKey()
{
    const QSignalBlocker block(m_updateKeyPicker);
    m_updateKeyPicker->setEnabled(true);
    const CSVImportSpec spec = m_importer->spec();
    if (spec.incrementalUpdateKey) {
        const int item = m_updateKeyPicker->findData(int(*spec.incrementalUpdateKey));
        if (item >= 0) {
            m_updateKeyPicker->setCurrentIndex(item);
            const CSVImportColumn* column = spec.column(*spec.incrementalUpdateKey);
            // With the internal event ID as the key, the menu shows that choice but does not let
            // the user change it.
            if (column && column->kind() == CSVColumn::Kind::internalEventID)
                m_updateKeyPicker->setEnabled(false);
            return;
        }
    }
    m_updateKeyPicker->setCurrentIndex(m_updateKeyPicker->findData(-1));
}

// Switches the controls for the start and the end of a job. The cancel button is not in the list,
// since it has to stay usable as Stop.
void CSVImportViewController::setDialogEnabled(bool enabled)
{
    // reloadFromImporter calls this on each progress report; without the early return each one
    // would rebuild the column table a second time.
    if (enabled == m_dialogEnabled)
        return;
    // Set before the reload at the end, because the new pop-ups ask dialogEnabled whether they may
    // be used.
    m_dialogEnabled = enabled;
    for (QWidget* control : { static_cast<QWidget*>(m_firstRowContainsColumnTitles),
             static_cast<QWidget*>(m_fieldSeparator), static_cast<QWidget*>(m_stopAfterFirstErrorOptionCheck),
             static_cast<QWidget*>(m_singleRowOptionCheck), static_cast<QWidget*>(m_startValidationButton),
             static_cast<QWidget*>(m_startImportButton), static_cast<QWidget*>(m_localeNameChangeButton) })
        control->setEnabled(enabled);
    selectCurrentUpdateKey();
    reloadColumnTable();
}

// Reads all the option controls into a copy of the specification and stores it in one go,
// whichever control was used. Starting from the importer's own copy keeps what these controls do
// not show, such as the column kinds and the locale.
void CSVImportViewController::configurationChanged()
{
    CSVImportSpec spec = m_importer->spec();
    spec.firstRowContainsColumnTitles = m_firstRowContainsColumnTitles->isChecked();
    const int separator = m_fieldSeparator->currentIndex();
    if (separator >= 0 && separator < CSVFieldSeparator::all().size())
        spec.fieldSeparator = CSVFieldSeparator::all()[separator].character;
    if (m_updateKeyPicker->currentIndex() >= 0) {
        const int tag = m_updateKeyPicker->currentData().toInt();
        const CSVImportColumn* column = spec.column(tag);
        // The tag is a column index and becomes the key only if that column exists and counts as
        // an update key column. Otherwise the key is cleared, and a menu that showed some column
        // returns to "(none)" to agree with it.
        if (column && column->isUpdateKeyColumn()) {
            spec.incrementalUpdateKey = tag;
        } else {
            spec.incrementalUpdateKey.reset();
            if (tag != -1) {
                const QSignalBlocker block(m_updateKeyPicker);
                m_updateKeyPicker->setCurrentIndex(m_updateKeyPicker->findData(-1));
            }
        }
    }
    spec.badRowPolicy = m_stopAfterFirstErrorOptionCheck->isChecked()
        ? CSVImportBadRowPolicy::abortAndRollback
        : CSVImportBadRowPolicy::skipAndContinue;
    spec.eventInsertionMode = m_singleRowOptionCheck->isChecked()
        ? ImportedEventInsertionMode::inOneRow
        : ImportedEventInsertionMode::inSeparateRows;
    m_importer->setSpec(spec);
}

// Takes a choice from a row's pop-up, with the tag as an index into columnOptions; tag 0 makes the
// column ignored. A negative row or a tag outside the list changes nothing.
void CSVImportViewController::columnTypeChanged(int row, int tag)
{
    if (row < 0 || tag < 0 || tag >= m_columnOptions.size())
        return;
    m_importer->modifySpec([&](CSVImportSpec& spec) { spec.setColumn(m_columnOptions[tag], row); });
    // The preview is read again at once. The column table waits for the debounced refresh, so the
    // pop-up that is sending its signal is not replaced in the middle of it.
    m_previewModel->reset();
}

// The choice goes straight into the specification. The locale's name on the sheet is not set here;
// it follows with the next reloadFromImporter.
void CSVImportViewController::chooseLocale()
{
    auto* chooser = new LocaleChooserVC(
        QStringLiteral("When parsing dates in this CSV file:"), m_importer->spec().locale,
        [this](const LocaleChoice& choice) {
            m_importer->modifySpec([&](CSVImportSpec& spec) { spec.locale = choice; });
        },
        {}, this);
    presentSheet(chooser, this);
}

// Shows the running state before the job begins, so the settings and the start buttons are locked
// without waiting for the first refresh. The way back is reloadFromImporter, which enables the
// controls when the status says failed, canceled or a completed dry run.
void CSVImportViewController::startJob(bool dryRun)
{
    m_cancelButton->setText(QStringLiteral("Stop"));
    setDialogEnabled(false);
    m_importer->startImport(dryRun);
}

// One button, two meanings. During a job it asks the importer to stop and leaves the sheet open,
// so the outcome can still be shown; otherwise it closes the sheet.
void CSVImportViewController::cancel()
{
    if (m_importer->isRunning()) {
        m_importer->cancel();
        return;
    }
    reject();
}

// Leaves the controls disabled, so the same file is not imported twice from one sheet. Close still
// goes through cancel, so the dialog ends as rejected even after a successful import; its result
// code does not tell whether events were imported.
void CSVImportViewController::showImportFinished()
{
    m_cancelButton->setText(QStringLiteral("Close"));
    m_cancelButton->setDefault(true);
    m_cancelButton->setShortcut(QKeySequence(Qt::Key_Return));
    setDialogEnabled(false);
}

void CSVImportViewController::showMoreDetails()
{
    presentSheet(new BasicSheetVC(std::make_unique<RichTextReportSheet>(m_moreDetails), this), this);
}

// A header click in the preview selects the matching row of the column table. The selection
// handler then does the rest, so both ways of selecting a column end in the same marking and
// scrolling.
void CSVImportViewController::previewColumnClicked(int column)
{
    if (column >= 0 && column < m_availableColumns.size())
        m_columnsTableView->selectRow(column);
}

} // namespace vellumark
