/*
 * Builds the list that lets code walk the display-state keys through their common base. Each entry
 * is a shared copy of a constant from the header, and the list is kept by hand: a new constant
 * stays out of it until it gets a line here, at its place in the decoding order.
 */
#include "VellumarkCore/document/RestorableStateKeys.h"

namespace vellumark::RestorableStateKeys {

const QList<std::shared_ptr<const RestorableStateKey>>& all()
{
    static const QList<std::shared_ptr<const RestorableStateKey>> keys {
        timeIndexConfig.copy(),
        timeScalePoints.copy(),
        centerDate.copy(),
        verticalScroll.copy(),
        magnification.copy(),
        showToday.copy(),
        adHocHighlight.copy(),
        eventFilterString.copy(),
        eventFilterHideEmptySections.copy(),
        lastAutoBackgroundColor.copy(),
        selection.copy(),
        isInspectorVisible.copy(),
        inspectorSplitPosition.copy(),
        inspectorActiveGroup.copy(),
        isEditing.copy(),
        isLeftPanelMinimized.copy(),
        printSettings.copy(),
        csvExportSpec.copy(),
    };
    return keys;
}

} // namespace vellumark::RestorableStateKeys
