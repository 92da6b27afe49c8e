#pragma once

#include "VellumarkCore/dates/DateValue.h"
#include "VellumarkCore/document/RestorableState.h"
#include "VellumarkCore/editing/Selection.h"

#include <QList>
#include <QString>

#include <optional>

namespace vellumark {

// The display-state keys of the editing context. Each reads and writes its
// entry of a RestorableState; all four are ignored in templates.

// Whether editing is allowed; property-list key "editing", no attribute.
struct IsEditingRestorableStateKey {
    using Value = bool;
    static constexpr bool ignoredInTemplates = true;
    static inline const QString plistkey = QStringLiteral("editing");

    std::optional<bool> read(const RestorableState& state) const;
    void write(RestorableState& state, const std::optional<bool>& value) const;
};

// The selected items, "e:", "s:" or "i:" and the identifier each; kept only
// for 1 to 100 items. Property-list key "selection", no attribute.
struct SelectionRestorableStateKey {
    using Value = QList<Selection::SelectedItem>;
    static constexpr bool ignoredInTemplates = true;
    static constexpr qsizetype plistCutoff = 100;
    static inline const QString plistkey = QStringLiteral("selection");

    std::optional<Value> read(const RestorableState& state) const;
    void write(RestorableState& state, const std::optional<Value>& value) const;
};

// The filter text as typed; attribute "filter", property-list key "eventFilter".
struct EventFilterStringRestorableStateKey {
    using Value = QString;
    static constexpr bool ignoredInTemplates = true;
    static inline const QString xmlattr = QStringLiteral("filter");
    static inline const QString plistkey = QStringLiteral("eventFilter");

    std::optional<QString> read(const RestorableState& state) const;
    void write(RestorableState& state, const std::optional<QString>& value) const;
};

// Whether sections left empty by the filter are hidden; attribute
// "filter-hide-empty-sections" ("true", or no attribute for false; any
// non-empty text reads as true), property-list key
// "eventFilterHideEmptySections".
struct EventFilterHideEmptySectionsRestorableStateKey {
    using Value = bool;
    static constexpr bool ignoredInTemplates = true;
    static inline const QString xmlattr = QStringLiteral("filter-hide-empty-sections");
    static inline const QString plistkey = QStringLiteral("eventFilterHideEmptySections");

    std::optional<bool> read(const RestorableState& state) const;
    void write(RestorableState& state, const std::optional<bool>& value) const;
};

// The timeline view's share of a window's display state; none is ignored in
// templates (the view itself decides what a template's state means).

// The day at the horizontal centre of the view; attribute "center-date"
// (its ISO text), property-list key "centerDate".
struct CenterDateRestorableStateKey {
    using Value = DateValue;
    static constexpr bool ignoredInTemplates = false;
    static inline const QString xmlattr = QStringLiteral("center-date");
    static inline const QString plistkey = QStringLiteral("centerDate");

    std::optional<DateValue> read(const RestorableState& state) const;
    void write(RestorableState& state, const std::optional<DateValue>& value) const;
};

// The vertical scroll offset in layout units, 0 at the top of the body;
// attribute "vertical-scroll", property-list key "verticalScroll".
struct VerticalScrollRestorableStateKey {
    using Value = double;
    static constexpr bool ignoredInTemplates = false;
    static inline const QString xmlattr = QStringLiteral("vertical-scroll");
    static inline const QString plistkey = QStringLiteral("verticalScroll");

    std::optional<double> read(const RestorableState& state) const;
    void write(RestorableState& state, const std::optional<double>& value) const;
};

// The view's magnification; attribute "magnification", property-list key "zoom".
struct MagnificationRestorableStateKey {
    using Value = double;
    static constexpr bool ignoredInTemplates = false;
    static inline const QString xmlattr = QStringLiteral("magnification");
    static inline const QString plistkey = QStringLiteral("zoom");

    std::optional<double> read(const RestorableState& state) const;
    void write(RestorableState& state, const std::optional<double>& value) const;
};

} // namespace vellumark
