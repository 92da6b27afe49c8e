#pragma once

#include "VellumarkInspector/modules/InspectorModule.h"

#include <QString>

namespace vellumark {

// What the catalogue's modules need of the selection.
enum class ModuleApplicability {
    emptySelection,
    anyEvent,
    anySection,
    anyImage,
    onlyPointEvents,
    onlySpanEvents,
    anyEventWithCustomProperties,
};

bool moduleApplies(ModuleApplicability rule, const EditingContext& ec);

// A module of the catalogue whose items come with its own issue: until then
// its panel shows its header only.
template <ModuleApplicability rule> class CatalogueModule : public InspectorModule {
public:
    explicit CatalogueModule(QString title)
        : m_title(std::move(title))
    {
    }
    QString title() const override { return m_title; }
    bool isApplicable(const EditingContext& ec) const override { return moduleApplies(rule, ec); }
    InspectorItemList items(InspectorEnvironment&) const override { return {}; }

private:
    QString m_title;
};

} // namespace vellumark
