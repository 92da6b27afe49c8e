/*
 * Row models for numeric fields, in three variants over the value type V. They differ in how a
 * missing number is expressed: NumberItem has none, NullableNumberItem uses an empty optional, and
 * OptionalNumberItem sets aside one ordinary V for it. Each constructor takes the limits and the
 * value but no setter, so an item starts without a way to write until one is attached.
 */
#pragma once

#include "VellumarkInspector/items/InspectorItem.h"

#include <QString>

#include <optional>
#include <utility>

namespace vellumark {

// The range, step and shown fraction digits of a number field.
template <class V> struct NumberItemParams {
    // Both bounds default to 0, so default-made parameters span only 0; the item constructors
    // below fill in all four fields.
    V min = 0;
    V max = 0;
    V step = 1;
    int decimalPlaces = 0;

    // Memberwise, so with a floating-point V the bounds and the step compare exactly.
    bool operator==(const NumberItemParams&) const = default;
};

template <class V> struct NumberItem : SingleEditableValueItemOperations<NumberItem<V>, V> {
    QString title;
    NumberItemParams<V> params;
    SelectionAttributeValue<V> value;
    SingleEditableValueSetter<V> setter = {};

    NumberItem(QString title, V min, V max, V step, int decimalPlaces, SelectionAttributeValue<V> value)
        : title(std::move(title))
        , params { min, max, step, decimalPlaces }
        , value(std::move(value))
    {
    }
};

// Absent means the property has no number.
template <class V>
struct NullableNumberItem : SingleEditableValueItemOperations<NullableNumberItem<V>, std::optional<V>> {
    QString title;
    NumberItemParams<V> params;
    SelectionAttributeValue<std::optional<V>> value;
    SingleEditableValueSetter<std::optional<V>> setter = {};

    NullableNumberItem(
        QString title, V min, V max, V step, int decimalPlaces, SelectionAttributeValue<std::optional<V>> value)
        : title(std::move(title))
        , params { min, max, step, decimalPlaces }
        , value(std::move(value))
    {
    }
};

// The number sentinelValue means "not customised"; turning customisation on
// from it writes replacementValue. The view applies both.
template <class V> struct OptionalNumberItem : SingleEditableValueItemOperations<OptionalNumberItem<V>, V> {
    QString title;
    NumberItemParams<V> params;
    // An ordinary V, so a bound property stays a plain V; nothing here checks it against min and
    // max.
    V sentinelValue;
    V replacementValue;
    SelectionAttributeValue<V> value;
    SingleEditableValueSetter<V> setter = {};

    OptionalNumberItem(QString title, V min, V max, V step, int decimalPlaces, V sentinelValue, V replacementValue,
        SelectionAttributeValue<V> value)
        : title(std::move(title))
        , params { min, max, step, decimalPlaces }
        , sentinelValue(sentinelValue)
        , replacementValue(replacementValue)
        , value(std::move(value))
    {
    }
};

} // namespace vellumark
