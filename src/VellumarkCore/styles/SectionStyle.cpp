/*
 * Supplies the default section style, the table that ties style keys to its fields, and the step
 * that lends a section's colours to an event. The tables and the default are function-local
 * statics, built on first use and shared from then on.
 */
#include <VellumarkCore/styles/SectionStyle.h>

namespace vellumark {

namespace {

template <class Field> using SectionStylePath = StyleKeyPath<SectionStyle, Field>;

} // namespace

SectionStyle SectionStyle::standard()
{
    // Just the font is set here; the other fields keep their member defaults. Callers receive a
    // copy, so changing it leaves the shared default alone.
    static const SectionStyle style = [] {
        SectionStyle s;
        s.baseFont = Font::named(QStringLiteral("AvenirNext-DemiBold"), 16);
        return s;
    }();
    return style;
}

QList<Color> SectionStyle::containedColors() const
{
    QList<Color> colors;
    appendSpecificColors(colors, { baseTextColor, sectionHeaderBackgroundColor, sectionBodyBackgroundColor });
    return colors;
}

const StyleKeyTable<SectionStyle>& SectionStyle::styleKeys()
{
    using R = SectionStyle;
    // Each accessor returns a reference to the field itself, so one entry can serve both reading
    // and writing. The wrapper has to suit the field's type: the body colour may be absent and
    // therefore takes the optional wrapper.
    static const StyleKeyTable<SectionStyle> table {
        { QStringLiteral("header.color"),
            makeStyleWrapper<ColorStyleWrapper<R>, R>(SectionStylePath<ColorChoice> {
                [](R& s) -> ColorChoice& { return s.sectionHeaderBackgroundColor; } }) },
        { QStringLiteral("body.color"),
            makeStyleWrapper<OptionalColorStyleWrapper<R>, R>(SectionStylePath<std::optional<ColorChoice>> {
                [](R& s) -> std::optional<ColorChoice>& { return s.sectionBodyBackgroundColor; } }) },
        { QStringLiteral("title.text.baseFont"),
            makeStyleWrapper<FontStyleWrapper<R>, R>(
                SectionStylePath<Font> { [](R& s) -> Font& { return s.baseFont; } }) },
        { QStringLiteral("title.text.baseColor"),
            makeStyleWrapper<ColorStyleWrapper<R>, R>(
                SectionStylePath<ColorChoice> { [](R& s) -> ColorChoice& { return s.baseTextColor; } }) },
        { QStringLiteral("events.commonColors"),
            makeStyleWrapper<FlagStyleWrapper<R>, R>(
                SectionStylePath<bool> { [](R& s) -> bool& { return s.preferCommonEventColors; } }) },
        { QStringLiteral("events.colors.text"),
            makeStyleWrapper<ColorStyleWrapper<R>, R>(SectionStylePath<ColorChoice> {
                [](R& s) -> ColorChoice& { return s.commonEventTextColor; } }) },
        { QStringLiteral("events.colors.span"),
            makeStyleWrapper<ColorStyleWrapper<R>, R>(SectionStylePath<ColorChoice> {
                [](R& s) -> ColorChoice& { return s.commonEventSpanColor; } }) },
        { QStringLiteral("events.colors.point"),
            makeStyleWrapper<ColorStyleWrapper<R>, R>(SectionStylePath<ColorChoice> {
                [](R& s) -> ColorChoice& { return s.commonEventPointColor; } }) },
    };
    return table;
}

const LegacyStyleKeyTable& SectionStyle::legacyStyleKeys()
{
    static const LegacyStyleKeyTable table;
    return table;
}

// Does not consult preferCommonEventColors, so that choice has to be made before the call. An
// automatic graphic colour falls back to the header's background: a point event with an automatic
// point colour in a section with a blue header turns blue. The text colour has no such fallback
// and is copied even when automatic.
void applyCommonEventColors(EventStyle& style, bool isPointEvent, const SectionStyle& section)
{
    style.baseTextColor = section.commonEventTextColor;
    const ColorChoice graphic = isPointEvent ? section.commonEventPointColor : section.commonEventSpanColor;
    style.timeboxColor = graphic.isAuto() ? section.sectionHeaderBackgroundColor : graphic;
    style.containsSectionColorOverrides = true;
}

} // namespace vellumark
