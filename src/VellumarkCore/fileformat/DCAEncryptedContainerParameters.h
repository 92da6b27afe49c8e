#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace vellumark {

// The values in the header of an encrypted document container: known before
// the password is asked for, and what a key is derived with.
struct DCAEncryptedContainerParameters {
    // Not secret: stored in plain in the header.
    QString passwordHint;
    // Given to each new password; names the file's cached key.
    std::array<std::uint8_t, 16> fileEncryptionIdentifier {};
    std::uint8_t modeAndFlags = 1;
    std::uint32_t pbkdf2IterationCount = 0;
    std::array<std::uint8_t, 16> pbkdf2Salt {};

    bool operator==(const DCAEncryptedContainerParameters&) const = default;
};

} // namespace vellumark
