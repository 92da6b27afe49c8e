/*
 * Turns exceptions into alerts for whichever host is in use. Both public methods take their texts
 * from one helper and go through the virtual presentAlert, so a host implements only that call.
 */
#include "VellumarkCore/editing/EditingHost.h"

#include <VellumarkCore/elements/InputError.h>

#include <Platform/errors/Error.h>

#include <utility>

namespace vellumark {

namespace {

// The alert texts of an error: message and informative text.
std::pair<QString, std::optional<QString>> alertTexts(const std::exception& error)
{
    // The dynamic type decides, with Error tried first; an exception that is neither Error nor
    // InputError shows its what() text.
    if (const auto* described = dynamic_cast<const Error*>(&error)) {
        const QString message = described->localizedDescription().isEmpty()
            ? QString::fromUtf8(described->what())
            : described->localizedDescription();
        std::optional<QString> informative;
        if (!described->recoverySuggestion().isEmpty())
            informative = described->recoverySuggestion();
        return { message, informative };
    }
    if (const auto* inputError = dynamic_cast<const InputError*>(&error))
        return { inputError->errorDescription(), std::nullopt };
    return { QString::fromUtf8(error.what()), std::nullopt };
}

} // namespace

void EditingHost::presentError(const std::exception& error)
{
    const auto [message, informative] = alertTexts(error);
    presentAlert(message, informative, {}, [] {});
}

void EditingHost::presentErrorWithChoice(
    const std::exception& error, const QString& choiceTitle, const std::function<void(bool)>& completion)
{
    const auto [message, informative] = alertTexts(error);
    // The completion is captured by value because the choice may be taken after this call has
    // returned; cancelling reports false.
    presentAlert(message, informative, { AlertChoice { choiceTitle, [completion] { completion(true); } } },
        [completion] { completion(false); });
}

} // namespace vellumark
