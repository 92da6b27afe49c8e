#include "VellumarkInspector/catalogue/CatalogueModules.h"

#include "VellumarkInspector/items/InspectorItemListBuilder.h"
#include "VellumarkInspector/PickerItem.h"
#include "VellumarkInspector/kinds/NumberItems.h"
#include "VellumarkInspector/kinds/ValueItems.h"
#include "VellumarkInspector/modules/InspectorEnvironment.h"

namespace vellumark {

namespace {

template <class V> SelectionAttributeValue<V> unread()
{
    return SelectionAttributeValue<V>::noSelection();
}

// A document-style field, bound by its path; the edit is named after the title.
template <class Item>
Item boundToDocumentStyle(Item item, FieldPath<DocumentStyle, typename Item::Value> path, InspectorEnvironment& env)
{
    return bindProperty(std::move(item), path, std::nullopt, env);
}

} // namespace

InspectorItemList DocumentPropertiesModule::items(InspectorEnvironment& environment) const
{
    return ItemList::statement(withTooltip(
        bindProperty(StringItem(QStringLiteral("Title"), unread<QString>()),
            WritableDocumentProperty<QString>::metadata(DocumentMetadataKey::BuiltIn::dc_title), std::nullopt, environment),
        QStringLiteral("A free-form title string, stored within the document, and not displayed on the timeline")));
}

InspectorItemList DocumentBackgroundColorsModule::items(InspectorEnvironment& environment) const
{
    using Optional = std::optional<ColorChoice>;
    return ItemList::block(
        withTooltip(boundToDocumentStyle(ColorItem(QStringLiteral("Main"), QStringLiteral("Use System Theme"), false,
                                             unread<ColorChoice>()),
                        &DocumentStyle::backgroundColor, environment),
            QStringLiteral("Main document background color, behind any other highlights or section backgrounds")),
        withTooltip(boundToDocumentStyle(OptionalColorItem(QStringLiteral("The Past"), true,
                                             ColorChoice::color(Color::sRGB(0.5, 0.5, 0.5, 0.2)), unread<Optional>()),
                        &DocumentStyle::pastHighlightColor, environment),
            QStringLiteral("Optional background color to use for the portion of the timeline prior to today")),
        withTooltip(boundToDocumentStyle(OptionalColorItem(QStringLiteral("Weekends"), true,
                                             ColorChoice::color(Color::sRGB(0.7, 0.7, 0.7, 0.2)), unread<Optional>()),
                        &DocumentStyle::weekendHighlightColor, environment),
            QStringLiteral("Optional background color to apply to weekends, when individual days are visible")),
        withTooltip(boundToDocumentStyle(
                        ColorItem(QStringLiteral("Highlighted Range"), std::nullopt, true, unread<ColorChoice>()),
                        &DocumentStyle::adhocHighlightColor, environment),
            QStringLiteral("The color to use for manual date-range highlighting")));
}

QString DocumentEventPlacementModule::placementLabel(const bool& atMidpoint)
{
    return atMidpoint ? QStringLiteral("Middle of day") : QStringLiteral("Left edge of day");
}

InspectorItemList DocumentEventPlacementModule::items(InspectorEnvironment& environment) const
{
    return ItemList::statement(withTooltip(
        boundToDocumentStyle(PickerItem<bool>(QStringLiteral("Place at"), PickerItemStyle::popUpButton,
                                 QList<bool> { false, true }, &DocumentEventPlacementModule::placementLabel, unread<bool>()),
            &DocumentStyle::placePointEventsAtMidpoint, environment),
        QStringLiteral(
            "Where to place point events, relative to the horizontal start and end of a given day in the timeline")));
}

InspectorItemList DocumentVerticalLayoutModule::items(InspectorEnvironment& environment) const
{
    const auto size = [&](const char* title, double min, FieldPath<DocumentStyle, double> path, const char* tooltip) {
        return withTooltip(boundToDocumentStyle(NumberItem<double>(QString::fromUtf8(title), min, 400, 0.5, 1,
                                                    unread<double>()),
                               std::move(path), environment),
            QString::fromUtf8(tooltip));
    };
    return ItemList::block(size("Row Height", 10, &DocumentStyle::eventSpanHeight,
                               "Height of each row of events, and of all full-height span events"),
        size("Row Spacing", 0, &DocumentStyle::pointsBetweenTracks, "Height of the vertical gap between rows of events"),
        size("Point Icon Size", 10, &DocumentStyle::eventPointHeight,
            "The default height of point events; you can override it for specific events in the Event Inspector"));
}

} // namespace vellumark
