#pragma once

#include "VellumarkApp/AppTestSupport.h"

#include <VellumarkApp/inspector/InspectorModuleVC.h>
#include <VellumarkApp/inspector/InspectorVC.h>

#include <QString>

namespace vellumark::test {

// The row titled so in the shown module with that identifier, once the
// column has realized it; null when it never shows.
inline InspectorItemVC* rowTitled(InspectorVC* column, const QString& moduleID, const QString& title)
{
    InspectorItemVC* found = nullptr;
    runUntil([&] {
        for (InspectorModuleVC* panel : column->realizedModules()) {
            if (panel->moduleID() != moduleID)
                continue;
            for (const auto& row : panel->realizedItems()) {
                if (row.item.title() == title)
                    found = row.vc;
            }
        }
        return found != nullptr;
    });
    return found;
}

} // namespace vellumark::test
