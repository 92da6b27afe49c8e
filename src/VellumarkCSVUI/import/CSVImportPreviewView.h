#pragma once

#include <VellumarkCSV/importer/CSVImporter.h>

#include <QRect>
#include <QScrollArea>

#include <optional>

namespace vellumark {

class CSVImportPreviewGrid;

// The first rows of the file being imported, one cell per field under the
// column titles; a field the specification cannot read is underlined, and a
// click on it shows why. The whole table is painted by one widget: a preview
// of 100 rows of 50 fields would otherwise be ten thousand labels and lines.
class CSVImportPreviewView final : public QScrollArea {
    Q_OBJECT
public:
    // One painted cell, as the grid lays it out.
    struct Cell {
        int row = 0;
        int column = 0;
        QString content;
        // The content on one line, cut with an ellipsis to fit `maximumWidth`.
        QString text;
        CSVImporter::PreviewParsingStatus parsingStatus;
        // In the coordinates of `grid()`.
        QRect rect;
    };
    static constexpr int maximumCellWidth = 200;

    explicit CSVImportPreviewView(CSVImporter& importer, QWidget* parent = nullptr);
    ~CSVImportPreviewView() override;

    // The column names, else "Column 1"… for the column count, else none;
    // at most `limit` of them.
    static QStringList columnTitles(
        const std::optional<QStringList>& names, std::int64_t count, std::int64_t limit);

    void reload();
    // The painted table, which takes the clicks on cells.
    QWidget* grid() const;
    QStringList titles() const;
    QList<Cell> cells() const;
    // The cell whose error is open, as an index into `cells()`.
    std::optional<qsizetype> errorShown() const;
    // What the preview leaves out of the file's columns ("" for nothing).
    QString columnsNote() const;

    QSize sizeHint() const override;
    // Room for the titles and the first rows, with the scroll bar below.
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CSVImporter& m_importer;
    CSVImportPreviewGrid* m_grid = nullptr;
};

} // namespace vellumark
