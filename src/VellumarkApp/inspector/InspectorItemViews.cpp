#include "VellumarkApp/inspector/InspectorItemViews.h"

#include "VellumarkApp/inspector/InspectorStringItemVC.h"

#include <VellumarkInspector/kinds/ValueItems.h>

#include <unordered_map>

namespace vellumark::InspectorItemViews {

namespace {

InspectorItemViewBinding stringDisplayBinding()
{
    const auto show = [](InspectorItemVC& vc, const AnyInspectorItem& any) {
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

std::unordered_map<std::type_index, InspectorItemViewBinding> standardBindings()
{
    std::unordered_map<std::type_index, InspectorItemViewBinding> bindings;
    bindings.emplace(typeid(StringItem),
        standardBinding<StringItem, InspectorStringItemVC>(
            [](const StringItem&, InspectorEnvironment&) { return new InspectorStringItemVC(false); }));
    bindings.emplace(typeid(StringDisplayItem), stringDisplayBinding());
    return bindings;
}

// Each item kind's view comes with its own view controller.
std::unordered_map<std::type_index, InspectorItemViewBinding>& table()
{
    static std::unordered_map<std::type_index, InspectorItemViewBinding> bindings = standardBindings();
    return bindings;
}

} // namespace

const InspectorItemViewBinding* bindingFor(std::type_index kind)
{
    const auto found = table().find(kind);
    return found == table().end() ? nullptr : &found->second;
}

void setBinding(std::type_index kind, InspectorItemViewBinding binding)
{
    table().insert_or_assign(kind, std::move(binding));
}

} // namespace vellumark::InspectorItemViews
