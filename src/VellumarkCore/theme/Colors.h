#pragma once

#include <VellumarkCore/layout/records/PositionedTimeHighlight.h>
#include <VellumarkCore/styles/ColorChoice.h>

#include <Platform/geometry/Color.h>

#include <QString>

#include <optional>

namespace vellumark {

struct DocumentTheme;

// What automatic colours become where a document is drawn. Made where
// colours are needed, never stored; it reads the document's theme, which
// must outlive it.
struct Colors {
    // Where the document's background comes from: a fixed colour over
    // everything (exports, prints), or the document's own colours with a
    // replacement for automatic ones (windows).
    struct BackgroundColorMode {
        enum class Kind { fixedBackground, autoUsesReplacementColor };

        Kind kind = Kind::autoUsesReplacementColor;
        Color color = Color::sRGB(1, 1, 1);

        static BackgroundColorMode fixedBackground(const Color& color)
        {
            return { Kind::fixedBackground, color };
        }
        static BackgroundColorMode autoUsesReplacementColor(const Color& color)
        {
            return { Kind::autoUsesReplacementColor, color };
        }
        // The document's colours over the last automatic background colour.
        static BackgroundColorMode automatic();

        bool operator==(const BackgroundColorMode&) const = default;
    };

    const DocumentTheme* theme = nullptr;
    BackgroundColorMode backgroundColorMode;

    Colors(const DocumentTheme& theme, BackgroundColorMode mode)
        : theme(&theme)
        , backgroundColorMode(mode)
    {
    }

    // The fixed colour, else the document's specific background, else the
    // mode's replacement.
    Color backgroundColor() const;
    // The fixed colour, else the header's specific background, the
    // replacement for an automatic one, the document background when the
    // header has none.
    Color timelineHeaderBackgroundColor() const;
    // The colour of a highlight band; none for an absent past or weekend
    // colour, and for an event whose style has no time-range colour (logged).
    std::optional<ColorChoice> highlightColor(const PositionedTimeHighlight::Source& source) const;

    // The explicit colour, else black or white against the background; black,
    // logged, when both are missing.
    static Color effectiveForeground(
        const std::optional<Color>& foreground, const std::optional<Color>& background);
    // The 0.6 or 0.4 grey, whichever reads better on the background.
    static Color contrastingGray(const Color& background);

    // The process-wide colour that automatic backgrounds show in windows: the
    // system's text background. Readable from any thread; white until set.
    static Color lastAutoBackgroundColor();
    static std::optional<Color> lastAutoBackgroundColorIfSet();
    // Stores the colour; when it differs from the one held, the change
    // notification is posted on the main thread, later, with the colour as
    // its object.
    static void setLastAutoBackgroundColor(const Color& color);
    // "com.marrowby.autoBackgroundColorChanged".
    static const QString& autoBackgroundColorChangedNotification();

    // Keeps the last automatic background colour at the application palette's
    // base colour: sets it now and after every palette or theme change. Call
    // on the main thread once the application exists; later calls do nothing.
    static void followApplicationPalette();
};

} // namespace vellumark
