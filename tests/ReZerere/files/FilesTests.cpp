/*
 * Exercises type conformance, checks on file names and contents, the reading of web addresses, and
 * coordinated file access, mostly by comparing return values for literal inputs. The contents test
 * is the one that touches the disk: it writes its samples into a scratch folder first and then
 * asks about them. In the coordination tests data flows through a callback, which receives the
 * address and whose result or thrown Error must come back to the caller, either directly or
 * through a future filled on another thread.
 */
#include <ReZerere/files/FileCoordination.h>
#include <ReZerere/files/URLExtensions.h>
#include <ReZerere/files/UTTypes.h>

#include <Platform/errors/Error.h>
#include <Platform/executors/SerialExecutor.h>

#include "support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <thread>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

TEST(UTTypes, ConformanceOfTheListedTypes)
{
    EXPECT_TRUE(UTTypes::conformsTo(UTTypes::idPNG(), UTTypes::idImage()));
    EXPECT_FALSE(UTTypes::conformsTo(UTTypes::idImage(), UTTypes::idPNG()));
    // Conformance is reflexive: an identifier counts as its own supertype, so callers need no
    // separate equality test.
    for (const QString& id : { UTTypes::idHTML(), UTTypes::idFileURL(), UTTypes::idURL(),
             UTTypes::idUTF8PlainText(), UTTypes::idText(), UTTypes::idPNG(), UTTypes::idSVG(),
             UTTypes::idImage(), UTTypes::idCSV(), UTTypes::idTSV(), UTTypes::idJPEG(), UTTypes::idRTF() })
        EXPECT_TRUE(UTTypes::conformsTo(id, id)) << id.toStdString();
    // Empty and unknown identifiers are answered with false; they do not throw.
    EXPECT_FALSE(UTTypes::conformsTo("", UTTypes::idImage()));
    EXPECT_FALSE(UTTypes::conformsTo("org.example.nothing", UTTypes::idImage()));
    EXPECT_TRUE(UTTypes::conformsTo(UTTypes::idCSV(), UTTypes::idText()));
}

TEST(UTTypes, FilenameExtensions)
{
    EXPECT_TRUE(UTTypes::isFilenameExtension("png", UTTypes::idImage()));
    EXPECT_TRUE(UTTypes::isFilenameExtension("csv", UTTypes::idCSV()));
    EXPECT_FALSE(UTTypes::isFilenameExtension("csv", UTTypes::idImage()));
    EXPECT_FALSE(UTTypes::isFilenameExtension("nosuch", UTTypes::idImage()));
    EXPECT_FALSE(UTTypes::isFilenameExtension("png", "org.example.nothing"));
    EXPECT_TRUE(filenameExtensionIsValidForType(
        QUrl::fromLocalFile("/x/My Timeline.vellumark"), "com.marrowby.vellumark.doc"));
    // An extension that merely begins with the document's extension does not match; the part after
    // the dot is compared as a whole.
    EXPECT_FALSE(filenameExtensionIsValidForType(
        QUrl::fromLocalFile("/x/theme.vellumark-theme"), "com.marrowby.vellumark.doc"));
}

TEST(URLExtensions, FileContentsConformOnlyForReadableLocalFiles)
{
    const QString folder = test::makeScratchFolder("files");
    QFile csv(folder + "/events.csv");
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("title,start\nA,2020-01-01\n");
    // QFile buffers writes, so the text is sure to be in the file for a second reader once it is
    // closed.
    csv.close();
    QFile noExtension(folder + "/picture");
    ASSERT_TRUE(noExtension.open(QIODevice::WriteOnly));
    // The name carries no extension, so the image answer below has to come from these leading
    // bytes.
    noExtension.write(QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"));
    noExtension.close();
    EXPECT_TRUE(fileContentsConformTo(QUrl::fromLocalFile(csv.fileName()), UTTypes::idCSV()));
    EXPECT_TRUE(fileContentsConformTo(QUrl::fromLocalFile(noExtension.fileName()), UTTypes::idImage()));
    // Three different reasons for false: no such file, an address that is not local although its
    // extension fits, and a folder.
    EXPECT_FALSE(fileContentsConformTo(QUrl::fromLocalFile(folder + "/missing.csv"), UTTypes::idCSV()));
    EXPECT_FALSE(fileContentsConformTo(QUrl("https://example.com/events.csv"), UTTypes::idCSV()));
    EXPECT_FALSE(fileContentsConformTo(QUrl::fromLocalFile(folder), UTTypes::idCSV()));
}

TEST(URLExtensions, WebAddresses)
{
    EXPECT_TRUE(isHTTP(QUrl("HTTPS://example.com")));
    EXPECT_TRUE(isHTTP(QUrl("http://example.com")));
    EXPECT_FALSE(isHTTP(QUrl("ftp://example.com")));
    EXPECT_FALSE(isHTTP(QUrl::fromLocalFile("/tmp/x")));
    EXPECT_FALSE(isHTTP(QUrl("example.com")));

    // A missing scheme becomes https, a scheme already typed stays, even ftp, which isHTTP turns
    // down, and empty text or a space in the host gives nullopt.
    const std::pair<const char*, std::optional<QUrl>> typed[] = {
        { "example.com/page", QUrl("https://example.com/page") },
        { "http://example.com", QUrl("http://example.com") },
        { "ftp://files.example.com/a", QUrl("ftp://files.example.com/a") },
        { "", std::nullopt },
        { "http://exa mple.com", std::nullopt },
    };
    for (const auto& [text, url] : typed)
        EXPECT_EQ(userEnteredWebURL(text), url) << text;
}

TEST(FileCoordination, WritingRunsTheAccessorWithTheAddressAndPassesItsErrorOn)
{
    const QUrl url = QUrl::fromLocalFile("/tmp/doc.vellumark");
    QUrl granted;
    // The variable is read straight after the call, so the accessor must have finished by the time
    // coordinateWriting returns.
    coordinateWriting(url, [&](const QUrl& u) { granted = u; });
    EXPECT_EQ(granted, url);
    EXPECT_THROW(coordinateWriting(url, [](const QUrl&) { throw Error("d", 1, "write failed"); }), Error);
}

TEST(FileCoordination, BackgroundDeliversTheResultOnceOrRethrows)
{
    SerialExecutor queue;
    const QUrl url = QUrl::fromLocalFile("/tmp/doc.vellumark");
    const auto caller = std::this_thread::get_id();
    // The accessor refers to a local of this test; get() below waits for it, so that local is
    // still alive when the other thread reads it.
    auto result = coordinateBackground(url, queue, [&](const QUrl& u) {
        EXPECT_NE(std::this_thread::get_id(), caller);
        return u.fileName();
    });
    EXPECT_EQ(result.get(), "doc.vellumark");
    // The return type is spelled out because a body that only throws would otherwise deduce void.
    auto failure
        = coordinateBackground(url, queue, [](const QUrl&) -> int { throw Error("d", 2, "no room"); });
    try {
        // The stored exception comes out of get(). Catching it by hand, instead of using
        // EXPECT_THROW, lets the code and the message be checked too.
        failure.get();
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.code(), 2);
        EXPECT_EQ(error.localizedDescription(), "no room");
    }
}

} // namespace
} // namespace vellumark
