#pragma once

#include "VellumarkCore/editing/EditingHost.h"
#include "VellumarkCore/editing/EditingLayout.h"

#include <VellumarkCore/dates/DateRange.h>
#include <VellumarkCore/document/RestorableState.h>
#include <VellumarkCore/document/RestorableStateKeys.h>

#include <functional>
#include <memory>

namespace vellumark {

namespace displayStateUndo {

// A step's actions run in the reverse order of their registration. Of the
// two actions around the document's part, the one registered first runs
// last, after the document is back: it applies the display state. The other
// runs first and only notes the display state to return to, registering the
// action that will apply it, which lands before the document's part of the
// new step.
struct DisplayUndo {
    std::weak_ptr<EditingHost> host;
    std::weak_ptr<EditingLayout> layout;

    void registerApplying(const RestorableState& state) const
    {
        if (const std::shared_ptr<EditingHost> strong = host.lock())
            strong->registerUndoOfDisplayChange([undo = *this, state] { undo.apply(state); });
    }
    void registerNoting() const
    {
        if (const std::shared_ptr<EditingHost> strong = host.lock())
            strong->registerUndoOfDisplayChange([undo = *this] { undo.registerApplying(undo.current()); });
    }
    RestorableState current() const
    {
        RestorableState state;
        if (const std::shared_ptr<EditingLayout> strong = layout.lock())
            strong->saveDisplayState(state);
        // Applying a state keeps the highlight it does not name: no
        // highlight is named as an empty range, so that it is brought back.
        if (!state.value(RestorableStateKeys::adHocHighlight))
            state.setValue(std::optional(DateRange::none()), RestorableStateKeys::adHocHighlight);
        return state;
    }
    void apply(const RestorableState& state) const
    {
        if (const std::shared_ptr<EditingLayout> strong = layout.lock())
            strong->applyDisplayState(state);
        if (const std::shared_ptr<EditingHost> strong = host.lock())
            strong->invalidateRestorableState();
        registerNoting();
    }
};

} // namespace displayStateUndo

// Makes a change of the layout's display state (time index, time scale,
// highlights) part of the undo step of the document edit made with it:
// runs the change (the edit and the display change, in any order) between
// two undo actions registered through the host. Undo and redo bring the
// display back after the document's part of the step, so that a time index
// the restored theme holds is found again. (Inline: a source of its own
// would reshuffle the library's unity batches.)
inline void performWithUndoableDisplayState(const std::shared_ptr<EditingHost>& host,
    const std::shared_ptr<EditingLayout>& layout, const std::function<void()>& change)
{
    const displayStateUndo::DisplayUndo undo { host, layout };
    undo.registerApplying(undo.current());
    change();
    undo.registerNoting();
}

} // namespace vellumark
