#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

#include <VellumarkCore/customprops/CustomPropertyDef.h>
#include <VellumarkCore/elements/DocumentElementCollection.h>
#include <VellumarkCore/filter/EventFilterInput.h>
#include <VellumarkCore/filter/EventFilterParser.h>

#include <optional>

namespace vellumark {

class TimeContext;

// Setting and clearing a window's event filter: the editing context's
// filter input first, then the layout's filter. View state only.
class FilterActions final : public DocumentActionHandlerOf<FilterActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    static QString className() { return QStringLiteral("FilterActions"); }

    // No text, `any`, sections without matches hidden.
    void clearFilter();
    void setFilter(const EventFilterInput& input);
    // Throws the parser's InputError; nothing changes then.
    void setFilterText(const QString& text, bool hideSectionsWithoutMatches);

    // A parser for the locale (none: the current one), with the document's
    // calendar rules and custom properties.
    static EventFilterParser makeFilterParseContext(const std::optional<QString>& localeIdentifier,
        const TimeContext& timeContext, const DocumentElementCollection<CustomPropertyDef>& customProps);
};

} // namespace vellumark
