/*
 * Turns a password into an AES-256 key and uses it to seal and open blocks through OpenSSL. A new
 * password first gets fresh parameters with a calibrated iteration count, while an existing
 * container brings its own. Both constructors and matchesPassword() go through
 * deriveContainerKey(), so the same limits apply to all three. A constructor either stores a key
 * or throws; afterwards sealBlock() and openBlock() read that key and set up a new cipher context
 * for each call.
 */
#include "DCA/DCAEncryption.h"

#include "DCA/DCAEncryptionError.h"

#include <ReZerere/time/QvMonotonicRawClock.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace vellumark {

namespace DCACrypto {

namespace {
// EVP counts in int: hand it at most this much at a time.
constexpr qsizetype evpChunk = qsizetype(1) << 30;

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

const unsigned char* bytes(QByteArrayView view)
{
    return reinterpret_cast<const unsigned char*>(view.data());
}

// Runs the cipher over the input into output (same length); false on failure.
bool update(EVP_CIPHER_CTX* context, bool encrypt, QByteArrayView input, char* output)
{
    // Input of 2^31 + 2^29 bytes runs as parts of 2^30, 2^30 and 2^29, each of which fits an int.
    // Empty input skips the loop and succeeds.
    for (qsizetype done = 0; done < input.size();) {
        const int part = int(std::min(input.size() - done, evpChunk));
        int written = 0;
        auto* out = reinterpret_cast<unsigned char*>(output + done);
        const int ok = encrypt ? EVP_EncryptUpdate(context, out, &written, bytes(input) + done, part)
                               : EVP_DecryptUpdate(context, out, &written, bytes(input) + done, part);
        // GCM is a stream mode: every byte in gives a byte out at once.
        if (ok != 1 || written != part)
            return false;
        done += part;
    }
    return true;
}
} // namespace

bool pbkdf2HmacSha256(QByteArrayView password, QByteArrayView salt, std::uint32_t iterations,
    std::uint8_t* output, qsizetype outputLength)
{
    // The upper limits protect the narrowing casts to int below. A count of 0 is refused here,
    // which makes a container header with that count fail its key derivation.
    if (iterations == 0 || iterations > INT_MAX || password.size() > INT_MAX || salt.size() > INT_MAX
        || outputLength > INT_MAX)
        return false;
    return PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), bytes(salt), int(salt.size()),
               int(iterations), EVP_sha256(), int(outputLength), output)
        == 1;
}

QByteArray sealAesGcm(const DCASymmetricKey& key, QByteArrayView nonce, QByteArrayView plaintext)
{
    if (nonce.size() != nonceLength)
        throw DCA::EncryptionError(DCA::EncryptionError::Case::sealingFailed);
    CipherContext context(EVP_CIPHER_CTX_new());
    // A plaintext of 100 bytes gives a box of 128: nonce at 0 to 11, ciphertext at 12 to 111, tag
    // at 112 to 127.
    QByteArray box(nonceLength + plaintext.size() + tagLength, Qt::Uninitialized);
    std::copy(nonce.begin(), nonce.end(), box.begin());
    int finalLength = 0;
    // The order matters: the cipher is chosen first, then the nonce length, and only then are key
    // and nonce loaded. The tag exists only after the final call, so it is fetched last.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(nonceLength), nullptr) != 1
        || EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key.data(), bytes(nonce)) != 1
        || !update(context.get(), true, plaintext, box.data() + nonceLength)
        || EVP_EncryptFinal_ex(context.get(), nullptr, &finalLength) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(tagLength),
               box.data() + nonceLength + plaintext.size())
            != 1)
        throw DCA::EncryptionError(DCA::EncryptionError::Case::sealingFailed);
    return box;
}

QByteArray openAesGcm(const DCASymmetricKey& key, QByteArrayView box)
{
    // Exactly 28 bytes is the shortest box accepted and holds an empty plaintext; anything shorter
    // would make the slices below run out of range.
    if (box.size() < nonceLength + tagLength)
        throw DCA::CryptoError(DCA::CryptoError::Case::incorrectParameterSize);
    const QByteArrayView nonce = box.first(nonceLength);
    const QByteArrayView ciphertext = box.sliced(nonceLength, box.size() - nonceLength - tagLength);
    // A copy, because the control call takes a pointer to non-const data.
    QByteArray tag = box.last(tagLength).toByteArray();
    CipherContext context(EVP_CIPHER_CTX_new());
    QByteArray plaintext(ciphertext.size(), Qt::Uninitialized);
    int finalLength = 0;
    // The expected tag must be set before the final call, since that call compares it. Until then
    // the bytes in plaintext are unverified, and a wrong key or an altered box shows up only
    // there.
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(nonceLength), nullptr) != 1
        || EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key.data(), bytes(nonce)) != 1
        || !update(context.get(), false, ciphertext, plaintext.data())
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(tagLength), tag.data()) != 1
        || EVP_DecryptFinal_ex(context.get(), nullptr, &finalLength) != 1) {
        // Nothing of an unauthenticated plaintext leaves here.
        OPENSSL_cleanse(plaintext.data(), std::size_t(plaintext.size()));
        throw DCA::CryptoError(DCA::CryptoError::Case::authenticationFailure);
    }
    return plaintext;
}

} // namespace DCACrypto

namespace {

// The password's UTF-8 bytes as typed (no normalization), wiped when dropped.
class PasswordBytes {
public:
    explicit PasswordBytes(const QString& password)
        : m_bytes(password.toUtf8())
    {
    }
    ~PasswordBytes() { OPENSSL_cleanse(m_bytes.data(), std::size_t(m_bytes.size())); }
    // A copy would share the QByteArray's buffer; data() in the destructor would then detach and
    // wipe a new buffer, leaving the password in the old one.
    PasswordBytes(const PasswordBytes&) = delete;
    PasswordBytes& operator=(const PasswordBytes&) = delete;

    QByteArrayView view() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

std::optional<DCASymmetricKey> deriveContainerKey(
    const QString& password, const DCAEncryptedContainerParameters& parameters)
{
    // Checked before any hashing, so an excessive count from a file costs no time. Only mode 1 is
    // accepted.
    if (parameters.modeAndFlags != 1
        || parameters.pbkdf2IterationCount > DCAEncryption::maximumIterationCount)
        return std::nullopt;
    const PasswordBytes bytes(password);
    std::array<std::uint8_t, DCASymmetricKey::size> derived {};
    const QByteArrayView salt(
        reinterpret_cast<const char*>(parameters.pbkdf2Salt.data()), qsizetype(parameters.pbkdf2Salt.size()));
    const bool ok = DCACrypto::pbkdf2HmacSha256(
        bytes.view(), salt, parameters.pbkdf2IterationCount, derived.data(), qsizetype(derived.size()));
    std::optional<DCASymmetricKey> key;
    if (ok)
        key.emplace(derived);
    // Reached whether or not the derivation succeeded, so the raw key bytes do not stay on the
    // stack.
    OPENSSL_cleanse(derived.data(), derived.size());
    return key;
}

void randomBytes(std::uint8_t* into, int count)
{
    if (RAND_bytes(into, count) != 1)
        throw DCA::EncryptionError(DCA::EncryptionError::Case::rngFailed);
}

DCAEncryptedContainerParameters makeEncryptionParameters(
    qsizetype passwordLength, const QString& hint, const DCAEncryption::Calibration& calibration)
{
    DCAEncryptedContainerParameters parameters;
    randomBytes(parameters.pbkdf2Salt.data(), int(parameters.pbkdf2Salt.size()));
    const std::uint32_t calibrated = calibration
        ? calibration(passwordLength, qsizetype(parameters.pbkdf2Salt.size()),
            DCAEncryption::calibrationTargetMilliseconds)
        : DCAEncryption::calibrationFailed;
    // Handled apart from the clamp, which would turn the failure value, the largest 32-bit number,
    // into the maximum count. Otherwise 300,000 is raised to 1,000,000 and 25,000,000 is cut to
    // 20,000,000.
    if (calibrated == DCAEncryption::calibrationFailed)
        parameters.pbkdf2IterationCount = DCAEncryption::minimumIterationCount;
    else
        parameters.pbkdf2IterationCount = std::clamp(
            calibrated, DCAEncryption::minimumIterationCount, DCAEncryption::maximumIterationCount);
    // A version 4 UUID: random apart from its version and variant bits.
    auto& identifier = parameters.fileEncryptionIdentifier;
    randomBytes(identifier.data(), int(identifier.size()));
    // Byte 6 keeps its low four bits, so 0xAB becomes 0x4B; byte 8 keeps its low six, so 0xFF
    // becomes 0xBF.
    identifier[6] = std::uint8_t((identifier[6] & 0x0F) | 0x40);
    identifier[8] = std::uint8_t((identifier[8] & 0x3F) | 0x80);
    parameters.modeAndFlags = 1;
    parameters.passwordHint = hint;
    return parameters;
}

} // namespace

std::uint32_t DCAEncryption::standardCalibration(
    qsizetype passwordLength, qsizetype saltLength, int milliseconds)
{
    // Time a derivation long enough to measure, then scale it to the target.
    constexpr std::uint32_t probeIterations = 20'000;
    const QByteArray password(std::max<qsizetype>(passwordLength, 0), 'p');
    const QByteArray salt(std::max<qsizetype>(saltLength, 0), 's');
    std::array<std::uint8_t, DCASymmetricKey::size> output {};
    const QvMonotonicRawClock clock;
    if (!DCACrypto::pbkdf2HmacSha256(
            password, salt, probeIterations, output.data(), qsizetype(output.size())))
        return calibrationFailed;
    // At least 1, so that the division below cannot be by zero. If the probe takes 4,000
    // microseconds, that is 5,000 iterations per millisecond, or 1,000,000 for a target of 200.
    const qint64 micros = std::max<qint64>(clock.elapsedMicroseconds(), 1);
    const double perMillisecond = double(probeIterations) * 1000.0 / double(micros);
    const double count = perMillisecond * double(milliseconds);
    // The negated test also catches NaN, and the upper bound keeps the cast within 32 bits.
    if (!(count > 0) || count >= double(calibrationFailed))
        return calibrationFailed;
    return std::uint32_t(count);
}

DCAEncryption::DCAEncryption(
    const QString& password, const QString& passwordHint, const Calibration& calibration)
    : m_parameters(makeEncryptionParameters(password.toUtf8().size(), passwordHint, calibration))
{
    // Runs in the body because it needs the salt and count that the initializer has just put into
    // m_parameters.
    std::optional<DCASymmetricKey> key = deriveContainerKey(password, m_parameters);
    if (!key)
        throw DCA::EncryptionError(DCA::EncryptionError::Case::pbkdf2Failed);
    m_encryptionKey = *key;
}

DCAEncryption::DCAEncryption(const QString& password, DCAEncryptedContainerParameters parameters)
    : m_parameters(std::move(parameters))
{
    std::optional<DCASymmetricKey> key = deriveContainerKey(password, m_parameters);
    if (!key)
        throw DCA::EncryptionError(DCA::EncryptionError::Case::pbkdf2Failed);
    m_encryptionKey = *key;
}

bool DCAEncryption::matchesPassword(const QString& password) const
{
    const std::optional<DCASymmetricKey> key = deriveContainerKey(password, m_parameters);
    // Costs a full derivation on each call. Parameters that cannot be derived from count as no
    // match.
    return key && *key == m_encryptionKey;
}

QByteArray DCAEncryption::sealBlock(QByteArrayView plaintext) const
{
    // GCM loses its protection when a nonce repeats under the same key, so each block draws a new
    // one. A failing generator is reported here as sealingFailed, unlike in randomBytes().
    std::array<std::uint8_t, DCACrypto::nonceLength> nonce {};
    if (RAND_bytes(nonce.data(), int(nonce.size())) != 1)
        throw DCA::EncryptionError(DCA::EncryptionError::Case::sealingFailed);
    return DCACrypto::sealAesGcm(m_encryptionKey,
        QByteArrayView(reinterpret_cast<const char*>(nonce.data()), qsizetype(nonce.size())), plaintext);
}

QByteArray DCAEncryption::openBlock(QByteArrayView box) const
{
    return DCACrypto::openAesGcm(m_encryptionKey, box);
}

} // namespace vellumark
