#pragma once

#include "VellumarkInspector/PropertyAccess.h"
#include "VellumarkInspector/modules/InspectorModule.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>

#include <QIcon>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vellumark {

class EditingHost;

// How the inspector model reaches its window: the editing context, the host
// handed to action handlers, the catalogue, a change notice, and the one way
// to edit the document. The application's inspector column is one.
class InspectorEnvironment {
public:
    using EditBody = std::function<void(const TimelineDocument::Mutation&)>;

    virtual ~InspectorEnvironment() = default;

    virtual std::shared_ptr<EditingContext> editingContext() const = 0;
    virtual std::shared_ptr<EditingHost> editingHost() const = 0;
    virtual QList<InspectorModuleGroup> allModuleGroups() const = 0;
    virtual void noteChange() = 0;
    // Runs the body on a working copy and commits it as one undoable step
    // named actionName; a body that throws commits nothing and its error
    // reaches the caller.
    virtual void performEdit(const QString& actionName, const EditBody& body) = 0;

    // A named image of the application's controls (a symbol or a template
    // asset); none where there are no such images.
    virtual QIcon namedImage(const QString&) const { return QIcon(); }

    bool isEditing() const { return editingContext()->isEditing(); }

    // A fresh Handler for this context and host, given to the body; the
    // body's result and errors pass through.
    template <class Handler, class Body> auto runActionHandler(Body&& body) const
    {
        const auto handler = std::make_shared<Handler>(editingContext(), editingHost());
        return std::forward<Body>(body)(*handler);
    }

    // Reading across the live selection.
    template <class V, class Visitor> void visitValues(const DocumentProperty<V>& property, Visitor&& visit) const
    {
        PropertyAccess::visitValues(*editingContext(), property, std::forward<Visitor>(visit));
    }
    template <class V, class Result, class Combine>
    Result reduceValues(const DocumentProperty<V>& property, Result initial, Combine&& combine) const
    {
        return PropertyAccess::reduceValues(
            *editingContext(), property, std::move(initial), std::forward<Combine>(combine));
    }
    template <class V> SelectionAttributeValue<V> value(const DocumentProperty<V>& property) const
    {
        return PropertyAccess::value(*editingContext(), property);
    }
    template <class V>
    SelectionAttributeValue<V> valueIgnoringNil(const DocumentProperty<std::optional<V>>& property) const
    {
        return PropertyAccess::valueIgnoringNil(*editingContext(), property);
    }
    template <class V> std::optional<V> commonValue(const DocumentProperty<V>& property) const
    {
        return PropertyAccess::commonValue(*editingContext(), property);
    }
    bool anyTrue(const DocumentProperty<bool>& property) const
    {
        return PropertyAccess::anyTrue(*editingContext(), property);
    }
    template <class V> bool anyNonNil(const DocumentProperty<std::optional<V>>& property) const
    {
        return PropertyAccess::anyNonNil(*editingContext(), property);
    }

    // Writing.
    template <class V>
    void write(const V& value, const WritableDocumentProperty<V>& property, const TimelineDocument::Mutation& copy) const
    {
        PropertyAccess::write(value, property, *editingContext(), copy);
    }
    // One edit named "Change " and the name.
    template <class V>
    void performPropertyEdit(const WritableDocumentProperty<V>& property, const V& value, const QString& name)
    {
        performEdit(QStringLiteral("Change ") + name,
            [this, property, value](const TimelineDocument::Mutation& copy) { write(value, property, copy); });
    }
};

// Binding an item: it shows the property read across the selection.
template <SingleValueInspectorItem Item>
Item reading(Item item, const DocumentProperty<typename Item::Value>& property, const InspectorEnvironment& environment)
{
    item.assignValue(environment.value(property));
    return item;
}

// ... and each change writes it to every selected element as one edit named
// "Change " and the name, or the item's title without one. After-setters stay.
template <SingleEditableValueInspectorItem Item>
Item bindProperty(Item item, const WritableDocumentProperty<typename Item::Value>& property,
    const std::optional<QString>& name, InspectorEnvironment& environment)
{
    using V = typename Item::Value;
    item.assignValue(environment.value(property.readable()));
    InspectorEnvironment* env = &environment;
    const QString actionName = name.value_or(QString(item.title));
    item.setter.setter
        = [env, property, actionName](const V& value) { env->performPropertyEdit(property, value, actionName); };
    return item;
}

// The shorthand over a path into a document style, time context, event,
// event style, section, section style or image style.
template <SingleEditableValueInspectorItem Item, class Root>
Item bindProperty(Item item, const FieldPath<Root, typename Item::Value>& path, const std::optional<QString>& name,
    InspectorEnvironment& environment)
{
    return bindProperty(std::move(item), PropertyAccess::propertyOf(path), name, environment);
}

// Each change makes a fresh Handler and hands it the value through the operation.
template <class Handler, SingleEditableValueInspectorItem Item, class Operation>
Item bindActionHandler(Item item, Operation operation, InspectorEnvironment& environment)
{
    using V = typename Item::Value;
    InspectorEnvironment* env = &environment;
    item.setter.setter = [env, operation](const V& value) {
        env->runActionHandler<Handler>([&](Handler& handler) { std::invoke(operation, handler, value); });
    };
    return item;
}

} // namespace vellumark
