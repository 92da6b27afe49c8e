#pragma once

// Sheets the document commands of the timeline area open: the timeline's
// year bounds, the custom property schema and the section manager.

#include "VellumarkApp/window/SectionManagementVC.h"

#include <VellumarkCoreUI/dialogs/CustomPropertiesSchemaView.h>
#include <VellumarkCoreUI/dialogs/TimeBoundsView.h>
