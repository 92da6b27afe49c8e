/*
 * Tests a cache that keeps document keys by file encryption identifier, with a count of holders
 * beside each. A key enters through insert with a count of zero, retain and release move the
 * count, and the release that brings it back to zero drops the entry. A key that nobody retained
 * leaves through discardUnheld instead.
 */
#include <VellumarkApp/files/DocumentEncryptionCache.h>

#include "support/CaseNames.h"

#include <gtest/gtest.h>

using namespace vellumark;

namespace VELLUMARK_FILE_SCOPE {

// Keys made once: a derivation takes a fraction of a second.
const DCAEncryption& keyA()
{
    static const DCAEncryption key(QStringLiteral("alpha"), QString());
    return key;
}
// The same file identifier and parameters, another password.
const DCAEncryption& keyASecondPassword()
{
    // Sharing keyA's parameters gives both keys one identifier, so they compete for the same
    // entry.
    static const DCAEncryption key(QStringLiteral("beta"), keyA().parameters());
    return key;
}

TEST(DocumentEncryptionCache, CountsHoldsAndForgetsTheKeyWhenTheLastHolderGoes)
{
    DocumentEncryptionCache cache;
    const auto id = keyA().parameters().fileEncryptionIdentifier;
    cache.insert(keyA());
    ASSERT_TRUE(cache.entry(id));
    EXPECT_EQ(cache.entry(id)->refcount, 0);
    cache.retain(id);
    cache.retain(id);
    cache.retain(id);
    cache.release(id);
    EXPECT_EQ(cache.entry(id)->refcount, 2);
    cache.release(id);
    cache.release(id);
    EXPECT_FALSE(cache.entry(id));
    EXPECT_FALSE(cache.lookup(id));
}

TEST(DocumentEncryptionCache, EqualKeyKeepsTheCountAndAnotherKeyStartsAgainAtZero)
{
    DocumentEncryptionCache cache;
    const auto id = keyA().parameters().fileEncryptionIdentifier;
    cache.insert(keyA());
    cache.retain(id);
    cache.insert(keyA());
    EXPECT_EQ(cache.entry(id)->refcount, 1);
    cache.insert(keyASecondPassword());
    EXPECT_EQ(cache.entry(id)->refcount, 0);
    EXPECT_EQ(cache.lookup(id), keyASecondPassword());
}

TEST(DocumentEncryptionCache, UnknownIdentifiersAndHeldKeysAreLeftAlone)
{
    DocumentEncryptionCache cache;
    const auto id = keyA().parameters().fileEncryptionIdentifier;
    // Neither call may leave an entry behind for an identifier that was never inserted.
    cache.retain(id);
    cache.release(id);
    EXPECT_EQ(cache.count(), 0u);

    cache.insert(keyA());
    cache.retain(id);
    cache.discardUnheld(keyA());
    EXPECT_TRUE(cache.entry(id)) << "a held key stays";
    cache.release(id);
    // The release above dropped the entry. Inserted again and unheld, the key is now protected
    // only by the comparison with the key passed in.
    cache.insert(keyA());
    cache.discardUnheld(keyASecondPassword());
    EXPECT_TRUE(cache.entry(id)) << "only the very key the opening added goes";
    cache.discardUnheld(keyA());
    EXPECT_FALSE(cache.entry(id));
}

} // namespace
