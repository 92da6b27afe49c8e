/*
 * Shows the first rows of an import file as one painted table inside a scroll area. reload takes
 * titles, rows and parsing statuses from the importer and passes them to the grid, whose
 * setContents measures the text and fixes the position of each column, line and cell. Painting,
 * hit testing, tool tips and the size hints then read that stored geometry, so new contents have
 * to go through setContents. A click on a failed cell opens a popover, tracked by the cell's
 * index, which is closed before the cells are replaced.
 */
#include "VellumarkCSVUI/import/CSVImportPreviewView.h"

#include "VellumarkCSVUI/support/ColumnsShown.h"

#include <QvAppKitExtensions/declarative/Popover.h>
#include <QvAppKitExtensions/declarative/ZigZagUnderline.h>

#include <ReZerere/reactive/State.h>

#include <QFontDatabase>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

#include <algorithm>
#include <vector>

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

constexpr int columnSpacing = 10;
constexpr int rowSpacing = 1;
constexpr int separatorWidth = 1;
constexpr double zig = 3;

} // namespace

// Lays out and paints the titles, the cells and the lines between them, and
// opens the error of a failed cell that is clicked.
class CSVImportPreviewGrid final : public QWidget {
public:
    using Cell = CSVImportPreviewView::Cell;

    explicit CSVImportPreviewGrid(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("CSVImportPreviewGrid"));
        setAccessibleName(tr("Preview of the file's first rows"));
        setFont(captionFont());
        setForegroundRole(QPalette::WindowText);
    }

    // The popover's binding captures this grid, so it is closed while the members it reads still
    // exist.
    ~CSVImportPreviewGrid() override { closeError(); }

    void setContents(QStringList titles, const QList<QStringList>& grid,
        const QList<QList<CSVImporter::PreviewParsingStatus>>& statuses, std::int64_t limit);

    const QStringList& titles() const { return m_titles; }
    const QList<Cell>& cells() const { return m_cells; }
    std::optional<qsizetype> errorShown() const { return m_errorShown; }
    void toggleError(qsizetype index);

    // The height down to the end of the first `rows` rows, margins included.
    int heightShowing(qsizetype rows) const
    {
        // m_lineTop[rows] is the line just below the first `rows` rows, as entry 0 lies above row
        // 0. With 4 rows asked for and 4 or fewer present there is no such line, and the full
        // height is returned.
        if (rows >= qsizetype(m_lineTop.size()))
            return m_size.height();
        return m_lineTop[std::size_t(rows)] + m_bottomMargin;
    }

    QSize sizeHint() const override { return m_size; }
    QSize minimumSizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    std::optional<qsizetype> cellAt(const QPoint& point) const;
    void closeError();

    QStringList m_titles;
    QList<Cell> m_cells;
    // The left edge and width of each column, the top and height of the
    // title row, and the top of each line under a row.
    std::vector<int> m_columnLeft;
    std::vector<int> m_columnWidth;
    QRect m_titleRow;
    std::vector<int> m_lineTop;
    QSize m_size;
    int m_bottomMargin = 0;
    std::optional<qsizetype> m_errorShown;
    QPointer<Popover> m_popover;
};

void CSVImportPreviewGrid::setContents(QStringList titles, const QList<QStringList>& grid,
    const QList<QList<CSVImporter::PreviewParsingStatus>>& statuses, std::int64_t limit)
{
    closeError();
    m_titles = std::move(titles);
    m_cells.clear();
    const QFontMetrics cellMetrics(font());
    const QFontMetrics titleMetrics(captionFont(true));

    // At least one column, even for no titles and no rows, so that back() below has an element to
    // return.
    int widest = std::max<int>(1, int(m_titles.size()));
    for (const QStringList& row : grid)
        widest = std::max<int>(widest, int(std::min<qsizetype>(row.size(), limit)));
    m_columnWidth.assign(std::size_t(widest), 0);
    for (int c = 0; c < m_titles.size(); ++c)
        m_columnWidth[std::size_t(c)] = titleMetrics.horizontalAdvance(m_titles[c]);
    for (int r = 0; r < grid.size(); ++r) {
        const int shown = int(std::min<qsizetype>(grid[r].size(), limit));
        for (int c = 0; c < shown; ++c) {
            Cell cell;
            cell.row = r;
            cell.column = c;
            cell.content = grid[r][c];
            // One line, as a label shows it: line breaks in a quoted field
            // would otherwise overlap the next row.
            QString line = cell.content;
            line.replace(u'\n', QChar::LineSeparator);
            cell.text = cellMetrics.elidedText(line, Qt::ElideRight, CSVImportPreviewView::maximumCellWidth);
            // The statuses may cover fewer rows or fields than the grid; a cell without one keeps
            // the default status.
            if (r < statuses.size() && c < statuses[r].size())
                cell.parsingStatus = statuses[r][c];
            const int width = std::min(CSVImportPreviewView::maximumCellWidth, cellMetrics.horizontalAdvance(cell.text));
            m_columnWidth[std::size_t(c)] = std::max(m_columnWidth[std::size_t(c)], width);
            m_cells.append(std::move(cell));
        }
    }

    const QMargins margins(style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, this),
        style()->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, this),
        style()->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, this),
        style()->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, this));
    m_columnLeft.assign(std::size_t(widest), margins.left());
    // With a left margin of 9 and widths of 50 and 80, the columns start at 9, 80 (9 + 50 + 21)
    // and 181 (80 + 80 + 21).
    for (std::size_t c = 1; c < m_columnLeft.size(); ++c)
        m_columnLeft[c] = m_columnLeft[c - 1] + m_columnWidth[c - 1] + 2 * columnSpacing + separatorWidth;
    const int right = m_columnLeft.back() + m_columnWidth.back();

    m_titleRow = QRect(margins.left(), margins.top(), right - margins.left(), m_titles.isEmpty() ? 0 : titleMetrics.height());
    const int rowHeight = cellMetrics.height();
    m_lineTop.assign(std::size_t(grid.size()), 0);
    // QRect::bottom() is top + height - 1, so adding 1 gives the first free pixel; with no titles
    // the height is 0 and y is the top margin itself.
    int y = m_titleRow.bottom() + 1;
    for (std::size_t r = 0; r < m_lineTop.size(); ++r) {
        // From y = 30 and a row height of 14, the line is at 31, the text starts at 33 and the
        // next y is 47.
        m_lineTop[r] = y + rowSpacing;
        y = m_lineTop[r] + separatorWidth + rowSpacing + rowHeight;
    }
    // A second pass, because a column's width is known after all of its cells have been measured.
    // Titles are not capped, so under one 260 pixels wide a cell's rectangle still stops at 200,
    // which also bounds its clicks.
    for (Cell& cell : m_cells) {
        const int left = m_columnLeft[std::size_t(cell.column)];
        const int width = std::min(m_columnWidth[std::size_t(cell.column)], CSVImportPreviewView::maximumCellWidth);
        cell.rect = QRect(left, m_lineTop[std::size_t(cell.row)] + separatorWidth + rowSpacing, width, rowHeight);
    }
    m_size = QSize(right + margins.right(), y + margins.bottom());
    m_bottomMargin = margins.bottom();
    // The minimum keeps the resizable scroll area from squeezing the grid to the viewport, so that
    // it scrolls instead.
    setMinimumSize(m_size);
    updateGeometry();
    update();
}

void CSVImportPreviewGrid::paintEvent(QPaintEvent* event)
{
    const QRect exposed = event->rect();
    QPainter painter(this);
    const QColor text = palette().color(QPalette::WindowText);
    auto lineColor = [&](double opacity) {
        QColor color = text;
        color.setAlphaF(float(opacity));
        return color;
    };
    const QColor line = lineColor(0.5);
    auto verticalLinesBefore = [&](int columns, int top, int height) {
        for (int c = 1; c < columns; ++c) {
            // Centres the line in the gap: for a column starting at 80 it is drawn at 69, with 59
            // to 68 and 70 to 79 left free.
            const QRect rule(m_columnLeft[std::size_t(c)] - columnSpacing - separatorWidth, top, separatorWidth, height);
            if (rule.intersects(exposed))
                painter.fillRect(rule, line);
        }
    };

    if (!m_titles.isEmpty() && m_titleRow.intersects(exposed)) {
        verticalLinesBefore(int(m_titles.size()), m_titleRow.top(), m_titleRow.height());
        painter.setFont(captionFont(true));
        painter.setPen(text);
        for (int c = 0; c < m_titles.size(); ++c)
            painter.drawText(QRect(m_columnLeft[std::size_t(c)], m_titleRow.top(), m_columnWidth[std::size_t(c)], m_titleRow.height()),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_titles[c]);
    }

    for (std::size_t r = 0; r < m_lineTop.size(); ++r) {
        const QRect rule(m_titleRow.left(), m_lineTop[r], m_titleRow.width(), separatorWidth);
        if (rule.intersects(exposed))
            painter.fillRect(rule, lineColor(r == 0 ? 0.8 : 0.5));
    }

    painter.setFont(font());
    const QColor underline = zigZagColor(palette(), false);
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        const Cell& cell = m_cells[i];
        // A row's lines between its cells stop at its last cell.
        if (cell.column > 0) {
            const QRect rule(cell.rect.left() - columnSpacing - separatorWidth, cell.rect.top(), separatorWidth, cell.rect.height());
            if (rule.intersects(exposed))
                painter.fillRect(rule, line);
        }
        // Tested after the separator above, which lies outside the cell's rectangle; an exposed
        // strip holding just the gap would otherwise lose its line.
        if (!cell.rect.intersects(exposed))
            continue;
        painter.setPen(text);
        painter.drawText(cell.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cell.text);
        if (cell.parsingStatus.kind == CSVImporter::PreviewParsingStatus::Kind::failed)
            drawZigZag(painter, QRectF(cell.rect), zig, underline);
    }
}

std::optional<qsizetype> CSVImportPreviewGrid::cellAt(const QPoint& point) const
{
    // Cell rectangles do not overlap, so the first match is the sole one. Points in the gaps, on
    // the lines or in the title row give no cell.
    for (qsizetype i = 0; i < m_cells.size(); ++i)
        if (m_cells[i].rect.contains(point))
            return i;
    return std::nullopt;
}

void CSVImportPreviewGrid::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (const std::optional<qsizetype> cell = cellAt(event->position().toPoint()))
        toggleError(*cell);
}

bool CSVImportPreviewGrid::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<qsizetype> cell = cellAt(help->pos());
        // The text differs from the content when it was elided or had a line break replaced, and
        // in both cases the tip shows the full field.
        if (cell && m_cells[*cell].text != m_cells[*cell].content)
            QToolTip::showText(help->globalPos(), m_cells[*cell].content, this, m_cells[*cell].rect);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void CSVImportPreviewGrid::toggleError(qsizetype index)
{
    const Cell& cell = m_cells[index];
    if (cell.parsingStatus.kind != CSVImporter::PreviewParsingStatus::Kind::failed)
        return;
    // Read before closeError resets the index; a click on the cell already shown then just closes
    // it.
    const bool wasShown = m_errorShown == index;
    closeError();
    if (wasShown)
        return;
    m_errorShown = index;
    auto* message = new QLabel(cell.parsingStatus.message);
    message->setTextFormat(Qt::PlainText);
    message->setContentsMargins(16, 16, 16, 16);
    // The setter ignores a late close from a replaced popover: if cell 3's popover reports false
    // after cell 7 was opened, 3 no longer matches and m_errorShown stays 7.
    Binding<bool> shown([this, index] { return m_errorShown == index; },
        [this, index](bool on) {
            if (!on && m_errorShown == index)
                m_errorShown.reset();
        });
    m_popover = new Popover(this, cell.rect, shown, message);
    m_popover->setAttribute(Qt::WA_DeleteOnClose);
}

void CSVImportPreviewGrid::closeError()
{
    // Reset before close, so a call back into the binding during closing finds nothing left to
    // clear.
    m_errorShown.reset();
    if (m_popover)
        m_popover->close();
}

// Keeps a reference, so the importer must outlive this view. The preview does not follow the
// importer's changes by itself; reload has to be called after them.
CSVImportPreviewView::CSVImportPreviewView(CSVImporter& importer, QWidget* parent)
    : QScrollArea(parent)
    , m_importer(importer)
    , m_grid(new CSVImportPreviewGrid())
{
    setObjectName(QStringLiteral("CSVImportPreviewView"));
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidget(m_grid);
    reload();
}

CSVImportPreviewView::~CSVImportPreviewView() = default;

QStringList CSVImportPreviewView::columnTitles(
    const std::optional<QStringList>& names, std::int64_t count, std::int64_t limit)
{
    // Given names win even when the list is empty. Without names, a count of 3 and a limit of 2
    // give "Column 1" and "Column 2".
    if (names)
        return names->first(std::min<qsizetype>(names->size(), limit));
    QStringList titles;
    for (std::int64_t i = 0; i < std::min(count, limit); ++i)
        titles.append(QStringLiteral("Column ") + QString::number(i + 1));
    return titles;
}

void CSVImportPreviewView::reload()
{
    // The cells are read afresh every time. Only the first columns are laid
    // out: a row of a million fields would otherwise be measured in full.
    const std::int64_t limit = ColumnsShown::previewLimit;
    m_grid->setContents(columnTitles(m_importer.columnNames(), m_importer.columnCount(), limit),
        m_importer.previewGrid(), m_importer.previewParsingStatus(), limit);
    updateGeometry();
}

QSize CSVImportPreviewView::sizeHint() const
{
    // The grid as it is now: the scroll area's own hint keeps the grid's
    // size from the first time it was asked, before the preview was read.
    const int frame = 2 * frameWidth();
    const int line = fontMetrics().height();
    // At most 36 by 24 line heights: with a line of 16 pixels, 576 by 384, beyond which the
    // content scrolls.
    return (m_grid->sizeHint() + QSize(frame, frame)).boundedTo(QSize(36 * line, 24 * line));
}

QWidget* CSVImportPreviewView::grid() const
{
    return m_grid;
}

QSize CSVImportPreviewView::minimumSizeHint() const
{
    // A long form above the preview must not squeeze it to a single line.
    constexpr qsizetype rowsShown = 4;
    const int frame = 2 * frameWidth();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    QSize size = QScrollArea::minimumSizeHint();
    // The horizontal scroll bar's height is added so that the bar, when shown, takes no room from
    // the four rows.
    size.setHeight(std::max(size.height(), m_grid->heightShowing(rowsShown) + frame + scrollBar));
    return size;
}

QStringList CSVImportPreviewView::titles() const
{
    return m_grid->titles();
}

QList<CSVImportPreviewView::Cell> CSVImportPreviewView::cells() const
{
    return m_grid->cells();
}

std::optional<qsizetype> CSVImportPreviewView::errorShown() const
{
    return m_grid->errorShown();
}

QString CSVImportPreviewView::columnsNote() const
{
    // Rows can be wider than the column count says, so the widest previewed row counts as well;
    // with a count of 5 and a row of 8 fields, 8 is used.
    std::int64_t widest = m_importer.columnCount();
    for (const QStringList& row : m_importer.previewGrid())
        widest = std::max<std::int64_t>(widest, row.size());
    return ColumnsShown::note(ColumnsShown::previewLimit, widest);
}

void CSVImportPreviewView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // Starts at the top left corner each time it is shown, but without titles the scroll position
    // is left as it is.
    if (!m_grid->titles().isEmpty()) {
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    }
}

} // namespace vellumark
