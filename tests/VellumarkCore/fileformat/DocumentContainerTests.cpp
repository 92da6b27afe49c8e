/*
 * Opens byte arrays as document containers and checks how their format is recognised: plain text,
 * gzip, or a DCA archive, which may be encrypted or damaged. The archives are built in memory by
 * archive() and passed to openContainer with a lookup that supplies a key or none. The kind of the
 * result tells which part to read: container when opened, parameters when a password is needed,
 * problem when damaged. That is why the kind is asserted before those parts are used. The last
 * tests cover image ids taken from source paths and the replacing of files on disk.
 */
#include <VellumarkCore/fileformat/DocumentContainer.h>
#include <VellumarkCore/fileformat/DocumentFileWriting.h>

#include <DCA/DCAWriter.h>
#include <Platform/errors/Error.h>
#include <ReZerere/compression/Gzip.h>

#include "VellumarkCore/fileformat/TestEncryptionKey.h"
#include "support/QStringPrinting.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Kind = DocumentContainer::ContainerOpenResult::Kind;

const QByteArray xml = "<?xml version=\"1.0\"?>\n<timeline/>\n";

// A lookup that has no key for any identifier, so an encrypted archive opened with it ends in
// needsPassword.
DCAReader::EncryptionLookup noKey()
{
    return [](const DCAReader::FileEncryptionIdentifier&) { return std::optional<DCAEncryption>(); };
}

// Builds an archive with xml as the primary document and one attachment. The attachment has to be
// added before containerData() is taken.
QByteArray archive(const QString& identifier, std::optional<DCAEncryption> encryption = std::nullopt)
{
    DCAWriter writer(identifier, std::move(encryption), xml, true);
    writer.addAttachment(QStringLiteral("media/a.png"), "png bytes", false);
    return writer.containerData();
}

TEST(DocumentContainer, PlainAndGzipXML)
{
    const auto plain = DocumentContainer::openContainer(xml, noKey());
    ASSERT_EQ(plain.kind, Kind::opened);
    EXPECT_EQ(plain.container->containerFormat(), DocumentContainerFormat::plainFile());
    EXPECT_EQ(plain.container->primaryDocument(), xml);
    EXPECT_EQ(plain.container->basicMetadata(), BasicFileMetadata {});

    const auto gzipped = DocumentContainer::openContainer(*Gzip::gzip(xml), noKey());
    ASSERT_EQ(gzipped.kind, Kind::opened);
    EXPECT_EQ(gzipped.container->containerFormat(), DocumentContainerFormat::gzip());
    EXPECT_EQ(gzipped.container->primaryDocument(), xml);
    // Written as try and catch because the name inside the error is checked too. ADD_FAILURE
    // covers the case where nothing is thrown.
    try {
        gzipped.container->readAttachment(QStringLiteral("media/a.png"), false);
        ADD_FAILURE();
    } catch (const NoSuchAttachment& error) {
        EXPECT_EQ(error.name, QStringLiteral("media/a.png"));
    }
}

TEST(DocumentContainer, ArchivesNamedByUsOpenWithTheirCreator)
{
    // The identifier is split at its slashes: the first part becomes the creator and the second
    // the version, while 412 does not appear in the metadata.
    const auto opened
        = DocumentContainer::openContainer(archive(QStringLiteral("Vellumark/3.1/412")), noKey());
    ASSERT_EQ(opened.kind, Kind::opened);
    EXPECT_EQ(opened.container->containerFormat(), DocumentContainerFormat::dca());
    EXPECT_EQ(opened.container->primaryDocument(), xml);
    EXPECT_EQ(opened.container->basicMetadata(),
        (BasicFileMetadata { std::nullopt, QStringLiteral("Vellumark"), QStringLiteral("3.1") }));
    EXPECT_EQ(opened.container->readAttachment(QStringLiteral("media/a.png"), true), QByteArray("png bytes"));
    // A name missing from an archive surfaces as DCAReaderProblem, whereas the gzip container
    // above throws NoSuchAttachment.
    EXPECT_THROW(opened.container->readAttachment(QStringLiteral("media/b.png"), true), DCAReaderProblem);

    // Without a version part the archive still opens, but the metadata stays empty, creator name
    // included.
    const auto bare = DocumentContainer::openContainer(archive(QStringLiteral("Vellumark")), noKey());
    ASSERT_EQ(bare.kind, Kind::opened);
    EXPECT_EQ(bare.container->containerFormat(), DocumentContainerFormat::dca());
    EXPECT_EQ(bare.container->basicMetadata(), BasicFileMetadata {});

    // Another application's archive is not ours: it is read as text (and
    // fails later as XML).
    const QByteArray foreign = archive(QStringLiteral("Other/3.1"));
    const auto other = DocumentContainer::openContainer(foreign, noKey());
    ASSERT_EQ(other.kind, Kind::opened);
    EXPECT_EQ(other.container->containerFormat(), DocumentContainerFormat::plainFile());
    EXPECT_EQ(other.container->primaryDocument(), foreign);
}

TEST(DocumentContainer, IdentifierRules)
{
    // Empty parts between slashes are skipped, so leading slashes do no harm. The name is
    // case-sensitive, and slashes alone contain no name.
    EXPECT_TRUE(DocumentContainer::isAcceptableApplicationIdentifier(QStringLiteral("//Vellumark//1")));
    EXPECT_FALSE(DocumentContainer::isAcceptableApplicationIdentifier(QStringLiteral("vellumark/1")));
    EXPECT_FALSE(DocumentContainer::isAcceptableApplicationIdentifier(QStringLiteral("///")));
    // Dropping the empty part leaves A, 2.0, 9 and x, of which the first two are used.
    EXPECT_EQ(DocumentContainer::basicMetadata(QStringLiteral("A//2.0/9/x")),
        (BasicFileMetadata { std::nullopt, QStringLiteral("A"), QStringLiteral("2.0") }));
}

TEST(DocumentContainer, EncryptedArchiveAsksForThePasswordOrOpensWithTheKey)
{
    const QByteArray data = archive(QStringLiteral("Vellumark/3.1/412"), testKey());
    const auto locked = DocumentContainer::openContainer(data, noKey());
    ASSERT_EQ(locked.kind, Kind::needsPassword);
    // The parameters come back with the locked result, so the caller can show the hint before any
    // key is known.
    EXPECT_EQ(locked.parameters, testKey().parameters());
    EXPECT_EQ(locked.parameters.passwordHint, QStringLiteral("pet's name"));

    // Only the password differs from the right key. A wrong key must lead to the same request for
    // a password, not to a damaged result.
    const DCAEncryption wrong(QStringLiteral("fido"), testKey().parameters());
    const auto refused = DocumentContainer::openContainer(
        data, [&](const DCAReader::FileEncryptionIdentifier&) { return std::optional(wrong); });
    EXPECT_EQ(refused.kind, Kind::needsPassword);

    const auto opened = DocumentContainer::openContainer(
        data, [](const DCAReader::FileEncryptionIdentifier&) { return std::optional(testKey()); });
    ASSERT_EQ(opened.kind, Kind::opened);
    EXPECT_EQ(opened.container->containerFormat(), DocumentContainerFormat::dcaEncrypted(testKey()));
    EXPECT_EQ(opened.container->primaryDocument(), xml);
    EXPECT_EQ(
        opened.container->readAttachment(QStringLiteral("media/a.png"), false), QByteArray("png bytes"));
}

TEST(DocumentContainer, DamagedArchiveSaysWhatFailedInsteadOfOpeningAsText)
{
    // XOR with a non-zero mask changes the byte whatever it held, so the stored checksum is
    // certain to be wrong.
    QByteArray data = archive(QStringLiteral("Vellumark/3.1/412"));
    // The primary block's CRC field.
    data[24 + 4] = char(data[24 + 4] ^ 0x5A);
    const auto damaged = DocumentContainer::openContainer(data, noKey());
    ASSERT_EQ(damaged.kind, Kind::damaged);
    ASSERT_TRUE(damaged.problem.has_value());
    EXPECT_EQ(damaged.problem->problemCase(), DCAReaderProblem::Case::memberCRCMismatch);
    // Only the first 60 characters are compared, which leaves the rest of the message free to
    // vary.
    EXPECT_EQ(damaged.problem->failureReason().left(60),
        QStringLiteral("The container is damaged: the checksum of the member after b"));
}

TEST(DocumentContainer, ImageIDFromSource)
{
    EXPECT_EQ(imageIDFromSource(QStringLiteral("media/a.png")), ImageID(QStringLiteral("a.png"), false));
    EXPECT_EQ(imageIDFromSource(QStringLiteral("a/b/c.svg")), ImageID(QStringLiteral("c.svg"), false));
    EXPECT_EQ(imageIDFromSource(QStringLiteral("plain")), ImageID(QStringLiteral("plain"), false));
    // The id is normally what follows the last slash. Here that would be empty, so the whole
    // source is kept.
    EXPECT_EQ(imageIDFromSource(QStringLiteral("media/")), ImageID(QStringLiteral("media/"), false));
}

TEST(DocumentFileWriting, ReplacesTheFileWholeOrNotAtAll)
{
    const QString folder = test::makeScratchFolder(QStringLiteral("save"));
    const QString path = folder + QStringLiteral("/doc.vellumark");
    writeDocumentFile(path, "first");
    writeDocumentFile(path, "second");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("second"));
    // The folder must hold just the document, with no helper file left over from either write.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList { QStringLiteral("doc.vellumark") });
    // A missing folder is not created; the write throws.
    EXPECT_THROW(writeDocumentFile(folder + QStringLiteral("/missing/doc.vellumark"), "x"), Error);
}

} // namespace
} // namespace vellumark
