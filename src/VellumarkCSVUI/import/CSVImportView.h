#pragma once

#include <VellumarkCSV/importer/CSVImporter.h>

#include <Platform/publish/Subscription.h>

#include <QDialog>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace vellumark {

class CSVImportPreviewView;
class CSVStatusLine;
class CSVImportSpecView;

// The body of an import sheet: the specification form (disabled while a
// run is going), the importer's status line between two rules when there is
// one, and the preview of the file's first rows. It has no buttons.
class CSVImportView final : public QWidget {
    Q_OBJECT
public:
    explicit CSVImportView(CSVImporter& importer, QWidget* parent = nullptr);
    ~CSVImportView() override;

    CSVImportSpecView* specView() const { return m_specView; }
    CSVImportPreviewView* previewView() const { return m_preview; }
    CSVStatusLine* statusLine() const { return m_status; }
    // Under the preview's caption: the columns the preview leaves out.
    QLabel* previewColumnsNote() const { return m_previewColumnsNote; }
    // The rules shown: one without a status, two with one.
    int visibleRuleCount() const;

    void refresh();

private:
    CSVImporter& m_importer;
    CSVImportSpecView* m_specView = nullptr;
    QWidget* m_statusArea = nullptr;
    CSVStatusLine* m_status = nullptr;
    QWidget* m_secondRule = nullptr;
    QWidget* m_firstRule = nullptr;
    CSVImportPreviewView* m_preview = nullptr;
    QLabel* m_previewColumnsNote = nullptr;
    Subscription m_changes;
};

// A dialog around the import view: "Import from CSV" with Cancel and one
// button that validates, then imports; it closes itself once an import has
// completed.
class CSVImportDialogiOS final : public QDialog {
    Q_OBJECT
public:
    explicit CSVImportDialogiOS(std::unique_ptr<CSVImporter> importer, QWidget* parent = nullptr);
    ~CSVImportDialogiOS() override;

    CSVImporter& importer() const { return *m_importer; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* primaryButton() const { return m_primary; }

    void cancel();
    void primaryAction();

private:
    bool dryRunCompleted() const;
    bool importCompleted() const;
    void refresh();

    std::unique_ptr<CSVImporter> m_importer;
    CSVImportView* m_view = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_primary = nullptr;
    bool m_wasImportCompleted = false;
    Subscription m_changes;
};

} // namespace vellumark
