#pragma once

#include <VellumarkCore/editing/EditingHost.h>

#include <QPointer>
#include <QWidget>

namespace vellumark {

// The least editing host of a document window: alerts, rename prompts and
// the template chooser as sheets on the window; it has no timeline view to
// scroll or zoom yet.
class WindowEditingHost final : public EditingHost {
public:
    explicit WindowEditingHost(QWidget* window)
        : m_window(window)
    {
    }

    std::optional<Rect> documentViewport() const override { return std::nullopt; }
    std::optional<DateValue> centerDate() const override { return std::nullopt; }
    double currentZoom() const override { return 1; }
    void zoom(double, bool) override { }
    void setTimeScale(const TimeScaleRequest&) override { }
    void scroll(const ScrollRequest&) override { }
    void presentAlert(const QString& message, const std::optional<QString>& informativeText,
        const QList<AlertChoice>& choices, const std::function<void()>& onCancel) override;
    void promptForNewName(const QString& itemKind, const QString& currentName,
        const std::function<bool(const QString&)>& isAcceptable,
        const std::function<void(const QString&)>& rename) override;
    void focusTimelineBody() override { }
    std::optional<Point> invocationLocationInDocument() const override { return std::nullopt; }
    void invalidateRestorableState() override { }
    void chooseDocumentTemplate(
        const QString& actionTitle, const std::function<void(const DocumentTemplate&)>& completion) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace vellumark
