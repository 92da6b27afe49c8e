#include <DCA/DCAEncryption.h>
#include <DCA/DCAEncryptionError.h>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

DCASymmetricKey keyFrom(const QByteArray& bytes)
{
    std::array<std::uint8_t, DCASymmetricKey::size> array {};
    std::copy(bytes.begin(), bytes.end(), array.begin());
    return DCASymmetricKey(array);
}

// A calibration that answers what it is told, and remembers that it was asked.
DCAEncryption::Calibration fixedCalibration(std::uint32_t answer)
{
    return [answer](qsizetype, qsizetype, int) { return answer; };
}

// Made once: every derivation for a new password runs a million rounds.
const DCAEncryption& sharedEncryption()
{
    static const DCAEncryption encryption(
        QStringLiteral("correct horse"), QStringLiteral("hint"), fixedCalibration(5));
    return encryption;
}

// An encryption with few rounds, for tests that only need some key.
DCAEncryption cheapEncryption(const QString& password)
{
    DCAEncryptedContainerParameters parameters;
    parameters.pbkdf2IterationCount = 1000;
    parameters.pbkdf2Salt.fill(7);
    return DCAEncryption(password, parameters);
}

struct PbkdfVector {
    std::string name;
    QByteArray password;
    QByteArray salt;
    std::uint32_t iterations;
    QByteArray derived;
};

class Pbkdf2HmacSha256 : public testing::TestWithParam<PbkdfVector> { };

TEST_P(Pbkdf2HmacSha256, GivesTheRfc7914Vectors)
{
    const PbkdfVector& vector = GetParam();
    QByteArray output(vector.derived.size(), '\0');
    ASSERT_TRUE(DCACrypto::pbkdf2HmacSha256(vector.password, vector.salt, vector.iterations,
        reinterpret_cast<std::uint8_t*>(output.data()), output.size()));
    EXPECT_EQ(output.toHex(), vector.derived.toHex());
}

INSTANTIATE_TEST_SUITE_P(Rfc7914, Pbkdf2HmacSha256,
    testing::Values(PbkdfVector { "passwd_salt_1", "passwd", "salt", 1,
                        hex("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                            "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783") },
        PbkdfVector { "Password_NaCl_80000", "Password", "NaCl", 80000,
            hex("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
                "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d") }),
    [](const testing::TestParamInfo<PbkdfVector>& info) { return info.param.name; });

struct GcmVector {
    std::string name;
    QByteArray key;
    QByteArray nonce;
    QByteArray plaintext;
    QByteArray ciphertextAndTag;
};

class AesGcm : public testing::TestWithParam<GcmVector> { };

TEST_P(AesGcm, SealsAndOpensTheNistVectors)
{
    const GcmVector& vector = GetParam();
    const DCASymmetricKey key = keyFrom(vector.key);
    const QByteArray box = DCACrypto::sealAesGcm(key, vector.nonce, vector.plaintext);
    EXPECT_EQ(box.toHex(), QByteArray(vector.nonce + vector.ciphertextAndTag).toHex());
    EXPECT_EQ(DCACrypto::openAesGcm(key, box), vector.plaintext);
}

// The test cases of the GCM specification with 256-bit keys, 96-bit IVs and no additional data.
INSTANTIATE_TEST_SUITE_P(Nist, AesGcm,
    testing::Values(GcmVector { "case13_empty", QByteArray(32, '\0'), QByteArray(12, '\0'), {},
                        hex("530f8afbc74536b9a963b4f1c4cb738b") },
        GcmVector { "case14_one_block", QByteArray(32, '\0'), QByteArray(12, '\0'), QByteArray(16, '\0'),
            hex("cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919") },
        GcmVector { "case15_four_blocks",
            hex("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308"),
            hex("cafebabefacedbaddecaf888"),
            hex("d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
                "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255"),
            hex("522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
                "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad"
                "b094dac5d93471bdec1a502270e3cc6c") }),
    [](const testing::TestParamInfo<GcmVector>& info) { return info.param.name; });

TEST(DCAEncryption, NewPasswordGetsTheFloorCountAndFreshRandomInputs)
{
    const DCAEncryption& first = sharedEncryption();
    EXPECT_EQ(first.parameters().pbkdf2IterationCount, 1'000'000u);
    EXPECT_EQ(first.parameters().modeAndFlags, 1);
    EXPECT_EQ(first.parameters().passwordHint, QStringLiteral("hint"));
    // The identifier is a version 4 UUID.
    EXPECT_EQ(first.parameters().fileEncryptionIdentifier[6] >> 4, 4);
    EXPECT_EQ(first.parameters().fileEncryptionIdentifier[8] >> 6, 2);

    const DCAEncryption second(QStringLiteral("correct horse"), QStringLiteral("hint"),
        fixedCalibration(DCAEncryption::calibrationFailed));
    EXPECT_EQ(second.parameters().pbkdf2IterationCount, 1'000'000u);
    EXPECT_NE(first.parameters().pbkdf2Salt, second.parameters().pbkdf2Salt);
    EXPECT_NE(first.parameters().fileEncryptionIdentifier, second.parameters().fileEncryptionIdentifier);
    EXPECT_FALSE(first.encryptionKey() == second.encryptionKey());
}

TEST(DCAEncryption, TypedPasswordWithStoredParametersGivesTheSameKey)
{
    const DCAEncryption& original = sharedEncryption();
    const DCAEncryption again(QStringLiteral("correct horse"), original.parameters());
    EXPECT_EQ(again, original);
    EXPECT_FALSE(original.matchesPassword(QStringLiteral("Correct horse")));
}

TEST(DCAEncryption, MatchesOnlyItsOwnPassword)
{
    const DCAEncryption encryption = cheapEncryption(QStringLiteral("pässword"));
    EXPECT_TRUE(encryption.matchesPassword(QStringLiteral("pässword")));
    // The bytes as typed: a decomposed ä is another password.
    EXPECT_FALSE(encryption.matchesPassword(QStringLiteral("pa\u0308ssword")));
    EXPECT_FALSE(encryption.matchesPassword(QString()));
    EXPECT_TRUE(cheapEncryption(QString()).matchesPassword(QString()));
}

TEST(DCAEncryption, CountsBeyondTheCapAndZeroAreRefused)
{
    DCAEncryptedContainerParameters parameters;
    for (const std::uint32_t count : { 0u, DCAEncryption::maximumIterationCount + 1, 0xFFFFFFFFu }) {
        parameters.pbkdf2IterationCount = count;
        try {
            const DCAEncryption encryption(QStringLiteral("x"), parameters);
            ADD_FAILURE() << count;
        } catch (const DCA::EncryptionError& error) {
            EXPECT_EQ(error.errorCase(), DCA::EncryptionError::Case::pbkdf2Failed) << count;
        }
    }
}

TEST(DCAEncryption, ComparesKeysAndEveryParameter)
{
    const DCAEncryption base = cheapEncryption(QStringLiteral("pw"));
    DCAEncryptedContainerParameters hinted = base.parameters();
    hinted.passwordHint = QStringLiteral("other hint");
    DCAEncryptedContainerParameters identified = base.parameters();
    identified.fileEncryptionIdentifier[0] ^= 1;
    for (const auto& changed : { hinted, identified }) {
        const DCAEncryption other(QStringLiteral("pw"), changed);
        EXPECT_EQ(other.encryptionKey(), base.encryptionKey());
        EXPECT_NE(other, base);
        EXPECT_TRUE(other.parameters().hasSameKeyDerivationInputs(base.parameters()));
    }
    DCAEncryptedContainerParameters salted = base.parameters();
    salted.pbkdf2Salt[3] ^= 1;
    EXPECT_FALSE(salted.hasSameKeyDerivationInputs(base.parameters()));
}

TEST(DCAEncryption, EverySealUsesAFreshNonce)
{
    const DCAEncryption encryption = cheapEncryption(QStringLiteral("pw"));
    const QByteArray plaintext("the same bytes");
    const QByteArray first = encryption.sealBlock(plaintext);
    const QByteArray second = encryption.sealBlock(plaintext);
    EXPECT_EQ(first.size(), plaintext.size() + 28);
    EXPECT_NE(first.left(12), second.left(12));
    EXPECT_EQ(encryption.openBlock(first), plaintext);
    EXPECT_EQ(encryption.openBlock(second), plaintext);
}

TEST(DCAEncryption, ShortBoxesAndEveryFlippedByteFailToOpen)
{
    const DCAEncryption encryption = cheapEncryption(QStringLiteral("pw"));
    const QByteArray empty = encryption.sealBlock({});
    ASSERT_EQ(empty.size(), 28);
    EXPECT_EQ(encryption.openBlock(empty), QByteArray());
    try {
        encryption.openBlock(empty.left(27));
        ADD_FAILURE();
    } catch (const DCA::CryptoError& error) {
        EXPECT_EQ(error.errorCase(), DCA::CryptoError::Case::incorrectParameterSize);
    }
    const QByteArray box = encryption.sealBlock("abc");
    for (qsizetype i = 0; i < box.size(); ++i) {
        QByteArray damaged = box;
        damaged[i] = char(damaged[i] ^ 0x01);
        try {
            encryption.openBlock(damaged);
            ADD_FAILURE() << "byte " << i;
        } catch (const DCA::CryptoError& error) {
            EXPECT_EQ(error.errorCase(), DCA::CryptoError::Case::authenticationFailure) << i;
        }
    }
    EXPECT_THROW(cheapEncryption(QStringLiteral("other")).openBlock(box), DCA::CryptoError);
}

TEST(DCAEncryption, StandardCalibrationAnswersAPlausibleCount)
{
    // A real measurement: some tens of thousands of rounds at least, and
    // always a number the count field can hold.
    const std::uint32_t count = DCAEncryption::standardCalibration(8, 16, 200);
    EXPECT_NE(count, DCAEncryption::calibrationFailed);
    EXPECT_GT(count, 10'000u);
}

TEST(DCAEncryptionError, DescriptionsAreTheEnglishTexts)
{
    using Case = DCA::EncryptionError::Case;
    EXPECT_EQ(DCA::EncryptionError(Case::rngFailed).localizedDescription(),
        QStringLiteral("Random-number generation error"));
    EXPECT_EQ(DCA::EncryptionError(Case::pbkdf2Failed).localizedDescription(),
        QStringLiteral("Unknown key-derivation error"));
    EXPECT_EQ(DCA::EncryptionError(Case::sealingFailed).localizedDescription(),
        QStringLiteral("Unknown encryption error"));
}

} // namespace
} // namespace vellumark
