/*
 * Splits host calls in two: requests about the document window pass to m_parent, and prompts open
 * on m_column. Those two pointers are the whole state. The parent is shared, so it lives at least
 * as long as this host, while the column is a QPointer and reads as null once its widget is
 * deleted. Without a parent, queries answer nullopt and requests do nothing.
 */
#include "VellumarkApp/inspector/InspectorEditingHost.h"

#include "VellumarkApp/sheets/HostPrompts.h"

namespace vellumark {

InspectorEditingHost::InspectorEditingHost(QWidget* column, std::shared_ptr<EditingHost> parentHost)
    : m_column(column)
    , m_parent(std::move(parentHost))
{
}

std::optional<Rect> InspectorEditingHost::documentViewport() const
{
    return m_parent ? m_parent->documentViewport() : std::nullopt;
}

std::optional<DateValue> InspectorEditingHost::centerDate() const
{
    return m_parent ? m_parent->centerDate() : std::nullopt;
}

double InspectorEditingHost::currentZoom() const
{
    // 1.0 is neutral for a caller that multiplies or divides by the zoom.
    return m_parent ? m_parent->currentZoom() : 1.0;
}

void InspectorEditingHost::zoom(double magnification, bool animated)
{
    if (m_parent)
        m_parent->zoom(magnification, animated);
}

void InspectorEditingHost::setTimeScale(const TimeScaleRequest& request)
{
    if (m_parent)
        m_parent->setTimeScale(request);
}

void InspectorEditingHost::scroll(const ScrollRequest& request)
{
    if (m_parent)
        m_parent->scroll(request);
}

void InspectorEditingHost::presentAlert(const QString& message, const std::optional<QString>& informativeText,
    const QList<AlertChoice>& choices, const std::function<void()>& onCancel)
{
    HostPrompts::showAlert(m_column, message, informativeText, choices, onCancel);
}

void InspectorEditingHost::promptForNewName(
    const QString&, const QString& currentName, const RenameCheck& check, const Renamer& rename)
{
    // The item kind is dropped here; the prompt gets just the current name, the check and the
    // renamer.
    HostPrompts::promptRename(m_column, currentName, check, rename);
}

void InspectorEditingHost::focusTimelineBody()
{
    if (m_parent)
        m_parent->focusTimelineBody();
}

std::optional<Point> InspectorEditingHost::invocationLocationInDocument() const
{
    return m_parent ? m_parent->invocationLocationInDocument() : std::nullopt;
}

void InspectorEditingHost::invalidateRestorableState()
{
    if (m_parent)
        m_parent->invalidateRestorableState();
}

void InspectorEditingHost::registerUndoOfDisplayChange(std::function<void()> undo)
{
    // Without a parent the closure is discarded, so the display change gets no undo step from
    // here.
    if (m_parent)
        m_parent->registerUndoOfDisplayChange(std::move(undo));
}

void InspectorEditingHost::chooseDocumentTemplate(
    const QString& actionTitle, const std::function<void(const DocumentTemplate&)>& completion)
{
    HostPrompts::chooseTemplate(m_column, actionTitle, completion);
}

} // namespace vellumark
