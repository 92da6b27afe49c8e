#pragma once

#include "VellumarkApp/sheets/CSVExportRestorableState.h"

#include <VellumarkCSV/columns/CSVColumn.h>
#include <VellumarkCSV/exporter/CSVExporter.h>
#include <VellumarkCSV/spec/CSVExportSpec.h>

#include <Platform/publish/Subscription.h>

#include <QDialog>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace vellumark {

class EditingContext;

// The sheet of a CSV export: which events, the title row, the separator,
// the locale of dates and the ordered columns, with a live preview of the
// first rows, Copy and Save. It edits its exporter's specification; the
// window remembers that specification only when the user copies or saves.
class CSVExportViewController final : public QDialog {
    Q_OBJECT
public:
    using RestorableState = CSVExportRestorableState;

    enum class StatusMode { copy, save };

    static inline const QString verticallyCenteredTextFieldReuseID = QStringLiteral("text-table-cell");
    static inline const QString pickerReuseID = QStringLiteral("picker-table-cell");
    static inline const QString rowIndexType = QStringLiteral("com.marrowby.vellumark.csvColumnRowIndex");

    // The state must outlive the sheet: the window owns both.
    CSVExportViewController(const EditingContext& ec, RestorableState& state, QWidget* parent = nullptr);
    ~CSVExportViewController() override;

    CSVExporter& exporter() const { return *m_csvx; }
    const QList<CSVExportColumn>& allAvailableColumns() const { return m_allAvailableColumns; }

    QRadioButton* radioAllEvents() const { return m_radioAllEvents; }
    QRadioButton* radioSelectedEvents() const { return m_radioSelectedEvents; }
    QCheckBox* firstRowContainsColumnTitles() const { return m_firstRowContainsColumnTitles; }
    QComboBox* fieldSeparator() const { return m_fieldSeparator; }
    QLabel* localeNameField() const { return m_localeNameField; }
    QTableView* columnsTableView() const { return m_columnsTableView; }
    QPushButton* removeColumnButton() const { return m_removeColumnButton; }
    QLabel* statusMessage() const { return m_statusMessage; }
    QPlainTextEdit* outputPreviewTextView() const { return m_outputPreviewTextView; }
    QLabel* outputPreviewStatus() const { return m_outputPreviewStatus; }

    // Actions.
    void eventSelectionDidChange();
    void headerRowOptionDidChange();
    void fieldSeparatorDidChange();
    // The column at the tag (an index into allAvailableColumns) for the row.
    void columnTypeChanged(int row, int tag);
    void addColumn();
    void removeSelectedColumns();
    void applyPresetMinimal() { applyPreset(CSVColumns::ExportColumnSelection::minimalExport); }
    void applyPresetComplete() { applyPreset(CSVColumns::ExportColumnSelection::fullExport); }
    void chooseLocale();
    void copyToPasteboard(CocoaPasteboard pasteboard);
    void chooseFileAndSave();
    // After the save panel: the file, or none when it was cancelled.
    void saveToFile(const QString& path);
    void doCancel() { reject(); }

    // Brings every control and the preview up to date with the exporter.
    void refreshFromExporter();

    // Dragging rows: true for a move drop between rows of this table.
    static bool validateDrop(bool fromThisTable, bool ontoRow, bool hasRowIndexType);
    // The dragged rows taken out and put back as one run, in their own
    // order, into the gap above `dropRow` (counted before the move).
    static QList<CSVExportColumn> reorderedColumns(
        const QList<CSVExportColumn>& columns, QList<int> draggedRows, int dropRow);
    // Moves the dragged rows; false (nothing changed) without any row index.
    bool acceptDrop(const QList<int>& draggedRows, int dropRow);

    // "Exporting (50.0%): 1 of 2 rows" and the others; none leaves the message as it is.
    // A save's failure names the file it was saving to, when given.
    static std::optional<QString> statusText(
        const CSVExportStatus& status, StatusMode mode, const QString& fileName = {});

private:
    class ColumnsModel;
    class ColumnsTable;
    class ColumnTypeDelegate;

    void applyPreset(CSVColumns::ExportColumnSelection selection);
    void applyColumnChange(CSVExportSpec spec, const QList<int>& inserted);
    void showExportStatus(
        const Publisher<CSVExportStatus>& statuses, StatusMode mode, const QString& path = {});
    void reloadColumnTable();
    void updateRemoveButton();
    void rememberSpec();

    RestorableState& m_restorableState;
    std::unique_ptr<CSVExporter> m_csvx;
    QList<CSVExportColumn> m_allAvailableColumns;
    QRadioButton* m_radioAllEvents = nullptr;
    QRadioButton* m_radioSelectedEvents = nullptr;
    QCheckBox* m_firstRowContainsColumnTitles = nullptr;
    QComboBox* m_fieldSeparator = nullptr;
    QLabel* m_localeNameField = nullptr;
    QTableView* m_columnsTableView = nullptr;
    QPushButton* m_removeColumnButton = nullptr;
    QLabel* m_statusMessage = nullptr;
    QPlainTextEdit* m_outputPreviewTextView = nullptr;
    QLabel* m_outputPreviewStatus = nullptr;
    ColumnsModel* m_columnsModel = nullptr;
    Subscription m_specChanges;
    Subscription m_exportStatus;
};

} // namespace vellumark
