#pragma once

#include <DCA/DCAEncryption.h>
#include <DCA/DCAReader.h>

#include <optional>

namespace vellumark::fuzz {

// The one key the document harnesses know: password "rex" with few PBKDF2
// rounds, so that an encrypted seed opens without costing each input a
// full key derivation. Any other identifier asks for a password.
inline const DCAEncryption& documentKey()
{
    static const DCAEncryption encryption = [] {
        DCAEncryptedContainerParameters parameters;
        parameters.pbkdf2IterationCount = 1000;
        parameters.pbkdf2Salt.fill(3);
        parameters.fileEncryptionIdentifier.fill(9);
        return DCAEncryption(QStringLiteral("rex"), parameters);
    }();
    return encryption;
}

inline DCAReader::EncryptionLookup documentKeyLookup()
{
    return [](const DCAReader::FileEncryptionIdentifier& id) -> std::optional<DCAEncryption> {
        if (id == documentKey().parameters().fileEncryptionIdentifier)
            return documentKey();
        return std::nullopt;
    };
}

} // namespace vellumark::fuzz
