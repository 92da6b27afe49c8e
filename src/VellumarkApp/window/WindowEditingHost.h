#pragma once

#include <VellumarkCore/editing/EditingHost.h>

#include <QPointer>
#include <QWidget>

namespace vellumark {

class TimelineView;

// The editing host of a document window: alerts, rename prompts and the
// template chooser as sheets on the window; zoom, time-scale and scroll
// requests carried out on the window's timeline view.
class WindowEditingHost final : public EditingHost {
public:
    explicit WindowEditingHost(QWidget* window)
        : m_window(window)
    {
    }

    void setTimelineView(TimelineView* view);

    std::optional<Rect> documentViewport() const override;
    std::optional<DateValue> centerDate() const override;
    double currentZoom() const override;
    void zoom(double magnification, bool animated) override;
    void setTimeScale(const TimeScaleRequest& request) override;
    void scroll(const ScrollRequest& request) override;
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
    QPointer<TimelineView> m_view;
};

} // namespace vellumark
