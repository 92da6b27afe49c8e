#pragma once

#include <Platform/attributed/AttributedString.h>
#include <Platform/geometry/Rect.h>

#include <QExplicitlySharedDataPointer>

#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPaintDevice;

namespace vellumark {

struct PlacedGlyphRun;

// One line of attributed text set without line breaking, immutable; copies
// share the set line. Fonts come from the runs (the system font where a run
// has none), measured so that a font's point size is layout points. A run is
// drawn in its foreground colour, else in the painter's pen colour when it
// asks for the colour of the context, else in black; a run with an underline
// style is underlined.
//
// Coordinates are relative to the start of the baseline, y growing downwards.
class TypesetLine {
public:
    // The ink of one stretch of runs with the same attributes.
    struct GlyphRun {
        AttributeDictionary attributes;
        // The union of the glyphs' ink; null when the stretch draws nothing.
        Rect imageBounds = Rect::null();
    };

    // The line of the empty text: no glyphs, zero metrics.
    TypesetLine();
    TypesetLine(const TypesetLine& other);
    TypesetLine(TypesetLine&& other) noexcept;
    TypesetLine& operator=(const TypesetLine& other);
    TypesetLine& operator=(TypesetLine&& other) noexcept;
    ~TypesetLine();
    // Characters that would end a line are set as they are; callers split first.
    explicit TypesetLine(const AttributedString& text);

    const AttributedString& attributedString() const;

    double ascent() const;
    double descent() const;
    double leading() const;
    // The advance of the whole line, trailing spaces included.
    double width() const;
    // The typographic box without leading: (minX, -ascent, width, ascent + descent).
    Rect bounds() const;

    // The line cut at its end, at a character boundary, so that the kept text
    // followed by the token is at most width wide; the kept runs keep their
    // attributes. Nothing when not even the token fits. A line that already
    // fits is returned as it is.
    std::optional<TypesetLine> truncatedAtEnd(double width, const TypesetLine& token) const;

    std::vector<GlyphRun> glyphRuns() const;
    // A box holding all that drawing the line marks, relative to the start of
    // the baseline: the glyphs' ink, null when nothing shows. Nothing when
    // the line draws more than its glyphs (underlines). Found once per set line.
    std::optional<Rect> inkBounds() const;

    // Draws with the start of the baseline at origin.
    void draw(QPainter& painter, Point origin) const;

    // Lines are a function of their text, so equal texts make equal lines.
    bool operator==(const TypesetLine& other) const { return attributedString() == other.attributedString(); }

    // The device text is measured for: 72 dots per inch, so that one point is one unit.
    static const QPaintDevice* measuringDevice();

    // A plain text in one font is measured from the font's advances and set
    // in full only when drawn or asked for its glyphs; these two let the two
    // ways be compared.
    static TypesetLine measuredInFull(const AttributedString& text);
    static bool isMeasuredFromAdvances(const AttributedString& text);

private:
    struct Set;
    // The glyphs of a line measured from advances, placed without the full
    // layout; nothing when the line needs it to be drawn.
    const std::optional<std::vector<PlacedGlyphRun>>& placedGlyphs() const;

    // Counted in the set line itself: every label holds a line or two, and
    // a separate count would cost each line a larger allocation.
    QExplicitlySharedDataPointer<const Set> m_set;
};

} // namespace vellumark
