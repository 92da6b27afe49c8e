#pragma once

#include <VellumarkCSV/columns/CSVColumn.h>
#include <VellumarkCSV/spec/CSVExportSpec.h>

#include <ReZerere/reactive/Binding.h>

#include <QWidget>

class QCheckBox;
class QComboBox;
class QListWidget;
class QToolButton;

namespace vellumark {

class EditingContext;

// The form that edits an export specification through a binding: which
// events, the title row, the separator and the ordered columns, with two
// presets and an add menu. Every control writes through the binding.
class CSVExportSpecView final : public QWidget {
    Q_OBJECT
public:
    // An export column told apart by its identifier in lists and menus.
    struct ColumnWrapper {
        CSVExportColumn column;
        QString id() const { return column.id(); }
    };

    CSVExportSpecView(Binding<CSVExportSpec> spec, const EditingContext& ec, QWidget* parent = nullptr);
    ~CSVExportSpecView() override;

    const QList<ColumnWrapper>& availableColumns() const { return m_availableColumns; }
    QToolButton* allEventsSegment() const { return m_all; }
    QToolButton* selectedEventsSegment() const { return m_selected; }
    QCheckBox* includeColumnTitles() const { return m_titles; }
    QComboBox* fieldSeparator() const { return m_separator; }
    QToolButton* presetsMenu() const { return m_presets; }
    QToolButton* addMenu() const { return m_add; }
    QListWidget* columnList() const { return m_columns; }

    void applyPreset(CSVColumns::ExportColumnSelection selection);
    void addColumn(int availableIndex);
    // The list's rows in their present order become the columns.
    void writeColumnsFromList();
    void deleteSelectedColumns();
    // Shows what the binding holds.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void modify(const std::function<void(CSVExportSpec&)>& change);

    Binding<CSVExportSpec> m_spec;
    QList<ColumnWrapper> m_availableColumns;
    QToolButton* m_all = nullptr;
    QToolButton* m_selected = nullptr;
    QCheckBox* m_titles = nullptr;
    QComboBox* m_separator = nullptr;
    QToolButton* m_presets = nullptr;
    QToolButton* m_add = nullptr;
    QListWidget* m_columns = nullptr;
    QList<CSVExportColumn> m_shownColumns;
    Subscription m_changes;
    bool m_refreshing = false;
};

} // namespace vellumark
