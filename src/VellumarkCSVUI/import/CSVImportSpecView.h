#pragma once

#include <VellumarkCSV/columns/CSVColumn.h>
#include <VellumarkCSV/spec/CSVImportSpec.h>

#include <VellumarkCore/customprops/CustomPropertyDef.h>

#include <ReZerere/reactive/Binding.h>

#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QStandardItemModel;

namespace vellumark {

// The form that edits an import specification through a binding: the file
// format, the import options with the update key, and one kind per CSV
// column. It keeps no state: each control shows the specification and
// writes every change straight into it.
class CSVImportSpecView final : public QWidget {
    Q_OBJECT
public:
    // One entry of a column-kind picker; no column ignores the CSV column.
    struct ColumnChoice {
        std::optional<CSVImportColumn> column;
        std::optional<QString> id() const { return column ? std::optional(column->id()) : std::nullopt; }
    };

    CSVImportSpecView(std::int64_t columnCount, std::optional<QStringList> columnNames,
        QList<CustomPropertyDef> customPropertyDefs, Binding<CSVImportSpec> spec, QList<ColumnChoice> columnChoices,
        QWidget* parent = nullptr);
    ~CSVImportSpecView() override;

    // The importer found other columns in the file.
    void setColumns(std::int64_t columnCount, std::optional<QStringList> columnNames);

    // The label of a CSV column: its name from the file, else "Column " and its place from 1.
    QString rowName(std::int64_t index) const;
    // The kind's identifier of the CSV column, none when it is ignored.
    std::optional<QString> rowType(std::int64_t index) const;
    void setRowType(std::int64_t index, const std::optional<QString>& id);
    // The update-key picker's entries: "(none)" and each offered column's index.
    QList<std::pair<QString, std::optional<std::int64_t>>> updateKeyOptions() const;

    QCheckBox* firstRowContainsColumnTitles() const { return m_titles; }
    QComboBox* fieldSeparator() const { return m_separator; }
    QCheckBox* stopAfterFirstError() const { return m_stopAfterFirstError; }
    QCheckBox* singleRow() const { return m_singleRow; }
    QComboBox* updateKeyPicker() const { return m_updateKey; }
    // One picker for each of the first columns (at most ColumnsShown::formLimit).
    QList<QComboBox*> columnPickers() const { return m_columnPickers; }
    // What the form leaves out of the file's columns ("" for nothing).
    QString columnsNote() const;

    void refresh();

private:
    void rebuildColumnRows();
    void checkUpdateKey();

    std::int64_t m_columnCount;
    std::optional<QStringList> m_columnNames;
    QList<CustomPropertyDef> m_customPropertyDefs;
    Binding<CSVImportSpec> m_spec;
    QList<ColumnChoice> m_columnChoices;
    QCheckBox* m_titles = nullptr;
    QComboBox* m_separator = nullptr;
    QCheckBox* m_stopAfterFirstError = nullptr;
    QCheckBox* m_singleRow = nullptr;
    QComboBox* m_updateKey = nullptr;
    QFormLayout* m_columnsForm = nullptr;
    QList<QComboBox*> m_columnPickers;
    // The entries of every column picker, shared by them all.
    QStandardItemModel* m_choicesModel = nullptr;
    QLabel* m_columnsNote = nullptr;
    QList<std::optional<QString>> m_columnIDs;
    Subscription m_changes;
    bool m_refreshing = false;
};

} // namespace vellumark
