/*
 * Turns each kind of inspector item into the control that shows it, through a table from the
 * item's C++ type to a binding of three functions: make, update and detach. The table is filled on
 * first use and can be changed later, one kind at a time. For most kinds an update carries the
 * item's value into the control and installs a callback that writes the user's change back through
 * the item; detach takes that callback away. Kinds that fit the plain value-and-setter pattern use
 * standardBinding, while the others wrap it or spell out the steps themselves.
 */
#include "VellumarkApp/inspector/InspectorItemViews.h"

#include "VellumarkApp/inspector/InspectorActionBarItemVC.h"
#include "VellumarkApp/inspector/InspectorColorItemVC.h"
#include "VellumarkApp/inspector/InspectorDateItemVC.h"
#include "VellumarkApp/inspector/InspectorFlagSetItemVC.h"
#include "VellumarkApp/inspector/InspectorFontItemVC.h"
#include "VellumarkApp/inspector/InspectorLocaleItemVC.h"
#include "VellumarkApp/inspector/InspectorPointShapeItemVC.h"
#include "VellumarkApp/inspector/InspectorTagListItemVC.h"
#include "VellumarkApp/inspector/InspectorNotesItemVC.h"
#include "VellumarkApp/inspector/InspectorNumberItemVC.h"
#include "VellumarkApp/inspector/InspectorPickerItemVC.h"
#include "VellumarkApp/inspector/InspectorRectSizeItemVC.h"
#include "VellumarkApp/inspector/InspectorSwitchItemVC.h"
#include "VellumarkApp/inspector/InspectorToggleButtonItemVC.h"
#include "VellumarkApp/inspector/InspectorStringItemVC.h"

#include <ReZerere/logging/Log.h>

#include <VellumarkCore/elements/EventDurationType.h>
#include <VellumarkCore/styles/GridlineStyle.h>
#include <VellumarkCore/styles/StyleOptions.h>
#include <VellumarkCore/styles/TimeIndexStyle.h>
#include <VellumarkInspector/kinds/ValueItems.h>
#include <VellumarkInspector/modules/InspectorEnvironment.h>

#include <unordered_map>

namespace vellumark::InspectorItemViews {

namespace {

// Text that is only displayed: the editable flag is ignored and no callback is installed, which is
// why detach has nothing to clear. The view already shows its text when make returns, and an
// update repeats the same two steps.
InspectorItemViewBinding stringDisplayBinding()
{
    const auto show = [](InspectorItemVC& vc, const AnyInspectorItem& any) {
        // The downcast is unchecked, here and in the other hand-written bindings. It relies on the
        // panel passing a view back only to the binding of the item type it was made for.
        auto& view = static_cast<InspectorStringItemVC&>(vc);
        const StringDisplayItem& item = *any.itemAs<StringDisplayItem>();
        view.setValue(item.value);
        view.setCanWrap(item.canWrap);
    };
    return {
        [show](const AnyInspectorItem& any, InspectorEnvironment&) -> InspectorItemVC* {
            auto* view = new InspectorStringItemVC(true);
            show(*view, any);
            return view;
        },
        [show](InspectorItemVC& vc, const AnyInspectorItem& any, bool, InspectorEnvironment&) { show(vc, any); },
        [](InspectorItemVC&, const AnyInspectorItem&) { },
    };
}

using OptionalNumber = SelectionAttributeValue<std::optional<double>>;

// Widens a plain number to an optional one so that all number kinds can share one view. A common
// 12.5 becomes a common optional holding 12.5, and the two other states carry over as they are.
// The result is never a common value with an empty optional in it.
OptionalNumber presentNumbers(const SelectionAttributeValue<double>& value)
{
    if (value.isCommonValue())
        return OptionalNumber::commonValue(*value.value());
    return value.isMultipleValues() ? OptionalNumber::multipleValues() : OptionalNumber::noSelection();
}

// The number kinds: a number always present (with or without a sentinel),
// or a nullable one.
template <class Item> InspectorItemViewBinding numberBinding()
{
    // Decided at compile time, because the item types differ in their members: only the sentinel
    // kind is asked for sentinelValue and replacementValue, and only the nullable kind has a value
    // the view can take unconverted. With both false, the plain number path remains.
    constexpr bool nullable = std::is_same_v<Item, NullableNumberItem<double>>;
    constexpr bool hasSentinel = std::is_same_v<Item, OptionalNumberItem<double>>;
    return {
        [](const AnyInspectorItem& any, InspectorEnvironment&) -> InspectorItemVC* {
            const Item& item = *any.itemAs<Item>();
            if constexpr (hasSentinel)
                return new InspectorNumberItemVC(false, item.params, item.sentinelValue, item.replacementValue);
            else
                return new InspectorNumberItemVC(nullable, item.params, std::nullopt, std::nullopt);
        },
        [](InspectorItemVC& vc, const AnyInspectorItem& any, bool isEditable, InspectorEnvironment&) {
            auto& view = static_cast<InspectorNumberItemVC&>(vc);
            const Item& item = *any.itemAs<Item>();
            // Replacement value and params go in ahead of the value, so the view already holds the
            // new settings when setValue calls valueDidChange.
            if constexpr (hasSentinel)
                view.setReplacementValue(item.replacementValue);
            view.setParams(item.params);
            if constexpr (nullable)
                view.setValue(item.value);
            else
                view.setValue(presentNumbers(item.value));
            // Both conditions must hold: an item without a setter stays read-only even while the
            // document is being edited.
            view.setEditable(isEditable && item.setter.hasSetter());
            // The setter is captured by value, so the callback does not need the item to outlive
            // this call. Each update installs a new callback, and a view that stays on screen
            // therefore writes through the setter of the latest item.
            view.onUserChange = [setter = item.setter](SingleEditableValueInspectorItemVC<std::optional<double>>& changed) {
                // userChanged stores a common value before it calls back; in any other state there
                // is no single number to write.
                if (!changed.value().isCommonValue())
                    return;
                const std::optional<double>& number = *changed.value().value();
                if constexpr (nullable) {
                    setter.set(number);
                } else {
                    // A kind whose number is always present has no way to store an empty one, so
                    // it is logged and dropped without calling the setter. In the nullable branch
                    // above, the same empty optional is a real value and is written.
                    if (!number) {
                        logSNO(QStringLiteral("I should not be here"));
                        return;
                    }
                    setter.set(*number);
                }
            };
        },
        [](InspectorItemVC& vc, const AnyInspectorItem&) { static_cast<InspectorNumberItemVC&>(vc).onUserChange = nullptr; },
    };
}

// A picker of one value type: the entries are refreshed before the value.
template <class V> InspectorItemViewBinding pickerBinding()
{
    using View = InspectorPickerItemVC<V>;
    return {
        [](const AnyInspectorItem& any, InspectorEnvironment&) -> InspectorItemVC* {
            const PickerItem<V>& item = *any.itemAs<PickerItem<V>>();
            return new View(item.style, item.menuChoices());
        },
        [](InspectorItemVC& vc, const AnyInspectorItem& any, bool isEditable, InspectorEnvironment& env) {
            auto& view = static_cast<View&>(vc);
            const PickerItem<V>& item = *any.itemAs<PickerItem<V>>();
            // In the reverse order, a value found only among the new choices would be set while
            // the view still held the old list.
            view.setChoices(item.menuChoices());
            updateSingleEditableValueVC(item, view, isEditable, env);
        },
        [](InspectorItemVC& vc, const AnyInspectorItem&) { clearOnUserChange(static_cast<View&>(vc)); },
    };
}

// A colour kind: the document's colours are renewed before each update.
template <class Item, class View> InspectorItemViewBinding colorBinding()
{
    // The factory reads the theme from the environment at each call instead of capturing it, so
    // the one binding in the table serves whichever document the environment has at that moment.
    InspectorItemViewBinding binding = standardBinding<Item, View>([](const Item& item, InspectorEnvironment& env) {
        const DocumentTheme& theme = env.editingContext()->doc().theme();
        if constexpr (std::is_same_v<Item, ColorItem>)
            return new View(item.autoColorName, item.allowsAlpha, theme);
        else
            return new View(theme, item.allowsAlpha);
    });
    // The capture copies the standard update before the assignment replaces it, so the wrapper
    // calls the standard steps and not itself. Capturing binding by reference would leave the
    // lambda with a dangling reference once this function returns.
    binding.update = [update = binding.update](
                         InspectorItemVC& vc, const AnyInspectorItem& any, bool isEditable, InspectorEnvironment& env) {
        auto& view = static_cast<View&>(vc);
        // Colours, and the initial default where there is one, are set before the standard update,
        // so they are in place when the new value reaches the view.
        view.setDocumentColors(env.editingContext()->doc().theme().documentColors());
        if constexpr (std::is_same_v<Item, OptionalColorItem>)
            view.setInitialDefaultColor(any.itemAs<Item>()->initialDefaultColor);
        update(vc, any, isEditable, env);
    };
    return binding;
}

// The swatches of a palette, shown as an image-only pop-up of the picker view.
template <class V> QList<PickerItemChoice<V>> paletteChoices(const ImagePalettePickerItem<V>& item)
{
    QList<PickerItemChoice<V>> choices;
    for (const V& choice : item.choices)
        choices.append({ choice, QString(UserPickable<V>::title(choice)), std::nullopt, item.imageRenderer });
    return choices;
}

// Works like pickerBinding with two differences: the style is fixed to the image-only pop-up, and
// the entries are put together by paletteChoices, because the palette item carries bare values and
// one renderer shared by them all.
template <class V> InspectorItemViewBinding paletteBinding()
{
    using View = InspectorPickerItemVC<V>;
    return {
        [](const AnyInspectorItem& any, InspectorEnvironment&) -> InspectorItemVC* {
            return new View(PickerItemStyle::popUpButtonImageOnly, paletteChoices(*any.itemAs<ImagePalettePickerItem<V>>()));
        },
        [](InspectorItemVC& vc, const AnyInspectorItem& any, bool isEditable, InspectorEnvironment& env) {
            auto& view = static_cast<View&>(vc);
            const ImagePalettePickerItem<V>& item = *any.itemAs<ImagePalettePickerItem<V>>();
            view.setChoices(paletteChoices(item));
            updateSingleEditableValueVC(item, view, isEditable, env);
        },
        [](InspectorItemVC& vc, const AnyInspectorItem&) { clearOnUserChange(static_cast<View&>(vc)); },
    };
}

InspectorItemViewBinding dateBinding()
{
    InspectorItemViewBinding binding = standardBinding<DateItem, InspectorDateItemVC>(
        [](const DateItem& item, InspectorEnvironment& env) {
            return new InspectorDateItemVC(item.role, env.editingContext()->doc().timeContext());
        });
    // The constructor receives the time context of the moment of creation. A row can stay through
    // many updates, so each one passes the present context again. As in colorBinding, the standard
    // update is copied into the capture first.
    binding.update = [update = binding.update](
                         InspectorItemVC& vc, const AnyInspectorItem& any, bool isEditable, InspectorEnvironment& env) {
        update(vc, any, isEditable, env);
        static_cast<InspectorDateItemVC&>(vc).setTimeContext(env.editingContext()->doc().timeContext());
    };
    return binding;
}

// Tags do not fit the standard binding, because a change is reported as two sets, added and
// removed, and not as one new value for the selection. The item's updater thus receives a
// difference, which can be applied to elements whose other tags are not the same.
InspectorItemViewBinding tagsBinding()
{
    const auto update = [](InspectorItemVC& vc, const AnyInspectorItem& any, bool isEditable, InspectorEnvironment&) {
        auto& view = static_cast<InspectorTagListItemVC&>(vc);
        const TagsItem& item = *any.itemAs<TagsItem>();
        view.showTags(item.tags);
        // An item without an updater is shown read-only. The callback tests the updater once more,
        // since calling an empty std::function throws.
        view.setEditable(isEditable && bool(item.updater));
        view.onUserChange = [updater = item.updater](const QSet<QString>& added, const QSet<QString>& removed) {
            if (updater)
                updater(added, removed);
        };
    };
    return {
        [update](const AnyInspectorItem& any, InspectorEnvironment& env) -> InspectorItemVC* {
            auto* view = new InspectorTagListItemVC(env.editingContext());
            // The true is provisional: the panel runs update in the same pass that made the view,
            // and that passes the document's real state.
            update(*view, any, true, env);
            return view;
        },
        update,
        [](InspectorItemVC& vc, const AnyInspectorItem&) { static_cast<InspectorTagListItemVC&>(vc).onUserChange = nullptr; },
    };
}

// There is no value and no onUserChange here, so detach empties the list of actions instead. A
// removed bar lives on until the event loop deletes it, and by then it no longer holds the actions
// of its row.
InspectorItemViewBinding actionBarBinding()
{
    const auto update = [](InspectorItemVC& vc, const AnyInspectorItem& any, bool isEditable, InspectorEnvironment&) {
        auto& view = static_cast<InspectorActionBarItemVC&>(vc);
        view.setActions(any.itemAs<ActionBarItem>()->actions);
        view.setEditable(isEditable);
    };
    return {
        [update](const AnyInspectorItem& any, InspectorEnvironment& env) -> InspectorItemVC* {
            auto* view = new InspectorActionBarItemVC;
            update(*view, any, true, env);
            return view;
        },
        update,
        [](InspectorItemVC& vc, const AnyInspectorItem&) { static_cast<InspectorActionBarItemVC&>(vc).setActions({}); },
    };
}

// The notes view completes and colours tags from the document's tag index.
InspectorItemViewBinding notesBinding()
{
    return standardBinding<NotesItem, InspectorNotesItemVC>([](const NotesItem&, InspectorEnvironment& env) {
        return new InspectorNotesItemVC(&env.editingContext()->tagIndex());
    });
}

// The Timeline group's pickers, and the font, flag-set and locale views.
void addTimelineBindings(std::unordered_map<std::type_index, InspectorItemViewBinding>& bindings)
{
    // Each value type makes a picker item type of its own and needs its own entry; a
    // PickerItem<TimeUnit> does not find the QString one. emplace leaves an existing entry alone,
    // so a kind added twice would silently keep its first binding.
    bindings.emplace(typeid(PickerItem<QString>), pickerBinding<QString>());
    bindings.emplace(typeid(PickerItem<TimeUnit>), pickerBinding<TimeUnit>());
    bindings.emplace(typeid(PickerItem<std::optional<TimeIndexLabelFormat>>),
        pickerBinding<std::optional<TimeIndexLabelFormat>>());
    bindings.emplace(typeid(PickerItem<TimeIndexStyle::RowTextStyle>), pickerBinding<TimeIndexStyle::RowTextStyle>());
    bindings.emplace(typeid(PickerItem<DayOfWeek>), pickerBinding<DayOfWeek>());
    bindings.emplace(typeid(PickerItem<TimeIndexTextAlignment>), pickerBinding<TimeIndexTextAlignment>());
    bindings.emplace(typeid(FlagSetItem<TimeIndexHorizontalLineStyle>), flagSetBinding<TimeIndexHorizontalLineStyle>());
    bindings.emplace(typeid(LocaleChooserItem),
        standardBinding<LocaleChooserItem, InspectorLocaleItemVC>(
            [](const LocaleChooserItem&, InspectorEnvironment&) { return new InspectorLocaleItemVC; }));
    bindings.emplace(typeid(FontItem),
        InspectorItemViewBinding {
            [](const AnyInspectorItem&, InspectorEnvironment& env) -> InspectorItemVC* {
                return new InspectorFontItemVC(env.editingContext());
            },
            [](InspectorItemVC& vc, const AnyInspectorItem&, bool isEditable, InspectorEnvironment&) {
                // The item is not read at all: the font view is given the editing context when it
                // is made, and an update passes on only whether it may be edited. No callback is
                // installed, so detach has nothing to take back.
                static_cast<InspectorFontItemVC&>(vc).setEditable(isEditable);
            },
            [](InspectorItemVC&, const AnyInspectorItem&) { },
        });
}

// Builds the starting table. The type in typeid and the template argument beside it must agree,
// because the bindings dereference itemAs for that type without a check. Items of a kind that is
// neither listed here nor added by setBinding get no row in a panel.
std::unordered_map<std::type_index, InspectorItemViewBinding> standardBindings()
{
    std::unordered_map<std::type_index, InspectorItemViewBinding> bindings;
    bindings.emplace(typeid(NumberItem<double>), numberBinding<NumberItem<double>>());
    bindings.emplace(typeid(NullableNumberItem<double>), numberBinding<NullableNumberItem<double>>());
    bindings.emplace(typeid(OptionalNumberItem<double>), numberBinding<OptionalNumberItem<double>>());
    bindings.emplace(typeid(StringItem),
        standardBinding<StringItem, InspectorStringItemVC>(
            [](const StringItem&, InspectorEnvironment&) { return new InspectorStringItemVC(false); }));
    bindings.emplace(typeid(StringDisplayItem), stringDisplayBinding());
    bindings.emplace(typeid(PickerItem<bool>), pickerBinding<bool>());
    bindings.emplace(typeid(PickerItem<HighlightVerticalExtent>), pickerBinding<HighlightVerticalExtent>());
    bindings.emplace(typeid(PickerItem<TodayHighlightStyle>), pickerBinding<TodayHighlightStyle>());
    bindings.emplace(typeid(PickerItem<ToplevelSectionHeaderStyle>), pickerBinding<ToplevelSectionHeaderStyle>());
    bindings.emplace(typeid(PickerItem<GridlineStyle>), pickerBinding<GridlineStyle>());
    bindings.emplace(typeid(PickerItem<EventDurationType>), pickerBinding<EventDurationType>());
    bindings.emplace(typeid(PickerItem<SpanEventVerticalLayout>), pickerBinding<SpanEventVerticalLayout>());
    bindings.emplace(typeid(PickerItem<SpanEventEndStyle>), pickerBinding<SpanEventEndStyle>());
    bindings.emplace(typeid(PickerItem<EventTitlePositioning>), pickerBinding<EventTitlePositioning>());
    bindings.emplace(typeid(PickerItem<EventDateLabeling>), pickerBinding<EventDateLabeling>());
    bindings.emplace(typeid(ImagePalettePickerItem<FillPattern>), paletteBinding<FillPattern>());
    bindings.emplace(typeid(DateItem), dateBinding());
    bindings.emplace(typeid(TagsItem), tagsBinding());
    bindings.emplace(typeid(ActionBarItem), actionBarBinding());
    bindings.emplace(typeid(PointShapeItem),
        standardBinding<PointShapeItem, InspectorPointShapeItemVC>([](const PointShapeItem&, InspectorEnvironment& env) {
            return new InspectorPointShapeItemVC(env.editingContext());
        }));
    bindings.emplace(typeid(ColorItem), colorBinding<ColorItem, InspectorColorItemVC>());
    bindings.emplace(typeid(OptionalColorItem), colorBinding<OptionalColorItem, InspectorOptionalColorItemVC>());
    // Size, switch and toggle button.
    bindings.emplace(typeid(RectSizeItem),
        standardBinding<RectSizeItem, InspectorRectSizeItemVC>([](const RectSizeItem& item, InspectorEnvironment&) {
            return new InspectorRectSizeItemVC(item.preserveAspectRatio, item.minimumSize);
        }));
    bindings.emplace(typeid(SwitchItem),
        standardBinding<SwitchItem, InspectorSwitchItemVC>(
            [](const SwitchItem&, InspectorEnvironment&) { return new InspectorSwitchItemVC; }));
    bindings.emplace(typeid(ToggleButtonItem),
        standardBinding<ToggleButtonItem, InspectorToggleButtonItemVC>(
            [](const ToggleButtonItem& item, InspectorEnvironment&) { return new InspectorToggleButtonItemVC(item); }));
    bindings.emplace(typeid(NotesItem), notesBinding());
    addTimelineBindings(bindings);
    return bindings;
}

// Each item kind's view comes with its own view controller.
std::unordered_map<std::type_index, InspectorItemViewBinding>& table()
{
    // Built by the first lookup or change, whichever comes first, so an entry from setBinding
    // replaces the standard one and is not overwritten by it later. The language makes this
    // construction thread-safe, but not later changes to the map.
    static std::unordered_map<std::type_index, InspectorItemViewBinding> bindings = standardBindings();
    return bindings;
}

} // namespace

const InspectorItemViewBinding* bindingFor(std::type_index kind)
{
    // The returned pointer stays valid when other kinds are added, because an unordered_map does
    // not move its elements when it grows. Setting a binding for the same kind changes the object
    // the pointer refers to.
    const auto found = table().find(kind);
    return found == table().end() ? nullptr : &found->second;
}

// Adds a kind or replaces its binding, standard ones included. Panels look the binding up again
// for each update and detach, so rows on screen go over to the new functions but keep the view
// that the old make created; a replacement must be able to handle that view.
void setBinding(std::type_index kind, InspectorItemViewBinding binding)
{
    table().insert_or_assign(kind, std::move(binding));
}

} // namespace vellumark::InspectorItemViews
