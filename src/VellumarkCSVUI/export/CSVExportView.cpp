/*
 * Builds the export dialog and runs its saves and copies against one shared CSVExporter. The form
 * writes the specification into the exporter through a binding, the exporter announces the change,
 * and a debounced subscription rebuilds the preview from the exporter's text, so form and preview
 * are linked through the exporter alone. Save and Copy both pass through runExport, which waits
 * for the outcome and then hands the bytes to the function it was given. The form is disabled
 * while the exporter reports a running export.
 */
#include "VellumarkCSVUI/export/CSVExportView.h"
#include "VellumarkCSVUI/support/CSVFileFolder.h"

#include "VellumarkCSVUI/export/CSVExportItem.h"
#include "VellumarkCSVUI/export/CSVExportSpecView.h"

#include <VellumarkCore/clipboard/CocoaPasteboard.h>

#include <Platform/files/AtomicFileWriter.h>
#include <Platform/publish/Debounce.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace vellumark {

CSVExportView::CSVExportView(
    QString defaultExportName, std::shared_ptr<CSVExporter> exporter, QWidget* parent)
    : QDialog(parent)
    , m_defaultExportName(std::move(defaultExportName))
    , m_exporter(std::move(exporter))
{
    setObjectName(QStringLiteral("CSVExportView"));
    setWindowTitle(QStringLiteral("Export to CSV"));
    auto* layout = new QVBoxLayout(this);

    auto* toolbar = new QHBoxLayout();
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // A push button in a QDialog is auto-default otherwise, and Enter could then trigger Cancel.
    m_cancel->setAutoDefault(false);
    m_export = new QToolButton(this);
    m_export->setText(QStringLiteral("Export"));
    m_export->setToolTip(CSVExportItem::fileName(m_defaultExportName));
    m_export->setPopupMode(QToolButton::InstantPopup);
    auto* exportMenu = new QMenu(m_export);
    connect(exportMenu->addAction(QStringLiteral("Save\u2026")), &QAction::triggered, this,
        &CSVExportView::chooseFileAndSave);
    connect(exportMenu->addAction(QStringLiteral("Copy")), &QAction::triggered, this,
        &CSVExportView::copyToPasteboard);
    m_export->setMenu(exportMenu);
    toolbar->addWidget(m_cancel);
    toolbar->addStretch(1);
    toolbar->addWidget(m_export);
    layout->addLayout(toolbar);

    // The binding's two functions capture a plain pointer and own nothing, so they rely on
    // m_exporter holding the same exporter for as long as the form uses them.
    CSVExporter* held = m_exporter.get();
    Binding<CSVExportSpec> spec(
        [held] { return held->spec(); }, [held](CSVExportSpec value) { held->setSpec(std::move(value)); });
    m_specView = new CSVExportSpecView(std::move(spec), m_exporter->ec(), this);
    layout->addWidget(m_specView, 1);

    layout->addWidget(new QLabel(QStringLiteral("Output CSV Preview:"), this));
    auto* area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("previewArea"));
    area->setMaximumHeight(140);
    area->setFrameShape(QFrame::Box);
    area->setLineWidth(1);
    area->setWidgetResizable(true);
    m_lines = new QWidget(area);
    m_linesLayout = new QVBoxLayout(m_lines);
    m_linesLayout->setSpacing(0);
    m_linesLayout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    area->setWidget(m_lines);
    layout->addWidget(area);
    resize(520, 620);

    connect(m_cancel, &QPushButton::clicked, this, &CSVExportView::cancel);
    // Every change of the specification, once per pass of the event loop.
    m_specChanges = debounce(m_exporter->objectWillChange().publisher(), std::chrono::milliseconds(0))
                        .subscribe([this](const Unit&) { refreshPreview(); });
    // The first refresh comes when the view is shown.
    auto* label = new QLabel(m_preview.first(), m_lines);
    m_linesLayout->addWidget(label);
}

CSVExportView::~CSVExportView()
{
    // The callback uses this and the preview's layout, so it must stop before the members and
    // child widgets are destroyed.
    m_specChanges.cancel();
}

void CSVExportView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    refreshPreview();
}

QStringList CSVExportView::previewLines(const QString& text)
{
    // Works on characters, not on CSV records: a line break inside a quoted field also starts a
    // new line. For example, "a\tb\r\n\r\nc" gives "a⇥b" and "c", the empty line between them
    // being skipped.
    QString shown = text;
    shown.replace(QLatin1Char('\t'), QStringLiteral("\u21E5"));
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\n\v\f\r\u0085\u2028\u2029]"));
    QStringList lines = shown.split(breaks, Qt::SkipEmptyParts);
    return lines;
}

void CSVExportView::refreshPreview()
{
    m_preview = previewLines(m_exporter->exportNow().text);
    // takeAt hands over the layout item but leaves its widget a child of m_lines, so both have to
    // be deleted or old labels would stay visible.
    while (QLayoutItem* item = m_linesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont).pointSizeF() + 1);
    for (const QString& line : m_preview) {
        auto* label = new QLabel(line, m_lines);
        label->setFont(font);
        // With the default automatic format, a field holding HTML-like text could be rendered as
        // markup instead of shown as written.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(false);
        m_linesLayout->addWidget(label);
    }
}

void CSVExportView::cancel()
{
    if (m_exporter->isExporting()) {
        m_exporter->cancel();
        return;
    }
    reject();
}

void CSVExportView::updateEnabled()
{
    m_specView->setEnabled(!m_exporter->isExporting());
}

void CSVExportView::runExport(std::function<void(const QByteArray&)> use)
{
    const CSVExportItem item { m_exporter, m_defaultExportName };
    QPointer<CSVExportView> self(this);
    // The outcome may come after the dialog is gone; the guarded pointer then drops it, and
    // neither a file nor the pasteboard is written.
    item.loadData([self, use = std::move(use)](CSVExporter::Outcome outcome) {
        if (!self)
            return;
        // The exporter lets the job go on a later pass.
        QMetaObject::invokeMethod(self, &CSVExportView::updateEnabled, Qt::QueuedConnection);
        // An export error is reported here and use is not called, so the callers need no handling
        // of their own for it.
        if (outcome.error)
            QMessageBox::warning(self, QStringLiteral("Export to CSV"), *outcome.error);
        else
            use(outcome.data);
    });
    // Disables the form if the export is now running; the queued call above enables it again after
    // the job has ended.
    updateEnabled();
}

void CSVExportView::chooseFileAndSave()
{
    auto* panel = new QFileDialog(this);
    // open() returns at once, so the panel lives on the heap, deletes itself when closed and
    // reports through finished.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setNameFilters({ QStringLiteral("Comma-separated text (*.csv)") });
    if (const QString folder = CSVFileFolder::last(); !folder.isEmpty())
        panel->setDirectory(folder);
    panel->selectFile(CSVExportItem::fileName(m_defaultExportName));
    panel->setWindowModality(Qt::WindowModal);
    connect(panel, &QFileDialog::finished, this, [this, panel](int result) {
        const QStringList files = panel->selectedFiles();
        if (result != QDialog::Accepted || files.isEmpty())
            return;
        CSVFileFolder::remember(files.first());
        saveTo(files.first());
    });
    panel->open();
}

void CSVExportView::saveTo(const QString& path)
{
    QPointer<CSVExportView> self(this);
    runExport([self, path](const QByteArray& bytes) {
        AtomicFileWriter file(path);
        // The chain stops at the first failure: commit is reached when open succeeded and the
        // count written equals the full size, so a short write counts as an error too.
        if (!file.open() || file.write(bytes) != bytes.size() || !file.commit())
            QMessageBox::warning(self, QStringLiteral("Export to CSV"),
                QStringLiteral("The file “%1” could not be saved. %2")
                    .arg(QFileInfo(path).fileName(), file.errorString()));
    });
}

void CSVExportView::copyToPasteboard()
{
    runExport([](const QByteArray& bytes) {
        PasteboardItem item;
        item.representations.append(std::pair(CSVExportItem::contentType(), bytes));
        CocoaPasteboard::general().write({ item });
    });
}

} // namespace vellumark
