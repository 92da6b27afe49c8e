/*
 * Ties the three fields of an embedded image style to their text keys, each through an accessor
 * that returns a reference to the field.
 */
#include <VellumarkCore/styles/EmbeddedImageStyle.h>

namespace vellumark {

const StyleKeyTable<EmbeddedImageStyle>& EmbeddedImageStyle::styleKeys()
{
    using R = EmbeddedImageStyle;
    using LinePath = StyleKeyPath<R, GridlineStyle>;
    static const StyleKeyTable<EmbeddedImageStyle> table {
        { QStringLiteral("anchor.style"),
            makeStyleWrapper<StringifiableStyleWrapper<R, GridlineStyle>, R>(
                LinePath { [](R& s) -> GridlineStyle& { return s.anchorLineStyle; } }) },
        { QStringLiteral("border.style"),
            makeStyleWrapper<StringifiableStyleWrapper<R, GridlineStyle>, R>(
                LinePath { [](R& s) -> GridlineStyle& { return s.borderLineStyle; } }) },
        { QStringLiteral("line.color"),
            makeStyleWrapper<ColorStyleWrapper<R>, R>(
                StyleKeyPath<R, ColorChoice> { [](R& s) -> ColorChoice& { return s.lineColor; } }) },
    };
    return table;
}

const LegacyStyleKeyTable& EmbeddedImageStyle::legacyStyleKeys()
{
    // Empty because no older key maps to an image style; the function still gives this style the
    // same pair of tables as the document and event styles.
    static const LegacyStyleKeyTable table;
    return table;
}

} // namespace vellumark
