#include "VellumarkApp/inspector/InspectorItemViews.h"

#include <unordered_map>

namespace vellumark::InspectorItemViews {

namespace {

// Each item kind's view comes with its own view controller; the kinds
// register here as their views arrive.
std::unordered_map<std::type_index, InspectorItemViewBinding>& table()
{
    static std::unordered_map<std::type_index, InspectorItemViewBinding> bindings;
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
