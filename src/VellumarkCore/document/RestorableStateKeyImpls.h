#pragma once

// The display-state keys that the core's components save and restore: the
// layout, the timeline view, the editing context, the document's print
// settings and the CSV export settings. Each key keeps its attribute and
// property-list names as fields; the record encodes an entry under the names
// of the instance that set it. Attribute reading logs what it refuses;
// property-list reading refuses silently.

#include <VellumarkCore/dates/DateRange.h>
#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/document/RestorableStateKey.h>
#include <VellumarkCore/editing/Selection.h>

#include <QByteArray>
#include <QList>
#include <QString>

namespace vellumark {

// The identifier of the theme's time-index style. Older files name a time
// unit under "time-unit" instead, read as "#day", "#week" and so on.
struct TimeIndexConfigRestorableStateKey final
    : TypedRestorableStateKey<TimeIndexConfigRestorableStateKey, QString> {
    static constexpr bool ignoredInTemplates = false;
    QString xmlattr = QStringLiteral("index-style-id");
    QString legacyUnitAttr = QStringLiteral("time-unit");
    QString plistkey = QStringLiteral("timeIndexConfig");

    std::optional<QString> decodeXML(const DisplayStateAttributes& attributes) const;
    void encodeXML(const std::optional<QString>& value, DisplayStateAttributes& attributes) const;
    std::optional<QString> decodePlist(const QVariantMap& plist) const;
    void encodePlist(const std::optional<QString>& value, QVariantMap& plist) const;
};

// Points per day; reading clamps into 0 to 1024.
struct TimeScalePointsRestorableStateKey final
    : TypedRestorableStateKey<TimeScalePointsRestorableStateKey, double> {
    static constexpr bool ignoredInTemplates = false;
    static constexpr double maximum = 1024;
    QString xmlattr = QStringLiteral("time-unit-width");
    QString plistkey = QStringLiteral("timeScalePoints");

    std::optional<double> decodeXML(const DisplayStateAttributes& attributes) const;
    void encodeXML(const std::optional<double>& value, DisplayStateAttributes& attributes) const;
    std::optional<double> decodePlist(const QVariantMap& plist) const;
    void encodePlist(const std::optional<double>& value, QVariantMap& plist) const;
};

// The day at the horizontal centre of the view.
struct CenterDateRestorableStateKey final : TypedRestorableStateKey<CenterDateRestorableStateKey, DateValue> {
    static constexpr bool ignoredInTemplates = false;
    QString xmlattr = QStringLiteral("center-date");
    QString plistkey = QStringLiteral("centerDate");

    std::optional<DateValue> decodeXML(const DisplayStateAttributes& attributes) const;
    void encodeXML(const std::optional<DateValue>& value, DisplayStateAttributes& attributes) const;
    std::optional<DateValue> decodePlist(const QVariantMap& plist) const;
    void encodePlist(const std::optional<DateValue>& value, QVariantMap& plist) const;
};

// The vertical scroll offset in points, 0 at the top: an attribute clamps a
// negative value to 0, a property list refuses it.
struct VerticalScrollRestorableStateKey final
    : TypedRestorableStateKey<VerticalScrollRestorableStateKey, double> {
    static constexpr bool ignoredInTemplates = false;
    QString xmlattr = QStringLiteral("vertical-scroll");
    QString plistkey = QStringLiteral("verticalScroll");

    std::optional<double> decodeXML(const DisplayStateAttributes& attributes) const;
    void encodeXML(const std::optional<double>& value, DisplayStateAttributes& attributes) const;
    std::optional<double> decodePlist(const QVariantMap& plist) const;
    void encodePlist(const std::optional<double>& value, QVariantMap& plist) const;
};

// The view's magnification, 0.25 to 4.0; anything else reads as absent.
struct MagnificationRestorableStateKey final : TypedRestorableStateKey<MagnificationRestorableStateKey, double> {
    static constexpr bool ignoredInTemplates = false;
    static constexpr double minimum = 0.25;
    static constexpr double maximum = 4.0;
    QString xmlattr = QStringLiteral("magnification");
    QString plistkey = QStringLiteral("zoom");

    std::optional<double> decodeXML(const DisplayStateAttributes& attributes) const;
    void encodeXML(const std::optional<double>& value, DisplayStateAttributes& attributes) const;
    std::optional<double> decodePlist(const QVariantMap& plist) const;
    void encodePlist(const std::optional<double>& value, QVariantMap& plist) const;
};

// Whether today is highlighted: exactly "true" or "false".
struct ShowTodayRestorableStateKey final : TypedRestorableStateKey<ShowTodayRestorableStateKey, bool> {
    static constexpr bool ignoredInTemplates = false;
    QString xmlattr = QStringLiteral("highlight-today");
    QString plistkey = QStringLiteral("showToday");

    std::optional<bool> decodeXML(const DisplayStateAttributes& attributes) const;
    void encodeXML(const std::optional<bool>& value, DisplayStateAttributes& attributes) const;
    std::optional<bool> decodePlist(const QVariantMap& plist) const;
    void encodePlist(const std::optional<bool>& value, QVariantMap& plist) const;
};

// The ad-hoc highlighted days, start not after end, as two dates.
struct AdHocHighlightRestorableStateKey final
    : TypedRestorableStateKey<AdHocHighlightRestorableStateKey, DateRange> {
    static constexpr bool ignoredInTemplates = false;
    QString xmlfrom = QStringLiteral("highlight-range-from");
    QString xmlto = QStringLiteral("highlight-range-to");
    QString plistfrom = QStringLiteral("highlightStart");
    QString plistto = QStringLiteral("highlightEnd");

    std::optional<DateRange> decodeXML(const DisplayStateAttributes& attributes) const;
    void encodeXML(const std::optional<DateRange>& value, DisplayStateAttributes& attributes) const;
    std::optional<DateRange> decodePlist(const QVariantMap& plist) const;
    void encodePlist(const std::optional<DateRange>& value, QVariantMap& plist) const;
};

// The event filter as typed.
struct EventFilterStringRestorableStateKey final
    : TypedRestorableStateKey<EventFilterStringRestorableStateKey, QString> {
    static constexpr bool ignoredInTemplates = true;
    QString xmlattr = QStringLiteral("filter");
    QString plistkey = QStringLiteral("eventFilter");

    std::optional<QString> decodeXML(const DisplayStateAttributes& attributes) const;
    void encodeXML(const std::optional<QString>& value, DisplayStateAttributes& attributes) const;
    std::optional<QString> decodePlist(const QVariantMap& plist) const;
    void encodePlist(const std::optional<QString>& value, QVariantMap& plist) const;
};

// Whether sections left empty by the filter are hidden. The attribute is
// written only for true ("true"); reading takes "false" and the empty text
// as false and any other text as true.
struct EventFilterHideEmptySectionsRestorableStateKey final
    : TypedRestorableStateKey<EventFilterHideEmptySectionsRestorableStateKey, bool> {
    static constexpr bool ignoredInTemplates = true;
    QString xmlattr = QStringLiteral("filter-hide-empty-sections");
    QString plistkey = QStringLiteral("eventFilterHideEmptySections");

    std::optional<bool> decodeXML(const DisplayStateAttributes& attributes) const;
    void encodeXML(const std::optional<bool>& value, DisplayStateAttributes& attributes) const;
    std::optional<bool> decodePlist(const QVariantMap& plist) const;
    void encodePlist(const std::optional<bool>& value, QVariantMap& plist) const;
};

// The selected items as "e:", "s:" or "i:" and the identifier; kept only for
// 1 to `plistCutoff` items. No attribute form.
struct SelectionRestorableStateKey final
    : TypedRestorableStateKey<SelectionRestorableStateKey, QList<Selection::SelectedItem>>,
      NoXMLForm<QList<Selection::SelectedItem>> {
    static constexpr bool ignoredInTemplates = true;
    static constexpr qsizetype plistCutoff = 100;
    QString plistkey = QStringLiteral("selection");

    std::optional<Value> decodePlist(const QVariantMap& plist) const;
    void encodePlist(const std::optional<Value>& value, QVariantMap& plist) const;
};

// The editing context's editing flag. No attribute form.
struct IsEditingRestorableStateKey final : TypedRestorableStateKey<IsEditingRestorableStateKey, bool>,
                                           NoXMLForm<bool> {
    static constexpr bool ignoredInTemplates = true;
    QString plistkey = QStringLiteral("editing");

    std::optional<bool> decodePlist(const QVariantMap& plist) const;
    void encodePlist(const std::optional<bool>& value, QVariantMap& plist) const;
};

// The document's print settings as JSON bytes: Base64 in the attribute,
// UTF-8 text in a property list.
struct PrintSettingsRestorableStateKey final
    : TypedRestorableStateKey<PrintSettingsRestorableStateKey, QByteArray> {
    static constexpr bool ignoredInTemplates = true;
    QString xmlattr = QStringLiteral("print-settings");
    QString plistkey = QStringLiteral("printSettings");

    std::optional<QByteArray> decodeXML(const DisplayStateAttributes& attributes) const;
    void encodeXML(const std::optional<QByteArray>& value, DisplayStateAttributes& attributes) const;
    std::optional<QByteArray> decodePlist(const QVariantMap& plist) const;
    void encodePlist(const std::optional<QByteArray>& value, QVariantMap& plist) const;
};

// The CSV export specification in its stored text form.
struct CSVExportSpecRestorableStateKey final
    : TypedRestorableStateKey<CSVExportSpecRestorableStateKey, QString> {
    static constexpr bool ignoredInTemplates = true;
    QString xmlattr = QStringLiteral("csv-export-spec");
    QString plistkey = QStringLiteral("csvExportSpec");

    std::optional<QString> decodeXML(const DisplayStateAttributes& attributes) const;
    void encodeXML(const std::optional<QString>& value, DisplayStateAttributes& attributes) const;
    std::optional<QString> decodePlist(const QVariantMap& plist) const;
    void encodePlist(const std::optional<QString>& value, QVariantMap& plist) const;
};

} // namespace vellumark
