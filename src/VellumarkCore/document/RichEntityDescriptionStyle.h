#pragma once

#include <Platform/attributed/Font.h>

namespace vellumark {

// The fonts of entity descriptions.
struct RichEntityDescriptionStyle {
    // The first line of every description.
    Font titleFont;
    // An event's date line, a section's event count line.
    Font subtitleFont;
    // "Description", "Tags", "In Section" and "Event".
    Font headingFont;
    // Description texts, titles under a heading, the separators between tags.
    Font bodyTextFont;
    // Tag names and "(Collapsed)".
    Font tagFont;

    // Bold system font at 1.2 times its size for titles, semibold (bold
    // here) system font for headings, the body font for the rest.
    RichEntityDescriptionStyle();

    bool operator==(const RichEntityDescriptionStyle&) const = default;
};

} // namespace vellumark
