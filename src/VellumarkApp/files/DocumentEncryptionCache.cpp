/*
 * Keeps the keys of encrypted files in one map behind one mutex, each with a count of its holders.
 * An insertion starts an entry at count 0, retain and release move the count, and an entry goes by
 * release, discardUnheld or removeAll. Readers get copies, so a key in use outlives the removal of
 * its entry.
 */
#include "VellumarkApp/files/DocumentEncryptionCache.h"

namespace vellumark {

DocumentEncryptionCache& DocumentEncryptionCache::shared()
{
    static DocumentEncryptionCache cache;
    return cache;
}

void DocumentEncryptionCache::insert(const DCAEncryption& encryption)
{
    const Identifier& key = encryption.parameters().fileEncryptionIdentifier;
    std::lock_guard lock(m_mutex);
    const auto found = m_cache.find(key);
    // An equal key keeps its count: with two holders it stays 2, where assigning would reset it to
    // 0 and let the next release drop the entry.
    if (found != m_cache.end() && found->second.encryption == encryption)
        return;
    m_cache.insert_or_assign(key, Entry { encryption, 0 });
}

std::optional<DCAEncryption> DocumentEncryptionCache::lookup(const Identifier& identifier) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_cache.find(identifier);
    if (found == m_cache.end())
        return std::nullopt;
    return found->second.encryption;
}

void DocumentEncryptionCache::retain(const Identifier& identifier)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_cache.find(identifier);
    if (found != m_cache.end())
        ++found->second.refcount;
}

void DocumentEncryptionCache::release(const Identifier& identifier)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_cache.find(identifier);
    if (found == m_cache.end())
        return;
    // A count of 1 falls to 0 and the entry goes; one never retained falls to -1 and goes too.
    if (--found->second.refcount < 1)
        m_cache.erase(found);
}

void DocumentEncryptionCache::discardUnheld(const DCAEncryption& encryption)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_cache.find(encryption.parameters().fileEncryptionIdentifier);
    if (found != m_cache.end() && found->second.refcount < 1 && found->second.encryption == encryption)
        m_cache.erase(found);
}

std::optional<DocumentEncryptionCache::Entry> DocumentEncryptionCache::entry(
    const Identifier& identifier) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_cache.find(identifier);
    if (found == m_cache.end())
        return std::nullopt;
    return found->second;
}

std::size_t DocumentEncryptionCache::count() const
{
    std::lock_guard lock(m_mutex);
    return m_cache.size();
}

void DocumentEncryptionCache::removeAll()
{
    std::lock_guard lock(m_mutex);
    m_cache.clear();
}

} // namespace vellumark
