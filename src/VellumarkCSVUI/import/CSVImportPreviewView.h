#pragma once

#include <VellumarkCSV/importer/CSVImporter.h>

#include <Platform/publish/Subscription.h>

#include <QLabel>
#include <QScrollArea>

class QGridLayout;

namespace vellumark {

// The first rows of the file being imported, one cell per field under the
// column titles; a field the specification cannot read is underlined, and a
// click on it shows why.
class CSVImportPreviewView final : public QScrollArea {
    Q_OBJECT
public:
    class Cell final : public QLabel {
    public:
        Cell(QString content, CSVImporter::PreviewParsingStatus parsingStatus, QWidget* parent = nullptr);
        const QString& content() const { return m_content; }
        const CSVImporter::PreviewParsingStatus& parsingStatus() const { return m_parsingStatus; }
        bool errorShown() const { return m_errorShown; }
        // A click: the error of a failed cell opens, or closes again.
        void toggleError();

    protected:
        void mousePressEvent(QMouseEvent* event) override;
        void resizeEvent(QResizeEvent* event) override;

    private:
        QString m_content;
        CSVImporter::PreviewParsingStatus m_parsingStatus;
        bool m_errorShown = false;
        QWidget* m_underline = nullptr;
    };

    explicit CSVImportPreviewView(CSVImporter& importer, QWidget* parent = nullptr);
    ~CSVImportPreviewView() override;

    // The column names, else "Column 1"… for the column count, else none;
    // at most `limit` of them.
    static QStringList columnTitles(
        const std::optional<QStringList>& names, std::int64_t count, std::int64_t limit);

    void reload();
    QList<Cell*> cells() const;
    // What the preview leaves out of the file's columns ("" for nothing).
    QString columnsNote() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CSVImporter& m_importer;
    QWidget* m_grid = nullptr;
    QGridLayout* m_layout = nullptr;
};

} // namespace vellumark
