/*
 * Supplies the built-in point and span event styles, the rules for carrying a style over between
 * the two kinds of event, and the table that ties the stored fields to their text keys. Both
 * built-in styles come from one helper and are kept as function-local statics. The two adopt
 * methods start from the copied style, put back the fields the receiving event must keep, and then
 * replace the whole object. The key table reaches each field through an accessor returning a
 * reference, and a legacy table redirects an older key.
 */
#include <VellumarkCore/styles/EventStyle.h>

namespace vellumark {

namespace {

// Fields not set here keep the initialisers in the struct, so an edit there reaches both built-in
// styles.
EventStyle makeStandard(const Color& timeboxColor)
{
    EventStyle style;
    style.baseFont = Font::named(QStringLiteral("AvenirNext-Regular"), 16);
    style.timeboxColor = ColorChoice::color(timeboxColor);
    return style;
}

template <class Field> using EventStylePath = StyleKeyPath<EventStyle, Field>;

} // namespace

EventStyle EventStyle::standardPoint()
{
    static const EventStyle style = makeStandard(Color::sRGB(0, 0, 0.77, 1));
    return style;
}

EventStyle EventStyle::standardSpan()
{
    static const EventStyle style = makeStandard(Color::sRGB(0.1, 0.55, 1, 1));
    return style;
}

QList<Color> EventStyle::containedColors() const
{
    QList<Color> colors;
    // A built-in style yields just its graphic colour, since its title colour is automatic and its
    // highlight is absent.
    appendSpecificColors(colors, { baseTextColor, timeboxColor, timeRangeHighlightColor });
    return colors;
}

void EventStyle::adoptSpanStyle(const EventStyle& copied)
{
    // Working on a copy keeps this style's own fields readable until the final assignment. It also
    // means that a field added to the struct is taken over from the copied style unless it is put
    // back here.
    EventStyle result = copied;
    result.pointShapeKey = pointShapeKey;
    result.pointShapeHeight = pointShapeHeight;
    result.pointShapeKeepColor = pointShapeKeepColor;
    // The test looks at the copied position, not at this event's own. A copied position that is
    // not inside the bar is taken over.
    if (isInside(copied.titlePositioning))
        result.titlePositioning = titlePositioning;
    *this = result;
}

void EventStyle::adoptPointStyle(const EventStyle& copied)
{
    // The icon fields and the title position come from the copied style here, without a test like
    // the one in adoptSpanStyle().
    EventStyle result = copied;
    result.leftEndStyle = leftEndStyle;
    result.rightEndStyle = rightEndStyle;
    *this = result;
}

const StyleKeyTable<EventStyle>& EventStyle::styleKeys()
{
    using R = EventStyle;
    // A field without an entry is not stored, so a new field that must survive saving needs one
    // here. The 0 passed for "graphic.point.size" equals the field's initial value, which leaves
    // the height to the document style.
    static const StyleKeyTable<EventStyle> table {
        { QStringLiteral("graphic.color"),
            makeStyleWrapper<ColorStyleWrapper<R>, R>(
                EventStylePath<ColorChoice> { [](R& s) -> ColorChoice& { return s.timeboxColor; } }) },
        { QStringLiteral("graphic.style.spanStart"),
            makeStyleWrapper<StringifiableStyleWrapper<R, SpanEventEndStyle>, R>(
                EventStylePath<SpanEventEndStyle> {
                    [](R& s) -> SpanEventEndStyle& { return s.leftEndStyle; } }) },
        { QStringLiteral("graphic.style.spanEnd"),
            makeStyleWrapper<StringifiableStyleWrapper<R, SpanEventEndStyle>, R>(
                EventStylePath<SpanEventEndStyle> {
                    [](R& s) -> SpanEventEndStyle& { return s.rightEndStyle; } }) },
        { QStringLiteral("graphic.style.spanType"),
            makeStyleWrapper<StringifiableStyleWrapper<R, SpanEventVerticalLayout>, R>(
                EventStylePath<SpanEventVerticalLayout> {
                    [](R& s) -> SpanEventVerticalLayout& { return s.spanVerticalLayout; } }) },
        { QStringLiteral("graphic.style.spanPattern"),
            makeStyleWrapper<StringifiableStyleWrapper<R, FillPattern>, R>(
                EventStylePath<FillPattern> { [](R& s) -> FillPattern& { return s.spanFillPattern; } }) },
        { QStringLiteral("graphic.style.point"),
            makeStyleWrapper<StringifiableStyleWrapper<R, PointIconID>, R>(
                EventStylePath<PointIconID> { [](R& s) -> PointIconID& { return s.pointShapeKey; } }) },
        { QStringLiteral("graphic.point.size"),
            makeStyleWrapper<MetricsStyleWrapper<R, double>, R>(
                EventStylePath<double> { [](R& s) -> double& { return s.pointShapeHeight; } },
                std::optional<double>(0)) },
        { QStringLiteral("graphic.point.keepColors"),
            makeStyleWrapper<FlagStyleWrapper<R>, R>(
                EventStylePath<bool> { [](R& s) -> bool& { return s.pointShapeKeepColor; } }) },
        { QStringLiteral("timeRange.color"),
            makeStyleWrapper<OptionalColorStyleWrapper<R>, R>(EventStylePath<std::optional<ColorChoice>> {
                [](R& s) -> std::optional<ColorChoice>& { return s.timeRangeHighlightColor; } }) },
        { QStringLiteral("timeRange.extent"),
            makeStyleWrapper<StringifiableStyleWrapper<R, HighlightVerticalExtent>, R>(
                EventStylePath<HighlightVerticalExtent> {
                    [](R& s) -> HighlightVerticalExtent& { return s.timeRangeHighlightVerticalExtent; } }) },
        { QStringLiteral("title.text.baseFont"),
            makeStyleWrapper<FontStyleWrapper<R>, R>(
                EventStylePath<Font> { [](R& s) -> Font& { return s.baseFont; } }) },
        { QStringLiteral("title.text.baseColor"),
            makeStyleWrapper<ColorStyleWrapper<R>, R>(
                EventStylePath<ColorChoice> { [](R& s) -> ColorChoice& { return s.baseTextColor; } }) },
        { QStringLiteral("title.position"),
            makeStyleWrapper<StringifiableStyleWrapper<R, EventTitlePositioning>, R>(
                EventStylePath<EventTitlePositioning> {
                    [](R& s) -> EventTitlePositioning& { return s.titlePositioning; } }) },
        { QStringLiteral("dateLabeling"),
            makeStyleWrapper<StringifiableStyleWrapper<R, EventDateLabeling>, R>(
                EventStylePath<EventDateLabeling> {
                    [](R& s) -> EventDateLabeling& { return s.dateLabeling; } }) },
    };
    return table;
}

const LegacyStyleKeyTable& EventStyle::legacyStyleKeys()
{
    // The replacement is a list even for a single key, the same form that lets DocumentStyle
    // spread one old key over two.
    static const LegacyStyleKeyTable table {
        { QStringLiteral("graphic.size.point"), { QStringLiteral("graphic.point.size") } },
    };
    return table;
}

} // namespace vellumark
