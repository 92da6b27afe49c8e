#pragma once

#include <DCA/DCAEncryption.h>

#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <vector>

namespace vellumark {

// One step that turns container bytes into a member's content.
struct DCAMemberExtractionInstruction {
    enum class Kind : std::uint8_t {
        // Take `length` bytes from `start` of the current buffer.
        extract,
        // Open the current bytes as a sealed box with `encryption`.
        decrypt,
        // Compare the CRC-32 of the current bytes with `crc`.
        checkCRC,
        // Decode raw DEFLATE to the member's size.
        decompress,
    };

    Kind kind = Kind::extract;
    qint64 start = 0;
    qint64 length = 0;
    std::optional<DCAEncryption> encryption;
    quint32 crc = 0;

    static DCAMemberExtractionInstruction extract(qint64 start, qint64 length)
    {
        return { Kind::extract, start, length, std::nullopt, 0 };
    }
    static DCAMemberExtractionInstruction decrypt(DCAEncryption encryption)
    {
        return { Kind::decrypt, 0, 0, std::move(encryption), 0 };
    }
    static DCAMemberExtractionInstruction checkCRC(quint32 crc)
    {
        return { Kind::checkCRC, 0, 0, std::nullopt, crc };
    }
    static DCAMemberExtractionInstruction decompress() { return { Kind::decompress, 0, 0, std::nullopt, 0 }; }

    bool operator==(const DCAMemberExtractionInstruction&) const = default;
};

// Where a member lies and how to get it out.
struct DCAMemberInfo {
    // The content length: uncompressed size, or stored size when stored; for
    // a sealed member the size of the member inside the seal.
    quint64 size = 0;
    // Where the reader began looking for the member's block (before padding).
    qint64 indexInFile = 0;
    std::vector<DCAMemberExtractionInstruction> extractionInstructions;

    bool isCompressed() const
    {
        for (const auto& instruction : extractionInstructions) {
            if (instruction.kind == DCAMemberExtractionInstruction::Kind::decompress)
                return true;
        }
        return false;
    }

    bool operator==(const DCAMemberInfo&) const = default;
};

} // namespace vellumark
