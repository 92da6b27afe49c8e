#pragma once

namespace vellumark {

// Which layers a renderer draws: independent bits that callers combine and
// subtract.
struct ContentToDisplay {
    int rawValue = 0;

    static constexpr int documentBackground = 1;
    static constexpr int horizontalGridlines = 2;
    static constexpr int verticalGridlines = 4;
    static constexpr int timeHighlights = 8;
    static constexpr int sectionBackgrounds = 16;
    static constexpr int unclippedDateLabels = 32;
    static constexpr int clippedDateLabels = 64;
    static constexpr int attachedImages = 128;
    static constexpr int events = 256;
    static constexpr int attachedImageDecor = 512;

    static constexpr int allBackgrounds = documentBackground | sectionBackgrounds;
    static constexpr int allGridlines = horizontalGridlines | verticalGridlines;
    static constexpr int allDateLabels = unclippedDateLabels | clippedDateLabels;
    static constexpr int allContent = timeHighlights | attachedImages | events | attachedImageDecor;
    static constexpr int everything = 1023;
    // What the time index view draws.
    static constexpr int allIndexContent
        = documentBackground | horizontalGridlines | verticalGridlines | timeHighlights | allDateLabels;
    // Every option but the date labels: the base of the body drawings.
    static constexpr int allBodyContent = everything & ~allDateLabels;

    // Any of the bits.
    constexpr bool contains(int bits) const { return (rawValue & bits) != 0; }
    constexpr ContentToDisplay without(int bits) const { return { rawValue & ~bits }; }
    constexpr ContentToDisplay intersected(int bits) const { return { rawValue & bits }; }

    constexpr bool operator==(const ContentToDisplay&) const = default;
};

} // namespace vellumark
