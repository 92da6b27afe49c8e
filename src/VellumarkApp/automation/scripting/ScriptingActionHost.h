#pragma once

#include <VellumarkCore/editing/EditingHost.h>

#include <memory>

class QWidget;

namespace vellumark {

// The host of document actions that a script, not a user at the window,
// starts: view requests go to the window's host; every attempt to ask the
// user something becomes script error -2700 instead.
class ScriptingActionHost final : public EditingHost {
public:
    explicit ScriptingActionHost(std::shared_ptr<EditingHost> delegate);

    // The host for actions on the window: its timeline's host, or (logged)
    // a headless stand-in for a window without a timeline.
    static std::shared_ptr<ScriptingActionHost> make(QWidget* window);

    const std::shared_ptr<EditingHost>& delegate() const { return m_delegate; }

    std::optional<Rect> documentViewport() const override { return m_delegate->documentViewport(); }
    std::optional<DateValue> centerDate() const override { return m_delegate->centerDate(); }
    double currentZoom() const override { return m_delegate->currentZoom(); }
    void zoom(double magnification, bool animated) override { m_delegate->zoom(magnification, animated); }
    void setTimeScale(const TimeScaleRequest& request) override { m_delegate->setTimeScale(request); }
    void scroll(const ScrollRequest& request) override { m_delegate->scroll(request); }
    // Reports -2700 with the message and carries on as if dismissed: no choice is taken.
    void presentAlert(const QString& message, const std::optional<QString>& informativeText,
        const QList<AlertChoice>& choices, const std::function<void()>& onCancel) override;
    // Reports -2700; the renamer never runs.
    void promptForNewName(const QString& title, const QString& currentName, const RenameCheck& check,
        const Renamer& rename) override;
    void focusTimelineBody() override { m_delegate->focusTimelineBody(); }
    std::optional<Point> invocationLocationInDocument() const override { return std::nullopt; }
    void invalidateRestorableState() override { m_delegate->invalidateRestorableState(); }
    // Reports -2700; the completion never runs.
    void chooseDocumentTemplate(
        const QString& actionTitle, const std::function<void(const DocumentTemplate&)>& completion) override;

private:
    std::shared_ptr<EditingHost> m_delegate;
};

} // namespace vellumark
