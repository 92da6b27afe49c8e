#pragma once

#include "VellumarkApp/inspector/InspectorItemVC.h"

#include <VellumarkInspector/items/InspectorItem.h>

#include <functional>
#include <typeindex>

namespace vellumark {

class InspectorEnvironment;

// How one item kind is shown: its view controller is made once, updated
// after creation and on every panel update, and detached once when its row
// goes (after which it must never write).
struct InspectorItemViewBinding {
    std::function<InspectorItemVC*(const AnyInspectorItem&, InspectorEnvironment&)> make;
    std::function<void(InspectorItemVC&, const AnyInspectorItem&, bool isEditable, InspectorEnvironment&)> update;
    std::function<void(InspectorItemVC&, const AnyInspectorItem&)> detach;
};

// The standard update of a single-value view controller: the item's value;
// editable only in an editable document and with a setter; a fresh
// onUserChange that writes a common value through the item's setter.
template <SingleEditableValueInspectorItem Item, class VC>
void updateSingleEditableValueVC(const Item& item, VC& vc, bool isEditable, InspectorEnvironment&)
{
    vc.setValue(item.currentValue());
    vc.setEditable(isEditable && item.setter.hasSetter());
    vc.onUserChange = [item](SingleEditableValueInspectorItemVC<typename Item::Value>& changed) {
        if (changed.value().isCommonValue())
            item.setter.set(*changed.value().value());
    };
}

// The standard detach.
template <class VC> void clearOnUserChange(VC& vc)
{
    vc.onUserChange = nullptr;
}

// The kind-to-view table. Kinds without a binding are not shown.
namespace InspectorItemViews {

const InspectorItemViewBinding* bindingFor(std::type_index kind);
void setBinding(std::type_index kind, InspectorItemViewBinding binding);

// A binding with the standard update and detach, for an item kind shown by
// a SingleEditableValueInspectorItemVC subclass.
template <SingleEditableValueInspectorItem Item, class VC>
InspectorItemViewBinding standardBinding(std::function<VC*(const Item&, InspectorEnvironment&)> make)
{
    const auto cast = [](InspectorItemVC& vc) -> VC& {
        VC* typed = dynamic_cast<VC*>(&vc);
        if (!typed)
            qFatal("inspector item view of the wrong type");
        return *typed;
    };
    return {
        [make](const AnyInspectorItem& any, InspectorEnvironment& env) -> InspectorItemVC* {
            return make(*any.itemAs<Item>(), env);
        },
        [cast](InspectorItemVC& vc, const AnyInspectorItem& any, bool isEditable, InspectorEnvironment& env) {
            updateSingleEditableValueVC(*any.itemAs<Item>(), cast(vc), isEditable, env);
        },
        [cast](InspectorItemVC& vc, const AnyInspectorItem&) { clearOnUserChange(cast(vc)); },
    };
}

} // namespace InspectorItemViews

} // namespace vellumark
