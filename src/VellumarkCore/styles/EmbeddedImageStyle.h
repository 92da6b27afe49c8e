#pragma once

#include <VellumarkCore/styles/ColorChoice.h>
#include <VellumarkCore/styles/GridlineStyle.h>
#include <VellumarkCore/styles/StyleKeys.h>

namespace vellumark {

// How an image attached to an event is framed and tied to its event.
struct EmbeddedImageStyle {
    GridlineStyle anchorLineStyle = GridlineStyle::none();
    GridlineStyle borderLineStyle = GridlineStyle::none();
    ColorChoice lineColor = ColorChoice::automatic();

    bool operator==(const EmbeddedImageStyle&) const = default;

    // Image styles add nothing to the document's colours.
    QList<Color> containedColors() const { return {}; }

    static const StyleKeyTable<EmbeddedImageStyle>& styleKeys();
    static const LegacyStyleKeyTable& legacyStyleKeys();
};

} // namespace vellumark
