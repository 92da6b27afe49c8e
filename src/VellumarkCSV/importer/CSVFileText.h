#pragma once

#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace vellumark {

// The text of a CSV file as an import reads it: UTF-8, bad sequences
// replaced with U+FFFD, decoded as it is read so that only the text is held
// whole. A file that does not look like text (empty, or bytes of another
// kind such as an image) is refused before it is decoded.
struct CSVFileText {
    QString text;
    // The first line, counted from 1, where bytes were not UTF-8.
    std::optional<std::int64_t> firstReplacedLine;

    // Throws InputError importCantReadFile when the file cannot be reached
    // or read, and an Error with notCSVTextDescription when it is not text.
    static CSVFileText read(const QUrl& fileURL);

    // Whether bytes from the start of a file can be CSV text: not empty, no
    // NUL, hardly any other control characters and mostly valid UTF-8.
    static bool looksLikeText(QByteArrayView head);

    static QString notCSVTextDescription(const QUrl& fileURL);
    // The notice a sheet shows for the file, or "" when nothing was replaced.
    QString notice() const;
};

} // namespace vellumark
