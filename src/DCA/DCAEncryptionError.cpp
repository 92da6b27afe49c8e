/*
 * Gives the errors of key derivation and of sealed boxes their fixed English texts.
 * localizedDescription() uses what() as its lookup key, so changing a text there also changes the
 * key the strings table must hold.
 */
#include "DCA/DCAEncryptionError.h"

#include <ReZerere/localization/StringsBundle.h>

#include <QHashFunctions>

namespace vellumark::DCA {

const char* EncryptionError::what() const noexcept
{
    switch (m_case) {
    case Case::rngFailed:
        return "Random-number generation error";
    case Case::pbkdf2Failed:
        return "Unknown key-derivation error";
    case Case::sealingFailed:
        return "Unknown encryption error";
    }
    return "";
}

QString EncryptionError::localizedDescription() const
{
    // The English text is its own key in the main table.
    return localizedMainString(QString::fromUtf8(what()));
}

std::size_t qHash(const EncryptionError& error, std::size_t seed) noexcept
{
    // Hashes the case alone, the one field operator== compares, so equal errors hash alike.
    return ::qHash(int(error.errorCase()), seed);
}

const char* CryptoError::what() const noexcept
{
    switch (m_case) {
    case Case::incorrectParameterSize:
        return "sealed box too short";
    case Case::authenticationFailure:
        return "sealed box failed authentication";
    }
    return "";
}

} // namespace vellumark::DCA
