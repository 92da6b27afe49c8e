/*
 * Looks up the focused text view anew for each command and hands out its command target, or null
 * when no view has the focus or the target does not answer the command.
 */
#include "VellumarkApp/textviews/FocusedTextViewResponder.h"

#include "VellumarkApp/textviews/QvNSTextView.h"

#include <VellumarkCore/editing/CommandTarget.h>

namespace vellumark {

std::shared_ptr<CommandTarget> FocusedTextViewResponder::supplementalTargetForAction(
    const ActionSelector& action)
{
    QvNSTextView* view = QvNSTextView::focusedTextView(m_window);
    if (!view)
        return nullptr;
    if (action == u"changeFont:" && view->isRichText())
        return nullptr;
    std::shared_ptr<CommandTarget> target = view->commandTarget();
    return target->respondsToAction(action) ? target : nullptr;
}

} // namespace vellumark
