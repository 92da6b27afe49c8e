/*
 * Pins how metadata keys are told apart, sorted and recognised. A key is either built in or named
 * by the user, and the two kinds stay unequal even when their strings match. Stored strings are
 * recognised only when they match exactly, while user names compare up to canonical Unicode
 * equivalence.
 */
#include <VellumarkCore/elements/DocumentMetadataKey.h>

#include "support/QStringPrinting.h"

#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;
using Key = DocumentMetadataKey;
using B = Key::BuiltIn;

TEST(DocumentMetadataKey, UserKeysNeverEqualBuiltInOnes)
{
    EXPECT_NE(Key::userDefined(u"title"_s), Key(B::dc_title));
    EXPECT_EQ(Key::userDefined(u"title"_s).stringValue(), Key(B::dc_title).stringValue());
    // The kind is compared before the text: by text alone "title" would precede "type", and the
    // empty name would precede both.
    EXPECT_LT(Key(B::dc_type), Key::userDefined(u"title"_s));
    EXPECT_LT(Key(B::dc_type), Key::userDefined(u""_s));
    EXPECT_NE(qHash(Key::userDefined(u"title"_s)), qHash(Key(B::dc_title)));
}

TEST(DocumentMetadataKey, BuiltInKeysSortByStoredString)
{
    QList<Key> keys;
    // Casts each number from 0 up to dc_type, so the enumerators must run without gaps and dc_type
    // must stay the last. A key added after it would escape this loop.
    for (int i = 0; i <= int(B::dc_type); ++i)
        keys.append(Key(B(i)));
    std::sort(keys.begin(), keys.end());
    QStringList order;
    for (const Key& key : keys)
        order.append(key.stringValue());
    EXPECT_EQ(order,
        (QStringList { u"contributor"_s, u"coverage"_s, u"creator"_s, u"creator-app"_s, u"creator-build"_s,
            u"creator-os"_s, u"creator-version"_s, u"date"_s, u"description"_s, u"format"_s, u"identifier"_s,
            u"language"_s, u"publisher"_s, u"relation"_s, u"rights"_s, u"source"_s, u"subject"_s, u"title"_s,
            u"type"_s }));
}

TEST(DocumentMetadataKey, RecognisesExactStoredStrings)
{
    EXPECT_EQ(Key::creatorKey(u"creator-app"_s), Key(B::creatorSoftwareName));
    EXPECT_EQ(Key::creatorKey(u"creator-OS"_s), std::nullopt);
    // The two lookups keep to their own sets: this one refuses plain "creator", and the Dublin
    // Core one refuses "creator-os".
    EXPECT_EQ(Key::creatorKey(u"creator"_s), std::nullopt);
    EXPECT_EQ(Key::dublinCoreKey(u"title"_s), Key(B::dc_title));
    EXPECT_EQ(Key::dublinCoreKey(u"Title"_s), std::nullopt);
    EXPECT_EQ(Key::dublinCoreKey(u"creator-os"_s), std::nullopt);
    EXPECT_EQ(Key(B::dc_rights).dublinCoreElementName(), u"rights"_s);
    EXPECT_EQ(Key(B::creatorPlatform).dublinCoreElementName(), std::nullopt);
    EXPECT_EQ(Key::userDefined(u"rights"_s).dublinCoreElementName(), std::nullopt);
}

TEST(DocumentMetadataKey, UserNamesCompareUpToCanonicalEquivalence)
{
    const Key composed = Key::userDefined(u"caf\u00E9"_s);
    const Key decomposed = Key::userDefined(u"cafe\u0301"_s);
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(qHash(composed), qHash(decomposed));
    EXPECT_EQ((QSet { composed, decomposed }.size()), 1);
    // Order goes by code point, not by dictionary: Z is U+005A and a is U+0061.
    EXPECT_LT(Key::userDefined(u"Z"_s), Key::userDefined(u"a"_s));
}

} // namespace
} // namespace vellumark
