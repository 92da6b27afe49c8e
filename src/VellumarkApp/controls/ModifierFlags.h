#pragma once

#include <Qt>

#include <optional>

namespace vellumark::ModifierFlags {

// Whether the held modifiers fire a binding that requires `required`: all of
// it must be held, unless a more specific alternative (one that contains
// every required flag and more) is wholly held too. No required set never
// matches.
bool matches(Qt::KeyboardModifiers current, std::optional<Qt::KeyboardModifiers> required,
    std::optional<Qt::KeyboardModifiers> alternative1 = std::nullopt,
    std::optional<Qt::KeyboardModifiers> alternative2 = std::nullopt,
    std::optional<Qt::KeyboardModifiers> alternative3 = std::nullopt);

} // namespace vellumark::ModifierFlags
