#pragma once

#include <VellumarkCore/editing/EditingHost.h>

#include <QPointer>
#include <QWidget>

#include <memory>

namespace vellumark {

// The host the inspector hands to what it starts: window requests go to the
// window's own host (ignored without one); alerts, rename prompts and the
// template chooser come from the column itself.
class InspectorEditingHost final : public EditingHost {
public:
    InspectorEditingHost(QWidget* column, std::shared_ptr<EditingHost> parentHost);

    std::optional<Rect> documentViewport() const override;
    std::optional<DateValue> centerDate() const override;
    double currentZoom() const override;
    void zoom(double magnification, bool animated) override;
    void setTimeScale(const TimeScaleRequest& request) override;
    void scroll(const ScrollRequest& request) override;
    void presentAlert(const QString& message, const std::optional<QString>& informativeText,
        const QList<AlertChoice>& choices, const std::function<void()>& onCancel) override;
    void promptForNewName(const QString& itemKind, const QString& currentName, const RenameCheck& check,
        const Renamer& rename) override;
    void focusTimelineBody() override;
    std::optional<Point> invocationLocationInDocument() const override;
    void invalidateRestorableState() override;
    void registerUndoOfDisplayChange(std::function<void()> undo) override;
    void chooseDocumentTemplate(
        const QString& actionTitle, const std::function<void(const DocumentTemplate&)>& completion) override;

private:
    QPointer<QWidget> m_column;
    std::shared_ptr<EditingHost> m_parent;
};

} // namespace vellumark
