#include "ArchiveBytes.h"

#include <DCA/DCAReader.h>
#include <DCA/DCAWriter.h>
#include <DCA/DCAWritingError.h>

#include <ReZerere/compression/RawDeflate.h>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace vellumark::test;

TEST(DCAWriter, IdentifierIsFollowedByItsZeroAndPaddingToTheFirstBlock)
{
    const DCAWriter seven(QStringLiteral("Sevenby"), std::nullopt, "", false);
    EXPECT_EQ(seven.containerData(), concat({ "Sevenby", zeros(1), storedBlock("#P", "") }));

    const DCAWriter empty(QString(), std::nullopt, "", false);
    EXPECT_EQ(empty.containerData(), concat({ "unknown", zeros(1), storedBlock("#P", "") }));

    const QString longest(1023, u'a');
    EXPECT_EQ(
        DCAWriter(longest, std::nullopt, "", false).containerData().left(1024), longest.toUtf8() + zeros(1));
    EXPECT_EQ(DCAWriter(longest + u'a', std::nullopt, "", false).containerData().left(8),
        QByteArray("unknown") + zeros(1));

    const DCAWriter three(QStringLiteral("V/1"), std::nullopt, "xml", false);
    EXPECT_EQ(three.containerData(), concat({ "V/1", zeros(1), zeros(4), storedBlock("#P", "xml") }));
}

TEST(DCAWriter, StoredAttachmentLayout)
{
    DCAWriter writer(QStringLiteral("Sevenby"), std::nullopt, "", false);
    writer.addAttachment(QStringLiteral("a"), "12345", false);
    writer.addAttachment(QStringLiteral("b"), "z", false);
    const QByteArray data = writer.containerData();
    // Primary block: 16 bytes at offset 8; the attachment at 24 (aligned).
    const QByteArray first = data.mid(24, 29);
    EXPECT_EQ(first,
        concat({ "#A", le16(0), le32(DCA::crc32("12345")), le64(5), "a", zeros(1), zeros(6), "12345" }));
    // Three bytes of padding, then the next block at 56.
    EXPECT_EQ(data.mid(53, 3), zeros(3));
    EXPECT_EQ(data.mid(56, 2), QByteArray("#A"));
}

TEST(DCAWriter, CompressedMembersCarryBothSizes)
{
    const QByteArray payload = QByteArray(1000, 'x');
    const DCAWriter writer(QStringLiteral("Sevenby"), std::nullopt, payload, true);
    const QByteArray block = writer.containerData().mid(8);
    EXPECT_EQ(block.left(4), concat({ "#P", le16(1) }));
    EXPECT_EQ(DCA::readLittleEndian<quint32>(block, 4), DCA::crc32(payload));
    const quint64 encoded = DCA::readLittleEndian<quint64>(block, 8);
    EXPECT_EQ(DCA::readLittleEndian<quint64>(block, 16), 1000u);
    EXPECT_EQ(quint64(block.size()), 24 + encoded);
    EXPECT_LT(encoded, 100u);
}

TEST(DCAWriter, UnstorableAttachmentNamesAreRefusedAndNothingIsAppended)
{
    DCAWriter writer(QStringLiteral("abc"), std::nullopt, "x", false);
    const QByteArray before = writer.containerData();
    for (const QString& name :
        { QString(), QString(1024, u'n'), QString(512, u'é'), QStringLiteral("a\0b") }) {
        try {
            writer.addAttachment(name, "data", false);
            ADD_FAILURE() << name.size();
        } catch (const DCA::WritingError& error) {
            EXPECT_EQ(error.errorCase(), DCA::WritingError::Case::illegalMemberName);
            EXPECT_EQ(error.name(), name);
            EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("1 to 1,023 bytes")));
        }
        EXPECT_EQ(writer.containerData(), before);
    }
    // 1,023 bytes of UTF-8 is still a name.
    writer.addAttachment(QString(511, u'é') + u'a', "data", false);
    EXPECT_GT(writer.containerData().size(), before.size());
}

TEST(DCAWriter, EncryptionHeaderWithAndWithoutHint)
{
    DCAEncryption withHint = cheapEncryption(QStringLiteral("pw"));
    DCAEncryptedContainerParameters noHintParameters = withHint.parameters();
    noHintParameters.passwordHint.clear();
    const DCAEncryption noHint(QStringLiteral("pw"), noHintParameters);

    const QByteArray plain = DCAWriter(QStringLiteral("Sevenby"), noHint, "x", false).containerData();
    const QByteArray header = concat({ "#E", QByteArray(1, 1), QByteArray(1, 0), le32(1000),
        QByteArray(16, 7), QByteArray(16, char(0xA5)) });
    EXPECT_EQ(plain.mid(8, 40), header);
    EXPECT_EQ(plain.mid(48, 8), concat({ "#e", zeros(6) }));

    withHint = cheapEncryption(QStringLiteral("pw"));
    DCAEncryptedContainerParameters twoLetters = withHint.parameters();
    twoLetters.passwordHint = QStringLiteral("hi");
    const QByteArray hinted
        = DCAWriter(QStringLiteral("Sevenby"), DCAEncryption(QStringLiteral("pw"), twoLetters), "x", false)
              .containerData();
    QByteArray hintedHeader = header;
    hintedHeader[3] = 1;
    EXPECT_EQ(hinted.mid(8, 40), hintedHeader);
    EXPECT_EQ(hinted.mid(48, 16), concat({ le32(1), le32(2), "hi", zeros(6) }));
    EXPECT_EQ(hinted.mid(64, 2), QByteArray("#e"));
}

TEST(DCAWriter, EveryMemberOfAnEncryptedContainerIsSealed)
{
    const DCAEncryption encryption = cheapEncryption(QStringLiteral("pw"));
    DCAWriter writer(QStringLiteral("abc"), encryption, QByteArray(300, 'p'), true);
    writer.addAttachment(QStringLiteral("media/a.png"), "image", false);
    const QByteArray data = writer.containerData();
    // Walk the sealed blocks: each opens to one member block.
    qint64 at = data.indexOf(concat({ "#e", zeros(6) }));
    ASSERT_GT(at, 48);
    QList<QByteArray> codes;
    while (at < data.size()) {
        at = (at + 7) / 8 * 8;
        ASSERT_EQ(data.mid(at, 8), concat({ "#e", zeros(6) }));
        const auto length = qint64(DCA::readLittleEndian<quint64>(data, at + 8));
        const QByteArray plaintext = encryption.openBlock(data.mid(at + 16, length));
        codes.append(plaintext.left(2));
        at += 16 + length;
    }
    EXPECT_EQ(codes, (QList<QByteArray> { "#P", "#A" }));
}

// A primary object compressed beforehand lies in the container exactly as
// the writer's own compression of it would, sealed or not, and is read back.
TEST(DCAWriter, PrimaryCompressedBeforehandIsLaidOutAsTheWritersOwn)
{
    const QByteArray payload = QByteArray("<event id=\"E1\"/>\n").repeated(500);
    QByteArray stream;
    ASSERT_TRUE(RawDeflate::deflateAppending(payload, DCA::compressionArea(payload.size()), stream));
    const DCA::CompressedMember member { stream, DCA::crc32(payload), payload.size() };

    const DCAWriter own(QStringLiteral("Sevenby"), std::nullopt, payload, true);
    const DCAWriter given(QStringLiteral("Sevenby"), std::nullopt, member);
    EXPECT_EQ(given.containerData(), own.containerData());

    const DCAEncryption encryption = cheapEncryption(QStringLiteral("pw"));
    const DCAWriter sealed(QStringLiteral("Sevenby"), encryption, member);
    const DCAReader reader(
        sealed.containerData(), [&](const auto&) { return encryption; }, true,
        [](const QString&) { return true; });
    EXPECT_EQ(reader.primaryObject(), payload);
}

} // namespace
} // namespace vellumark
