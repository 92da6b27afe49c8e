/*
 * Turns filter text into a parsed filter and hands it to the editing context. Each route ends in
 * setFilter, and the parser is built anew from the document's current calendar rules and property
 * definitions.
 */
#include "VellumarkCore/editing/actions/FilterActions.h"

#include "VellumarkCore/editing/EditingContext.h"

#include <VellumarkCore/document/TimelineDocument.h>

namespace vellumark {

void FilterActions::clearFilter()
{
    setFilter(EventFilterInput::empty());
}

void FilterActions::setFilter(const EventFilterInput& input)
{
    ec()->applyEventFilter(input);
}

void FilterActions::setFilterText(const QString& text, bool hideSectionsWithoutMatches)
{
    const TimelineDocument& doc = ec()->doc();
    const EventFilterParser parser
        = makeFilterParseContext(std::nullopt, doc.timeContext(), doc.customProperties());
    EventFilterInput input;
    input.string = text;
    // Parsing precedes setFilter, so a throw here leaves the current filter in place.
    input.filter = parser.parse(text);
    // Without the flag the options are default-constructed.
    input.options
        = hideSectionsWithoutMatches ? FilteringOptions::hideSectionsWithoutMatches : FilteringOptions();
    setFilter(input);
}

EventFilterParser FilterActions::makeFilterParseContext(const std::optional<QString>& localeIdentifier,
    const TimeContext& timeContext, const DocumentElementCollection<CustomPropertyDef>& customProps)
{
    QList<CustomPropertyDef> definitions;
    // The parser takes a list of its own, so the collection is copied out first.
    definitions.reserve(customProps.count());
    for (const CustomPropertyDef& definition : customProps)
        definitions.append(definition);
    const LocaleChoice locale
        = localeIdentifier ? LocaleChoice::use(*localeIdentifier) : LocaleChoice::useSystemSettings();
    return EventFilterParser(locale, timeContext, std::move(definitions));
}

} // namespace vellumark
