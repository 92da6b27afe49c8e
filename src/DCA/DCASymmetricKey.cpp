/*
 * Wipes and compares key bytes through OpenSSL, whose cleanse, unlike memset, is not optimized
 * away before destruction.
 */
#include "DCA/DCASymmetricKey.h"

#include <openssl/crypto.h>

namespace vellumark {

DCASymmetricKey::~DCASymmetricKey()
{
    OPENSSL_cleanse(m_bytes.data(), m_bytes.size());
}

bool DCASymmetricKey::operator==(const DCASymmetricKey& other) const
{
    return CRYPTO_memcmp(m_bytes.data(), other.m_bytes.data(), m_bytes.size()) == 0;
}

} // namespace vellumark
