#include "VellumarkCore/layout/text/TypesetLine.h"

#include <ReZerere/text/UserCharacters.h>

#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

namespace vellumark {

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

namespace {

// Sets the text on one unbroken line.
std::unique_ptr<QTextLayout> layOutText(const AttributedString& text)
{
    QList<QTextLayout::FormatRange> formats;
    text.enumerateAttributes(
        text.wholeRange(), [&](const AttributeDictionary& attributes, TextRange range, bool&) {
            formats.append({ int(range.start), int(range.length()), formatOf(attributes) });
        });
    auto layout = std::make_unique<QTextLayout>(
        text.string(), cachedQFont(Font::systemFont()), TypesetLine::measuringDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout->setTextOption(option);
    layout->setFormats(formats);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLineWidth(unboundedLineWidth);
    line.setPosition(QPointF(0, 0));
    layout->endLayout();
    return layout;
}

} // namespace

// One stretch of a line's glyphs placed as the full layout places them,
// with the pen it is drawn in.
struct PlacedGlyphRun {
    QGlyphRun glyphs;
    // The run's own colour; else the context's when it asks for that, else black.
    std::optional<QColor> color;
    bool colorFromContext = false;
};

namespace {

// Runs a computation once for all threads. std::call_once wakes possible
// waiters with a system call on every first run, which the first drawing of
// hundreds of lines paid for each lazily set part of each line; here the
// rare thread that finds the work under way yields until it is done.
class Once {
public:
    template <typename Compute> void run(const Compute& compute) const
    {
        for (;;) {
            std::uint8_t state = m_state.load(std::memory_order_acquire);
            if (state == done)
                return;
            // A computation that threw leaves the state as it was: the next
            // caller, or a waiting one, tries again.
            if (state == notRun && m_state.compare_exchange_strong(state, running, std::memory_order_acquire)) {
                try {
                    compute();
                } catch (...) {
                    m_state.store(notRun, std::memory_order_release);
                    throw;
                }
                m_state.store(done, std::memory_order_release);
                return;
            }
            std::this_thread::yield();
        }
    }

private:
    static constexpr std::uint8_t notRun = 0;
    static constexpr std::uint8_t running = 1;
    static constexpr std::uint8_t done = 2;
    mutable std::atomic<std::uint8_t> m_state { notRun };
};

} // namespace

struct TypesetLine::Set {
    AttributedString text;
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    double width = 0;
    double minX = 0;
    // Measured from the font's advances: such a line is drawn from its
    // glyphs without the full layout, unless it has to be underlined.
    bool fromAdvances = false;

    template <typename Place>
    const std::optional<std::vector<PlacedGlyphRun>>& placed(const Place& place) const
    {
        const Drawing& made = drawing();
        made.placedOnce.run([&] { made.placed = place(); });
        return made.placed;
    }

    // The set line; none for the empty text, which sets nothing at all.
    // Built on first use when the line was measured from advances alone.
    const QTextLayout* layout() const
    {
        const Drawing& made = drawing();
        made.laidOut.run([&] {
            if (!made.layout && !text.isEmpty())
                made.layout = layOutText(text);
        });
        return made.layout.get();
    }
    // Only while the line is being made, before it is shared.
    void setLayout(std::unique_ptr<QTextLayout> layout)
    {
        m_drawing = std::make_unique<Drawing>();
        m_drawing->layout = std::move(layout);
    }

    template <typename Find> const std::optional<Rect>& inkBounds(const Find& find) const
    {
        const Drawing& made = drawing();
        made.inkFound.run([&] { made.ink = find(); });
        return made.ink;
    }

private:
    // What drawing a line needs and measuring it does not. Most lines are
    // measured and never drawn (a layout sets every label, a view shows a
    // few), so this is made on the first draw, not with every line.
    struct Drawing {
        Once placedOnce;
        mutable std::optional<std::vector<PlacedGlyphRun>> placed;
        Once laidOut;
        mutable std::unique_ptr<QTextLayout> layout;
        Once inkFound;
        mutable std::optional<Rect> ink;
    };

    const Drawing& drawing() const
    {
        m_drawingMade.run([&] {
            if (!m_drawing)
                m_drawing = std::make_unique<Drawing>();
        });
        return *m_drawing;
    }

    Once m_drawingMade;

public:
    // The handles' count, in the room left after the flags.
    mutable QAtomicInt ref;

private:
    mutable std::unique_ptr<Drawing> m_drawing;
};

namespace {

// What setting a text yields, whichever way it was found.
struct LineMeasures {
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    double width = 0;
    double minX = 0;
};

LineMeasures measuresOf(const QTextLayout& layout)
{
    const QTextLine line = layout.lineAt(0);
    return { line.ascent(), line.descent(), line.leading(), line.horizontalAdvance(),
        line.naturalTextRect().x() };
}

// A character the advances of its font answer for as the full layout
// would: left to right, no shaping beyond kerning, no marks, no controls.
bool isPlainCharacter(char16_t code)
{
    // Printable ASCII is Latin or common, left to right or neutral, unmarked.
    if (code >= 0x20 && code < 0x7f)
        return true;
    if (code < 0x20 || (code >= 0x7f && code < 0xa0) || QChar::isSurrogate(code))
        return false;
    const QChar character(code);
    switch (character.direction()) {
    case QChar::DirL:
    case QChar::DirEN:
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirCS:
    case QChar::DirON:
    case QChar::DirWS:
        break;
    default:
        return false;
    }
    switch (character.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return false;
    default:
        break;
    }
    const QChar::Script script = character.script();
    return script == QChar::Script_Latin || script == QChar::Script_Common;
}

// The advances of one font as the full layout sets them, learnt by setting
// single characters and pairs once: a pair's width less its characters'
// advances is the kerning between them. A character the font lacks (set
// from a fallback font) or a pair that the font joins into one glyph has
// no answer, and the caller sets the text in full.
class FontAdvances {
public:
    explicit FontAdvances(const Font& font)
        : m_attributes { { AttributeKey::font, font } }
        , m_rawFont(QRawFont::fromFont(cachedQFont(font)))
    {
    }

    std::optional<double> advance(char16_t code)
    {
        if (code < asciiLimit && m_asciiKnown[code])
            return m_asciiAdvances[code];
        if (const auto found = m_advances.constFind(code); found != m_advances.cend())
            return *found;
        std::optional<double> advance;
        if (m_rawFont.isValid() && m_rawFont.supportsCharacter(QChar(code))) {
            const Probe probe = set(QString(QChar(code)));
            if (probe.glyphs == 1 && probe.glyphsAsMapped) {
                advance = probe.measures.width;
                if (!m_measures)
                    m_measures = probe.measures;
                else if (!sameLineMetrics(*m_measures, probe.measures))
                    advance = std::nullopt;
            }
        }
        if (code < asciiLimit) {
            m_asciiAdvances[code] = advance;
            m_asciiKnown[code] = true;
            return advance;
        }
        if (m_advances.size() >= characterLimit)
            m_advances.clear();
        m_advances.insert(code, advance);
        return advance;
    }

    // Only for characters that have an advance.
    std::optional<double> kerning(char16_t first, char16_t second)
    {
        const bool ascii = first < asciiLimit && second < asciiLimit;
        const std::size_t asciiKey = std::size_t(first) * asciiLimit + second;
        if (ascii && !m_asciiKernings.empty() && m_asciiKernings[asciiKey].known)
            return m_asciiKernings[asciiKey].kerning;
        const quint32 key = (quint32(first) << 16) | second;
        if (!ascii) {
            if (const auto found = m_kernings.constFind(key); found != m_kernings.cend())
                return *found;
        }
        std::optional<double> kerning;
        const QChar pair[] = { QChar(first), QChar(second) };
        const Probe probe = set(QString(pair, 2));
        if (probe.glyphs == 2 && probe.glyphsAsMapped)
            kerning = probe.measures.width - *advance(first) - *advance(second);
        if (ascii) {
            if (m_asciiKernings.empty())
                m_asciiKernings.resize(std::size_t(asciiLimit) * asciiLimit);
            m_asciiKernings[asciiKey] = { true, kerning };
            return kerning;
        }
        if (m_kernings.size() >= pairLimit)
            m_kernings.clear();
        m_kernings.insert(key, kerning);
        return kerning;
    }

    // The line metrics of the font; known once a character was set.
    const std::optional<LineMeasures>& lineMeasures() const { return m_measures; }

    // The font the full layout draws these characters in (its size that of
    // the measuring device); known once a character was set.
    const QRawFont& drawingFont() const { return m_drawingFont; }
    // The glyphs of characters that have advances, as the font maps them.
    QList<quint32> glyphIndexes(const QString& text) const { return m_rawFont.glyphIndexesForString(text); }

private:
    static constexpr qsizetype characterLimit = 4096;
    static constexpr qsizetype pairLimit = 16384;
    // ASCII characters and pairs, which most labels consist of, are kept
    // in tables rather than hashes.
    static constexpr char16_t asciiLimit = 0x80;
    struct KnownKerning {
        bool known = false;
        std::optional<double> kerning;
    };

    struct Probe {
        LineMeasures measures;
        qsizetype glyphs = 0;
        // Each character set as the glyph the font maps it to, in the font
        // drawn with: what drawing from advances relies on.
        bool glyphsAsMapped = true;
    };

    static bool sameLineMetrics(const LineMeasures& a, const LineMeasures& b)
    {
        return a.ascent == b.ascent && a.descent == b.descent && a.leading == b.leading && a.minX == b.minX;
    }

    Probe set(const QString& text)
    {
        const std::unique_ptr<QTextLayout> layout = layOutText(AttributedString(text, m_attributes));
        Probe probe { measuresOf(*layout), 0 };
        const QList<quint32> mapped = m_rawFont.glyphIndexesForString(text);
        for (const QGlyphRun& run : layout->glyphRuns()) {
            const QList<quint32> glyphs = run.glyphIndexes();
            if (!m_drawingFont.isValid())
                m_drawingFont = run.rawFont();
            else if (run.rawFont() != m_drawingFont)
                probe.glyphsAsMapped = false;
            for (qsizetype i = 0; i < glyphs.size(); ++i) {
                const qsizetype at = probe.glyphs + i;
                if (at >= mapped.size() || glyphs[i] != mapped[at])
                    probe.glyphsAsMapped = false;
            }
            probe.glyphs += glyphs.size();
        }
        return probe;
    }

    AttributeDictionary m_attributes;
    QRawFont m_rawFont;
    QRawFont m_drawingFont;
    std::optional<LineMeasures> m_measures;
    QHash<char16_t, std::optional<double>> m_advances;
    QHash<quint32, std::optional<double>> m_kernings;
    std::array<std::optional<double>, asciiLimit> m_asciiAdvances {};
    std::array<bool, asciiLimit> m_asciiKnown {};
    // Made on the first ASCII pair.
    std::vector<KnownKerning> m_asciiKernings;
};

FontAdvances& fontAdvances(const Font& font)
{
    constexpr qsizetype fontLimit = 64;
    thread_local QHash<Font, std::shared_ptr<FontAdvances>> cache;
    // Labels ask for one font over and over: the last one is at hand without hashing.
    thread_local std::optional<Font> lastFont;
    thread_local std::shared_ptr<FontAdvances> lastAdvances;
    if (lastAdvances && *lastFont == font)
        return *lastAdvances;
    auto found = cache.constFind(font);
    if (found == cache.cend()) {
        if (cache.size() >= fontLimit)
            cache.clear();
        found = cache.insert(font, std::make_shared<FontAdvances>(font));
    }
    lastFont = font;
    lastAdvances = *found;
    return *lastAdvances;
}

// Calls visit(attributes, start, end) on each run of text that holds
// characters, in order; as enumerating the attributes of the whole text does.
template <class Visitor> void forEachRun(const AttributedString& text, Visitor&& visit)
{
    const qsizetype length = text.length();
    qsizetype position = 0;
    for (const AttributedString::Run& run : text.runs()) {
        const qsizetype start = std::max<qsizetype>(position, 0);
        position += run.length;
        const qsizetype end = std::min(position, length);
        if (start < end && !visit(run.attributes, start, end))
            return;
    }
}

// A character's share of a line's width: its advance plus its kerning with
// the next character of its run; nothing when either is unknown.
std::optional<double> advanceTerm(FontAdvances& advances, char16_t code, std::optional<char16_t> next)
{
    std::optional<double> advance = advances.advance(code);
    if (advance && next) {
        const std::optional<double> kerning
            = advances.advance(*next) ? advances.kerning(code, *next) : std::nullopt;
        advance = kerning ? std::optional(*advance + *kerning) : std::nullopt;
    }
    return advance;
}

// The measures of a plain text in one font (the runs may differ in
// anything else), and the caret x before each of its characters and after
// the last, from the font's advances; nothing when the text needs the full
// layout. Runs are set apart, so kerning stops at their edges.
std::optional<LineMeasures> measureFromAdvances(
    const AttributedString& text, std::vector<double>* carets = nullptr)
{
    const QString& string = text.string();
    if (string.isEmpty())
        return std::nullopt;
    const Font* font = nullptr;
    std::optional<Font> systemFont;
    bool plain = true;
    forEachRun(text, [&](const AttributeDictionary& attributes, qsizetype, qsizetype) {
        const Font* used = attributes.get<Font>(AttributeKey::font);
        if (!used) {
            if (!systemFont)
                systemFont = Font::systemFont();
            used = &*systemFont;
        }
        if (!font)
            font = used;
        else if (!(*font == *used))
            plain = false;
        return plain;
    });
    if (!plain || !font)
        return std::nullopt;
    for (const QChar character : string) {
        if (!isPlainCharacter(character.unicode()))
            return std::nullopt;
    }

    FontAdvances& advances = fontAdvances(*font);
    double width = 0;
    if (carets) {
        carets->clear();
        carets->reserve(std::size_t(string.size()) + 1);
        carets->push_back(0);
    }
    bool failed = false;
    forEachRun(text, [&](const AttributeDictionary&, qsizetype start, qsizetype end) {
        for (qsizetype i = start; i < end; ++i) {
            const std::optional<double> advance = advanceTerm(advances, string.at(i).unicode(),
                i + 1 < end ? std::optional(string.at(i + 1).unicode()) : std::nullopt);
            if (!advance) {
                failed = true;
                return false;
            }
            width += *advance;
            if (carets)
                carets->push_back(width);
        }
        return true;
    });
    if (failed || !advances.lineMeasures())
        return std::nullopt;
    LineMeasures measures = *advances.lineMeasures();
    measures.width = width;
    return measures;
}

// The width of the first `end` code units of text followed by token,
// exactly as measureFromAdvances finds it for the joined text (same sums in
// the same order), without joining them; nothing when the joined text would
// not be measured from advances. text must have been measured from advances,
// with its carets; `end` lies within it.
class JoinedWidths {
public:
    JoinedWidths(
        const AttributedString& text, const std::vector<double>& carets, const AttributedString& token)
        : m_text(text)
        , m_carets(carets)
        , m_token(token)
    {
        const QString& string = token.string();
        if (string.isEmpty() || text.isEmpty())
            return;
        // Empty runs would make the joined runs differ from these.
        const auto hasEmptyRun = [](const AttributedString& of) {
            return std::any_of(of.runs().begin(), of.runs().end(),
                [](const AttributedString::Run& run) { return run.length <= 0; });
        };
        if (hasEmptyRun(text) || hasEmptyRun(token))
            return;
        const Font* textFont = text.runs().first().attributes.get<Font>(AttributeKey::font);
        m_font = textFont ? *textFont : Font::systemFont();
        for (const AttributedString::Run& run : token.runs()) {
            const Font* runFont = run.attributes.get<Font>(AttributeKey::font);
            if (!((runFont ? *runFont : Font::systemFont()) == m_font))
                return;
        }
        for (const QChar character : string) {
            if (!isPlainCharacter(character.unicode()))
                return;
        }
        m_usable = true;
    }

    std::optional<double> width(qsizetype end) const
    {
        if (!m_usable || end <= 0 || end > m_text.length())
            return std::nullopt;
        FontAdvances& advances = fontAdvances(m_font);
        const QString& text = m_text.string();
        const QString& token = m_token.string();
        // The kept text's last run continues into the token's first when their attributes match.
        const AttributeDictionary* lastKept = nullptr;
        qsizetype position = 0;
        for (const AttributedString::Run& run : m_text.runs()) {
            position += run.length;
            if (position >= end) {
                lastKept = &run.attributes;
                break;
            }
        }
        if (!lastKept)
            return std::nullopt;
        const bool joined = *lastKept == m_token.runs().first().attributes;

        // Up to the last kept character the sums are those of the text's carets.
        double width = m_carets[std::size_t(end - 1)];
        const auto term
            = [&](char16_t code, std::optional<char16_t> next) { return advanceTerm(advances, code, next); };
        const std::optional<double> last
            = term(text.at(end - 1).unicode(), joined ? std::optional(token.at(0).unicode()) : std::nullopt);
        if (!last)
            return std::nullopt;
        width += *last;
        qsizetype tokenIndex = 0;
        for (const AttributedString::Run& run : m_token.runs()) {
            for (qsizetype i = tokenIndex; i < tokenIndex + run.length; ++i) {
                const std::optional<double> next = term(token.at(i).unicode(),
                    i + 1 < tokenIndex + run.length ? std::optional(token.at(i + 1).unicode())
                                                    : std::nullopt);
                if (!next)
                    return std::nullopt;
                width += *next;
            }
            tokenIndex += run.length;
        }
        if (!advances.lineMeasures())
            return std::nullopt;
        return width;
    }

private:
    const AttributedString& m_text;
    const std::vector<double>& m_carets;
    const AttributedString& m_token;
    Font m_font;
    bool m_usable = false;
};

// The glyphs of a text measured from advances, placed where the full layout
// places them (each at the caret before its character, on the baseline), so
// that drawing needs no layout; nothing when a run is underlined (the full
// layout draws that) or the font maps a character otherwise.
std::optional<std::vector<PlacedGlyphRun>> placeFromAdvances(const AttributedString& text)
{
    std::vector<double> carets;
    if (!measureFromAdvances(text, &carets))
        return std::nullopt;
    const Font* textFont = text.runs().first().attributes.get<Font>(AttributeKey::font);
    const FontAdvances& advances = fontAdvances(textFont ? *textFont : Font::systemFont());
    const QRawFont& font = advances.drawingFont();
    const QString& string = text.string();
    const QList<quint32> glyphs = advances.glyphIndexes(string);
    if (!font.isValid() || glyphs.size() != string.size())
        return std::nullopt;
    std::vector<PlacedGlyphRun> runs;
    bool drawable = true;
    forEachRun(text, [&](const AttributeDictionary& attributes, qsizetype start, qsizetype end) {
        const qint64* underline = attributes.get<qint64>(AttributeKey::underlineStyle);
        if (underline && *underline != 0) {
            drawable = false;
            return false;
        }
        PlacedGlyphRun run;
        QList<QPointF> positions;
        positions.reserve(end - start);
        for (qsizetype i = start; i < end; ++i)
            positions.append(QPointF(carets[std::size_t(i)], 0));
        run.glyphs.setRawFont(font);
        run.glyphs.setGlyphIndexes(glyphs.mid(start, end - start));
        run.glyphs.setPositions(positions);
        if (const QColor* color = attributes.get<QColor>(AttributeKey::foregroundColor))
            run.color = *color;
        else if (const bool* fromContext = attributes.get<bool>(AttributeKey::foregroundColorFromContext))
            run.colorFromContext = *fromContext;
        runs.push_back(std::move(run));
        return true;
    });
    if (!drawable)
        return std::nullopt;
    return runs;
}

} // namespace

TypesetLine::TypesetLine()
{
    // Every empty line is the same line: defaults (a memo's free slots, a
    // line about to be assigned) allocate nothing.
    // With the allocator's header, a set line fills a 112-byte block.
    static_assert(sizeof(void*) != 8 || sizeof(Set) <= 104);
    static const QExplicitlySharedDataPointer<const Set> empty(new Set());
    m_set = empty;
}

TypesetLine::TypesetLine(const TypesetLine& other) = default;
TypesetLine::TypesetLine(TypesetLine&& other) noexcept = default;
TypesetLine& TypesetLine::operator=(const TypesetLine& other) = default;
TypesetLine& TypesetLine::operator=(TypesetLine&& other) noexcept = default;
TypesetLine::~TypesetLine() = default;

TypesetLine::TypesetLine(const AttributedString& text)
{
    QExplicitlySharedDataPointer<Set> set(new Set());
    set->text = text;
    if (!text.isEmpty()) {
        std::optional<LineMeasures> measures = measureFromAdvances(text);
        set->fromAdvances = measures.has_value();
        if (!measures) {
            std::unique_ptr<QTextLayout> layout = layOutText(text);
            measures = measuresOf(*layout);
            set->setLayout(std::move(layout));
        }
        set->ascent = measures->ascent;
        set->descent = measures->descent;
        set->leading = measures->leading;
        set->width = measures->width;
        set->minX = measures->minX;
    }
    m_set = QExplicitlySharedDataPointer<const Set>(set.data());
}

TypesetLine TypesetLine::measuredInFull(const AttributedString& text)
{
    QExplicitlySharedDataPointer<Set> set(new Set());
    set->text = text;
    if (!text.isEmpty()) {
        std::unique_ptr<QTextLayout> layout = layOutText(text);
        const LineMeasures measures = measuresOf(*layout);
        set->setLayout(std::move(layout));
        set->ascent = measures.ascent;
        set->descent = measures.descent;
        set->leading = measures.leading;
        set->width = measures.width;
        set->minX = measures.minX;
    }
    TypesetLine line;
    line.m_set = QExplicitlySharedDataPointer<const Set>(set.data());
    return line;
}

bool TypesetLine::isMeasuredFromAdvances(const AttributedString& text)
{
    return measureFromAdvances(text).has_value();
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
    std::vector<double> carets;
    const bool fromAdvances = measureFromAdvances(text, &carets).has_value();
    auto predictedWidth = [&](qsizetype index) {
        if (fromAdvances)
            return carets[std::size_t(boundaries[index])] + token.width();
        const QTextLine line = m_set->layout()->lineAt(0);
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
    if (fromAdvances) {
        // Candidates measured from advances need not be set to be measured:
        // their widths are sums of the same advances. Only the one kept is set.
        const JoinedWidths joined(text, carets, token.attributedString());
        const auto fits = [&](qsizetype index) -> std::optional<bool> {
            const std::optional<double> joinedWidth = joined.width(boundaries[index]);
            return joinedWidth ? std::optional(*joinedWidth <= width) : std::nullopt;
        };
        bool measured = true;
        std::optional<qsizetype> fitting;
        for (qsizetype index = guess; index > 0; --index) {
            const std::optional<bool> fit = fits(index);
            if (!fit || *fit) {
                measured = fit.has_value();
                fitting = index;
                break;
            }
        }
        if (measured && !fitting)
            return token;
        for (qsizetype index = measured ? *fitting + 1 : last; index < last; ++index) {
            const std::optional<bool> fit = fits(index);
            if (!fit) {
                measured = false;
                break;
            }
            if (!*fit)
                break;
            fitting = index;
        }
        if (measured)
            return withToken(boundaries[*fitting]);
    }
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
    const QTextLayout* layout = m_set->layout();
    if (!layout)
        return result;
    text.enumerateAttributes(
        text.wholeRange(), [&](const AttributeDictionary& attributes, TextRange range, bool&) {
            Rect ink = Rect::null();
            // The layout's own run rectangles are logical boxes; the ink comes
            // from each glyph's outline box at its position.
            for (const QGlyphRun& run : layout->glyphRuns(int(range.start), int(range.length()))) {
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

const std::optional<std::vector<PlacedGlyphRun>>& TypesetLine::placedGlyphs() const
{
    return m_set->placed([this]() -> std::optional<std::vector<PlacedGlyphRun>> {
        if (!m_set->fromAdvances)
            return std::nullopt;
        return placeFromAdvances(m_set->text);
    });
}

std::optional<Rect> TypesetLine::inkBounds() const
{
    return m_set->inkBounds([this]() -> std::optional<Rect> {
        Rect ink = Rect::null();
        if (const std::optional<std::vector<PlacedGlyphRun>>& placed = placedGlyphs()) {
            // As glyphRuns() finds it, from the same boxes at the same places.
            const double ascent = m_set->ascent;
            for (const PlacedGlyphRun& run : *placed) {
                const QList<quint32> glyphs = run.glyphs.glyphIndexes();
                const QList<QPointF> positions = run.glyphs.positions();
                const QRawFont font = run.glyphs.rawFont();
                for (qsizetype i = 0; i < glyphs.size(); ++i) {
                    const QRectF box = font.boundingRect(glyphs[i]);
                    if (box.isEmpty())
                        continue;
                    const QPointF at(positions[i].x(), positions[i].y() + ascent);
                    ink = ink.unionWith(Rect::from(box.translated(at)).offsetBy(0, -ascent));
                }
            }
            return ink;
        }
        for (const GlyphRun& run : glyphRuns()) {
            const qint64* underline = run.attributes.get<qint64>(AttributeKey::underlineStyle);
            if (underline && *underline != 0)
                return std::nullopt;
            ink = ink.unionWith(run.imageBounds);
        }
        return ink;
    });
}

void TypesetLine::draw(QPainter& painter, Point origin) const
{
    if (const std::optional<std::vector<PlacedGlyphRun>>& placed = placedGlyphs()) {
        // The pens the full layout would set for each run.
        const QPen context = painter.pen();
        const QPointF baseline(origin.x, origin.y);
        for (const PlacedGlyphRun& run : *placed) {
            if (run.color)
                painter.setPen(QPen(QBrush(*run.color), 0));
            else if (!run.colorFromContext)
                painter.setPen(QPen(QBrush(Qt::black), 0));
            else
                painter.setPen(context);
            painter.drawGlyphRun(baseline, run.glyphs);
        }
        painter.setPen(context);
        return;
    }
    if (const QTextLayout* layout = m_set->layout())
        layout->draw(&painter, QPointF(origin.x, origin.y - m_set->ascent));
}

} // namespace vellumark
