#pragma once

#include "VellumarkCore/dates/DateValue.h"
#include "VellumarkCore/editing/DocumentTemplate.h"
#include "VellumarkCore/editing/ScrollRequest.h"

#include <Platform/geometry/Point.h>
#include <Platform/geometry/Rect.h>

#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace vellumark {

// One answer an alert offers, with what choosing it does.
struct AlertChoice {
    QString title;
    std::function<void()> action;
};

// What editing code without a window of its own asks of the window (or
// sheet, script or headless stand-in) it works for. Holders keep the host
// alive through a shared pointer.
class EditingHost {
public:
    virtual ~EditingHost() = default;

    // The visible part of the document, in document coordinates; absent without a view.
    virtual std::optional<Rect> documentViewport() const = 0;
    virtual std::optional<DateValue> centerDate() const = 0;
    // 1.0 is 100 percent.
    virtual double currentZoom() const = 0;
    virtual void zoom(double magnification, bool animated) = 0;
    virtual void setTimeScale(const TimeScaleRequest& request) = 0;
    virtual void scroll(const ScrollRequest& request) = 0;
    // A choice's action may run after the call has returned; an empty list only informs.
    virtual void presentAlert(const QString& message, const std::optional<QString>& informativeText,
        const QList<AlertChoice>& choices, const std::function<void()>& onCancel)
        = 0;
    // Judges a typed name: whether it can be taken, and what to tell the user.
    using RenameCheck = std::function<std::pair<bool, QString>(const QString&)>;
    // Takes a name the check accepted; false when it refused it after all
    // (it has told the user why), and the prompt stays.
    using Renamer = std::function<bool(const QString&)>;
    // A rename prompt titled for what is named, starting from the current
    // name: the check runs as the user types, the renamer on confirmation.
    virtual void promptForNewName(
        const QString& title, const QString& currentName, const RenameCheck& check, const Renamer& rename)
        = 0;
    virtual void focusTimelineBody() = 0;
    // Where the latest context menu opened, in document coordinates.
    virtual std::optional<Point> invocationLocationInDocument() const = 0;
    virtual void invalidateRestorableState() = 0;
    virtual void chooseDocumentTemplate(
        const QString& actionTitle, const std::function<void(const DocumentTemplate&)>& completion)
        = 0;

    // Adds an action to the undo step being recorded for the document the
    // host edits, for a change outside the document (the window's time
    // display) made with an edit. Like every undo action it registers its
    // own inverse when it runs. A host without an undo history drops it.
    virtual void registerUndoOfDisplayChange(std::function<void()>) { }

    // Shows the error as an alert without choices: the error's localized
    // description, with its recovery suggestion as informative text when it
    // has one.
    void presentError(const std::exception& error);
    // The same with one choice; the completion learns whether it was taken.
    void presentErrorWithChoice(
        const std::exception& error, const QString& choiceTitle, const std::function<void(bool)>& completion);
};

} // namespace vellumark
