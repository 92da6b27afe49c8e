#include "VellumarkCore/layout/text/TypesetLine.h"

#include <ReZerere/text/UserCharacters.h>

#include <QGlyphRun>
#include <QHash>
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

// Labels repeat a few fonts and attribute sets over and over, and building a
// QFont or a QTextCharFormat is costly; both are implicitly shared, so a
// per-thread cache hands out cheap copies. A cache that fills up starts over.
constexpr qsizetype formatCacheLimit = 256;

QFont cachedQFont(const Font& font)
{
    thread_local QHash<Font, QFont> cache;
    if (const auto found = cache.constFind(font); found != cache.cend())
        return *found;
    if (cache.size() >= formatCacheLimit)
        cache.clear();
    return *cache.insert(font, font.toQFont());
}

QFont qFontOf(const AttributeDictionary& attributes)
{
    if (const Font* font = attributes.get<Font>(AttributeKey::font))
        return cachedQFont(*font);
    return cachedQFont(Font::systemFont());
}

QTextCharFormat makeFormat(const AttributeDictionary& attributes)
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

QTextCharFormat formatOf(const AttributeDictionary& attributes)
{
    thread_local QHash<AttributeDictionary, QTextCharFormat> cache;
    if (const auto found = cache.constFind(attributes); found != cache.cend())
        return *found;
    if (cache.size() >= formatCacheLimit)
        cache.clear();
    return *cache.insert(attributes, makeFormat(attributes));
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
        set->layout = std::make_unique<QTextLayout>(
            text.string(), cachedQFont(Font::systemFont()), measuringDevice());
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
    // fit even alone, and the token alone does. Setting a candidate is the
    // cost, so the search starts at the cut this line's own caret positions
    // predict and sets only the candidates next to it: the prediction is off
    // by kerning or shaping across the cut at most.
    const qsizetype last = boundaries.size() - 1;
    auto predictedWidth = [&](qsizetype index) {
        const QTextLine line = m_set->layout->lineAt(0);
        return line.cursorToX(int(boundaries[index])) + token.width();
    };
    qsizetype guess = 0;
    for (qsizetype lo = 0, hi = last; hi - lo > 1;) {
        const qsizetype middle = lo + (hi - lo) / 2;
        if (predictedWidth(middle) <= width)
            lo = guess = middle;
        else
            hi = middle;
    }
    if (guess == 0)
        guess = std::min<qsizetype>(1, last - 1);
    std::optional<TypesetLine> best;
    qsizetype fitting = 0;
    for (qsizetype index = guess; index > 0; --index) {
        TypesetLine candidate = withToken(boundaries[index]);
        if (candidate.width() <= width) {
            fitting = index;
            best = std::move(candidate);
            break;
        }
    }
    if (!best)
        return token;
    for (qsizetype index = fitting + 1; index < last; ++index) {
        TypesetLine candidate = withToken(boundaries[index]);
        if (candidate.width() > width)
            break;
        best = std::move(candidate);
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
