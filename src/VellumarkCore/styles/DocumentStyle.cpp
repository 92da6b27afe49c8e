/*
 * Ties the fields of a document style to the text keys they are stored under, and supplies the
 * built-in style and the list of its specific colours. Each entry of the key table pairs a key
 * with a wrapper around an accessor that returns a reference to one field, so a single accessor is
 * enough both to read and to set it. The tables are function-local statics, built on the first
 * call and shared by reference afterwards. A legacy table maps an old key to the current keys it
 * stands for, and a short list names the key that is read but not written.
 */
#include <VellumarkCore/styles/DocumentStyle.h>

namespace vellumark {

namespace {

using R = DocumentStyle;
// Fixes the style type, so that a table entry names only the type of the field its accessor
// returns.
template <class Field> using DocumentStylePath = StyleKeyPath<R, Field>;

// Passes the specific ID on as an optional, so that a choice without one stays distinct from one
// with an empty ID, which localeFromString() reads as a specific locale.
std::optional<QString> localeToString(const LocaleChoice& choice)
{
    return choice.specificID();
}

// Any text, the empty one included, names a specific locale.
std::optional<LocaleChoice> localeFromString(const QString& text)
{
    return LocaleChoice::use(text);
}

// Shortens the entries for plain double fields. The parameter is an ordinary function pointer, so
// only lambdas without captures can be passed. The wrapper's second argument is an empty optional
// here, whereas EventStyle passes 0 for its point size.
StyleWrapperPointer<R> metrics(double& (*access)(R&))
{
    return makeStyleWrapper<MetricsStyleWrapper<R, double>, R>(
        DocumentStylePath<double> { access }, std::nullopt);
}

} // namespace

DocumentStyle DocumentStyle::standard()
{
    // Running a lambda on the spot lets the shared style be const although a field is set after
    // construction. The language guarantees that a local static is initialised once, even with
    // several threads calling.
    static const DocumentStyle style = [] {
        DocumentStyle s;
        // The header font is the one field set here; the others keep the initialisers in the
        // struct, so changing one of those changes the standard style as well.
        s.timelineHeader.primaryLabelFont = Font::named(QStringLiteral("AvenirNext-Regular"), 16);
        return s;
    }();
    return style;
}

QList<Color> DocumentStyle::containedColors() const
{
    QList<Color> colors;
    // Equal colours are not merged. For the standard style the result has two entries, the white
    // background and the blue of the today highlight: the header text is automatic, and the header
    // background and the past and weekend highlights are absent.
    appendSpecificColors(colors,
        { backgroundColor, timelineHeader.backgroundColor, timelineHeader.textColor, todayHighlightColor,
            pastHighlightColor, weekendHighlightColor });
    return colors;
}

// The keys are the names under which values are found in stored documents. Renaming one cuts off
// the values already saved under it, unless the old name is added to legacyStyleKeys().
const StyleKeyTable<DocumentStyle>& DocumentStyle::styleKeys()
{
    // The wrapper class has to suit the field's type. Optional colours take the optional wrapper
    // because absent and automatic are different states: an absent header background means the
    // document background, an automatic one leaves the pick to the system. Each lambda must spell
    // out its reference return type; without it, the lambda would return a copy of the field
    // instead of the field itself.
    static const StyleKeyTable<DocumentStyle> table {
        { QStringLiteral("background.color"),
            makeStyleWrapper<ColorStyleWrapper<R>, R>(
                DocumentStylePath<ColorChoice> { [](R& s) -> ColorChoice& { return s.backgroundColor; } }) },
        { QStringLiteral("timeIndex.text.color"),
            makeStyleWrapper<ColorStyleWrapper<R>, R>(DocumentStylePath<ColorChoice> {
                [](R& s) -> ColorChoice& { return s.timelineHeader.textColor; } }) },
        { QStringLiteral("timeIndex.text.primaryFont"),
            makeStyleWrapper<FontStyleWrapper<R>, R>(DocumentStylePath<Font> {
                [](R& s) -> Font& { return s.timelineHeader.primaryLabelFont; } }) },
        { QStringLiteral("timeIndex.text.alignment"),
            makeStyleWrapper<StringifiableStyleWrapper<R, TimeIndexTextAlignment>, R>(
                DocumentStylePath<TimeIndexTextAlignment> {
                    [](R& s) -> TimeIndexTextAlignment& { return s.timelineHeader.textAlignment; } }) },
        { QStringLiteral("timeIndex.background"),
            makeStyleWrapper<OptionalColorStyleWrapper<R>, R>(DocumentStylePath<std::optional<ColorChoice>> {
                [](R& s) -> std::optional<ColorChoice>& { return s.timelineHeader.backgroundColor; } }) },
        { QStringLiteral("timeIndex.borders.which"),
            makeStyleWrapper<FlagSetStyleWrapper<R, TimeIndexHorizontalLineStyle>, R>(
                DocumentStylePath<FlagSet<TimeIndexHorizontalLineStyle>> {
                    [](R& s) -> FlagSet<TimeIndexHorizontalLineStyle>& {
                        // This field can hold several options at once, so it takes the flag set
                        // wrapper, whose parameter is the type of one option while the path names
                        // the whole set.
                        return s.timelineHeader.horizontalBorders;
                    } }) },
        { QStringLiteral("timeIndex.borders.style"),
            makeStyleWrapper<StringifiableStyleWrapper<R, GridlineStyle>, R>(
                DocumentStylePath<GridlineStyle> {
                    [](R& s) -> GridlineStyle& { return s.timelineHeader.horizontalBorderStyle; } }) },
        { QStringLiteral("grid.time.style"),
            makeStyleWrapper<OptionalStringifiableStyleWrapper<R, GridlineStyle>, R>(
                DocumentStylePath<std::optional<GridlineStyle>> {
                    [](R& s) -> std::optional<GridlineStyle>& { return s.legacyTimeIndexGridStyle; } }) },
        { QStringLiteral("grid.track.style"),
            makeStyleWrapper<StringifiableStyleWrapper<R, GridlineStyle>, R>(
                DocumentStylePath<GridlineStyle> {
                    [](R& s) -> GridlineStyle& { return s.trackGridStyle; } }) },
        { QStringLiteral("grid.sectionlevel.#"),
            makeStyleWrapper<StringifiableArrayStyleWrapper<R, GridlineStyle>, R>(
                DocumentStylePath<QList<GridlineStyle>> {
                    [](R& s) -> QList<GridlineStyle>& { return s.sectionDividerGridStyles; } },
                GridlineStyle::none()) },
        { QStringLiteral("layout.height.event.span"),
            metrics([](R& s) -> double& { return s.eventSpanHeight; }) },
        { QStringLiteral("layout.height.event.point"),
            metrics([](R& s) -> double& { return s.eventPointHeight; }) },
        { QStringLiteral("layout.height.sectionHeader"),
            metrics([](R& s) -> double& { return s.sectionHeaderHeight; }) },
        { QStringLiteral("layout.height.verticalGap"),
            metrics([](R& s) -> double& { return s.pointsBetweenTracks; }) },
        { QStringLiteral("layout.points.atNoon"),
            makeStyleWrapper<FlagStyleWrapper<R>, R>(
                DocumentStylePath<bool> { [](R& s) -> bool& { return s.placePointEventsAtMidpoint; } }) },
        { QStringLiteral("highlight.today.color"),
            makeStyleWrapper<ColorStyleWrapper<R>, R>(DocumentStylePath<ColorChoice> {
                [](R& s) -> ColorChoice& { return s.todayHighlightColor; } }) },
        { QStringLiteral("highlight.today.extent"),
            makeStyleWrapper<StringifiableStyleWrapper<R, HighlightVerticalExtent>, R>(
                DocumentStylePath<HighlightVerticalExtent> {
                    [](R& s) -> HighlightVerticalExtent& { return s.todayHighlightVerticalExtent; } }) },
        { QStringLiteral("highlight.today.style"),
            makeStyleWrapper<StringifiableStyleWrapper<R, TodayHighlightStyle>, R>(
                DocumentStylePath<TodayHighlightStyle> {
                    [](R& s) -> TodayHighlightStyle& { return s.todayHighlightStyle; } }) },
        { QStringLiteral("highlight.today.width"),
            metrics([](R& s) -> double& { return s.todayHighlightWidth; }) },
        { QStringLiteral("highlight.range.color"),
            makeStyleWrapper<ColorStyleWrapper<R>, R>(DocumentStylePath<ColorChoice> {
                [](R& s) -> ColorChoice& { return s.adhocHighlightColor; } }) },
        { QStringLiteral("highlight.past.color"),
            makeStyleWrapper<OptionalColorStyleWrapper<R>, R>(DocumentStylePath<std::optional<ColorChoice>> {
                [](R& s) -> std::optional<ColorChoice>& { return s.pastHighlightColor; } }) },
        { QStringLiteral("highlight.weekends.color"),
            makeStyleWrapper<OptionalColorStyleWrapper<R>, R>(DocumentStylePath<std::optional<ColorChoice>> {
                [](R& s) -> std::optional<ColorChoice>& { return s.weekendHighlightColor; } }) },
        { QStringLiteral("sectionHeaders.topLevelStyle"),
            makeStyleWrapper<StringifiableStyleWrapper<R, ToplevelSectionHeaderStyle>, R>(
                DocumentStylePath<ToplevelSectionHeaderStyle> {
                    [](R& s) -> ToplevelSectionHeaderStyle& { return s.toplevelSectionHeaderStyle; } }) },
        { QStringLiteral("leftPanel.widths"),
            makeStyleWrapper<MetricsStyleWrapper<R, QList<double>>, R>(
                DocumentStylePath<QList<double>> {
                    [](R& s) -> QList<double>& { return s.leftHeaderWidths; } },
                std::nullopt) },
        { QStringLiteral("hideAllDates"),
            makeStyleWrapper<FlagStyleWrapper<R>, R>(
                DocumentStylePath<bool> { [](R& s) -> bool& { return s.hideAllDates; } }) },
        { QStringLiteral("dateLocale"),
            makeStyleWrapper<CustomStringifiableStyleWrapper<R, LocaleChoice>, R>(
                DocumentStylePath<LocaleChoice> { [](R& s) -> LocaleChoice& { return s.locale; } },
                &localeToString, &localeFromString) },
    };
    return table;
}

const LegacyStyleKeyTable& DocumentStyle::legacyStyleKeys()
{
    // One old key can stand for several current ones. The names on the right must match keys in
    // styleKeys() letter for letter, since nothing at compile time ties the two tables together.
    static const LegacyStyleKeyTable table {
        { QStringLiteral("layout.height.event"),
            { QStringLiteral("layout.height.event.span"), QStringLiteral("layout.height.event.point") } },
    };
    return table;
}

QStringList DocumentStyle::unwrittenStyleKeys()
{
    // The key keeps its entry in styleKeys() so that older files can still fill
    // legacyTimeIndexGridStyle. The text here must stay identical to that entry's key.
    return { QStringLiteral("grid.time.style") };
}

} // namespace vellumark
