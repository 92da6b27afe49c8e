#pragma once

#include <VellumarkCore/editing/SelectionAttributeValue.h>

#include <QList>
#include <QString>

#include <any>
#include <concepts>
#include <functional>
#include <optional>
#include <typeindex>
#include <utility>

namespace vellumark {

// What happens when the user changes an item's value: the setter (which may
// throw; nothing without one), then, only when it returned, every
// after-setter in the order they were added. Copies share the callables.
template <class V> struct SingleEditableValueSetter {
    std::function<void(const V&)> setter = {};
    QList<std::function<void(const V&)>> afterSetters = {};

    bool hasSetter() const { return bool(setter); }
    void set(const V& value) const
    {
        if (!setter)
            return;
        setter(value);
        for (const auto& after : afterSetters)
            after(value);
    }
};

struct InspectorItemDisplayAttributes {
    bool isTitleVisible = true;
    std::optional<QString> tooltip = std::nullopt;
    // Laid out as part of the item above it.
    bool isSubItem = false;

    bool operator==(const InspectorItemDisplayAttributes&) const = default;
};

// Every item kind is a value record whose first field is its `title`.
template <class I>
concept InspectorItem = std::copy_constructible<I> && requires(const I& item) {
    { item.title } -> std::convertible_to<QString>;
};

// An item showing one value read across the selection.
template <class I>
concept SingleValueInspectorItem = InspectorItem<I> && requires(I& item, const I& constItem) {
    typename I::Value;
    { constItem.currentValue() } -> std::convertible_to<SelectionAttributeValue<typename I::Value>>;
    item.assignValue(SelectionAttributeValue<typename I::Value>::noSelection());
};

template <class I>
concept SingleEditableValueInspectorItem = SingleValueInspectorItem<I> && requires(I& item) {
    { item.setter } -> std::convertible_to<SingleEditableValueSetter<typename I::Value>>;
};

// The operations every single-value kind has; each answers a modified copy.
// A kind whose stored value differs from what it shows (the picker) hides
// currentValue and assignValue with its own.
template <class Derived, class V> struct SingleValueItemOperations {
    using Value = V;

    SelectionAttributeValue<V> currentValue() const { return self().value; }
    void assignValue(SelectionAttributeValue<V> value) { self().value = std::move(value); }

    Derived withValue(SelectionAttributeValue<V> value) const
    {
        Derived copy = self();
        copy.assignValue(std::move(value));
        return copy;
    }
    Derived withValue(V value) const { return withValue(SelectionAttributeValue<V>::commonValue(std::move(value))); }

private:
    const Derived& self() const { return static_cast<const Derived&>(*this); }
    Derived& self() { return static_cast<Derived&>(*this); }
};

template <class Derived, class V> struct SingleEditableValueItemOperations : SingleValueItemOperations<Derived, V> {
    // The after-setters stay.
    Derived withSetter(std::function<void(const V&)> setter) const
    {
        Derived copy = static_cast<const Derived&>(*this);
        copy.setter.setter = std::move(setter);
        return copy;
    }
    Derived withAfterSetter(std::function<void(const V&)> afterSetter) const
    {
        Derived copy = static_cast<const Derived&>(*this);
        copy.setter.afterSetters.append(std::move(afterSetter));
        return copy;
    }
    // Each change makes a fresh Handler for the environment's context and
    // host and calls the method with the fixed arguments, then the value.
    template <class Handler, class Environment, class Method, class... Fixed>
    Derived withHandlerSetter(Method method, Environment& environment, Fixed... fixed) const
    {
        Environment* env = &environment;
        return withSetter([env, method, fixed...](const V& value) {
            env->template runActionHandler<Handler>(
                [&](Handler& handler) { std::invoke(method, handler, fixed..., value); });
        });
    }
};

// An item with display attributes other than the defaults.
template <InspectorItem Item> struct InspectorItemWithDisplayAttributes {
    Item item;
    InspectorItemDisplayAttributes displayAttributes = {};
};

template <InspectorItem Item> InspectorItemWithDisplayAttributes<Item> withTooltip(Item item, QString tooltip)
{
    return { std::move(item), { true, std::move(tooltip), false } };
}
template <InspectorItem Item> InspectorItemWithDisplayAttributes<Item> hidingTitle(Item item)
{
    return { std::move(item), { false, std::nullopt, false } };
}
template <InspectorItem Item> InspectorItemWithDisplayAttributes<Item> asSubItem(Item item)
{
    return { std::move(item), { true, std::nullopt, true } };
}

// One item of any kind, held by value, with its identifier and display
// attributes. The column keeps a row while its identifier and kind stay.
class AnyInspectorItem {
public:
    template <InspectorItem Item>
    AnyInspectorItem(QString id, Item item, InspectorItemDisplayAttributes attributes = {})
        : id(std::move(id))
        , item(std::move(item))
        , displayAttributes(std::move(attributes))
        , m_title([](const std::any& held) { return QString(std::any_cast<const Item&>(held).title); })
    {
    }

    QString id;
    std::any item;
    InspectorItemDisplayAttributes displayAttributes;

    QString title() const { return m_title(item); }
    std::type_index itemType() const { return item.type(); }
    template <class Item> const Item* itemAs() const { return std::any_cast<Item>(&item); }

    // The prefix, a full stop, then the identifier.
    AnyInspectorItem prefixingID(const QString& prefix) const
    {
        AnyInspectorItem copy = *this;
        copy.id = prefix + QLatin1Char('.') + id;
        return copy;
    }
    // The same row of a panel: equal identifiers and the same kind.
    bool isSameRow(const AnyInspectorItem& other) const
    {
        return id == other.id && itemType() == other.itemType();
    }

private:
    QString (*m_title)(const std::any&);
};

using InspectorItemList = QList<AnyInspectorItem>;

} // namespace vellumark
