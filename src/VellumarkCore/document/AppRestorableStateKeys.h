#pragma once

// The display-state keys of the document window itself: the inspector
// column's layout, the last automatic background colour and a flag carried
// along from older records. All are ignored in templates.

#include <VellumarkCore/document/RestorableStateKey.h>

#include <Platform/geometry/Color.h>

namespace vellumark {

// The last automatic background colour, as the colour attribute of document
// styles; written by the window, read back by no component. No
// property-list form.
struct LastAutoBackgroundColorRestorableStateKey final
    : TypedRestorableStateKey<LastAutoBackgroundColorRestorableStateKey, Color>,
      NoPlistForm<Color> {
    static constexpr bool ignoredInTemplates = true;
    QString xmlattr = QStringLiteral("last-auto-bg");

    std::optional<Color> decodeXML(const DisplayStateAttributes& attributes) const;
    void encodeXML(const std::optional<Color>& value, DisplayStateAttributes& attributes) const;
};

// Whether the inspector column is shown.
struct IsInspectorVisibleRestorableStateKey final
    : TypedRestorableStateKey<IsInspectorVisibleRestorableStateKey, bool>,
      NoXMLForm<bool> {
    static constexpr bool ignoredInTemplates = true;
    QString plistkey = QStringLiteral("inspector");

    std::optional<bool> decodePlist(const QVariantMap& plist) const;
    void encodePlist(const std::optional<bool>& value, QVariantMap& plist) const;
};

// The width of the timeline area beside the inspector (the divider's
// position); a finite number not below 0.
struct InspectorSplitPositionRestorableStateKey final
    : TypedRestorableStateKey<InspectorSplitPositionRestorableStateKey, double>,
      NoXMLForm<double> {
    static constexpr bool ignoredInTemplates = true;
    QString plistkey = QStringLiteral("inspectorSplit");

    std::optional<double> decodePlist(const QVariantMap& plist) const;
    void encodePlist(const std::optional<double>& value, QVariantMap& plist) const;
};

// The index of the inspector's active group; a number that is an exact integer.
struct InspectorActiveGroupRestorableStateKey final
    : TypedRestorableStateKey<InspectorActiveGroupRestorableStateKey, int>,
      NoXMLForm<int> {
    static constexpr bool ignoredInTemplates = true;
    QString plistkey = QStringLiteral("activeInspectorGroupIndex");

    std::optional<int> decodePlist(const QVariantMap& plist) const;
    void encodePlist(const std::optional<int>& value, QVariantMap& plist) const;
};

// Read from older records and written again; no component uses it.
struct IsLeftPanelMinimizedRestorableStateKey final
    : TypedRestorableStateKey<IsLeftPanelMinimizedRestorableStateKey, bool>,
      NoXMLForm<bool> {
    static constexpr bool ignoredInTemplates = true;
    QString plistkey = QStringLiteral("leftPanelMinimized");

    std::optional<bool> decodePlist(const QVariantMap& plist) const;
    void encodePlist(const std::optional<bool>& value, QVariantMap& plist) const;
};

} // namespace vellumark
