/*
 * Builds the string bundle on first use and shares that one instance.
 */
#include "VellumarkCore/module/CoreModuleBundle.h"

namespace vellumark {

const StringsBundle& coreModuleBundle()
{
    static const StringsBundle bundle(QStringLiteral(":/VellumarkCore/strings"));
    return bundle;
}

} // namespace vellumark
