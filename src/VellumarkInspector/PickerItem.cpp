/*
 * Gives the picker templates one shared, non-template stop for a missing labeler.
 */
#include "VellumarkInspector/PickerItem.h"

#include <ReZerere/numbers/Precondition.h>

namespace vellumark::PickerItemDetail {

void labelerNotAssigned()
{
    preconditionFailure("labeler not assigned");
}

} // namespace vellumark::PickerItemDetail
