/*
 * Stands between code that needs an editing host and a host that may be destroyed first. Each call
 * locks the weak pointer afresh and keeps the strong one until the call returns, so the host can't
 * go away halfway through. Queries fall back to an empty optional or a neutral value, and commands
 * are dropped, which means a caller can't count on its closures being run.
 */
#pragma once

#include "VellumarkCore/editing/EditingHost.h"

#include <memory>

namespace vellumark {

// Forwards to a host without extending its life; once the host is gone it
// answers as a host without a view and runs no prompt's closures, except an
// alert's onCancel, which runs at once.
template <class Host> class WeaklyHeldEditingHost final : public EditingHost {
public:
    // The default leaves the pointer empty, which behaves just like a host that has gone.
    explicit WeaklyHeldEditingHost(std::weak_ptr<Host> host = {})
        : host(std::move(host))
    {
    }

    std::weak_ptr<Host> host;

    std::optional<Rect> documentViewport() const override
    {
        const auto strong = host.lock();
        return strong ? strong->documentViewport() : std::nullopt;
    }
    std::optional<DateValue> centerDate() const override
    {
        const auto strong = host.lock();
        return strong ? strong->centerDate() : std::nullopt;
    }
    double currentZoom() const override
    {
        const auto strong = host.lock();
        // A zoom of 1.0 leaves lengths unchanged when a caller multiplies or divides by it, which
        // 0 would not.
        return strong ? strong->currentZoom() : 1.0;
    }
    void zoom(double magnification, bool animated) override
    {
        if (const auto strong = host.lock())
            strong->zoom(magnification, animated);
    }
    void setTimeScale(const TimeScaleRequest& request) override
    {
        if (const auto strong = host.lock())
            strong->setTimeScale(request);
    }
    void scroll(const ScrollRequest& request) override
    {
        if (const auto strong = host.lock())
            strong->scroll(request);
    }
    void presentAlert(const QString& message, const std::optional<QString>& informativeText,
        const QList<AlertChoice>& choices, const std::function<void()>& onCancel) override
    {
        // With the host gone, onCancel runs before this call returns, so a caller waiting for an
        // answer isn't left hanging. It may be empty, and calling an empty std::function throws,
        // hence the test.
        if (const auto strong = host.lock())
            strong->presentAlert(message, informativeText, choices, onCancel);
        else if (onCancel)
            onCancel();
    }
    void promptForNewName(const QString& title, const QString& currentName, const RenameCheck& check,
        const Renamer& rename) override
    {
        // Without a host neither check nor rename is called, so the name stays as it is.
        if (const auto strong = host.lock())
            strong->promptForNewName(title, currentName, check, rename);
    }
    void focusTimelineBody() override
    {
        if (const auto strong = host.lock())
            strong->focusTimelineBody();
    }
    std::optional<Point> invocationLocationInDocument() const override
    {
        const auto strong = host.lock();
        return strong ? strong->invocationLocationInDocument() : std::nullopt;
    }
    void invalidateRestorableState() override
    {
        if (const auto strong = host.lock())
            strong->invalidateRestorableState();
    }
    void registerUndoOfDisplayChange(std::function<void()> undo) override
    {
        // Without a host the closure is destroyed unrun, along with whatever it captured.
        if (const auto strong = host.lock())
            strong->registerUndoOfDisplayChange(std::move(undo));
    }
    void chooseDocumentTemplate(
        const QString& actionTitle, const std::function<void(const DocumentTemplate&)>& completion) override
    {
        if (const auto strong = host.lock())
            strong->chooseDocumentTemplate(actionTitle, completion);
    }
};

} // namespace vellumark
