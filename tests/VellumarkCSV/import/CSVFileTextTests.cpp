/*
 * Writes bytes to a temporary file and checks that reading it gives either text, with a notice if
 * characters were replaced, or an error that names the file. Stray bytes in otherwise readable
 * text are tolerated, while empty files and data of another kind are refused.
 */
#include <VellumarkCSV/importer/CSVFileText.h>

#include "support/CaseNames.h"
#include "support/QStringPrinting.h"

#include <Platform/errors/Error.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

struct FileCase {
    const char* name;
    QByteArray bytes;
    // Empty: the file is refused as no CSV text.
    QString text;
    // Empty when every character could be read.
    QString notice;
};

void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.name;
}

// Computed from a fixed start value, so every run tests the same 4096 bytes.
QByteArray randomBytes()
{
    QByteArray bytes;
    std::uint32_t state = 12345;
    for (int i = 0; i < 4096; ++i) {
        // Unsigned arithmetic wraps around by definition. The top byte is taken because the low
        // bits of such a generator repeat after short periods.
        state = state * 1664525u + 1013904223u;
        bytes.append(char(state >> 24));
    }
    return bytes;
}

class CSVFile : public ::testing::TestWithParam<FileCase> { };

TEST_P(CSVFile, isReadAsTextOrRefused)
{
    const FileCase& c = GetParam();
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(u"rows.csv"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    // Closing writes out buffered bytes before the file is read again.
    file.close();
    const QUrl url = QUrl::fromLocalFile(path);
    if (c.text.isEmpty()) {
        try {
            CSVFileText::read(url);
            FAIL() << "read as text";
        } catch (const Error& error) {
            EXPECT_EQ(error.localizedDescription(),
                u"The file \u201Crows.csv\u201D does not look like CSV text: it is empty, or it holds data of "
                "another kind."_s);
        }
        return;
    }
    const CSVFileText read = CSVFileText::read(url);
    EXPECT_EQ(read.text, c.text);
    EXPECT_EQ(read.notice(), c.notice);
}

INSTANTIATE_TEST_SUITE_P(CSVFileText, CSVFile,
    ::testing::Values(FileCase { "utf8", "Caf\xC3\xA9,2021-01-01\n", u"Caf\u00E9,2021-01-01\n"_s, QString() },
        FileCase { "latin1_is_replaced", "A,2021\nCaf\xE9,2021-01-01\n", u"A,2021\nCaf\uFFFD,2021-01-01\n"_s,
            u"This file is not all UTF-8 text: characters that could not be read were replaced with "
            "\u201C\uFFFD\u201D (first on line 2)."_s },
        FileCase { "empty", QByteArray(), QString(), QString() },
        FileCase { "png", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10", 24), QString(), QString() },
        FileCase { "random_bytes", randomBytes(), QString(), QString() },
        FileCase { "control_characters", QByteArray(200, '\x01') + "a,b\n", QString(), QString() }),
    test::PrintedName());

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
