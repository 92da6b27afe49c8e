#include "VellumarkCSVUI/import/CSVImportPreviewView.h"

#include "VellumarkCSVUI/support/ColumnsShown.h"

#include <QvAppKitExtensions/declarative/Popover.h>
#include <QvAppKitExtensions/declarative/ZigZagUnderline.h>

#include <ReZerere/reactive/State.h>

#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace vellumark {

namespace {

QFont captionFont(bool semibold = false)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont).pointSizeF() + 1);
    if (semibold)
        font.setWeight(QFont::DemiBold);
    return font;
}

QFrame* separator(bool vertical, double opacity, QWidget* parent)
{
    auto* line = new QFrame(parent);
    QColor color = parent->palette().color(QPalette::WindowText);
    color.setAlphaF(float(opacity));
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, color);
    line->setPalette(palette);
    if (vertical)
        line->setFixedWidth(1);
    else
        line->setFixedHeight(1);
    return line;
}

} // namespace

CSVImportPreviewView::Cell::Cell(
    QString content, CSVImporter::PreviewParsingStatus parsingStatus, QWidget* parent)
    : QLabel(parent)
    , m_content(std::move(content))
    , m_parsingStatus(std::move(parsingStatus))
{
    setFont(captionFont());
    setTextFormat(Qt::PlainText);
    setMaximumWidth(200);
    setText(fontMetrics().elidedText(m_content, Qt::ElideRight, 200));
    if (m_parsingStatus.kind == CSVImporter::PreviewParsingStatus::Kind::failed)
        m_underline = new ZigZagUnderline(3, this);
}

void CSVImportPreviewView::Cell::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (m_underline)
        m_underline->setGeometry(rect());
}

void CSVImportPreviewView::Cell::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    toggleError();
}

void CSVImportPreviewView::Cell::toggleError()
{
    if (m_parsingStatus.kind != CSVImporter::PreviewParsingStatus::Kind::failed)
        return;
    m_errorShown = !m_errorShown;
    if (!m_errorShown)
        return;
    auto* message = new QLabel(m_parsingStatus.message);
    message->setContentsMargins(16, 16, 16, 16);
    Binding<bool> shown([this] { return m_errorShown; }, [this](bool on) { m_errorShown = on; });
    auto* popover = new Popover(this, shown, message);
    popover->setAttribute(Qt::WA_DeleteOnClose);
}

CSVImportPreviewView::CSVImportPreviewView(CSVImporter& importer, QWidget* parent)
    : QScrollArea(parent)
    , m_importer(importer)
{
    setObjectName(QStringLiteral("CSVImportPreviewView"));
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    reload();
}

CSVImportPreviewView::~CSVImportPreviewView() = default;

QStringList CSVImportPreviewView::columnTitles(
    const std::optional<QStringList>& names, std::int64_t count, std::int64_t limit)
{
    if (names)
        return names->first(std::min<qsizetype>(names->size(), limit));
    QStringList titles;
    for (std::int64_t i = 0; i < std::min(count, limit); ++i)
        titles.append(QStringLiteral("Column ") + QString::number(i + 1));
    return titles;
}

void CSVImportPreviewView::reload()
{
    // The cells are read afresh every time: a new grid replaces the old one.
    m_grid = new QWidget();
    m_layout = new QGridLayout(m_grid);
    m_layout->setHorizontalSpacing(10);
    m_layout->setVerticalSpacing(1);
    m_layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Fields sit at even grid columns, separators between them.
    // Only the first columns: every cell is a control of its own.
    const std::int64_t limit = ColumnsShown::previewLimit;
    const QStringList titles = columnTitles(m_importer.columnNames(), m_importer.columnCount(), limit);
    for (int i = 0; i < titles.size(); ++i) {
        if (i > 0)
            m_layout->addWidget(separator(true, 0.5, m_grid), 0, 2 * i - 1);
        auto* title = new QLabel(titles[i], m_grid);
        title->setObjectName(QStringLiteral("col-") + QString::number(i + 1));
        title->setFont(captionFont(true));
        m_layout->addWidget(title, 0, 2 * i);
    }
    const QList<QStringList> grid = m_importer.previewGrid();
    const QList<QList<CSVImporter::PreviewParsingStatus>> statuses = m_importer.previewParsingStatus();
    int widest = std::max<int>(1, int(titles.size()));
    for (const QStringList& row : grid)
        widest = std::max<int>(widest, int(std::min<qsizetype>(row.size(), limit)));
    for (int r = 0; r < grid.size(); ++r) {
        const int line = 1 + 2 * r;
        m_layout->addWidget(separator(false, r == 0 ? 0.8 : 0.5, m_grid), line, 0, 1, 2 * widest - 1);
        const int shown = int(std::min<qsizetype>(grid[r].size(), limit));
        for (int c = 0; c < shown; ++c) {
            if (c > 0)
                m_layout->addWidget(separator(true, 0.5, m_grid), line + 1, 2 * c - 1);
            const CSVImporter::PreviewParsingStatus status
                = r < statuses.size() && c < statuses[r].size() ? statuses[r][c] : CSVImporter::PreviewParsingStatus {};
            m_layout->addWidget(new Cell(grid[r][c], status, m_grid), line + 1, 2 * c);
        }
    }
    setWidget(m_grid);
}

QList<CSVImportPreviewView::Cell*> CSVImportPreviewView::cells() const
{
    // A cell is a plain label to the meta-object system, as the titles are.
    QList<Cell*> cells;
    if (m_grid)
        for (QLabel* label : m_grid->findChildren<QLabel*>())
            if (auto* cell = dynamic_cast<Cell*>(label))
                cells.append(cell);
    return cells;
}

QString CSVImportPreviewView::columnsNote() const
{
    std::int64_t widest = m_importer.columnCount();
    for (const QStringList& row : m_importer.previewGrid())
        widest = std::max<std::int64_t>(widest, row.size());
    return ColumnsShown::note(ColumnsShown::previewLimit, widest);
}

void CSVImportPreviewView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    if (m_grid && m_grid->findChild<QLabel*>(QStringLiteral("col-1"))) {
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    }
}

} // namespace vellumark
