#include "VellumarkApp/sheets/CSVImportViewController.h"

#include <VellumarkCore/editing/EditingContext.h>

#include <Platform/errors/Error.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace vellumark {

CSVImporter::CSVImporter(
    const QUrl& fileURL, LocaleChoice locale, std::shared_ptr<EditingContext> editingContext)
    : m_fileURL(fileURL)
    , m_locale(std::move(locale))
    , m_ec(std::move(editingContext))
{
    QFile file(fileURL.toLocalFile());
    if (!fileURL.isLocalFile() || !file.open(QIODevice::ReadOnly)) {
        throw Error(Error::fileDomain(), 260,
            QObject::tr("The file “%1” couldn’t be opened.").arg(QFileInfo(fileURL.toLocalFile()).fileName()),
            file.errorString());
    }
    // Invalid UTF-8 becomes replacement characters rather than failing.
    QStringDecoder decoder(QStringDecoder::Utf8);
    m_text = decoder(file.readAll());
}

CSVImporter::CSVImporter(QString text, LocaleChoice locale, std::shared_ptr<EditingContext> editingContext)
    : m_text(std::move(text))
    , m_locale(std::move(locale))
    , m_ec(std::move(editingContext))
{
}

CSVImportViewController::CSVImportViewController(std::unique_ptr<CSVImporter> importer, QWidget* parent)
    : QDialog(parent)
    , m_importer(std::move(importer))
{
    setWindowTitle(tr("Import CSV"));
    auto* layout = new QVBoxLayout(this);
    const QString source = m_importer->fileURL() ? QFileInfo(m_importer->fileURL()->toLocalFile()).fileName()
                                                 : tr("Dropped text");
    layout->addWidget(new QLabel(source, this));
    auto* preview = new QPlainTextEdit(this);
    preview->setReadOnly(true);
    preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    preview->setPlainText(m_importer->text());
    layout->addWidget(preview);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(560, 360);
}

CSVImportViewController::~CSVImportViewController() = default;

} // namespace vellumark
