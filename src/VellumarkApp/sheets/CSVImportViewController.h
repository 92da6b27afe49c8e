#pragma once

#include <VellumarkCSV/columns/CSVColumn.h>
#include <VellumarkCSV/importer/CSVImporter.h>

#include <VellumarkCSVUI/support/CSVStatusLine.h>

#include <ReZerere/richtext/RichText.h>

#include <Platform/publish/Subscription.h>

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QModelIndex;
class QPushButton;
class QTableView;

namespace vellumark {

class EditingContext;

// The sheet of a CSV import: the file's first rows, a column kind for each
// CSV column, the import options, and Validate, Import and Cancel (Stop
// while running, Close after an import). It keeps no settings of its own:
// every control shows the importer's specification and status, and every
// change is written back into the specification at once.
class CSVImportViewController final : public QDialog {
    Q_OBJECT
public:
    static inline const QString verticallyCenteredTextFieldReuseID = QStringLiteral("text-table-cell");
    static inline const QString pickerReuseID = QStringLiteral("picker-table-cell");

    // Asks for a CSV or TSV file in a sheet on the window, then shows the
    // import sheet for it; returns at once.
    // `present` shows another sheet over the importer instead.
    using Presenter = std::function<void(std::unique_ptr<CSVImporter>)>;
    static void chooseFileAndBeginImport(
        QWidget* window, std::shared_ptr<EditingContext> ec, Presenter present = {});
    // After the file panel: the importer for the file, or the error on the window.
    static void openPanelDidEnd(bool accepted, const std::optional<QUrl>& file, QWidget* window,
        const std::shared_ptr<EditingContext>& ec, const Presenter& present = {});

    explicit CSVImportViewController(std::unique_ptr<CSVImporter> importer, QWidget* parent = nullptr);
    ~CSVImportViewController() override;

    CSVImporter& importer() const { return *m_importer; }
    const QStringList& availableColumns() const { return m_availableColumns; }
    const QList<std::optional<CSVImportColumn>>& columnOptions() const { return m_columnOptions; }
    bool dialogEnabled() const { return m_dialogEnabled; }
    const RichText& moreDetails() const { return m_moreDetails; }

    QTableView* filePreviewTableView() const { return m_filePreviewTableView; }
    QTableView* columnsTableView() const { return m_columnsTableView; }
    QCheckBox* firstRowContainsColumnTitles() const { return m_firstRowContainsColumnTitles; }
    QComboBox* fieldSeparator() const { return m_fieldSeparator; }
    QCheckBox* stopAfterFirstErrorOptionCheck() const { return m_stopAfterFirstErrorOptionCheck; }
    QCheckBox* singleRowOptionCheck() const { return m_singleRowOptionCheck; }
    QComboBox* updateKeyPicker() const { return m_updateKeyPicker; }
    QLabel* localeNameField() const { return m_localeNameField; }
    QPushButton* localeNameChangeButton() const { return m_localeNameChangeButton; }
    CSVStatusLine* validationResult() const { return m_validationResult; }
    QPushButton* moreDetailsButton() const { return m_moreDetailsButton; }
    QPushButton* startValidationButton() const { return m_startValidationButton; }
    QPushButton* startImportButton() const { return m_startImportButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    // Actions.
    void configurationChanged();
    // The kind at the tag (an index into columnOptions) for the CSV column at the row.
    void columnTypeChanged(int row, int tag);
    void chooseLocale();
    void performValidation() { startJob(true); }
    void performImport() { startJob(false); }
    void cancel();
    void showMoreDetails();
    // A click on a preview column header: that CSV column's row is selected.
    void previewColumnClicked(int column);

    // Brings every control up to date with the importer.
    void reloadFromImporter();

private:
    class PreviewModel;
    class ColumnsModel;
    class ColumnKindDelegate;

    void startJob(bool dryRun);
    void showImportFinished();
    void setDialogEnabled(bool enabled);
    void rebuildUpdateKeyMenu();
    void selectCurrentUpdateKey();
    void reloadColumnTable();
    std::optional<int> selectedColumnRow() const;

    std::unique_ptr<CSVImporter> m_importer;
    QTableView* m_filePreviewTableView = nullptr;
    QCheckBox* m_firstRowContainsColumnTitles = nullptr;
    QComboBox* m_fieldSeparator = nullptr;
    QTableView* m_columnsTableView = nullptr;
    QCheckBox* m_stopAfterFirstErrorOptionCheck = nullptr;
    QCheckBox* m_singleRowOptionCheck = nullptr;
    QComboBox* m_updateKeyPicker = nullptr;
    QLabel* m_localeNameField = nullptr;
    QPushButton* m_localeNameChangeButton = nullptr;
    CSVStatusLine* m_validationResult = nullptr;
    QPushButton* m_moreDetailsButton = nullptr;
    QPushButton* m_startValidationButton = nullptr;
    QPushButton* m_startImportButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    bool m_dialogEnabled = true;
    QStringList m_availableColumns;
    Subscription m_subs;
    RichText m_moreDetails = RichText::empty();
    QList<std::optional<CSVImportColumn>> m_columnOptions;
    PreviewModel* m_previewModel = nullptr;
    ColumnsModel* m_columnsModel = nullptr;
    bool m_reloading = false;
};

} // namespace vellumark
