#include "VellumarkCore/layout/text/TypesetLine.h"

#include <ReZerere/text/UserCharacters.h>

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>

namespace vellumark {

struct TypesetLine::Set {
    AttributedString text;
    // None for the empty text, which sets nothing at all.
    std::unique_ptr<QTextLayout> layout;
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    double width = 0;
    double minX = 0;
};

namespace {

// Wide enough never to matter: lines are never wrapped, and left-aligned.
constexpr qreal unboundedLineWidth = 1.0e7;

QFont qFontOf(const AttributeDictionary& attributes)
{
    if (const Font* font = attributes.get<Font>(AttributeKey::font))
        return font->toQFont();
    return Font::systemFont().toQFont();
}

QTextCharFormat formatOf(const AttributeDictionary& attributes)
{
    QTextCharFormat format;
    format.setFont(qFontOf(attributes), QTextCharFormat::FontPropertiesAll);
    const qint64* underline = attributes.get<qint64>(AttributeKey::underlineStyle);
    if (underline && *underline != 0)
        format.setFontUnderline(true);
    // Without a foreground brush the layout draws with the painter's pen:
    // that is the colour of the context.
    const bool* fromContext = attributes.get<bool>(AttributeKey::foregroundColorFromContext);
    if (const QColor* color = attributes.get<QColor>(AttributeKey::foregroundColor))
        format.setForeground(*color);
    else if (!fromContext || !*fromContext)
        format.setForeground(QColor(Qt::black));
    return format;
}

} // namespace

const QPaintDevice* TypesetLine::measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 72 dots per inch in dots per metre; QImage rounds the inch figure back to 72.
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

TypesetLine::TypesetLine()
    : m_set(std::make_shared<const Set>())
{
}

TypesetLine::TypesetLine(const AttributedString& text)
{
    auto set = std::make_shared<Set>();
    set->text = text;
    if (!text.isEmpty()) {
        QList<QTextLayout::FormatRange> formats;
        text.enumerateAttributes(
            text.wholeRange(), [&](const AttributeDictionary& attributes, TextRange range, bool&) {
                formats.append({ int(range.start), int(range.length()), formatOf(attributes) });
            });
        set->layout
            = std::make_unique<QTextLayout>(text.string(), Font::systemFont().toQFont(), measuringDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        set->layout->setTextOption(option);
        set->layout->setFormats(formats);
        set->layout->setCacheEnabled(true);
        set->layout->beginLayout();
        QTextLine line = set->layout->createLine();
        line.setLineWidth(unboundedLineWidth);
        line.setPosition(QPointF(0, 0));
        set->layout->endLayout();
        set->ascent = line.ascent();
        set->descent = line.descent();
        set->leading = line.leading();
        set->width = line.horizontalAdvance();
        set->minX = line.naturalTextRect().x();
    }
    m_set = std::move(set);
}

const AttributedString& TypesetLine::attributedString() const
{
    return m_set->text;
}

double TypesetLine::ascent() const
{
    return m_set->ascent;
}

double TypesetLine::descent() const
{
    return m_set->descent;
}

double TypesetLine::leading() const
{
    return m_set->leading;
}

double TypesetLine::width() const
{
    return m_set->width;
}

Rect TypesetLine::bounds() const
{
    return { m_set->minX, -m_set->ascent, m_set->width, m_set->ascent + m_set->descent };
}

std::optional<TypesetLine> TypesetLine::truncatedAtEnd(double width, const TypesetLine& token) const
{
    if (this->width() <= width)
        return *this;
    if (token.width() > width)
        return std::nullopt;
    const AttributedString& text = attributedString();
    const QList<qsizetype> boundaries = characterBoundaries(text.string());
    auto withToken = [&](qsizetype end) {
        AttributedString kept = text.substring({ 0, end });
        kept.append(token.attributedString());
        return TypesetLine(kept);
    };
    // The widest prefix that fits with the token; the whole text does not
    // fit even alone, and the token alone does.
    qsizetype fitting = 0;
    qsizetype tooWide = boundaries.size() - 1;
    TypesetLine best = token;
    while (tooWide - fitting > 1) {
        const qsizetype middle = fitting + (tooWide - fitting) / 2;
        TypesetLine candidate = withToken(boundaries[middle]);
        if (candidate.width() <= width) {
            fitting = middle;
            best = std::move(candidate);
        } else {
            tooWide = middle;
        }
    }
    return best;
}

std::vector<TypesetLine::GlyphRun> TypesetLine::glyphRuns() const
{
    std::vector<GlyphRun> result;
    const AttributedString& text = attributedString();
    if (!m_set->layout)
        return result;
    text.enumerateAttributes(
        text.wholeRange(), [&](const AttributeDictionary& attributes, TextRange range, bool&) {
            Rect ink = Rect::null();
            // The layout's own run rectangles are logical boxes; the ink comes
            // from each glyph's outline box at its position.
            for (const QGlyphRun& run : m_set->layout->glyphRuns(int(range.start), int(range.length()))) {
                const QList<quint32> glyphs = run.glyphIndexes();
                const QList<QPointF> positions = run.positions();
                const QRawFont font = run.rawFont();
                for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
                    const QRectF box = font.boundingRect(glyphs[i]);
                    if (box.isEmpty())
                        continue;
                    ink = ink.unionWith(Rect::from(box.translated(positions[i])).offsetBy(0, -m_set->ascent));
                }
            }
            result.push_back({ attributes, ink });
        });
    return result;
}

void TypesetLine::draw(QPainter& painter, Point origin) const
{
    if (m_set->layout)
        m_set->layout->draw(&painter, QPointF(origin.x, origin.y - m_set->ascent));
}

} // namespace vellumark
