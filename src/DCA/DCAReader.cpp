/*
 * Turns container bytes into a list of extraction instructions for each member, and replays such a
 * list when content is wanted. The constructor reads the identifier, then an optional encryption
 * header, then scans blocks from front to back, each scan giving the offset where the next begins;
 * the first block must be the primary object, and later ones are attachments. Scanning checks the
 * layout but no CRC, which is left to extractMember(). The recorded offsets point into
 * m_containerData, so those bytes must not change while the catalog is in use.
 */
#include "DCA/DCAReader.h"

#include "DCA/DCA.h"
#include "DCA/DCAEncryptionError.h"

#include <ReZerere/compression/RawDeflate.h>

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <limits>

namespace vellumark {

namespace {

using Case = DCAReaderProblem::Case;

// Sizes and lengths at or above 2^63 are never real: refused as the end of data.
constexpr quint64 largestSize = quint64(std::numeric_limits<qint64>::max());
// A raw DEFLATE stream cannot expand by more than this (258 bytes from a
// 2-bit code), so a member's content can never outgrow its stream by more.
constexpr quint64 deflateExpansionLimit = 1032;

[[noreturn]] void fail(Case problemCase, qint64 offset)
{
    throw DCAReaderProblem::atOffset(problemCase, offset);
}

[[noreturn]] void fail(Case problemCase)
{
    throw DCAReaderProblem(problemCase);
}

qint64 remaining(QByteArrayView data, qint64 offset)
{
    return data.size() - offset;
}

struct TerminatedString {
    qint64 end = 0;
    QString text;
};

// Reads a zero-terminated UTF-8 string; end lies just past the zero byte. Ten bytes of text at
// offset 0 put the zero at 10 and end at 11.
TerminatedString readTerminatedString(QByteArrayView data, qint64 offset)
{
    const char* begin = data.data() + offset;
    const void* zero = std::memchr(begin, 0, std::size_t(remaining(data, offset)));
    if (!zero)
        fail(Case::unterminatedString, offset);
    const qint64 length = static_cast<const char*>(zero) - begin;
    if (length > DCA::maximumStringLength)
        fail(Case::overlargeString, offset);
    if (length == 0)
        fail(Case::emptyString, offset);
    // Stateless makes a sequence cut off at the end count as an error, and ConvertInitialBom keeps
    // a leading byte order mark in the text instead of dropping it.
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // Decoding happens in the conversion to QString, so the result must be stored as one before
    // hasError() is asked.
    QString text = decoder.decode(QByteArrayView(begin, length));
    if (decoder.hasError())
        fail(Case::illegalUTF, offset);
    return { offset + length + 1, std::move(text) };
}

// The next aligned offset after checking that the padding is zero. Padding
// must be followed by data, unless the block it leads to is empty.
qint64 skipPadding(QByteArrayView data, qint64 offset, bool mayReachEnd = false)
{
    if (offset % DCA::alignment == 0)
        return offset;
    const qint64 next = offset + (DCA::alignment - offset % DCA::alignment);
    // Must come before the loop, which reads every byte up to next. An offset that is already
    // aligned has returned above, so the end of the data can be handed back even when mayReachEnd
    // is false.
    if (next > data.size() || (next == data.size() && !mayReachEnd))
        fail(Case::unexpectedEOF);
    for (qint64 i = offset; i < next; ++i) {
        if (data[i] != 0)
            fail(Case::nonzeroPaddingByte, i);
    }
    return next;
}

struct EncryptionHeader {
    qint64 end = 0;
    DCAEncryptedContainerParameters parameters;
};

std::optional<EncryptionHeader> parseEncryptionHeader(QByteArrayView data, qint64 offset)
{
    const qint64 p = skipPadding(data, offset);
    // Without a header the container counts as unencrypted, and the same bytes are left for the
    // block scan to judge.
    if (remaining(data, p) < 40 || data.sliced(p, 2) != DCA::encryptionHeaderCode)
        return std::nullopt;
    if (quint8(data[p + 2]) != 1)
        fail(Case::encryptedFileHeaderProblem);
    EncryptionHeader header;
    DCAEncryptedContainerParameters& parameters = header.parameters;
    // The cast matters where char is signed: a count of 200 would otherwise read as -56 and no
    // record would be walked.
    const int recordCount = quint8(data[p + 3]);
    parameters.pbkdf2IterationCount = DCA::readLittleEndian<quint32>(data, p + 4);
    // Refused while parsing, before the caller is asked for a key and could start deriving one
    // with this count.
    if (parameters.pbkdf2IterationCount > DCAEncryption::maximumIterationCount)
        throw DCAReaderProblem::excessiveIterationCount(parameters.pbkdf2IterationCount);
    // No key can be derived in no rounds: asking for a password would lead nowhere.
    if (parameters.pbkdf2IterationCount == 0)
        fail(Case::encryptedFileHeaderProblem);
    std::memcpy(parameters.pbkdf2Salt.data(), data.data() + p + 8, 16);
    std::memcpy(parameters.fileEncryptionIdentifier.data(), data.data() + p + 24, 16);
    qint64 q = p + 40;
    // Each record is a type, a length and that many bytes, and starts at an aligned offset. Types
    // other than 1 are stepped over by their length.
    for (int record = 0; record < recordCount; ++record) {
        q = skipPadding(data, q);
        if (remaining(data, q) < 8)
            fail(Case::encryptedFileHeaderProblem);
        const quint32 type = DCA::readLittleEndian<quint32>(data, q);
        const quint32 length = DCA::readLittleEndian<quint32>(data, q + 4);
        if (quint64(remaining(data, q + 8)) < length)
            fail(Case::encryptedFileHeaderProblem);
        // A second hint replaces the first. Invalid UTF-8 becomes replacement characters here
        // instead of an error, unlike in readTerminatedString().
        if (type == 1)
            parameters.passwordHint = QString::fromUtf8(data.sliced(q + 8, length));
        q += 8 + qint64(length);
    }
    parameters.modeAndFlags = 1;
    header.end = q;
    return header;
}

struct ScannedBlock {
    qint64 end = 0;
    QString name;
    DCAMemberInfo info;
};

// Reads one block's header and records how to extract its member. A sealed block has to be opened
// here, since the member's name and sizes lie inside; its plaintext is then dropped, and
// extraction opens the block again.
ScannedBlock scanBlock(
    QByteArrayView data, qint64 offset, bool expectAttachment, const std::optional<DCAEncryption>& encryption)
{
    const qint64 start = skipPadding(data, offset);
    // Sixteen bytes cover the fixed fields of an unsealed block, so the reads up to start + 15
    // below stay inside the data.
    if (remaining(data, start) < 16)
        fail(Case::unexpectedEOF);
    const QByteArrayView code = data.sliced(start, 2);

    if (code == DCA::sealedBlockCode) {
        if (!encryption)
            fail(Case::encryptedBlockInUnencryptedFile);
        const qint64 p = skipPadding(data, start + 2);
        const quint64 length = DCA::readLittleEndian<quint64>(data, p);
        // Compared as unsigned before any cast, so a length of 2^63 or more cannot turn negative
        // and slip past.
        if (length > largestSize || length > quint64(remaining(data, p + 8)))
            fail(Case::unexpectedEOF);
        QByteArray plaintext;
        try {
            plaintext = encryption->openBlock(data.sliced(p + 8, qint64(length)));
        } catch (const DCA::CryptoError&) {
            // Failure to open may simply mean a wrong key, so it is reported as a container that
            // still needs one, with the parameters to derive it.
            throw DCAContainerIsEncrypted(encryption->parameters());
        }
        // Passing no encryption lets the plain block inside get past the check for unencrypted
        // blocks, and makes a seal within a seal fail.
        ScannedBlock inner = scanBlock(plaintext, 0, expectAttachment, std::nullopt);
        ScannedBlock block;
        block.end = p + 8 + qint64(length);
        block.name = std::move(inner.name);
        block.info.size = inner.info.size;
        // The inner scan started at 0 of the plaintext, so the position in the container is taken
        // from the outer block.
        block.info.indexInFile = offset;
        // The inner instructions appended below keep offsets counted from the plaintext, which is
        // right only because decrypt comes first and makes the plaintext the current buffer.
        block.info.extractionInstructions = { DCAMemberExtractionInstruction::extract(p + 8, qint64(length)),
            DCAMemberExtractionInstruction::decrypt(*encryption) };
        // Authentication stands in for the CRC of a sealed member.
        for (auto& instruction : inner.info.extractionInstructions) {
            if (instruction.kind != DCAMemberExtractionInstruction::Kind::checkCRC)
                block.info.extractionInstructions.push_back(std::move(instruction));
        }
        return block;
    }

    if (encryption)
        fail(Case::unencryptedBlockInEncryptedFile);
    const quint16 flags = DCA::readLittleEndian<quint16>(data, start + 2);
    const quint32 crc = DCA::readLittleEndian<quint32>(data, start + 4);
    const quint64 storedSize = DCA::readLittleEndian<quint64>(data, start + 8);
    if (code != (expectAttachment ? DCA::attachmentCode : DCA::primaryObjectCode))
        fail(Case::unexpectedBlockTypeCode, offset);
    if (flags >= 2)
        fail(Case::unexpectedFlags, start + 2);
    ScannedBlock block;
    qint64 headerEnd = start + 16;
    block.info.size = storedSize;
    // A compressed block has a 24-byte header: the size after decompression follows the stored
    // size.
    if (flags == 1) {
        if (remaining(data, start) < 24)
            fail(Case::unexpectedEOF);
        block.info.size = DCA::readLittleEndian<quint64>(data, start + 16);
        headerEnd = start + 24;
    }
    // From here on both sizes fit qint64, so the casts below lose nothing.
    if (block.info.size > largestSize || storedSize > largestSize)
        fail(Case::unexpectedEOF);
    qint64 payloadSearch = headerEnd;
    if (expectAttachment) {
        TerminatedString name = readTerminatedString(data, headerEnd);
        if (!DCA::isLegalMemberName(name.text))
            fail(Case::illegalAttachmentName, name.end);
        block.name = std::move(name.text);
        payloadSearch = name.end;
    }
    // An empty member may be the last thing in the data, so only then may its padding run up to
    // the end.
    const qint64 payloadStart = skipPadding(data, payloadSearch, storedSize == 0);
    if (storedSize > quint64(remaining(data, payloadStart)))
        fail(Case::unexpectedEOF);
    block.end = payloadStart + qint64(storedSize);
    block.info.indexInFile = offset;
    block.info.extractionInstructions.push_back(
        DCAMemberExtractionInstruction::extract(payloadStart, qint64(storedSize)));
    if (flags == 1)
        block.info.extractionInstructions.push_back(DCAMemberExtractionInstruction::decompress());
    // Added after decompress because the CRC covers the content, not the compressed stream.
    block.info.extractionInstructions.push_back(DCAMemberExtractionInstruction::checkCRC(crc));
    return block;
}

// Replays the instructions in order, each working on the result of the one before. A CryptoError
// from openBlock() passes through unchanged, unlike during the scan.
QByteArray extractMember(const DCAMemberInfo& info, const QByteArray& container, bool skipCRCCheck)
{
    // Shares the container's buffer without copying and keeps alive whatever current points into.
    QByteArray owned = container;
    QByteArrayView current = owned;
    for (const auto& instruction : info.extractionInstructions) {
        switch (instruction.kind) {
        case DCAMemberExtractionInstruction::Kind::extract:
            // Subtracting from the size avoids computing start + length, which could overflow. The
            // first test ensures the difference is not negative.
            if (instruction.start < 0 || instruction.length < 0 || instruction.start > current.size()
                || instruction.length > current.size() - instruction.start)
                fail(Case::unexpectedEOF);
            current = current.sliced(instruction.start, instruction.length);
            break;
        case DCAMemberExtractionInstruction::Kind::decrypt: {
            QByteArray opened = instruction.encryption->openBlock(current);
            // Replaced only after openBlock() has returned, since current still pointed into the
            // old buffer until then.
            owned = std::move(opened);
            current = owned;
            break;
        }
        case DCAMemberExtractionInstruction::Kind::checkCRC:
            if (!skipCRCCheck) {
                const quint32 computed = DCA::crc32(current);
                if (computed != instruction.crc)
                    throw DCAReaderProblem::memberCRCMismatch(instruction.crc, computed, info.indexInFile);
            }
            break;
        case DCAMemberExtractionInstruction::Kind::decompress: {
            // The stated size is a ceiling, never an allocation: the output
            // grows with what the stream really yields, and no stream yields
            // more than its own length allows.
            const quint64 streamLimit = quint64(current.size()) > largestSize / deflateExpansionLimit
                ? largestSize
                : quint64(current.size()) * deflateExpansionLimit + deflateExpansionLimit;
            // A 10-byte stream is held to 10 * 1032 + 1032 = 11352 bytes even if the member claims
            // 1000000, and the checks below then reject it. The division in streamLimit keeps the
            // multiplication from overflowing.
            const auto limit = qsizetype(std::min({ info.size, streamLimit, quint64(largestSize) - 1 }));
            // A stream that runs past the stated size gives the bytes up to
            // it (inflate stops there): the CRC check decides, and the size
            // check after it counts only bytes that were really decoded.
            RawDeflate::InflateResult result = RawDeflate::inflate(current, limit);
            // A corrupt stream counts as no output at all, so the later checks do not see a
            // partial member.
            if (result.status == RawDeflate::InflateStatus::corrupt)
                result.data.clear();
            owned = std::move(result.data);
            current = owned;
            break;
        }
        }
    }
    if (quint64(current.size()) != info.size)
        throw DCAReaderProblem::memberSizeMismatch(info.size, quint64(current.size()), info.indexInFile);
    // Decrypted or inflated content is returned as it is. A stored member is only a slice of the
    // container, so its bytes are copied out.
    if (current.data() == owned.constData() && current.size() == owned.size())
        return owned;
    return current.toByteArray();
}

} // namespace

DCAReader::DCAReader(QByteArray containerData, const EncryptionLookup& encryptionLookup,
    bool requireIntactAttachments, const std::function<bool(const QString&)>& acceptApplicationIdentifier)
    : m_containerData(std::move(containerData))
{
    const QByteArrayView data = m_containerData;
    const TerminatedString identifier = readTerminatedString(data, 0);
    m_applicationIdentifier = identifier.text;
    // Another application's container is refused before its encryption header is read, so no key
    // is requested for it.
    if (!acceptApplicationIdentifier(m_applicationIdentifier))
        throw Problem::unacceptableApplicationIdentifier(m_applicationIdentifier);

    qint64 offset = identifier.end;
    if (const std::optional<EncryptionHeader> header = parseEncryptionHeader(data, identifier.end)) {
        const qint64 p = skipPadding(data, header->end);
        if (remaining(data, p) < 2 || data.sliced(p, 2) != DCA::sealedBlockCode)
            fail(Case::encryptedFileHeaderProblem);
        std::optional<DCAEncryption> supplied
            = encryptionLookup ? encryptionLookup(header->parameters.fileEncryptionIdentifier) : std::nullopt;
        // A key derived from other inputs could not open the blocks. The exception carries the
        // header's own parameters, from which the caller can derive the right one.
        if (!supplied || !supplied->parameters().hasSameKeyDerivationInputs(header->parameters))
            throw ContainerIsEncrypted(header->parameters);
        m_encryption = std::move(supplied);
        offset = header->end;
    }

    std::optional<MemberInfo> primary;
    while (offset < data.size()) {
        // This call stands outside the try block, so damage to the primary object is fatal even
        // when damaged attachments are tolerated.
        if (!primary) {
            ScannedBlock block = scanBlock(data, offset, false, m_encryption);
            primary = std::move(block.info);
            offset = block.end;
            continue;
        }
        try {
            ScannedBlock block = scanBlock(data, offset, true, m_encryption);
            // A later attachment of the same name replaces the earlier entry.
            m_attachmentCatalog.insert(block.name, std::move(block.info));
            offset = block.end;
        } catch (const Problem&) {
            if (requireIntactAttachments)
                throw;
            // The damaged block gave no end offset, so there is no place to resume; the
            // attachments cataloged before it remain.
            break;
        } catch (const ContainerIsEncrypted&) {
            if (requireIntactAttachments)
                throw;
            break;
        }
    }
    // Reached when nothing follows the identifier, as the loop then never runs.
    if (!primary)
        fail(Case::unexpectedEOF);
    // The CRC is not skipped here. Attachments get no such check until extractAttachment() is
    // called.
    m_primaryObject = extractMember(*primary, m_containerData, false);
}

QByteArray DCAReader::extractAttachment(const QString& name, bool skipCRCCheck) const
{
    const auto found = m_attachmentCatalog.constFind(name);
    if (found == m_attachmentCatalog.constEnd())
        throw Problem::noSuchAttachment(name);
    return extractMember(*found, m_containerData, skipCRCCheck);
}

void exerciseDCAReader(QByteArrayView bytes)
{
    const QByteArray data = bytes.toByteArray();
    const auto anyIdentifier = [](const QString&) { return true; };
    // Gives no key, so a container with a valid encryption header is refused before any of its
    // blocks is scanned.
    const auto noKey
        = [](const DCAReader::FileEncryptionIdentifier&) { return std::optional<DCAEncryption>(); };
    // With false, the attachments ahead of a damaged block still get extracted; with true, the
    // same damage takes the rethrowing path.
    for (const bool requireIntact : { false, true }) {
        try {
            const DCAReader reader(data, noKey, requireIntact, anyIdentifier);
            for (auto it = reader.attachmentCatalog().cbegin(); it != reader.attachmentCatalog().cend();
                 ++it) {
                for (const bool skipCRC : { false, true }) {
                    try {
                        (void)reader.extractAttachment(it.key(), skipCRC);
                    } catch (const std::exception&) {
                    }
                }
            }
        } catch (const std::exception&) {
        }
    }
}

} // namespace vellumark
