/*
 * Packs and unpacks gzip data, using fixtures, repeatable random bytes and the system's gzip
 * program as a counterpart. gunzip() answers with bytes and a flag; input it does not decompress
 * comes back unchanged with the flag false. Ignored input and a damaged member therefore look the
 * same in the result, and the tests tell them apart by the shared log. For that, markLog() has to
 * run before the call under test, and newestLogEntry() after it.
 */
#include <ReZerere/compression/Gzip.h>
#include <ReZerere/logging/Log.h>
#include <ReZerere/logging/QvLogBuffer.h>

#include "support/SeededBytes.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

QByteArray fixture(const QString& name)
{
    // The test target, not the support library, knows where tests/data is.
    QFile file(QStringLiteral(VELLUMARK_TEST_DATA_DIR "/gzip/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// Waits for the buffer to be idle before reading it. last() needs a non-empty list, so something
// must have been logged earlier.
QvLogBuffer::Entry newestLogEntry()
{
    QvLogBuffer::shared().waitUntilIdle();
    return QvLogBuffer::shared().orderedEntries().last();
}

// Marks the log so that a later newestLogEntry() shows whether anything came after.
void markLog()
{
    // The running number makes each mark differ from the one before, so two marks are not mistaken
    // for the same entry.
    static int marks = 0;
    logMessage(QStringLiteral("mark %1").arg(++marks));
}

// Overwrites the size field in the last four bytes, lowest byte first: 100999 is 0x18A87 and is
// stored as 87 8A 01 00. The member must have at least four bytes.
void setIsize(QByteArray& member, quint32 isize)
{
    for (int i = 0; i < 4; ++i)
        member[member.size() - 4 + i] = char((isize >> (8 * i)) & 0xFF);
}

// The seed is fixed, so a given size yields the same bytes in each run.
QByteArray randomBytes(qsizetype size)
{
    return test::seededRandomBytes(size, 42);
}

TEST(Gzip, RoundTripsWithTheFixedHeader)
{
    const QByteArray inputs[] = { QByteArray(), "a", fixture("timeline.xml"), randomBytes(300000),
        QByteArray(200000, 'x') + randomBytes(1000) };
    for (const QByteArray& input : inputs) {
        const auto member = Gzip::gzip(input);
        ASSERT_TRUE(member.has_value());
        EXPECT_EQ(member->left(10), QByteArray::fromHex("1f8b08000000000000ff"));
        EXPECT_EQ(Gzip::gunzip(*member), (Gzip::GunzipResult { input, true })) << input.size();
    }
}

TEST(Gzip, EmptyInputGivesAnEmptyMemberOfTwentyBytes)
{
    const auto member = Gzip::gzip({});
    ASSERT_TRUE(member.has_value());
    // Ten bytes of header, two for an empty deflate stream and eight of trailer.
    EXPECT_EQ(member->size(), 20);
    EXPECT_EQ(Gzip::gunzip(*member), (Gzip::GunzipResult { {}, true }));
}

TEST(Gzip, SystemGzipReadsOursAndWeReadItsOwn)
{
    const QByteArray text = fixture("timeline.xml");
    QProcess unzip;
    unzip.start("gzip", { "-dc" });
    ASSERT_TRUE(unzip.waitForStarted());
    unzip.write(*Gzip::gzip(text));
    // gzip reads until its input ends; without closing the channel it would keep waiting and
    // waitForFinished() would time out.
    unzip.closeWriteChannel();
    ASSERT_TRUE(unzip.waitForFinished());
    EXPECT_EQ(unzip.exitCode(), 0);
    EXPECT_EQ(unzip.readAllStandardOutput(), text);

    QProcess zip;
    zip.start("gzip", { "-c", "-9" });
    ASSERT_TRUE(zip.waitForStarted());
    zip.write(text);
    zip.closeWriteChannel();
    ASSERT_TRUE(zip.waitForFinished());
    EXPECT_EQ(Gzip::gunzip(zip.readAllStandardOutput()), (Gzip::GunzipResult { text, true }));
}

TEST(Gzip, ReadsEveryOptionalHeaderField)
{
    const QByteArray text = fixture("timeline.xml");
    for (const char* name : { "timeline.xml.gz", "all-header-fields.gz" })
        EXPECT_EQ(Gzip::gunzip(fixture(name)), (Gzip::GunzipResult { text, true })) << name;
}

TEST(Gzip, AnythingElsePassesThroughSilently)
{
    // The first input begins like a gzip member but has just 18 bytes, the length of a header and
    // trailer with no stream between them.
    const QByteArray inputs[] = { QByteArray::fromHex("1f8b08") + QByteArray(15, '\0'), "<timeline/>",
        R"({"format": "iconpack/1"})", QByteArray() };
    for (const QByteArray& input : inputs) {
        markLog();
        const auto before = newestLogEntry();
        EXPECT_EQ(Gzip::gunzip(input), (Gzip::GunzipResult { input, false }));
        EXPECT_EQ(newestLogEntry(), before);
    }
}

TEST(Gzip, DamagedMembersAreRefusedAndLogged)
{
    // The flag byte 08 announces a file name that ends with a zero byte. The twelve letters hold
    // no zero, so the end of the header is never found.
    QByteArray noNameEnd = QByteArray::fromHex("1f8b0808000000000003") + QByteArray(12, 'n');
    const std::pair<QByteArray, const char*> cases[] = {
        { fixture("wrong-crc.gz"), "|ERR] wrong gunzipped CRC-32" },
        { fixture("isize-too-small.gz"), "|ERR] wrong gunzipped size" },
        { fixture("cut-short.gz"), "|ERR] compressed stream cut short" },
        { noNameEnd, "|ERR] header too big, or trailer missing" },
    };
    for (const auto& [member, message] : cases) {
        markLog();
        EXPECT_EQ(Gzip::gunzip(member), (Gzip::GunzipResult { member, false })) << message;
        EXPECT_TRUE(newestLogEntry().message.endsWith(message)) << newestLogEntry().message.toStdString();
    }
}

TEST(Gzip, ClaimedSizeIsBoundedByRatioAndByAbsoluteLimit)
{
    // A 100-byte member may claim up to 100,999 bytes before the ratio guard
    // refuses it; this one then fails on its real size.
    QByteArray member = *Gzip::gzip(randomBytes(100 - 18 - 5));
    // Header and trailer take 18 bytes and a stored block adds 5, so 77 bytes that do not compress
    // make a member of 100.
    ASSERT_EQ(member.size(), 100);
    setIsize(member, 100999);
    markLog();
    EXPECT_FALSE(Gzip::gunzip(member).decompressed);
    EXPECT_TRUE(newestLogEntry().message.endsWith("|ERR] wrong gunzipped size"));
    // In whole numbers 100999 / 100 is 1009, and 101000 is the first claim to reach 1010.
    setIsize(member, 101000);
    EXPECT_FALSE(Gzip::gunzip(member).decompressed);
    EXPECT_TRUE(newestLogEntry().message.endsWith(
        "|ERR] trailer-defined size is SUSPICIOUSLY LARGE (101000); not decompressing"));

    const QByteArray text = fixture("timeline.xml");
    EXPECT_FALSE(Gzip::gunzip(fixture("timeline.xml.gz"), text.size() - 1).decompressed);
    // The limit is inclusive: 1777 bytes are refused at 1776 and accepted at 1777. Both numbers
    // come from the fixture's length and change with it.
    EXPECT_TRUE(newestLogEntry().message.contains("beyond the limit of 1776 bytes (1777)"));
    EXPECT_TRUE(Gzip::gunzip(fixture("timeline.xml.gz"), text.size()).decompressed);
}

} // namespace
} // namespace vellumark
