/*
 * Supplies the default factory, which gives each document a new Layout and returns it as an
 * EditingLayout.
 */
#include "VellumarkCore/editing/EditingLayout.h"

#include <VellumarkCore/layout/Layout.h>

namespace vellumark {

EditingLayoutFactory defaultEditingLayoutFactory()
{
    return [](std::shared_ptr<TimelineDocument> document) -> std::shared_ptr<EditingLayout> {
        return std::make_shared<Layout>(std::move(document));
    };
}

} // namespace vellumark
