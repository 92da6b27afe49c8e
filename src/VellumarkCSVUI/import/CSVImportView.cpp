/*
 * Ties the specification form, the status line and the preview to one CSVImporter, and puts them
 * in a dialog that runs the import. The form edits the importer's specification through a binding,
 * while the importer's change notices, debounced, call refresh() in the view and in the dialog,
 * each of which reads the importer's state afresh. The view only refers to the importer, which
 * must outlive it; the dialog owns both and sees to that order itself.
 */
#include "VellumarkCSVUI/import/CSVImportView.h"

#include "VellumarkCSVUI/import/CSVImportPreviewView.h"
#include "VellumarkCSVUI/import/CSVImportSpecView.h"
#include "VellumarkCSVUI/support/CSVStatusLine.h"
#include "VellumarkCSVUI/support/SpecBindings.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>

#include <Platform/publish/Debounce.h>

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

namespace vellumark {

namespace {

QFrame* rule(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    return line;
}

} // namespace

CSVImportView::CSVImportView(CSVImporter& importer, QWidget* parent)
    : QWidget(parent)
    , m_importer(importer)
{
    setObjectName(QStringLiteral("CSVImportView"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);

    QList<CustomPropertyDef> defs;
    for (const CustomPropertyDef& def : importer.ec()->doc().customProperties())
        defs.append(def);
    // The choice without a column comes first, so each picker's list starts with "(Ignored)".
    QList<CSVImportSpecView::ColumnChoice> choices { CSVImportSpecView::ColumnChoice {} };
    for (const CSVColumn& column : CSVColumns::allImportableColumns(&importer.ec()->doc()))
        choices.append({ column });
    // The binding's functions hold a plain pointer, so the importer has to live as long as the
    // form.
    CSVImporter* held = &importer;
    Binding<CSVImportSpec> spec = publishedBinding<CSVImportSpec>([held] { return held->spec(); },
        [held](CSVImportSpec value) { held->setSpec(value); }, importer.specPublisher());
    m_specView = new CSVImportSpecView(importer.columnCount(), importer.columnNames(), std::move(defs),
        std::move(spec), std::move(choices), this);
    layout->addWidget(m_specView);
    m_firstRule = rule(this);
    layout->addWidget(m_firstRule);

    m_statusArea = new QWidget(this);
    auto* statusLayout = new QVBoxLayout(m_statusArea);
    m_status = new CSVStatusLine(m_statusArea);
    m_status->label()->setWordWrap(true);
    statusLayout->addWidget(m_status);
    layout->addWidget(m_statusArea);
    m_secondRule = rule(this);
    layout->addWidget(m_secondRule);

    auto* previewBox = new QWidget(this);
    auto* previewLayout = new QVBoxLayout(previewBox);
    auto* caption = new QLabel(QStringLiteral("Contents of CSV file:"), previewBox);
    QFont captionFont = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    captionFont.setBold(true);
    caption->setFont(captionFont);
    previewLayout->addWidget(caption);
    m_previewColumnsNote = new QLabel(previewBox);
    m_previewColumnsNote->setTextFormat(Qt::PlainText);
    previewLayout->addWidget(m_previewColumnsNote);
    m_preview = new CSVImportPreviewView(importer, previewBox);
    m_preview->setMaximumHeight(140);
    previewLayout->addWidget(m_preview);
    layout->addWidget(previewBox, 1);

    // Everything the importer publishes, once per pass of the event loop.
    m_changes = debounce(importer.objectWillChange().publisher(), std::chrono::milliseconds(0))
                    .subscribe([this](const Unit&) { refresh(); });
    refresh();
}

CSVImportView::~CSVImportView()
{
    m_changes.cancel();
}

// Asks isHidden() and not isVisible(), which is false for every child until the window is shown;
// the count is therefore right before that too.
int CSVImportView::visibleRuleCount() const
{
    return int(!m_firstRule->isHidden()) + int(!m_secondRule->isHidden());
}

void CSVImportView::refresh()
{
    // Columns go first, so that the form's refresh() fills rows that fit the file. setColumns()
    // does nothing when they are unchanged, so the second call is still needed for the other
    // controls.
    m_specView->setColumns(m_importer.columnCount(), m_importer.columnNames());
    m_specView->refresh();
    m_specView->setEnabled(!m_importer.isRunning());
    const std::optional<CSVImportStatus> status = m_importer.importStatus();
    // A status takes precedence over the file notice; the notice is shown only while there is no
    // status.
    const bool shown = status || !m_importer.fileNotice().isEmpty();
    m_statusArea->setHidden(!shown);
    m_secondRule->setHidden(!shown);
    m_status->setText(status ? status->statusText() : m_importer.fileNotice());
    m_preview->reload();
    const QString note = m_preview->columnsNote();
    m_previewColumnsNote->setText(note);
    m_previewColumnsNote->setHidden(note.isEmpty());
}

CSVImportDialogiOS::CSVImportDialogiOS(std::unique_ptr<CSVImporter> importer, QWidget* parent)
    : QDialog(parent)
    , m_importer(std::move(importer))
{
    setObjectName(QStringLiteral("CSVImportDialogiOS"));
    setWindowTitle(QStringLiteral("Import from CSV"));
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QHBoxLayout();
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_primary = new QPushButton(QStringLiteral("Validate"), this);
    // Push buttons in a QDialog are auto-default, so without this the Enter key could press
    // Cancel.
    m_cancel->setAutoDefault(false);
    toolbar->addWidget(m_cancel);
    toolbar->addStretch(1);
    toolbar->addWidget(m_primary);
    layout->addLayout(toolbar);
    m_view = new CSVImportView(*m_importer, this);
    layout->addWidget(m_view, 1);
    resize(560, 680);

    connect(m_cancel, &QPushButton::clicked, this, &CSVImportDialogiOS::cancel);
    connect(m_primary, &QPushButton::clicked, this, &CSVImportDialogiOS::primaryAction);
    // The state found on opening is no completed import of this dialog's.
    m_wasImportCompleted = importCompleted();
    m_changes = debounce(m_importer->objectWillChange().publisher(), std::chrono::milliseconds(0))
                    .subscribe([this](const Unit&) { refresh(); });
    // Sets up the button for the opening state. This call does not accept the dialog, as
    // m_wasImportCompleted was just taken from the same status.
    refresh();
}

CSVImportDialogiOS::~CSVImportDialogiOS()
{
    m_changes.cancel();
    // Child widgets are otherwise deleted by the base class destructor, after m_importer is gone,
    // and the view and its form still refer to the importer.
    delete m_view;
    m_view = nullptr;
}

bool CSVImportDialogiOS::dryRunCompleted() const
{
    const std::optional<CSVImportStatus> status = m_importer->importStatus();
    return status && status->dryRun && status->state == CSVImportStatus::State::completed;
}

bool CSVImportDialogiOS::importCompleted() const
{
    const std::optional<CSVImportStatus> status = m_importer->importStatus();
    return status && !status->dryRun && status->state == CSVImportStatus::State::completed;
}

void CSVImportDialogiOS::cancel()
{
    // During a run the button stops the run and leaves the dialog open; closing takes another
    // press once nothing is running.
    if (m_importer->isRunning()) {
        m_importer->cancel();
        return;
    }
    reject();
}

void CSVImportDialogiOS::primaryAction()
{
    // Passes true until a dry run has completed, then false, in step with the button's text. A dry
    // run that ends in another state leaves the button at "Validate", and the next press passes
    // true again.
    m_importer->startImport(!dryRunCompleted());
    refresh();
}

void CSVImportDialogiOS::refresh()
{
    m_primary->setEnabled(!m_importer->isRunning());
    m_primary->setText(dryRunCompleted() ? QStringLiteral("Import") : QStringLiteral("Validate"));
    const bool completed = importCompleted();
    // Only the change from not completed to completed accepts the dialog. If it opens on a
    // completed import, the flag starts true; a following dry run's status clears it, and the next
    // completed import then closes the dialog. The flag is set before accept() so that a later
    // notice does not accept twice.
    if (completed && !m_wasImportCompleted) {
        m_wasImportCompleted = true;
        accept();
        return;
    }
    m_wasImportCompleted = completed;
}

} // namespace vellumark
