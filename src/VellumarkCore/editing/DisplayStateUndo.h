#pragma once

#include "VellumarkCore/editing/EditingHost.h"
#include "VellumarkCore/editing/EditingLayout.h"

#include <VellumarkCore/dates/DateRange.h>
#include <VellumarkCore/document/RestorableState.h>
#include <VellumarkCore/document/RestorableStateKeys.h>

#include <functional>
#include <memory>
#include <optional>

namespace vellumark {

namespace displayStateUndo {

// The date at the view's centre when a step starts to be undone or redone,
// handed from the action that runs first to the one that runs last; each
// note names the one of the step that undoes it in turn.
struct CentreNote {
    std::optional<DateValue> date;
    std::shared_ptr<CentreNote> next;
};

// A step's actions run in the reverse order of their registration. Of the
// two actions around the document's part, the one registered first runs
// last, after the document is back: it applies the display state and puts
// the noted date back at the view's centre, where a new time index or scale
// would otherwise move it. The other runs first and only notes the display
// state to return to and the date at the centre, registering the action
// that will apply the state, which lands before the document's part of the
// new step.
struct DisplayUndo {
    std::weak_ptr<EditingHost> host;
    std::weak_ptr<EditingLayout> layout;

    void registerApplying(const RestorableState& state, const std::shared_ptr<CentreNote>& note) const
    {
        if (const std::shared_ptr<EditingHost> strong = host.lock())
            strong->registerUndoOfDisplayChange([undo = *this, state, note] { undo.apply(state, *note); });
    }
    void registerNoting(const std::shared_ptr<CentreNote>& note) const
    {
        if (const std::shared_ptr<EditingHost> strong = host.lock())
            strong->registerUndoOfDisplayChange([undo = *this, note] {
                if (const std::shared_ptr<EditingHost> noting = undo.host.lock())
                    note->date = noting->centerDate();
                note->next = std::make_shared<CentreNote>();
                undo.registerApplying(undo.current(), note->next);
            });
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
    void apply(const RestorableState& state, const CentreNote& note) const
    {
        if (const std::shared_ptr<EditingLayout> strong = layout.lock())
            strong->applyDisplayState(state);
        if (const std::shared_ptr<EditingHost> strong = host.lock()) {
            if (note.date)
                strong->scroll(
                    ScrollRequest { ScrollRequest::DateToCenter { *note.date }, std::nullopt, false, false });
            strong->invalidateRestorableState();
        }
        registerNoting(note.next ? note.next : std::make_shared<CentreNote>());
    }
};

} // namespace displayStateUndo

// Makes a change of the layout's display state (time index, time scale,
// highlights) part of the undo step of the document edit made with it:
// runs the change (the edit and the display change, in any order) between
// two undo actions registered through the host. Undo and redo bring the
// display back after the document's part of the step, so that a time index
// the restored theme holds is found again, and keep the date that was at
// the view's centre there. (Inline: a source of its own
// would reshuffle the library's unity batches.)
inline void performWithUndoableDisplayState(const std::shared_ptr<EditingHost>& host,
    const std::shared_ptr<EditingLayout>& layout, const std::function<void()>& change)
{
    const displayStateUndo::DisplayUndo undo { host, layout };
    const auto note = std::make_shared<displayStateUndo::CentreNote>();
    undo.registerApplying(undo.current(), note);
    change();
    undo.registerNoting(note);
}

} // namespace vellumark
