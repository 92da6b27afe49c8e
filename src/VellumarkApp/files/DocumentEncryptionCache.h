#pragma once

#include <DCA/DCAEncryption.h>

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace vellumark {

// The keys of encrypted files, by file encryption identifier: the password
// prompt puts a derived key here, the reading of the file (on a worker
// thread) looks it up, and each open document of that file holds the entry
// until it goes away. Every operation runs under the lock and calls nothing
// outside while holding it.
class DocumentEncryptionCache {
public:
    using Identifier = std::array<std::uint8_t, 16>;

    struct Entry {
        DCAEncryption encryption;
        // How many open documents hold this key.
        std::int64_t refcount = 0;
        bool operator==(const Entry&) const = default;
    };

    static DocumentEncryptionCache& shared();

    // An equal key already held changes nothing; otherwise the entry becomes
    // (encryption, count 0).
    void insert(const DCAEncryption& encryption);
    std::optional<DCAEncryption> lookup(const Identifier& identifier) const;
    // Unknown identifiers are ignored by both.
    void retain(const Identifier& identifier);
    // The entry goes once its count falls below 1.
    void release(const Identifier& identifier);
    // Removes the entry when it still holds this very key and no document
    // holds it: an opening that ended without a document cleans up after itself.
    void discardUnheld(const DCAEncryption& encryption);

    std::optional<Entry> entry(const Identifier& identifier) const;
    std::size_t count() const;
    void removeAll();

private:
    mutable std::mutex m_mutex;
    std::map<Identifier, Entry> m_cache;
};

} // namespace vellumark
