#pragma once

#include <DCA/DCAEncryption.h>

#include <cstdint>
#include <optional>

namespace vellumark {

// How a document file is stored. Reading recognises every kind. A document's
// save writes the archive (encrypted when the document has a password), or the
// plain XML text once the person chose it and no password forbids it; it never
// writes gzip: a gzip file is saved as an archive.
struct DocumentContainerFormat {
    enum class Kind : std::uint8_t {
        // A container archive sealed with `encryption`.
        dcaEncrypted,
        // An unencrypted container archive.
        dca,
        // Gzip-compressed XML.
        gzip,
        // The plain XML text.
        plainFile,
    };

    Kind kind = Kind::dca;
    std::optional<DCAEncryption> encryption;

    static DocumentContainerFormat dcaEncrypted(DCAEncryption encryption)
    {
        return { Kind::dcaEncrypted, std::move(encryption) };
    }
    static DocumentContainerFormat dca() { return { Kind::dca, std::nullopt }; }
    static DocumentContainerFormat gzip() { return { Kind::gzip, std::nullopt }; }
    static DocumentContainerFormat plainFile() { return { Kind::plainFile, std::nullopt }; }

    bool operator==(const DocumentContainerFormat&) const = default;
};

} // namespace vellumark
