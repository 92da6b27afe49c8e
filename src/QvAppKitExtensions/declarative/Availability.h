#pragma once

class QAbstractButton;
class QWidget;

namespace vellumark {

// What this desktop offers of the newer presentation features some views ask
// for. None of the glass, page-sizing or navigation-subtitle features exist
// here, so their wrappers leave the widget as it is; button repeat does.
struct ToolkitCapabilities {
    bool pageSizing = false;
    bool fittedPresentationSizing = false;
    bool scrollBounceBasedOnSize = false;
    bool glassEffect = false;
    bool navigationSubtitle = false;
    bool buttonRepeat = true;
};

inline constexpr ToolkitCapabilities toolkitCapabilities {};

// Each applies its feature where the capability table says it exists and
// otherwise returns the widget unchanged.
QWidget* withPageSizingIfAvailable(QWidget* widget);
QWidget* fittedPresentationSizingIfAvailable(QWidget* widget);
QWidget* glassEffectIfAvailable(QWidget* widget, bool clear);
QAbstractButton* enableButtonRepeatBehaviorIfAvailable(QAbstractButton* button);

} // namespace vellumark
