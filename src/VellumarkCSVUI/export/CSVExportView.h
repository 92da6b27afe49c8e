#pragma once

#include <VellumarkCSV/exporter/CSVExporter.h>

#include <Platform/publish/Subscription.h>

#include <QDialog>
#include <QStringList>

#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace vellumark {

class CSVExportSpecView;

// A complete export sheet over an exporter: the specification form, a live
// preview of the first rows, Cancel, and an Export menu that saves or
// copies the data as comma-separated text.
class CSVExportView final : public QDialog {
    Q_OBJECT
public:
    CSVExportView(QString defaultExportName, std::shared_ptr<CSVExporter> exporter, QWidget* parent = nullptr);
    ~CSVExportView() override;

    const QStringList& preview() const { return m_preview; }
    CSVExportSpecView* specView() const { return m_specView; }
    QPushButton* cancelButton() const { return m_cancel; }
    QToolButton* exportButton() const { return m_export; }

    // The preview's lines of an export text: tabs shown as "⇥", split at
    // every kind of line break, empty lines dropped.
    static QStringList previewLines(const QString& text);

    void refreshPreview();
    // Cancel stops the export held first; without one, it closes the view.
    void cancel();
    void saveTo(const QString& path);
    void copyToPasteboard();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void chooseFileAndSave();
    void runExport(std::function<void(const QByteArray&)> use);
    void updateEnabled();

    QString m_defaultExportName;
    std::shared_ptr<CSVExporter> m_exporter;
    QStringList m_preview { QStringLiteral("PREVIEW") };
    CSVExportSpecView* m_specView = nullptr;
    QWidget* m_lines = nullptr;
    QVBoxLayout* m_linesLayout = nullptr;
    QPushButton* m_cancel = nullptr;
    QToolButton* m_export = nullptr;
    Subscription m_specChanges;
};

} // namespace vellumark
