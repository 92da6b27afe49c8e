#pragma once

#include "VellumarkInspector/modules/InspectorModule.h"

#include <QList>

namespace vellumark::VellumarkInspector {

// The catalogue, built once: the groups "event", "section", "image", "doc"
// and "timeIndex", in that order.
const QList<InspectorModuleGroup>& moduleGroups();
// The "doc" group alone.
const InspectorModuleGroup& documentGroup();

} // namespace vellumark::VellumarkInspector
