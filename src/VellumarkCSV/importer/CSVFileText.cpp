/*
 * Loads a local file as the text of an import. read() peeks at the head and lets looksLikeText()
 * refuse other data before anything is decoded, then decodes chunk by chunk with one decoder that
 * carries its state across chunks. Along the way it records the line of the first bad bytes, from
 * which notice() makes its message.
 */
#include "VellumarkCSV/importer/CSVFileText.h"

#include <VellumarkCore/elements/InputError.h>

#include <Platform/errors/Error.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace vellumark {

namespace {

// How much of the start of a file decides whether it is text, and how much
// is read at a time.
constexpr qsizetype headLength = 64 * 1024;
constexpr qsizetype chunkLength = 1024 * 1024;

bool isTextControl(unsigned char byte)
{
    return byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f' || byte == '\v';
}

} // namespace

bool CSVFileText::looksLikeText(QByteArrayView head)
{
    if (head.isEmpty())
        return false;
    qsizetype controls = 0;
    for (const char c : head) {
        // As a signed char, a byte from 0x80 up would be negative and pass for a control character
        // below.
        const auto byte = static_cast<unsigned char>(c);
        // One NUL is enough to refuse the file, which also turns away ASCII text stored as UTF-16.
        if (byte == 0)
            return false;
        if (byte < 0x20 && !isTextControl(byte))
            ++controls;
    }
    // Up to one control character in a hundred bytes is tolerated: a head of 1000 bytes passes
    // with 10 and is refused with 11.
    if (controls * 100 > head.size())
        return false;
    // Another single-byte encoding leaves a few bad sequences; bytes of
    // another kind leave them everywhere. A sequence cut at the end of the
    // head does not count.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder(head);
    const qsizetype replaced = std::count(decoded.cbegin(), decoded.cend(), QChar(QChar::ReplacementCharacter));
    // At most a tenth of the decoded characters may be replacements: of 200, 20 pass and 21 do
    // not. A replacement character that the file itself contains counts as well.
    return replaced * 10 <= decoded.size();
}

QString CSVFileText::notCSVTextDescription(const QUrl& fileURL)
{
    return QCoreApplication::translate("CSVImporter",
        "The file \u201C%1\u201D does not look like CSV text: it is empty, or it holds data of another kind.")
        .arg(QFileInfo(fileURL.toLocalFile()).fileName());
}

QString CSVFileText::notice() const
{
    if (!firstReplacedLine)
        return QString();
    return QCoreApplication::translate("CSVImporter",
        "This file is not all UTF-8 text: characters that could not be read were replaced with \u201C\uFFFD\u201D "
        "(first on line %1).")
        .arg(*firstReplacedLine);
}

CSVFileText CSVFileText::read(const QUrl& fileURL)
{
    const QString path = fileURL.toLocalFile();
    if (!fileURL.isLocalFile() || !QFileInfo(path).isFile())
        throw InputError(InputError::ErrorType::importCantReadFile(fileURL));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw InputError(InputError::ErrorType::importCantReadFile(fileURL));
    // Peeking leaves the position at the start, so the loop below decodes the head again as part
    // of the first chunk.
    const QByteArray head = file.peek(headLength);
    if (!looksLikeText(head))
        throw Error(Error::fileDomain(), Error::fileReadCorruptFileCode, notCSVTextDescription(fileURL),
            QCoreApplication::translate(
                "CSVImporter", "Choose a text file whose fields are separated by commas or tabs."));

    CSVFileText result;
    // UTF-8 never decodes to more UTF-16 units than it has bytes, so the file's size is room
    // enough for the text.
    result.text.reserve(qsizetype(std::min<qint64>(file.size(), qint64(1) << 40)));
    QStringDecoder decoder(QStringDecoder::Utf8);
    std::int64_t lines = 1;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(chunkLength);
        // A failed read must throw here, or a text cut short would be imported as if it were
        // whole.
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            throw InputError(InputError::ErrorType::importCantReadFile(fileURL));
        const qsizetype from = result.text.size();
        // The decoder's error flag stays set once raised, so comparing it before and after a chunk
        // finds the one where the first bad bytes appear.
        const bool hadError = decoder.hasError();
        result.text += decoder(chunk);
        if (!result.firstReplacedLine) {
            const QStringView added = QStringView(result.text).sliced(from);
            if (decoder.hasError() && !hadError) {
                const qsizetype at = added.indexOf(QChar(QChar::ReplacementCharacter));
                result.firstReplacedLine = lines + added.first(std::max<qsizetype>(at, 0)).count(u'\n');
            }
            lines += added.count(u'\n');
        }
    }
    result.text += decoder(QByteArrayView());
    if (!result.firstReplacedLine && decoder.hasError())
        result.firstReplacedLine = lines;
    return result;
}

} // namespace vellumark
