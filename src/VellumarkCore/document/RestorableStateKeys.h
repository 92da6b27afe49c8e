/*
 * Gives the program one default-constructed instance of each display-state key, carrying the
 * attribute and property-list names set in its type. Being inline, a constant is the same object
 * in every source file that includes this header. Code that knows which value it wants can name a
 * constant; code that handles the keys alike goes through all().
 */
#pragma once

// The eighteen display-state keys, one constant each, and their fixed order.

#include <VellumarkCore/document/AppRestorableStateKeys.h>
#include <VellumarkCore/document/RestorableState.h>
#include <VellumarkCore/document/RestorableStateKeyImpls.h>

#include <QList>

#include <memory>

namespace vellumark::RestorableStateKeys {

inline const TimeIndexConfigRestorableStateKey timeIndexConfig;
inline const TimeScalePointsRestorableStateKey timeScalePoints;
inline const CenterDateRestorableStateKey centerDate;
inline const VerticalScrollRestorableStateKey verticalScroll;
// An attribute calls this value "magnification" but a property list calls it "zoom", so a search
// for one name misses the other.
inline const MagnificationRestorableStateKey magnification;
inline const ShowTodayRestorableStateKey showToday;
inline const AdHocHighlightRestorableStateKey adHocHighlight;
inline const EventFilterStringRestorableStateKey eventFilterString;
inline const EventFilterHideEmptySectionsRestorableStateKey eventFilterHideEmptySections;
inline const LastAutoBackgroundColorRestorableStateKey lastAutoBackgroundColor;
inline const SelectionRestorableStateKey selection;
inline const IsInspectorVisibleRestorableStateKey isInspectorVisible;
inline const InspectorSplitPositionRestorableStateKey inspectorSplitPosition;
inline const InspectorActiveGroupRestorableStateKey inspectorActiveGroup;
inline const IsEditingRestorableStateKey isEditing;
inline const IsLeftPanelMinimizedRestorableStateKey isLeftPanelMinimized;
inline const PrintSettingsRestorableStateKey printSettings;
inline const CSVExportSpecRestorableStateKey csvExportSpec;

// The keys in decoding order (the order above), made on first use.
const QList<std::shared_ptr<const RestorableStateKey>>& all();

} // namespace vellumark::RestorableStateKeys
