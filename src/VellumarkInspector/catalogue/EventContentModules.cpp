/*
 * Builds the inspector rows for the custom properties and the description of the selected events.
 * A custom property row reads through a key path into an event's property set and writes through
 * one shared helper, which makes a single named edit over the selected events. The description is
 * bound straight to its field instead, and its heading is worked out from the selection.
 */
#include "VellumarkInspector/catalogue/CatalogueModules.h"

#include "VellumarkInspector/items/InspectorItemListBuilder.h"
#include "VellumarkInspector/kinds/NumberItems.h"
#include "VellumarkInspector/kinds/ValueItems.h"
#include "VellumarkInspector/modules/InspectorEnvironment.h"

#include <cmath>
#include <limits>

namespace vellumark {

namespace {

// Accessor and raw id are both part of the identity, so paths for two definitions, or for the text
// and number readings of one definition, stay distinct. The id "abc" read as a number gives
// "Event.customProperties.number(abc)".
QString customPropertyIdentity(const char* accessor, const CustomPropertyDef& definition)
{
    return QStringLiteral("Event.customProperties.") + QLatin1String(accessor) + QLatin1Char('(')
        + definition.id.rawValue() + QLatin1Char(')');
}

// Each selected event's value changed by `change`, as one edit named
// "Change " and the property's name.
void changeCustomProperty(InspectorEnvironment& env, const CustomPropertyDef& definition,
    const std::function<void(CustomPropertySet&)>& change)
{
    // Read when the setter runs, not when the row was built, so the edit goes to the events
    // selected at that moment.
    const QList<Selection::EventID> ids = env.editingContext()->sel().selectedEventIDs();
    env.performEdit(QStringLiteral("Change ") + definition.name, [&](const TimelineDocument::Mutation& copy) {
        for (const Selection::EventID& id : ids)
            copy.updateEvent(id, [&](Event& event) { change(event.customProperties); });
    });
}

} // namespace

// An event without a value reads as empty text, which matches the setter in items(), where empty
// text removes the value.
KeyPath<Event, QString> EventCustomPropertiesModule::textPath(const CustomPropertyDef& definition)
{
    return KeyPath<Event, QString>(customPropertyIdentity("string", definition),
        [id = definition.id](const Event& event) { return event.customProperties.string(id).value_or(QString()); });
}

KeyPath<Event, std::optional<double>> EventCustomPropertiesModule::numberPath(const CustomPropertyDef& definition)
{
    return KeyPath<Event, std::optional<double>>(customPropertyIdentity("number", definition),
        [id = definition.id](const Event& event) { return event.customProperties.number(id); });
}

// A missing bound becomes an infinity, leaving that side open. The step is one unit of the last
// decimal place: 2 places give 10^-2 = 0.01, and 0 places give 1.
NumberItemParams<double> EventCustomPropertiesModule::numberParams(const CustomPropertyType& type)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const int places = int(type.fracDig());
    return { type.min().value_or(-infinity), type.max().value_or(infinity), std::pow(10.0, -places), places };
}

InspectorItemList EventCustomPropertiesModule::items(InspectorEnvironment& environment) const
{
    // The setters keep this pointer after the method has returned, so the environment must outlive
    // the rows.
    InspectorEnvironment* env = &environment;
    // In the document's order, each row keyed by its definition.
    InspectorItemList items;
    for (const CustomPropertyDef& definition : environment.editingContext()->doc().customProperties()) {
        if (definition.type.isNumber()) {
            const NumberItemParams<double> params = numberParams(definition.type);
            NullableNumberItem<double> item = reading(
                NullableNumberItem<double>(definition.name, params.min, params.max, params.step, params.decimalPlaces,
                    SelectionAttributeValue<std::optional<double>>::noSelection()),
                DocumentProperty<std::optional<double>>::event(numberPath(definition)), environment);
            // The definition is captured by copy because the setter runs long after the loop's
            // reference is gone. An empty number is handed on as it is, together with the type.
            item.setter.setter = [env, definition](const std::optional<double>& number) {
                changeCustomProperty(*env, definition,
                    [&](CustomPropertySet& values) { values.setNumber(number, definition.id, definition.type); });
            };
            items.append(AnyInspectorItem(definition.id.rawValue(), std::move(item)));
        } else {
            StringItem item = reading(StringItem(definition.name, SelectionAttributeValue<QString>::noSelection()),
                DocumentProperty<QString>::event(textPath(definition)), environment);
            // The empty text removes the value.
            item.setter.setter = [env, definition](const QString& text) {
                changeCustomProperty(
                    *env, definition, [&](CustomPropertySet& values) { values.setString(text, definition.id); });
            };
            items.append(AnyInspectorItem(definition.id.rawValue(), std::move(item)));
        }
    }
    return items;
}

InspectorItemList EventDescriptionModule::items(InspectorEnvironment& environment) const
{
    return ItemList::block(InspectorItemWithDisplayAttributes<NotesItem> {
        bindProperty(NotesItem(QStringLiteral("Description"), SelectionAttributeValue<RichText>::noSelection()),
            FieldPath<Event, RichText>(&Event::description), std::nullopt, environment),
        { false, QStringLiteral("Free-form description; this is visible in the Details view"), false } });
}

// Starts from the count, as in "Description (3 events)", and replaces it with the title only when
// the whole selection is one item, that item is an event and the document still finds it. An
// untitled event reads "Event"; a title of several lines is joined into one to fit the heading.
QString EventDescriptionModule::displayTitle(InspectorEnvironment& environment) const
{
    const EditingContext& ec = *environment.editingContext();
    const Selection selection = ec.sel();
    QString name = QString::number(selection.eventCount()) + QStringLiteral(" events");
    if (selection.selectedItems.size() == 1) {
        if (const auto id = selection.selectedItems.begin()->eventID()) {
            if (const std::optional<Event> event = ec.doc().events().lookup(*id))
                name = event->title.isEmpty() ? QStringLiteral("Event") : event->title.asSingleLine().string();
        }
    }
    return QStringLiteral("Description (") + name + QLatin1Char(')');
}

} // namespace vellumark
