#pragma once

#include "VellumarkInspector/items/InspectorItem.h"

#include <ReZerere/values/UserPickableEnum.h>
#include <ReZerere/values/UserPickableFlag.h>

#include <QIcon>
#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace vellumark {

enum class PickerItemStyle { popUpButton, popUpButtonImageOnly, segmentedControl };

// Draws a value's image at a size; the application resolves named assets.
template <class V> using PickerImageRenderer = std::function<QIcon(const V&, QSizeF)>;

// One entry the picker view offers.
template <class V> struct PickerItemChoice {
    V value;
    QString label;
    std::optional<QString> sublabel;
    PickerImageRenderer<V> imageRenderer;
};

namespace PickerItemDetail {
// Stops: a picker's choices were built before it got a labeler.
[[noreturn]] void labelerNotAssigned();
} // namespace PickerItemDetail

// One value out of a list. The stored value is kept mapped through
// effectiveValueMapper, so a value the mapper folds onto a choice selects
// that choice.
template <class V> struct PickerItem : SingleEditableValueItemOperations<PickerItem<V>, V> {
    using Labeler = std::function<QString(const V&)>;
    using Sublabeler = std::function<std::optional<QString>(const V&)>;

    QString title;
    PickerItemStyle style = PickerItemStyle::popUpButton;
    QList<V> choices;
    Labeler labeler;
    Sublabeler sublabeler = {};
    PickerImageRenderer<V> imageRenderer = {};
    std::function<V(const V&)> effectiveValueMapper = [](const V& value) { return value; };
    SingleEditableValueSetter<V> setter = {};
    SelectionAttributeValue<V> actualValue = SelectionAttributeValue<V>::noSelection();

    // Without a labeler, one must come with withLabeler before the choices are built.
    // A common value given here is stored without mapping.
    PickerItem(QString title, PickerItemStyle style, QList<V> choices, Labeler labeler, SelectionAttributeValue<V> value)
        : title(std::move(title))
        , style(style)
        , choices(std::move(choices))
        , labeler(std::move(labeler))
        , actualValue(std::move(value))
    {
    }
    PickerItem(QString title, PickerItemStyle style, QList<V> choices, Labeler labeler)
        : PickerItem(std::move(title), style, std::move(choices), std::move(labeler),
            SelectionAttributeValue<V>::noSelection())
    {
    }
    PickerItem(QString title, PickerItemStyle style, QList<V> choices, Labeler labeler, V value)
        : PickerItem(std::move(title), style, std::move(choices), std::move(labeler),
            SelectionAttributeValue<V>::commonValue(std::move(value)))
    {
    }
    // Labelled by the choices' titles.
    PickerItem(QString title, PickerItemStyle style, QList<V> choices)
        requires UserPickableEnum<V>
        : PickerItem(std::move(title), style, std::move(choices), [](const V& value) {
            return QString(UserPickable<V>::title(value));
        })
    {
    }
    // "Off" then "On".
    PickerItem(QString title, PickerItemStyle style)
        requires std::is_same_v<V, bool>
        : PickerItem(std::move(title), style, QList<bool> { false, true }, [](const bool& on) {
            return on ? QStringLiteral("On") : QStringLiteral("Off");
        })
    {
    }

    SelectionAttributeValue<V> currentValue() const { return actualValue; }
    // A common value is stored mapped; the mapper in force now applies.
    void assignValue(SelectionAttributeValue<V> value)
    {
        actualValue = value.map([this](const V& plain) { return effectiveValueMapper(plain); });
    }

    PickerItem withLabeler(Labeler newLabeler) const
    {
        PickerItem copy = *this;
        copy.labeler = std::move(newLabeler);
        return copy;
    }
    // The label becomes decorate(value, label) over the labeler held now.
    PickerItem withLabelDecorator(std::function<QString(const V&, const QString&)> decorate) const
    {
        PickerItem copy = *this;
        copy.labeler = [old = labeler, decorate = std::move(decorate)](const V& value) {
            if (!old)
                PickerItemDetail::labelerNotAssigned();
            return decorate(value, old(value));
        };
        return copy;
    }
    PickerItem withSublabeler(Sublabeler newSublabeler) const
    {
        PickerItem copy = *this;
        copy.sublabeler = std::move(newSublabeler);
        return copy;
    }
    PickerItem withEffectiveValueMapper(std::function<V(const V&)> mapper) const
    {
        PickerItem copy = *this;
        copy.effectiveValueMapper = std::move(mapper);
        return copy;
    }
    PickerItem withImageRenderer(PickerImageRenderer<V> renderer) const
    {
        PickerItem copy = *this;
        copy.imageRenderer = std::move(renderer);
        return copy;
    }

    // The same picker over an optional value: absent (titled absentTitle)
    // first when offered, then every choice as present. No value, setter or
    // decorations come along.
    PickerItem<std::optional<V>> optionalPicker(const QString& absentTitle, bool offersAbsent) const
    {
        QList<std::optional<V>> wrapped;
        if (offersAbsent)
            wrapped.append(std::nullopt);
        for (const V& choice : choices)
            wrapped.append(choice);
        return PickerItem<std::optional<V>>(title, style, wrapped,
            [absentTitle, inner = labeler](const std::optional<V>& value) {
                if (!value)
                    return absentTitle;
                if (!inner)
                    PickerItemDetail::labelerNotAssigned();
                return inner(*value);
            });
    }

    // The entries the view shows: each choice mapped, later duplicates of a
    // mapped value dropped, labels made from the mapped value.
    QList<PickerItemChoice<V>> menuChoices() const
    {
        QList<PickerItemChoice<V>> result;
        for (const V& choice : choices) {
            V mapped = effectiveValueMapper(choice);
            const bool seen = std::any_of(
                result.cbegin(), result.cend(), [&](const PickerItemChoice<V>& entry) { return entry.value == mapped; });
            if (seen)
                continue;
            if (!labeler)
                PickerItemDetail::labelerNotAssigned();
            QString label = labeler(mapped);
            std::optional<QString> sublabel = sublabeler ? sublabeler(mapped) : std::nullopt;
            result.append({ std::move(mapped), std::move(label), std::move(sublabel), imageRenderer });
        }
        return result;
    }
};

// One value out of swatches the item draws.
template <class V> struct ImagePalettePickerItem : SingleEditableValueItemOperations<ImagePalettePickerItem<V>, V> {
    QString title;
    QList<V> choices;
    SelectionAttributeValue<V> value;
    PickerImageRenderer<V> imageRenderer;
    SingleEditableValueSetter<V> setter = {};

    ImagePalettePickerItem(
        QString title, QList<V> choices, SelectionAttributeValue<V> value, PickerImageRenderer<V> imageRenderer)
        : title(std::move(title))
        , choices(std::move(choices))
        , value(std::move(value))
        , imageRenderer(std::move(imageRenderer))
    {
    }
    ImagePalettePickerItem(QString title, QList<V> choices, V value, PickerImageRenderer<V> imageRenderer)
        : ImagePalettePickerItem(std::move(title), std::move(choices),
            SelectionAttributeValue<V>::commonValue(std::move(value)), std::move(imageRenderer))
    {
    }
    // Every pickable case.
    ImagePalettePickerItem(QString title, SelectionAttributeValue<V> value, PickerImageRenderer<V> imageRenderer)
        requires UserPickableEnum<V>
        : ImagePalettePickerItem(
            std::move(title), UserPickable<V>::allChoices(), std::move(value), std::move(imageRenderer))
    {
    }
};

// Any combination of the flags of F; every flag is offered, in the flag
// type's order, titled by its title.
template <UserPickableFlag F> struct FlagSetItem : SingleEditableValueItemOperations<FlagSetItem<F>, FlagSet<F>> {
    QString title;
    std::function<QIcon(const F&)> imageRenderer;
    SelectionAttributeValue<FlagSet<F>> value;
    SingleEditableValueSetter<FlagSet<F>> setter = {};

    FlagSetItem(QString title, std::function<QIcon(const F&)> imageRenderer, SelectionAttributeValue<FlagSet<F>> value)
        : title(std::move(title))
        , imageRenderer(std::move(imageRenderer))
        , value(std::move(value))
    {
    }

    static const QList<F>& offeredFlags() { return UserPickableFlags<F>::allFlags(); }
    static QString flagTitle(const F& flag) { return UserPickableFlags<F>::title(flag); }
};

} // namespace vellumark
