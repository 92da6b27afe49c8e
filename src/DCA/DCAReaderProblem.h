#pragma once

#include <QString>

#include <cstdint>
#include <exception>
#include <string>

namespace vellumark {

// Damage found in a container archive, with the offset where it was found
// (counted from the start of the data being scanned: the container, or the
// plaintext of a sealed block for damage inside it). failureReason() words it
// for the user.
class DCAReaderProblem : public std::exception {
public:
    enum class Case : std::uint8_t {
        unacceptableApplicationIdentifier,
        noSuchAttachment,
        unterminatedString,
        emptyString,
        overlargeString,
        illegalUTF,
        nonzeroPaddingByte,
        unexpectedBlockTypeCode,
        unexpectedFlags,
        illegalAttachmentName,
        memberSizeMismatch,
        memberCRCMismatch,
        unexpectedEOF,
        encryptedFileHeaderProblem,
        encryptedBlockInUnencryptedFile,
        unencryptedBlockInEncryptedFile,
        decryptionFailed,
        // The header asks for more key-derivation iterations than any writer
        // of ours sets (a hostile header would keep the machine busy).
        excessiveIterationCount,
    };

    static DCAReaderProblem unacceptableApplicationIdentifier(QString identifier);
    static DCAReaderProblem noSuchAttachment(QString name);
    // The cases that carry one offset.
    static DCAReaderProblem atOffset(Case problemCase, qint64 offset);
    static DCAReaderProblem memberSizeMismatch(quint64 expected, quint64 actual, qint64 indexInFile);
    static DCAReaderProblem memberCRCMismatch(quint32 stored, quint32 computed, qint64 indexInFile);
    static DCAReaderProblem excessiveIterationCount(quint32 count);
    // The cases without a value.
    explicit DCAReaderProblem(Case problemCase);

    Case problemCase() const noexcept { return m_case; }
    // The identifier or the attachment name.
    const QString& text() const noexcept { return m_text; }
    // The offset, or the member's indexInFile for the mismatches.
    qint64 offset() const noexcept { return m_offset; }
    // Expected size and actual length, stored and computed CRC, or the
    // iteration count.
    quint64 expected() const noexcept { return m_expected; }
    quint64 actual() const noexcept { return m_actual; }

    // What is wrong, for the failure reason of an error the user reads:
    // which block or field, which check failed.
    QString failureReason() const;
    const char* what() const noexcept override { return m_what.c_str(); }

    bool operator==(const DCAReaderProblem& other) const noexcept;

private:
    void describe();

    Case m_case;
    QString m_text;
    qint64 m_offset = 0;
    quint64 m_expected = 0;
    quint64 m_actual = 0;
    std::string m_what;
};

} // namespace vellumark
