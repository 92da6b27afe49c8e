#pragma once

#include <VellumarkCore/styles/ColorChoice.h>
#include <VellumarkCore/styles/GridlineStyle.h>
#include <VellumarkCore/styles/StyleKeys.h>
#include <VellumarkCore/styles/StyleOptions.h>

#include <VellumarkCore/locale/LocaleChoice.h>

#include <Platform/attributed/Font.h>

#include <QList>

#include <optional>

namespace vellumark {

// The document-wide look of a timeline: background, grids, date locale, the
// timeline header, standard heights, section header placement, left panel
// widths, highlights, and whether dates are shown at all.
struct DocumentStyle {
    // The look of the time index band across the top.
    struct TimelineHeaderStyle {
        ColorChoice textColor = ColorChoice::automatic();
        // Absent: the document background.
        std::optional<ColorChoice> backgroundColor;
        Font primaryLabelFont;
        TimeIndexTextAlignment textAlignment = TimeIndexTextAlignment::leading;
        FlagSet<TimeIndexHorizontalLineStyle> horizontalBorders;
        GridlineStyle horizontalBorderStyle = GridlineStyle::solid(2);

        bool operator==(const TimelineHeaderStyle&) const = default;
    };

    ColorChoice backgroundColor = ColorChoice::color(Color::sRGB(1, 1, 1, 1));
    // From older files only; read, never written.
    std::optional<GridlineStyle> legacyTimeIndexGridStyle;
    GridlineStyle trackGridStyle = GridlineStyle::none();
    // One entry per section nesting level.
    QList<GridlineStyle> sectionDividerGridStyles;
    LocaleChoice locale = LocaleChoice::useSystemSettings();
    TimelineHeaderStyle timelineHeader;
    bool placePointEventsAtMidpoint = false;
    double sectionHeaderHeight = 29;
    double eventSpanHeight = 38;
    double eventPointHeight = 23;
    double pointsBetweenTracks = 6.5;
    ToplevelSectionHeaderStyle toplevelSectionHeaderStyle = ToplevelSectionHeaderStyle::headerAbove;
    // Empty: the layout's own widths.
    QList<double> leftHeaderWidths;
    ColorChoice adhocHighlightColor = ColorChoice::color(Color::sRGB(1, 0.9, 0.8, 1));
    ColorChoice todayHighlightColor = ColorChoice::color(Color::sRGB(0.01, 0.55, 1, 1));
    HighlightVerticalExtent todayHighlightVerticalExtent = HighlightVerticalExtent::fullDocument;
    double todayHighlightWidth = 2;
    TodayHighlightStyle todayHighlightStyle = TodayHighlightStyle::line;
    std::optional<ColorChoice> pastHighlightColor;
    std::optional<ColorChoice> weekendHighlightColor;
    bool hideAllDates = false;

    bool operator==(const DocumentStyle&) const = default;

    // The built-in document style of the standard theme; built once, handed
    // out as a copy.
    static DocumentStyle standard();
    // sRGB (0.5, 0.5, 0.5) at alpha 0.2.
    static constexpr Color translucentGray = Color::sRGB(0.5, 0.5, 0.5, 0.2);

    // The specific colours among the background, the header's background
    // and text colours, and the today, past and weekend highlights.
    QList<Color> containedColors() const;

    static const StyleKeyTable<DocumentStyle>& styleKeys();
    // "layout.height.event" sets both event heights.
    static const LegacyStyleKeyTable& legacyStyleKeys();
    // "grid.time.style".
    static QStringList unwrittenStyleKeys();
};

} // namespace vellumark
