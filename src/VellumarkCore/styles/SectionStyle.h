#pragma once

#include <VellumarkCore/styles/ColorChoice.h>
#include <VellumarkCore/styles/EventStyle.h>
#include <VellumarkCore/styles/StyleKeys.h>

#include <Platform/attributed/Font.h>

#include <QSet>

#include <functional>
#include <optional>

namespace vellumark {

// How a section's header and body look, and the colours it may impose on
// its events.
struct SectionStyle {
    Font baseFont;
    ColorChoice baseTextColor = ColorChoice::automatic();
    ColorChoice sectionHeaderBackgroundColor = ColorChoice::color(Color::sRGB(0, 0.25, 0.5, 1));
    // Absent: the document background shows.
    std::optional<ColorChoice> sectionBodyBackgroundColor;
    bool preferCommonEventColors = false;
    ColorChoice commonEventTextColor = ColorChoice::automatic();
    ColorChoice commonEventSpanColor = ColorChoice::automatic();
    ColorChoice commonEventPointColor = ColorChoice::automatic();

    bool operator==(const SectionStyle&) const = default;

    // The built-in section style; built once, handed out as a copy.
    static SectionStyle standard();

    // The specific colours among the title, header and body colours (the
    // common event colours are not listed).
    QList<Color> containedColors() const;

    static const StyleKeyTable<SectionStyle>& styleKeys();
    static const LegacyStyleKeyTable& legacyStyleKeys();
};

// Gives an event's style the common colours of a section that prefers them:
// the title colour, and the span or point colour as graphic colour (the
// header background when that is automatic).
void applyCommonEventColors(EventStyle& style, bool isPointEvent, const SectionStyle& section);

// The effective colours of an event in a section tree: walks from the event's
// section up through its parents and applies the common colours of the first
// section whose own stored style (storedStyle; the theme's default takes no
// part) prefers them. parentOf gives a section's parent. A cycle in the
// parent links ends the walk.
template <class SectionID>
EventStyle withSectionColorOverrides(EventStyle style, bool isPointEvent, std::optional<SectionID> section,
    const std::function<std::optional<SectionID>(const SectionID&)>& parentOf,
    const std::function<std::optional<SectionStyle>(const SectionID&)>& storedStyle)
{
    QSet<SectionID> visited;
    while (section && !visited.contains(*section)) {
        visited.insert(*section);
        if (const std::optional<SectionStyle> stored = storedStyle(*section);
            stored && stored->preferCommonEventColors) {
            applyCommonEventColors(style, isPointEvent, *stored);
            break;
        }
        section = parentOf(*section);
    }
    return style;
}

} // namespace vellumark
