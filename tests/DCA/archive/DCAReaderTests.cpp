/*
 * Checks the container reader against byte fixtures put together by hand and against files made by
 * DCAWriter. A table pairs malformed containers with the problem and offset that opening them must
 * report, and one parameterized test runs through it. The other tests write a container, in many
 * cases patch bytes at computed offsets, then reopen it and look at the catalogue, the extracted
 * bytes or the thrown problem. Encrypted fixtures share testKey(), so whatever is sealed with it
 * opens through keyOf(testKey()).
 */
#include "ArchiveBytes.h"

#include <DCA/DCAEncryptionError.h>
#include <DCA/DCAWriter.h>

#include "support/QStringPrinting.h"
#include "support/SeededBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace vellumark::test;
using Problem = DCAReaderProblem;
using Case = DCAReaderProblem::Case;

// One shared key, built on the first call and kept. Sealed blocks, encryption headers and lookups
// take their parameters from it, so a fixture assembled by hand still opens.
const DCAEncryption& testKey()
{
    static const DCAEncryption encryption = cheapEncryption(QStringLiteral("secret"));
    return encryption;
}

// A sealed block around one member block, as the writer makes it.
QByteArray sealedBlock(const QByteArray& memberBlock)
{
    const QByteArray box = testKey().sealBlock(memberBlock);
    // The stated length covers the sealed box alone, not the 16 bytes in front of it: 2 of code, 6
    // that must be zero and 8 of length.
    return concat({ "#e", zeros(6), le64(quint64(box.size())), box });
}

// Makes 40 bytes: code, mode, record count, rounds, a 16-byte salt and a 16-byte file identifier.
// After an 8-byte container start the next block therefore begins at 48, still a multiple of 8.
// The default mode and rounds agree with testKey(); other values make headers that the reader must
// refuse.
QByteArray encryptionHeader(std::uint8_t mode = 1, std::uint32_t iterations = 1000)
{
    const auto& p = testKey().parameters();
    // The fourth byte counts the extension records after the header; with 0 the next block follows
    // at once.
    return concat({ "#E", QByteArray(1, char(mode)), QByteArray(1, 0), le32(iterations),
        QByteArray(reinterpret_cast<const char*>(p.pbkdf2Salt.data()), 16),
        QByteArray(reinterpret_cast<const char*>(p.fileEncryptionIdentifier.data()), 16) });
}

QByteArray compressedPrimary(const QByteArray& content)
{
    // Seven letters and their closing 0 fill 8 bytes without padding, so dropping 8 bytes leaves
    // the bare primary block.
    return DCAWriter(QStringLiteral("abcdefg"), std::nullopt, content, true).containerData().mid(8);
}

// One malformed container and the problem its opening must raise. Unless a row says otherwise, the
// open is strict and has no key.
struct ProblemCase {
    std::string name;
    QByteArray data;
    Problem expected;
    bool requireIntact = true;
    // Hands testKey() to the reader. Rows with a damaged encryption header leave this off, because
    // the header is to be refused before a missing key matters.
    bool encrypted = false;
};

// gtest prints a parameter through this overload; the name alone keeps the container bytes out of
// the log.
void PrintTo(const ProblemCase& c, std::ostream* out)
{
    *out << c.name;
}

Problem at(Case problemCase, qint64 offset)
{
    return Problem::atOffset(problemCase, offset);
}

// Offsets count from the start of the container. An unexpected block code is reported where the
// previous item ends, before the padding: at 4 for the first block, at 27 for a second primary
// that itself starts at 32. Faults inside a block are reported at the field: the flags at 8 + 2 =
// 10, an attachment's name at 32 + 16 = 48.
std::vector<ProblemCase> problemCases()
{
    // 16 header bytes and 3 of payload make 19. After the 8-byte start the block ends at 27, and 5
    // zeros bring the next one to 32.
    const QByteArray primary = storedBlock("#P", "xml");
    const QByteArray id = QByteArray("abc") + zeros(1) + zeros(4); // aligned at 8
    QByteArray badCRC = storedBlock("#P", "xml");
    // The CRC takes bytes 4 to 7, low byte first, so inverting byte 4 turns the stored value into
    // crc ^ 0xFF, the first number of the expected mismatch.
    badCRC[4] = char(badCRC[4] ^ 0xFF);
    QByteArray wrongSize = compressedPrimary(QByteArray(1000, 'x'));
    // A compressed block keeps its uncompressed size at byte 16, behind the stored size. Stating
    // 1001 for 1000 bytes leaves the stream and its CRC in agreement, so only the size check can
    // fail.
    wrongSize.replace(16, 8, le64(1001));
    const QByteArray attachment = storedBlock("#A", "data", "a");
    const QByteArray header = encryptionHeader();
    const QByteArray sealedPrimary = sealedBlock(primary);

    // Sizes of 2^63 and more do not fit a signed 64-bit length; they must end as unexpectedEOF,
    // just like a size one byte too large. Bytes that include a 0 are built with zeros() or an
    // explicit length, since a QByteArray made from a bare literal stops at the first 0.
    return {
        { "identifier_only", QByteArray("Vellumark") + zeros(1), Problem(Case::unexpectedEOF) },
        { "seven_byte_identifier_only", QByteArray("abcdefg") + zeros(1), Problem(Case::unexpectedEOF) },
        { "unterminated_identifier", QByteArray("Vellumark"), at(Case::unterminatedString, 0) },
        { "empty_identifier", zeros(1) + primary, at(Case::emptyString, 0) },
        { "overlarge_identifier", QByteArray(1024, 'a') + zeros(8) + primary, at(Case::overlargeString, 0) },
        { "identifier_not_utf8", QByteArray("\xC3\x28z") + zeros(5) + primary, at(Case::illegalUTF, 0) },
        { "nonzero_padding_before_primary",
            concat({ "abc", zeros(1), zeros(2), QByteArray(1, 1), zeros(1), primary }),
            at(Case::nonzeroPaddingByte, 6) },
        { "attachment_in_first_place", id + attachment, at(Case::unexpectedBlockTypeCode, 4) },
        { "attachment_first_after_short_identifier", concat({ "abc", zeros(1), zeros(4), attachment }),
            at(Case::unexpectedBlockTypeCode, 4) },
        { "unknown_block_code", id + concat({ "#Z", le16(0), le32(0), le64(0) }),
            at(Case::unexpectedBlockTypeCode, 4) },
        { "primary_flags_2", id + concat({ "#P", le16(2), le32(0), le64(0) }),
            at(Case::unexpectedFlags, 10) },
        { "second_primary", id + primary + zeros(5) + primary, at(Case::unexpectedBlockTypeCode, 27) },
        { "empty_attachment_name",
            id + primary + zeros(5) + concat({ "#A", le16(0), le32(0), le64(0), zeros(8) }),
            at(Case::emptyString, 48) },
        { "attachment_name_not_utf8",
            id + primary + zeros(5) + concat({ "#A", le16(0), le32(0), le64(0), "\xFF", zeros(7) }),
            at(Case::illegalUTF, 48) },
        { "nonzero_padding_after_attachment_name",
            id + primary + zeros(5)
                + concat({ "#A", le16(0), le32(0), le64(1), "a", zeros(1), zeros(5), "\x01", "z" }),
            at(Case::nonzeroPaddingByte, 55) },
        { "primary_crc_mismatch", id + badCRC,
            Problem::memberCRCMismatch(DCA::crc32("xml") ^ 0xFF, DCA::crc32("xml"), 4) },
        { "uncompressed_size_wrong", QByteArray("abcdefg") + zeros(1) + wrongSize,
            Problem::memberSizeMismatch(1001, 1000, 8) },
        { "stored_size_past_end", id + concat({ "#P", le16(0), le32(0), le64(4), "abc" }),
            Problem(Case::unexpectedEOF) },
        { "stored_size_2_63", id + concat({ "#P", le16(0), le32(0), le64(quint64(1) << 63), "abc" }),
            Problem(Case::unexpectedEOF) },
        { "stored_size_all_ones", id + concat({ "#P", le16(0), le32(0), le64(~quint64(0)), "abc" }),
            Problem(Case::unexpectedEOF) },
        { "uncompressed_size_2_63",
            id
                + concat(
                    { "#P", le16(1), le32(0), le64(2), le64(quint64(1) << 63), QByteArray("\x03\x00", 2) }),
            Problem(Case::unexpectedEOF) },
        { "compressed_header_cut_short", id + concat({ "#P", le16(1), le32(0), le64(0), "1234567" }),
            Problem(Case::unexpectedEOF) },
        { "block_header_cut_short", id + QByteArray("#P"), Problem(Case::unexpectedEOF) },
        { "sealed_block_without_encryption", id + sealedPrimary,
            Problem(Case::encryptedBlockInUnencryptedFile) },
        { "encryption_mode_2", id + encryptionHeader(2) + sealedPrimary,
            Problem(Case::encryptedFileHeaderProblem) },
        { "encryption_header_then_unsealed_block", id + header + primary,
            Problem(Case::encryptedFileHeaderProblem) },
        { "hint_record_past_end",
            id + concat({ header.left(3), QByteArray(1, 1), header.mid(4), le32(1), le32(100), "hint" }),
            Problem(Case::encryptedFileHeaderProblem) },
        { "iteration_count_above_cap", id + encryptionHeader(1, 0xFFFFFFFFu) + sealedPrimary,
            Problem::excessiveIterationCount(0xFFFFFFFFu) },
        { "iteration_count_zero", id + encryptionHeader(1, 0) + sealedPrimary,
            Problem(Case::encryptedFileHeaderProblem) },
        { "unsealed_attachment_after_sealed_primary", id + header + sealedPrimary + zeros(8) + attachment,
            Problem(Case::unencryptedBlockInEncryptedFile), true, true },
        { "sealed_block_inside_seal", id + header + sealedBlock(sealedPrimary),
            Problem(Case::encryptedBlockInUnencryptedFile), true, true },
        { "sealed_length_past_end", id + header + concat({ "#e", zeros(6), le64(1000), QByteArray(40, 'b') }),
            Problem(Case::unexpectedEOF), true, true },
        { "sealed_length_2_63",
            id + header + concat({ "#e", zeros(6), le64(quint64(1) << 63), QByteArray(40, 'b') }),
            Problem(Case::unexpectedEOF), true, true },
        { "nonzero_byte_in_sealed_block_code_field",
            id + header + concat({ "#e", zeros(5), "\x01", le64(0) }), at(Case::nonzeroPaddingByte, 55), true,
            true },
    };
}

class DCAReaderProblems : public testing::TestWithParam<ProblemCase> { };

TEST_P(DCAReaderProblems, RefuseTheOpenWithTheProblemAndWhereItWasFound)
{
    const ProblemCase& c = GetParam();
    try {
        // The constructor itself must throw; no member is asked for.
        const DCAReader reader(c.data, c.encrypted ? keyOf(testKey()) : noKey(), c.requireIntact, &acceptAny);
        ADD_FAILURE() << "opened";
    } catch (const Problem& problem) {
        EXPECT_EQ(problem, c.expected)
            << problem.what() << " / expected " << c.expected.what() << " at " << c.expected.offset();
        // Besides its kind and place, a refusal must carry some text that explains it.
        EXPECT_FALSE(problem.failureReason().isEmpty());
    }
}

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Fixtures, DCAReaderProblems, testing::ValuesIn(problemCases()),
    [](const testing::TestParamInfo<ProblemCase>& info) { return info.param.name; });

// Lenient by default, unlike the table: a damaged attachment header then shortens the catalogue
// instead of failing the open. Any application identifier is accepted.
DCAReader open(
    const QByteArray& data, bool requireIntact = false, const DCAReader::EncryptionLookup& lookup = noKey())
{
    return DCAReader(data, lookup, requireIntact, &acceptAny);
}

TEST(DCAReader, RefusedIdentifierIsNamed)
{
    const QByteArray data = DCAWriter(QStringLiteral("Other/1.0"), std::nullopt, "x", false).containerData();
    try {
        // The callback decides on the identifier read from the file. This one turns down names
        // that do not begin with V, and the problem must carry the refused name.
        DCAReader(data, noKey(), false, [](const QString& id) { return id.startsWith(QStringLiteral("V")); });
        ADD_FAILURE();
    } catch (const Problem& problem) {
        EXPECT_EQ(problem, Problem::unacceptableApplicationIdentifier(QStringLiteral("Other/1.0")));
    }
}

struct RoundTrip {
    std::string name;
    bool compress;
    bool encrypt;
};

class DCARoundTrip : public testing::TestWithParam<RoundTrip> { };

TEST_P(DCARoundTrip, WhatTheWriterWritesTheReaderReads)
{
    const RoundTrip& c = GetParam();
    std::optional<DCAEncryption> encryption;
    if (c.encrypt)
        encryption = testKey();
    // Random bytes hardly shrink under compression while the repeated texts shrink a lot, so both
    // extremes pass through the writer.
    const QByteArray random = test::seededRandomBytes(5000, 3);
    const QByteArray primary = QByteArray("<timeline/>").repeated(300);
    DCAWriter writer(QStringLiteral("Vellumark/1.0/1"), encryption, primary, c.compress);
    // The names vary the padding: "seven77" and its closing 0 fill exactly 8 bytes and need none,
    // and the accented name takes more bytes in UTF-8 than it has characters.
    const QList<std::pair<QString, QByteArray>> attachments = {
        { QStringLiteral("media/a.png"), random },
        { QStringLiteral("media/é.svg"), QByteArray("<svg/>").repeated(100) },
        { QStringLiteral("seven77"), "1" },
        // An empty attachment last: its padding runs to the very end.
        { QStringLiteral("media/empty"), QByteArray() },
    };
    for (const auto& [name, data] : attachments)
        writer.addAttachment(name, data, c.compress);

    // The lookup offers testKey() in all four variants. For the plain ones encryption() must still
    // be empty, as it reflects the file and not what the lookup could supply.
    const DCAReader reader = open(writer.containerData(), true, keyOf(testKey()));
    EXPECT_EQ(reader.applicationIdentifier(), QStringLiteral("Vellumark/1.0/1"));
    EXPECT_EQ(reader.encryption(), encryption);
    EXPECT_EQ(reader.primaryObject(), primary);
    EXPECT_EQ(reader.attachmentCatalog().size(), attachments.size());
    for (const auto& [name, data] : attachments) {
        EXPECT_EQ(reader.extractAttachment(name, false), data) << name.toStdString();
        // The catalogue states the uncompressed size, whether the member is stored, compressed or
        // sealed.
        EXPECT_EQ(reader.attachmentCatalog().value(name).size, quint64(data.size()));
    }
    EXPECT_EQ(reader.attachmentCatalog().value(QStringLiteral("media/é.svg")).isCompressed(), c.compress);
}

INSTANTIATE_TEST_SUITE_P(Options, DCARoundTrip,
    testing::Values(RoundTrip { "stored", false, false }, RoundTrip { "compressed", true, false },
        RoundTrip { "stored_sealed", false, true }, RoundTrip { "compressed_sealed", true, true }),
    [](const testing::TestParamInfo<RoundTrip>& info) { return info.param.name; });

TEST(DCAReader, EmptyAttachmentWhosePaddingEndsTheFile)
{
    // Name "abc" ends the header at 20 of a block at 32: padding to 40 = the end.
    DCAWriter writer(QStringLiteral("abcdefg"), std::nullopt, "payload!", false);
    writer.addAttachment(QStringLiteral("abc"), QByteArray(), false);
    const QByteArray data = writer.containerData();
    // Makes sure the fixture really ends in padding. Identifier and primary take 8 + 24 = 32
    // bytes, and the attachment's header and name end at 52, so an unpadded file would not be a
    // multiple of 8 long.
    ASSERT_EQ(data.size() % 8, 0);
    EXPECT_EQ(open(data, true).extractAttachment(QStringLiteral("abc"), false), QByteArray());
}

TEST(DCAReader, LaterAttachmentOfTheSameNameWins)
{
    DCAWriter writer(QStringLiteral("abc"), std::nullopt, "x", false);
    writer.addAttachment(QStringLiteral("n"), "first", false);
    writer.addAttachment(QStringLiteral("n"), "second", false);
    EXPECT_EQ(
        open(writer.containerData()).extractAttachment(QStringLiteral("n"), false), QByteArray("second"));
}

TEST(DCAReader, DamagedThirdAttachmentEndsTheCatalogUnlessIntactIsRequired)
{
    DCAWriter writer(QStringLiteral("abc"), std::nullopt, "x", false);
    writer.addAttachment(QStringLiteral("one"), "1", false);
    writer.addAttachment(QStringLiteral("two"), "2", false);
    // Blocks start at multiples of 8. With two attachments the file is 89 bytes long, so the third
    // block starts at 96 and its flags lie at 98.
    const qsizetype third = (writer.containerData().size() + 7) / 8 * 8;
    writer.addAttachment(QStringLiteral("three"), "3", false);
    writer.addAttachment(QStringLiteral("four"), "4", false);
    QByteArray data = writer.containerData();
    data[third + 2] = 5; // flags

    // The lenient open keeps the members found before the damage. "four" is itself intact but
    // cannot be extracted, because the catalogue ends at the third block.
    const DCAReader reader = open(data, false);
    EXPECT_EQ(reader.attachmentCatalog().keys().size(), 2);
    EXPECT_EQ(reader.extractAttachment(QStringLiteral("two"), false), QByteArray("2"));
    EXPECT_THROW(reader.extractAttachment(QStringLiteral("four"), false), Problem);
    try {
        open(data, true);
        ADD_FAILURE();
    } catch (const Problem& problem) {
        EXPECT_EQ(problem, at(Case::unexpectedFlags, third + 2));
    }
}

TEST(DCAReader, FlippedAttachmentByteFailsTheCRCUnlessSkipped)
{
    DCAWriter writer(QStringLiteral("abc"), std::nullopt, "x", false);
    // The length before the attachment is added, 8 + 17 = 25. Problems with this member are
    // located here, where the primary ends, and not at 32, where the block starts after its
    // padding.
    const qint64 index = writer.containerData().size();
    writer.addAttachment(QStringLiteral("a"), "hello", false);
    QByteArray data = writer.containerData();
    // The stored payload ends the file, so this turns "hello" into "hellO" and leaves the header
    // alone.
    data[data.size() - 1] = 'O';
    // The lenient open succeeds; the damaged payload shows only when the member is extracted.
    const DCAReader reader = open(data);
    try {
        reader.extractAttachment(QStringLiteral("a"), false);
        ADD_FAILURE();
    } catch (const Problem& problem) {
        EXPECT_EQ(problem, Problem::memberCRCMismatch(DCA::crc32("hello"), DCA::crc32("hellO"), index));
        EXPECT_TRUE(problem.failureReason().contains(QStringLiteral("checksum"))) << problem.what();
    }
    // With the check skipped, the damaged bytes come back as they are.
    EXPECT_EQ(reader.extractAttachment(QStringLiteral("a"), true), QByteArray("hellO"));
    try {
        reader.extractAttachment(QStringLiteral("b"), false);
        ADD_FAILURE();
    } catch (const Problem& problem) {
        EXPECT_EQ(problem, Problem::noSuchAttachment(QStringLiteral("b")));
    }
}

TEST(DCAReader, CutShortStreamFailsTheCRCFirstAndTheSizeWhenTheCRCIsSkipped)
{
    DCAWriter writer(QStringLiteral("abc"), std::nullopt, "x", false);
    const qint64 index = writer.containerData().size();
    // The aligned start of the block, 32 for an index of 25. Header fields are patched relative to
    // this, while problems are compared with index.
    const qint64 block = (index + 7) / 8 * 8;
    const QByteArray content = QByteArray("abcdefghij").repeated(400);
    writer.addAttachment(QStringLiteral("a"), content, true);
    QByteArray data = writer.containerData();
    // Cut the stream's last bytes and state the shorter length.
    data.chop(2);
    // The stored length sits 8 bytes into the block. Lowering it by the 2 bytes cut keeps the
    // block inside the file, so the fault lies in the stream alone.
    data.replace(block + 8, 8, le64(DCA::readLittleEndian<quint64>(data, block + 8) - 2));
    const DCAReader reader = open(data);
    try {
        reader.extractAttachment(QStringLiteral("a"), false);
        ADD_FAILURE();
    } catch (const Problem& problem) {
        // CRC and size are both wrong now, and the CRC must be reported first. The expected value
        // is the one from the header, taken over the uncompressed content.
        EXPECT_EQ(problem.problemCase(), Case::memberCRCMismatch);
        EXPECT_EQ(problem.expected(), DCA::crc32(content));
    }
    try {
        reader.extractAttachment(QStringLiteral("a"), true);
        ADD_FAILURE();
    } catch (const Problem& problem) {
        EXPECT_EQ(problem.problemCase(), Case::memberSizeMismatch);
        EXPECT_EQ(problem.expected(), 4000u);
        // How many bytes the cut stream still yields depends on the compressor, so only an upper
        // bound is checked.
        EXPECT_LT(problem.actual(), 4000u);
        EXPECT_EQ(problem.offset(), index);
    }
}

TEST(DCAReader, StreamLongerThanItsStatedSizeGivesTheStatedBytesToTheCRCCheck)
{
    DCAWriter writer(QStringLiteral("abc"), std::nullopt, "x", false);
    const qint64 index = writer.containerData().size();
    const qint64 block = (index + 7) / 8 * 8;
    const QByteArray content = QByteArray("abcdefghij").repeated(400);
    writer.addAttachment(QStringLiteral("a"), content, true);
    QByteArray data = writer.containerData();
    // State one byte fewer than the stream yields.
    data.replace(block + 16, 8, le64(3999));
    const DCAReader reader = open(data);
    try {
        reader.extractAttachment(QStringLiteral("a"), false);
        ADD_FAILURE();
    } catch (const Problem& problem) {
        // Decoding gives just the stated 3999 bytes, so the surplus byte raises no size mismatch;
        // the shorter data simply has another CRC than the header states.
        EXPECT_EQ(
            problem, Problem::memberCRCMismatch(DCA::crc32(content), DCA::crc32(content.left(3999)), index));
    }
    EXPECT_EQ(reader.extractAttachment(QStringLiteral("a"), true), content.left(3999));

    // With the CRC of the stated bytes the member reads whole.
    data.replace(block + 4, 4, le32(DCA::crc32(content.left(3999))));
    EXPECT_EQ(open(data).extractAttachment(QStringLiteral("a"), false), content.left(3999));
}

// The CRC of no bytes is stated correctly, which leaves the size as the only fault. 2^62 still
// fits a signed 64-bit length, so it gets past the point where the table's 2^63 ends as
// unexpectedEOF.
TEST(DCAReader, OverstatedUncompressedSizeIsNeverAllocated)
{
    // A 2-byte empty stream that claims 2^62 bytes: refused as a mismatch
    // after decoding what the stream really holds.
    const QByteArray data = concat({ "abcdefg", zeros(1), "#P", le16(1), le32(DCA::crc32({})), le64(2),
        le64(quint64(1) << 62), QByteArray("\x03\x00", 2) });
    try {
        open(data);
        ADD_FAILURE();
    } catch (const Problem& problem) {
        EXPECT_EQ(problem, Problem::memberSizeMismatch(quint64(1) << 62, 0, 8));
    }
}

TEST(DCAReader, EncryptedContainerAsksForItsKey)
{
    DCAWriter writer(QStringLiteral("abc"), testKey(), "secret xml", true);
    writer.addAttachment(QStringLiteral("a"), "image", false);
    const QByteArray data = writer.containerData();

    int lookups = 0;
    DCAReader::FileEncryptionIdentifier asked {};
    // Counts the calls and keeps the identifier asked for, then reports that it has no key.
    const auto none = [&](const DCAReader::FileEncryptionIdentifier& id) {
        ++lookups;
        asked = id;
        return std::optional<DCAEncryption>();
    };
    try {
        open(data, false, none);
        ADD_FAILURE();
    } catch (const DCAContainerIsEncrypted& encrypted) {
        // The exception carries the parameters read from the file, hint included, so a caller can
        // prompt for the password and derive the key.
        EXPECT_EQ(encrypted.parameters, testKey().parameters());
        EXPECT_EQ(encrypted.parameters.passwordHint, QStringLiteral("the usual"));
    }
    EXPECT_EQ(lookups, 1);
    // The lookup is given the identifier from the file's header, by which a caller holding several
    // keys can pick one.
    EXPECT_EQ(asked, testKey().parameters().fileEncryptionIdentifier);

    const DCAReader reader = open(data, false, keyOf(testKey()));
    EXPECT_EQ(reader.primaryObject(), QByteArray("secret xml"));
    EXPECT_EQ(reader.extractAttachment(QStringLiteral("a"), false), QByteArray("image"));
}

TEST(DCAReader, WrongPasswordOtherSaltAndFlippedSealedByteAllAskForThePassword)
{
    DCAWriter writer(QStringLiteral("abc"), testKey(), "secret xml", true);
    const QByteArray data = writer.containerData();
    QByteArray flipped = data;
    // Twenty bytes from the end lies inside the only sealed block, so the encryption header stays
    // readable while the block no longer opens.
    flipped[flipped.size() - 20] = char(flipped[flipped.size() - 20] ^ 0x40);
    const DCAEncryption wrongPassword(QStringLiteral("guess"), testKey().parameters());
    // Password and file identifier are the same as in testKey(); the salt bytes are 8 instead of
    // 7, which derives another key.
    const DCAEncryption otherSalt = cheapEncryption(QStringLiteral("secret"), 8);

    struct Attempt {
        const char* name;
        QByteArray data;
        DCAEncryption key;
    };
    for (const Attempt& attempt : { Attempt { "wrong password", data, wrongPassword },
             Attempt { "other salt", data, otherSalt }, Attempt { "flipped byte", flipped, testKey() } }) {
        try {
            open(attempt.data, false, keyOf(attempt.key));
            ADD_FAILURE() << attempt.name;
        } catch (const DCAContainerIsEncrypted& encrypted) {
            // Compared with testKey() and not with the attempted key: the parameters must be the
            // file's own, so that another password can be tried against them.
            EXPECT_TRUE(encrypted.parameters.hasSameKeyDerivationInputs(testKey().parameters())
                || encrypted.parameters == testKey().parameters())
                << attempt.name;
        }
    }
}

TEST(DCAReader, UnknownExtensionRecordsAreSkippedAndTheLastHintHolds)
{
    const QByteArray primary = sealedBlock(storedBlock("#P", "x"));
    QByteArray header = encryptionHeader();
    // Announces the three records that follow.
    header[3] = 3;
    // A record is a type, a length and data padded to 8, and the length leaves out the padding:
    // "one" counts 3 and is followed by 5 zeros. Type 1 is the hint and appears twice around an
    // empty record of the unknown type 9. Together they take 40 bytes, so the sealed block starts
    // at 8 + 40 + 40 = 88.
    const QByteArray records = concat(
        { le32(1), le32(3), "one", zeros(5), le32(9), le32(0), le32(1), le32(2), "\xFF!", zeros(6) });
    const QByteArray data = concat({ "abc", zeros(5), header, records, primary });
    try {
        open(data);
        ADD_FAILURE();
    } catch (const DCAContainerIsEncrypted& encrypted) {
        // 0xFF is not valid UTF-8 and becomes the replacement character; a malformed hint does not
        // refuse the file.
        EXPECT_EQ(encrypted.parameters.passwordHint, QStringLiteral("\uFFFD!"));
    }
    EXPECT_EQ(open(data, true, keyOf(testKey())).primaryObject(), QByteArray("x"));
}

TEST(DCAReader, SealedMembersAreCatalogedWithTheirInnerSize)
{
    DCAWriter writer(QStringLiteral("abc"), testKey(), "x", false);
    writer.addAttachment(QStringLiteral("a"), QByteArray(3000, 'z'), true);
    const DCAReader reader = open(writer.containerData(), true, keyOf(testKey()));
    const DCAMemberInfo info = reader.attachmentCatalog().value(QStringLiteral("a"));
    // The size after decrypting and decompressing, not the length of the sealed box.
    EXPECT_EQ(info.size, 3000u);
    // An assertion that stops the test, since the lines below index into the list. Decryption
    // comes before decompression, the reverse of a writer that compresses and then seals.
    ASSERT_EQ(info.extractionInstructions.size(), 4u);
    EXPECT_EQ(info.extractionInstructions[1].kind, DCAMemberExtractionInstruction::Kind::decrypt);
    EXPECT_EQ(info.extractionInstructions[3].kind, DCAMemberExtractionInstruction::Kind::decompress);
}

// Nothing is expected of the results: the test passes when each call returns without a crash or an
// escaping exception.
TEST(DCAReader, ExerciseEntryPointSurvivesEveryTruncationAndFlip)
{
    DCAWriter writer(QStringLiteral("Vellumark/1/2"), std::nullopt, QByteArray(200, 'p'), true);
    writer.addAttachment(QStringLiteral("media/a"), "abc", false);
    writer.addAttachment(QStringLiteral("media/b"), QByteArray(100, 'b'), true);
    const QByteArray data = writer.containerData();
    // The bound includes the full length, so the undamaged container is run as well.
    for (qsizetype length = 0; length <= data.size(); ++length)
        exerciseDCAReader(data.left(length));
    for (qsizetype i = 0; i < data.size(); ++i) {
        QByteArray flipped = data;
        // Flipping the top bit makes an ASCII letter invalid UTF-8, and in the last byte of a
        // 64-bit size it adds 2^63.
        flipped[i] = char(flipped[i] ^ 0x80);
        exerciseDCAReader(flipped);
    }
}

} // namespace
} // namespace vellumark
