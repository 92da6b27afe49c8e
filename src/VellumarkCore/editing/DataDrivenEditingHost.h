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
    // The latest scroll request, and every one in order.
    std::optional<ScrollRequest> lastScrollRequest = std::nullopt;
    QList<ScrollRequest> scrollRequests = {};
    // The name given at every rename prompt.
    std::optional<QString> nextRenameAnswer = std::nullopt;
    // The title of the latest rename prompt, the check's answer to the
    // given name and, when the check took it, the renamer's.
    std::optional<QString> lastRenamePromptTitle = std::nullopt;
    std::optional<std::pair<bool, QString>> lastRenameCheck = std::nullopt;
    std::optional<bool> lastRenameAccepted = std::nullopt;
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
    void scroll(const ScrollRequest& request) override
    {
        lastScrollRequest = request;
        scrollRequests.append(request);
    }
    // Takes the first choice titled applyChoiceInNextAlert, else cancels.
    void presentAlert(const QString& message, const std::optional<QString>& informativeText,
        const QList<AlertChoice>& choices, const std::function<void()>& onCancel) override;
    // Gives nextRenameAnswer, if any, to the check and, when it passes, to the renamer.
    void promptForNewName(const QString& title, const QString& currentName, const RenameCheck& check,
        const Renamer& rename) override;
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
