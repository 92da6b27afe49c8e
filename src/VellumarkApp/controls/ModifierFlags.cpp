/*
 * Decides by flag subsets whether held modifiers fire a binding or leave it to a more specific
 * one.
 */
#include "VellumarkApp/controls/ModifierFlags.h"

namespace vellumark::ModifierFlags {

namespace {

bool contains(Qt::KeyboardModifiers set, Qt::KeyboardModifiers subset)
{
    return (set & subset) == subset;
}

} // namespace

bool matches(Qt::KeyboardModifiers current, std::optional<Qt::KeyboardModifiers> required,
    std::optional<Qt::KeyboardModifiers> alternative1, std::optional<Qt::KeyboardModifiers> alternative2,
    std::optional<Qt::KeyboardModifiers> alternative3)
{
    if (!required)
        return false;
    for (const auto& alternative : { alternative1, alternative2, alternative3 }) {
        // With Shift required and Shift+Ctrl as an alternative, holding Shift+Ctrl gives false,
        // while Shift+Alt still matches.
        if (alternative && *alternative != *required && contains(*alternative, *required)
            && contains(current, *alternative))
            return false;
    }
    return contains(current, *required);
}

} // namespace vellumark::ModifierFlags
