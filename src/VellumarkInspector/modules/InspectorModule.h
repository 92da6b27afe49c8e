#pragma once

#include "VellumarkInspector/items/InspectorItem.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <typeinfo>

namespace vellumark {

class EditingContext;
class InspectorEnvironment;
struct Selection;

enum class ModuleDisclosureLevel { basic, power };

// The bare name of a type: namespaces and template arguments dropped.
QString unqualifiedTypeName(const std::type_info& type);

// One panel of the inspector: when it applies, what its header says and
// which items it shows. Modules are immutable values built once for the
// catalogue; their items are computed afresh from the environment.
class InspectorModule {
public:
    virtual ~InspectorModule() = default;

    // The type's own name; it keys the column's per-module state and must
    // not change between versions.
    virtual QString id() const { return unqualifiedTypeName(typeid(*this)); }
    // Already localized; empty for a module without a header.
    virtual QString title() const = 0;
    virtual bool isApplicable(const EditingContext& ec) const = 0;
    virtual bool canPopOut() const { return false; }
    virtual QString displayTitle(InspectorEnvironment&) const { return title(); }
    virtual ModuleDisclosureLevel disclosureLevel() const { return ModuleDisclosureLevel::basic; }
    virtual InspectorItemList items(InspectorEnvironment& environment) const = 0;
    // Diagnostic items, shown only while the debug-items preference is on.
    virtual InspectorItemList debugItems(InspectorEnvironment&) const { return {}; }
};

// A top-level choice of the column: its modules, and a title that may name
// what is selected.
struct InspectorModuleGroup {
    QString id;
    std::function<QString(const Selection&)> title;
    QList<std::shared_ptr<const InspectorModule>> modules;

    // Asks the modules in order until one applies.
    bool isApplicable(const EditingContext& ec) const;
};

} // namespace vellumark
