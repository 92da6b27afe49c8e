#pragma once

#include "VellumarkCore/editing/EditingHost.h"

#include <QStringList>

namespace vellumark {

// A headless host whose answers are preset in its fields: for tests, for
// controls that need a host but no window, and for scripts without a window.
class DataDrivenEditingHost final : public EditingHost {
public:
    std::optional<Rect> documentViewportValue = std::nullopt;
    std::optional<DateValue> centerDateValue = std::nullopt;
    double currentZoomValue = 1.0;
    // Whether the latest zoom request asked for animation.
    std::optional<bool> lastZoomAnimated = std::nullopt;
    // The latest time-scale request.
    std::optional<TimeScaleRequest> lastTimeScaleRequest = std::nullopt;
    // The message of the latest alert.
    std::optional<QString> lastAlertMessage = std::nullopt;
    // The informative text and the choice titles of the latest alert.
    std::optional<QString> lastAlertInformativeText = std::nullopt;
    QStringList lastAlertChoices = {};
    // How many alerts were presented.
    int alertCount = 0;
    // The latest scroll request.
    std::optional<ScrollRequest> lastScrollRequest = std::nullopt;
    // The name given at every rename prompt.
    std::optional<QString> nextRenameAnswer = std::nullopt;
    std::optional<Point> invocationLocationInDocumentValue = std::nullopt;
    // The title of the choice taken at every alert.
    std::optional<QString> applyChoiceInNextAlert = std::nullopt;
    // The template chosen at the next template request only.
    std::optional<DocumentTemplate> nextTemplateToUse = std::nullopt;
    // How often the timeline was asked to take the focus, and the display
    // state was reported changed.
    int focusRequestCount = 0;
    int restorableStateInvalidationCount = 0;

    std::optional<Rect> documentViewport() const override { return documentViewportValue; }
    std::optional<DateValue> centerDate() const override { return centerDateValue; }
    double currentZoom() const override { return currentZoomValue; }
    void zoom(double magnification, bool animated) override;
    void setTimeScale(const TimeScaleRequest& request) override { lastTimeScaleRequest = request; }
    void scroll(const ScrollRequest& request) override { lastScrollRequest = request; }
    // Takes the first choice titled applyChoiceInNextAlert, else cancels.
    void presentAlert(const QString& message, const std::optional<QString>& informativeText,
        const QList<AlertChoice>& choices, const std::function<void()>& onCancel) override;
    void promptForNewName(const QString& itemKind, const QString& currentName,
        const std::function<bool(const QString&)>& isAcceptable,
        const std::function<void(const QString&)>& rename) override;
    void focusTimelineBody() override { ++focusRequestCount; }
    std::optional<Point> invocationLocationInDocument() const override
    {
        return invocationLocationInDocumentValue;
    }
    void invalidateRestorableState() override { ++restorableStateInvalidationCount; }
    void chooseDocumentTemplate(
        const QString& actionTitle, const std::function<void(const DocumentTemplate&)>& completion) override;
};

} // namespace vellumark
