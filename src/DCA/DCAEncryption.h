#pragma once

#include <DCA/DCAEncryptedContainerParameters.h>
#include <DCA/DCASymmetricKey.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>

namespace vellumark {

// A key derived from a password with PBKDF2-HMAC-SHA256, with the parameters
// it was derived with; it seals and opens the blocks of a container archive
// with AES-256-GCM (12-byte nonce, 16-byte tag, combined form nonce +
// ciphertext + tag). The password never enters a file.
class DCAEncryption {
public:
    // The fewest iterations a new password gets.
    static constexpr std::uint32_t minimumIterationCount = 1'000'000;
    // The most iterations any derivation runs. A container's header is not
    // authenticated, so a count from a file is refused beyond this rather
    // than keeping the machine busy for minutes.
    static constexpr std::uint32_t maximumIterationCount = 20 * minimumIterationCount;
    // What a new password's count is tuned to on the machine that sets it.
    static constexpr int calibrationTargetMilliseconds = 200;
    // Answered by a calibration that could not measure.
    static constexpr std::uint32_t calibrationFailed = 0xFFFFFFFFu;

    // The HMAC-SHA256 iterations that derive a 32-byte key from a password of
    // the given byte length and a 16-byte salt in the given time, or
    // calibrationFailed.
    using Calibration
        = std::function<std::uint32_t(qsizetype passwordLength, qsizetype saltLength, int milliseconds)>;
    // Times a test derivation on this machine.
    static std::uint32_t standardCalibration(
        qsizetype passwordLength, qsizetype saltLength, int milliseconds);

    // A new key for a new password: fresh salt and file identifier, the
    // calibrated count (at least minimumIterationCount). Throws
    // DCA::EncryptionError rngFailed or pbkdf2Failed.
    DCAEncryption(const QString& password, const QString& passwordHint,
        const Calibration& calibration = &DCAEncryption::standardCalibration);

    // The key of a typed password for a container's parameters, which are
    // kept unchanged. Throws DCA::EncryptionError pbkdf2Failed (also for an
    // iteration count above maximumIterationCount).
    DCAEncryption(const QString& password, DCAEncryptedContainerParameters parameters);

    const DCASymmetricKey& encryptionKey() const { return m_encryptionKey; }
    const DCAEncryptedContainerParameters& parameters() const { return m_parameters; }

    // Whether the password, derived with these parameters, gives this key.
    bool matchesPassword(const QString& password) const;

    // The combined box of the bytes under a fresh random nonce. Throws
    // DCA::EncryptionError sealingFailed.
    QByteArray sealBlock(QByteArrayView plaintext) const;
    // The plaintext of a combined box. Throws DCA::CryptoError.
    QByteArray openBlock(QByteArrayView box) const;

    bool operator==(const DCAEncryption&) const = default;

private:
    DCASymmetricKey m_encryptionKey;
    DCAEncryptedContainerParameters m_parameters;
};

// The primitives under DCAEncryption, for callers that hold their own inputs.
namespace DCACrypto {

inline constexpr qsizetype nonceLength = 12;
inline constexpr qsizetype tagLength = 16;

// PBKDF2 (RFC 8018) with HMAC-SHA256; false when the library fails.
bool pbkdf2HmacSha256(QByteArrayView password, QByteArrayView salt, std::uint32_t iterations,
    std::uint8_t* output, qsizetype outputLength);

// AES-256-GCM without additional data: nonce + ciphertext + tag.
QByteArray sealAesGcm(const DCASymmetricKey& key, QByteArrayView nonce, QByteArrayView plaintext);
QByteArray openAesGcm(const DCASymmetricKey& key, QByteArrayView box);

} // namespace DCACrypto

} // namespace vellumark
