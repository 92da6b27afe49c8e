#pragma once

#include "VellumarkInspector/items/DocumentProperty.h"
#include "VellumarkInspector/items/InspectorItem.h"

#include <VellumarkCore/dates/DateFormula.h>
#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/dates/DateValueRole.h>
#include <VellumarkCore/icons/PointIconID.h>
#include <VellumarkCore/locale/LocaleChoice.h>
#include <VellumarkCore/styles/ColorChoice.h>

#include <ReZerere/richtext/RichText.h>

#include <QIcon>
#include <QList>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <variant>

namespace vellumark {

class InspectorEnvironment;

// The kinds that carry one plain value. Each is made from its fields before
// `setter` and starts with the empty setter record (a disabled control);
// behaviour is attached with withSetter, withAfterSetter, withHandlerSetter
// or bindProperty.

struct ColorItem : SingleEditableValueItemOperations<ColorItem, ColorChoice> {
    QString title;
    // Offers the automatic colour under this name.
    std::optional<QString> autoColorName;
    bool allowsAlpha = false;
    SelectionAttributeValue<ColorChoice> value;
    SingleEditableValueSetter<ColorChoice> setter = {};

    ColorItem(QString title, std::optional<QString> autoColorName, bool allowsAlpha,
        SelectionAttributeValue<ColorChoice> value)
        : title(std::move(title))
        , autoColorName(std::move(autoColorName))
        , allowsAlpha(allowsAlpha)
        , value(std::move(value))
    {
    }
};

// Absent means no colour.
struct OptionalColorItem : SingleEditableValueItemOperations<OptionalColorItem, std::optional<ColorChoice>> {
    QString title;
    bool allowsAlpha = false;
    // The colour offered while none is set; the picker takes its opacity for
    // a colour first chosen.
    ColorChoice initialDefaultColor;
    SelectionAttributeValue<std::optional<ColorChoice>> value;
    SingleEditableValueSetter<std::optional<ColorChoice>> setter = {};

    OptionalColorItem(QString title, bool allowsAlpha, ColorChoice initialDefaultColor,
        SelectionAttributeValue<std::optional<ColorChoice>> value)
        : title(std::move(title))
        , allowsAlpha(allowsAlpha)
        , initialDefaultColor(std::move(initialDefaultColor))
        , value(std::move(value))
    {
    }
};

struct DateItem : SingleEditableValueItemOperations<DateItem, DateFormula> {
    QString title;
    DateValueRole role = DateValueRole::pointInTime;
    // Carried for the module; the date view does not consult it.
    std::optional<DateValue> lowerBound;
    SelectionAttributeValue<DateFormula> value;
    SingleEditableValueSetter<DateFormula> setter = {};

    DateItem(QString title, DateValueRole role, std::optional<DateValue> lowerBound,
        SelectionAttributeValue<DateFormula> value)
        : title(std::move(title))
        , role(role)
        , lowerBound(std::move(lowerBound))
        , value(std::move(value))
    {
    }
};

// A plain item over one value and its setter: the notes, string, switch,
// point-shape and locale kinds.
template <class Tag, class V> struct PlainValueItem : SingleEditableValueItemOperations<PlainValueItem<Tag, V>, V> {
    QString title;
    SelectionAttributeValue<V> value;
    SingleEditableValueSetter<V> setter = {};

    PlainValueItem(QString title, SelectionAttributeValue<V> value)
        : title(std::move(title))
        , value(std::move(value))
    {
    }
};

using NotesItem = PlainValueItem<struct NotesItemTag, RichText>;
using StringItem = PlainValueItem<struct StringItemTag, QString>;
using SwitchItem = PlainValueItem<struct SwitchItemTag, bool>;
using PointShapeItem = PlainValueItem<struct PointShapeItemTag, PointIconID>;
using LocaleChooserItem = PlainValueItem<struct LocaleChooserItemTag, LocaleChoice>;

struct ToggleButtonItem : SingleEditableValueItemOperations<ToggleButtonItem, bool> {
    QString title;
    // On first: the images (symbol names) and the titles of the two states.
    std::optional<std::pair<QString, QString>> onOffSymbolNames;
    std::optional<std::pair<QString, QString>> onOffTitles;
    SelectionAttributeValue<bool> value;
    SingleEditableValueSetter<bool> setter = {};

    ToggleButtonItem(QString title, std::optional<std::pair<QString, QString>> onOffSymbolNames,
        std::optional<std::pair<QString, QString>> onOffTitles, SelectionAttributeValue<bool> value)
        : title(std::move(title))
        , onOffSymbolNames(std::move(onOffSymbolNames))
        , onOffTitles(std::move(onOffTitles))
        , value(std::move(value))
    {
    }
};

struct RectSizeItem : SingleEditableValueItemOperations<RectSizeItem, QSizeF> {
    // The largest width or height an entry gives.
    static constexpr double maximumDimension = 4000;

    QString title;
    bool preserveAspectRatio = false;
    QSizeF minimumSize;
    SelectionAttributeValue<QSizeF> value;
    SingleEditableValueSetter<QSizeF> setter = {};

    RectSizeItem(QString title, bool preserveAspectRatio, QSizeF minimumSize, SelectionAttributeValue<QSizeF> value)
        : title(std::move(title))
        , preserveAspectRatio(preserveAspectRatio)
        , minimumSize(minimumSize)
        , value(std::move(value))
    {
    }

    // The size an entered width (or height) makes: clamped to the minimum
    // and to maximumDimension, the other side following the aspect ratio
    // when it is kept. Nothing unless the value is one common size.
    std::optional<QSizeF> sizeForWidthEntry(double width) const;
    std::optional<QSizeF> sizeForHeightEntry(double height) const;
};

// Read-only text.
struct StringDisplayItem {
    QString title;
    bool canWrap = false;
    SelectionAttributeValue<QString> value;
};

// The font pop-ups and size field, over the editing context's font selection.
struct FontItem {
    QString title;
};

// The tag token field.
struct TagsItem {
    using Updater = std::function<void(const QSet<QString>& added, const QSet<QString>& removed)>;

    QString title;
    QSet<QString> tags;
    // May throw; without one the field is read-only.
    Updater updater = {};

    TagsItem(QString title, QSet<QString> tags)
        : title(std::move(title))
        , tags(std::move(tags))
    {
    }
    // The union of the property's tag sets over the selection.
    TagsItem(QString title, const DocumentProperty<QSet<QString>>& tagsOf, const InspectorEnvironment& environment,
        Updater updater);

    TagsItem withUpdater(Updater newUpdater) const
    {
        TagsItem copy = *this;
        copy.updater = std::move(newUpdater);
        return copy;
    }

    // The tags to add and to remove when the field holds `entered`; nothing
    // when both are empty. A tag some selected elements carry stays as it is.
    std::optional<std::pair<QSet<QString>, QSet<QString>>> changeFor(const QSet<QString>& entered) const;
};

// A row of small buttons.
struct ActionBarItem {
    struct Action {
        // A template image or a text.
        using Label = std::variant<QIcon, QString>;

        QString id;
        Label label;
        std::optional<QString> tooltip;
        bool isEnabled = true;
        std::function<void()> action;

        static Action withImage(QString id, QIcon image, std::optional<QString> tooltip, bool isEnabled,
            std::function<void()> action)
        {
            return { std::move(id), std::move(image), std::move(tooltip), isEnabled, std::move(action) };
        }
        static Action withText(QString id, QString text, std::optional<QString> tooltip, bool isEnabled,
            std::function<void()> action)
        {
            return { std::move(id), std::move(text), std::move(tooltip), isEnabled, std::move(action) };
        }
        // Asks the function once, now.
        Action withEnabled(const std::function<bool()>& enabled) const
        {
            Action copy = *this;
            copy.isEnabled = enabled();
            return copy;
        }
    };

    QString title;
    QList<Action> actions;
};

} // namespace vellumark
