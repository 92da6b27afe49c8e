/*
 * Builds the exceptions for container problems and words them twice: in English for what(), and
 * through the main strings table for failureReason(). Each factory constructs the problem from its
 * case, sets the values its message needs and calls describe() again, so that m_what agrees with
 * the fields. Both wordings take their text from englishFormat() and their values from filled(),
 * so a new case must be handled in both, with placeholders that match.
 */
#include "DCA/DCAReaderProblem.h"

#include <ReZerere/localization/StringsBundle.h>

namespace vellumark {

DCAReaderProblem::DCAReaderProblem(Case problemCase)
    : m_case(problemCase)
{
    // Words the message with the default values, which is final for the cases that carry none. It
    // is built ahead of time because what() is noexcept and only hands out the stored string.
    describe();
}

DCAReaderProblem DCAReaderProblem::unacceptableApplicationIdentifier(QString identifier)
{
    DCAReaderProblem problem(Case::unacceptableApplicationIdentifier);
    problem.m_text = std::move(identifier);
    // Replaces the message from the constructor, which still had an empty identifier in it.
    problem.describe();
    return problem;
}

DCAReaderProblem DCAReaderProblem::noSuchAttachment(QString name)
{
    DCAReaderProblem problem(Case::noSuchAttachment);
    problem.m_text = std::move(name);
    problem.describe();
    return problem;
}

DCAReaderProblem DCAReaderProblem::atOffset(Case problemCase, qint64 offset)
{
    DCAReaderProblem problem(problemCase);
    problem.m_offset = offset;
    problem.describe();
    return problem;
}

DCAReaderProblem DCAReaderProblem::memberSizeMismatch(quint64 expected, quint64 actual, qint64 indexInFile)
{
    DCAReaderProblem problem(Case::memberSizeMismatch);
    problem.m_expected = expected;
    problem.m_actual = actual;
    problem.m_offset = indexInFile;
    problem.describe();
    return problem;
}

DCAReaderProblem DCAReaderProblem::memberCRCMismatch(quint32 stored, quint32 computed, qint64 indexInFile)
{
    DCAReaderProblem problem(Case::memberCRCMismatch);
    // The 32-bit CRCs share the 64-bit fields that hold sizes in memberSizeMismatch(); the case
    // tells which they are.
    problem.m_expected = stored;
    problem.m_actual = computed;
    problem.m_offset = indexInFile;
    problem.describe();
    return problem;
}

DCAReaderProblem DCAReaderProblem::excessiveIterationCount(quint32 count)
{
    DCAReaderProblem problem(Case::excessiveIterationCount);
    problem.m_expected = count;
    problem.describe();
    return problem;
}

bool DCAReaderProblem::operator==(const DCAReaderProblem& other) const noexcept
{
    // m_what is left out because it follows from the fields compared here.
    return m_case == other.m_case && m_text == other.m_text && m_offset == other.m_offset
        && m_expected == other.m_expected && m_actual == other.m_actual;
}

namespace {
// Pads to eight digits, so 0xBEEF becomes 0000BEEF.
QString hex32(quint64 value)
{
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

// English format strings; they are their own keys in the main table, and %1,
// %2, %3 are filled in afterwards.
QString englishFormat(DCAReaderProblem::Case problemCase)
{
    using Case = DCAReaderProblem::Case;
    // Has no default, so a compiler can warn when a new case lacks a text.
    switch (problemCase) {
    case Case::unacceptableApplicationIdentifier:
        return QStringLiteral("The container was written by another application (“%1”).");
    case Case::noSuchAttachment:
        return QStringLiteral("The container has no attachment named “%1”.");
    case Case::unterminatedString:
        return QStringLiteral("The container is damaged: the name at byte %1 has no end.");
    case Case::emptyString:
        return QStringLiteral("The container is damaged: the name at byte %1 is empty.");
    case Case::overlargeString:
        return QStringLiteral("The container is damaged: the name at byte %1 is longer than 1,023 bytes.");
    case Case::illegalUTF:
        return QStringLiteral("The container is damaged: the name at byte %1 is not valid UTF-8 text.");
    case Case::nonzeroPaddingByte:
        return QStringLiteral("The container is damaged: the padding byte at %1 is not zero.");
    case Case::unexpectedBlockTypeCode:
        return QStringLiteral(
            "The container is damaged: the block after byte %1 is not of the expected kind.");
    case Case::unexpectedFlags:
        return QStringLiteral("The container is damaged: the block flags at byte %1 have an unknown value.");
    case Case::illegalAttachmentName:
        return QStringLiteral(
            "The container is damaged: the attachment name ending at byte %1 is not allowed.");
    case Case::memberSizeMismatch:
        // The numbers follow the order in which filled() supplies the values, not their order in
        // the sentence; a translation may move them but must keep each number.
        return QStringLiteral("The container is damaged: the member after byte %3 should be %1 bytes long "
                              "but gives %2 bytes.");
    case Case::memberCRCMismatch:
        return QStringLiteral("The container is damaged: the checksum of the member after byte %3 does not "
                              "match (stored %1, computed %2).");
    case Case::unexpectedEOF:
        return QStringLiteral("The container is damaged: it ends before its last block is complete.");
    case Case::encryptedFileHeaderProblem:
        return QStringLiteral("The container's encryption header is damaged or of an unknown kind.");
    case Case::encryptedBlockInUnencryptedFile:
        return QStringLiteral("The container is damaged: it holds an encrypted block but is not encrypted.");
    case Case::unencryptedBlockInEncryptedFile:
        return QStringLiteral("The container is damaged: it holds an unencrypted block but is encrypted.");
    case Case::decryptionFailed:
        return QStringLiteral("A block of the container could not be decrypted.");
    case Case::excessiveIterationCount:
        return QStringLiteral("The container's encryption header asks for %1 key-derivation rounds, more "
                              "than this application allows.");
    }
    return {};
}

// Which values go in depends on the case and must agree with the placeholders of its format.
QString filled(const QString& format, const DCAReaderProblem& problem)
{
    using Case = DCAReaderProblem::Case;
    switch (problem.problemCase()) {
    case Case::unacceptableApplicationIdentifier:
    case Case::noSuchAttachment:
        // A name that itself contains %1 stays as it is, because no further arg() call follows.
        return format.arg(problem.text());
    case Case::memberSizeMismatch:
        // Each arg() fills the lowest number left. Expected 100, actual 90 and offset 4096 give
        // "the member after byte 4096 should be 100 bytes long but gives 90 bytes".
        return format.arg(problem.expected()).arg(problem.actual()).arg(problem.offset());
    case Case::memberCRCMismatch:
        return format.arg(hex32(problem.expected()), hex32(problem.actual())).arg(problem.offset());
    case Case::excessiveIterationCount:
        return format.arg(problem.expected());
    case Case::unexpectedEOF:
    case Case::encryptedFileHeaderProblem:
    case Case::encryptedBlockInUnencryptedFile:
    case Case::unencryptedBlockInEncryptedFile:
    case Case::decryptionFailed:
        // These texts have no placeholder, and arg() would print a warning about a missing one.
        return format;
    default:
        // The remaining cases carry an offset as their only value. A new case lands here unless it
        // is listed above.
        return format.arg(problem.offset());
    }
}
} // namespace

QString DCAReaderProblem::failureReason() const
{
    // The lookup must come before filling, since the table's keys contain the bare placeholders.
    return filled(localizedMainString(englishFormat(m_case)), *this);
}

void DCAReaderProblem::describe()
{
    // Skips the table, so what() stays English whatever language the user reads.
    m_what = filled(englishFormat(m_case), *this).toStdString();
}

} // namespace vellumark
