#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace vellumark {

// The values an encrypted container carries in its header: the inputs of the
// key derivation, the identifier the application caches keys under, and the
// password hint. None of them is secret.
struct DCAEncryptedContainerParameters {
    QString passwordHint;
    std::array<std::uint8_t, 16> fileEncryptionIdentifier {};
    std::uint8_t modeAndFlags = 1;
    std::uint32_t pbkdf2IterationCount = 0;
    std::array<std::uint8_t, 16> pbkdf2Salt {};

    bool operator==(const DCAEncryptedContainerParameters&) const = default;

    // Whether a key derived with these parameters fits a container with the
    // other's: the hint and the identifier do not count.
    bool hasSameKeyDerivationInputs(const DCAEncryptedContainerParameters& other) const
    {
        return pbkdf2IterationCount == other.pbkdf2IterationCount && pbkdf2Salt == other.pbkdf2Salt
            && modeAndFlags == other.modeAndFlags;
    }
};

} // namespace vellumark
