#include "VellumarkCSVUI/support/CSVStatusLine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vellumark {

namespace {

// The symbol, as tall as a line of the label's text.
class StatusSymbolView final : public QWidget {
public:
    StatusSymbolView(const CSVStatusLine& line, QWidget* parent)
        : QWidget(parent)
        , m_line(line)
    {
        setObjectName(QStringLiteral("statusSymbol"));
        // Never squeezed away by a long text beside it.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const int side = fontMetrics().height();
        return { side, side };
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const double side = std::min(width(), height()) - 1.0;
        if (side <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate((width() - side) / 2.0, (height() - side) / 2.0);
        if (m_line.symbol() == CSVStatusLine::Symbol::success) {
            // A white check mark on a green disc (round, so that it is not
            // taken for a check box).
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0x2E, 0xA0, 0x43));
            painter.drawEllipse(QRectF(0, 0, side, side));
            QPen check(Qt::white, side * 0.14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            painter.setPen(check);
            painter.setBrush(Qt::NoBrush);
            QPainterPath mark;
            mark.moveTo(side * 0.24, side * 0.52);
            mark.lineTo(side * 0.43, side * 0.71);
            mark.lineTo(side * 0.77, side * 0.30);
            painter.drawPath(mark);
        } else if (m_line.symbol() == CSVStatusLine::Symbol::warning) {
            // A dark exclamation mark on an amber triangle.
            QPainterPath triangle;
            triangle.moveTo(side * 0.5, side * 0.04);
            triangle.lineTo(side, side * 0.94);
            triangle.lineTo(0, side * 0.94);
            triangle.closeSubpath();
            painter.setPen(
                QPen(QColor(0xE0, 0x9A, 0x00), side * 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(QColor(0xFF, 0xC1, 0x07));
            painter.drawPath(triangle);
            const QColor ink(0x33, 0x26, 0x00);
            painter.setPen(QPen(ink, side * 0.11, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(side * 0.5, side * 0.36), QPointF(side * 0.5, side * 0.62));
            painter.setPen(Qt::NoPen);
            painter.setBrush(ink);
            painter.drawEllipse(QPointF(side * 0.5, side * 0.79), side * 0.065, side * 0.065);
        }
    }

private:
    const CSVStatusLine& m_line;
};

} // namespace

CSVStatusLine::CSVStatusLine(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_symbolView = new StatusSymbolView(*this, this);
    m_symbolView->hide();
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    // The symbol stands beside the first line of the words.
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_symbolView, 0, Qt::AlignTop);
    layout->addWidget(m_label, 1);
}

CSVStatusLine::Parts CSVStatusLine::split(const QString& text)
{
    // The emoji followed by a space; the warning with or without the
    // selector of its emoji form.
    for (const auto& [prefix, symbol] : { std::pair { QStringLiteral("\u2705 "), Symbol::success },
             std::pair { QStringLiteral("\u26A0\uFE0F "), Symbol::warning },
             std::pair { QStringLiteral("\u26A0 "), Symbol::warning } })
        if (text.startsWith(prefix))
            return { symbol, text.sliced(prefix.size()) };
    return { Symbol::none, text };
}

void CSVStatusLine::setText(const QString& text)
{
    m_text = text;
    const Parts parts = split(text);
    m_symbol = parts.symbol;
    m_label->setText(parts.words);
    m_symbolView->setVisible(m_symbol != Symbol::none);
    m_symbolView->update();
    // Read out as the words, with what the symbol means.
    setAccessibleName(m_symbol == Symbol::success ? QStringLiteral("Done: ") + parts.words
            : m_symbol == Symbol::warning         ? QStringLiteral("Warning: ") + parts.words
                                                  : parts.words);
}

} // namespace vellumark
