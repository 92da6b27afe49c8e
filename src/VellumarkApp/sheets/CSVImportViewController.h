#pragma once

#include <VellumarkCore/locale/LocaleChoice.h>

#include <QDialog>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace vellumark {

class EditingContext;

// The CSV data of one import, with the locale its dates and numbers are read
// in and the document it goes into. The column detection, preview and
// import job belong to the CSV engine; this holds what they start from.
class CSVImporter {
public:
    // Reads the file as UTF-8, bad sequences replaced; throws the project's
    // Error when the file cannot be read.
    CSVImporter(const QUrl& fileURL, LocaleChoice locale, std::shared_ptr<EditingContext> editingContext);
    CSVImporter(QString text, LocaleChoice locale, std::shared_ptr<EditingContext> editingContext);

    const QString& text() const { return m_text; }
    const std::optional<QUrl>& fileURL() const { return m_fileURL; }
    const LocaleChoice& locale() const { return m_locale; }
    const std::shared_ptr<EditingContext>& editingContext() const { return m_ec; }

private:
    QString m_text;
    std::optional<QUrl> m_fileURL;
    LocaleChoice m_locale;
    std::shared_ptr<EditingContext> m_ec;
};

// The sheet of a CSV import over the document window: it shows the data
// that was dropped or chosen.
class CSVImportViewController final : public QDialog {
    Q_OBJECT

public:
    explicit CSVImportViewController(std::unique_ptr<CSVImporter> importer, QWidget* parent = nullptr);
    ~CSVImportViewController() override;

    const CSVImporter& importer() const { return *m_importer; }

private:
    std::unique_ptr<CSVImporter> m_importer;
};

} // namespace vellumark
