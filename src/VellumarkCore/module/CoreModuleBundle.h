#pragma once

#include <ReZerere/localization/StringsBundle.h>

namespace vellumark {

// The core module's own string tables ("ErrorMessages" and others), compiled
// into its Qt resources, so there is no folder to search for and no way to
// miss them.
const StringsBundle& coreModuleBundle();

} // namespace vellumark
