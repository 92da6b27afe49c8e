#pragma once

#include <DCA/DCAEncryption.h>

namespace vellumark {

// A cheap key (few PBKDF2 rounds) for encrypted-container tests: password
// "rex", hint "pet's name".
inline const DCAEncryption& testKey()
{
    static const DCAEncryption encryption = [] {
        DCAEncryptedContainerParameters parameters;
        parameters.pbkdf2IterationCount = 1000;
        parameters.pbkdf2Salt.fill(3);
        parameters.fileEncryptionIdentifier.fill(9);
        parameters.passwordHint = QStringLiteral("pet's name");
        return DCAEncryption(QStringLiteral("rex"), parameters);
    }();
    return encryption;
}

} // namespace vellumark
