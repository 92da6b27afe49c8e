/*
 * Gives metadata keys their stored text, their look-up from text, and their equality, order and
 * hash. Each operation first asks whether the key is built in; if so its enum value indexes one
 * table of texts, otherwise the user's name stands for it.
 */
#include "VellumarkCore/elements/DocumentMetadataKey.h"

#include <ReZerere/text/UserCharacters.h>

#include <QHashFunctions>

#include <array>

namespace vellumark {

using namespace Qt::StringLiterals;
using B = DocumentMetadataKey::BuiltIn;

namespace {

// Stored strings in the order of BuiltIn.
const std::array<QString, 19>& storedStrings()
{
    // A key's enum value is its index here, so both lists must change together: creatorPlatform is
    // 0 and reads "creator-os", dc_contributor is 4 and reads "contributor".
    static const std::array<QString, 19> strings { u"creator-os"_s, u"creator-app"_s, u"creator-version"_s,
        u"creator-build"_s, u"contributor"_s, u"coverage"_s, u"creator"_s, u"date"_s, u"description"_s,
        u"format"_s, u"identifier"_s, u"language"_s, u"publisher"_s, u"relation"_s, u"rights"_s, u"source"_s,
        u"subject"_s, u"title"_s, u"type"_s };
    return strings;
}

const QString& storedString(B key)
{
    return storedStrings()[std::size_t(key)];
}

bool isDublinCore(B key)
{
    // Holds only while the enum lists the Dublin Core keys last.
    return key >= B::dc_contributor;
}

std::optional<DocumentMetadataKey> builtInWithString(const QString& text, B first, B last)
{
    // Both bounds are included. Text outside the caller's group is not found: "title" is no
    // creator key.
    for (auto i = std::size_t(first); i <= std::size_t(last); ++i)
        if (storedStrings()[i] == text)
            return DocumentMetadataKey(B(i));
    return std::nullopt;
}

} // namespace

std::optional<DocumentMetadataKey> DocumentMetadataKey::creatorKey(const QString& stringValue)
{
    return builtInWithString(stringValue, B::creatorPlatform, B::creatorSoftwareBuild);
}

std::optional<DocumentMetadataKey> DocumentMetadataKey::dublinCoreKey(const QString& elementName)
{
    return builtInWithString(elementName, B::dc_contributor, B::dc_type);
}

QString DocumentMetadataKey::stringValue() const
{
    return m_builtIn ? storedString(*m_builtIn) : m_name;
}

std::optional<QString> DocumentMetadataKey::dublinCoreElementName() const
{
    if (m_builtIn && isDublinCore(*m_builtIn))
        return storedString(*m_builtIn);
    return std::nullopt;
}

bool DocumentMetadataKey::operator==(const DocumentMetadataKey& other) const
{
    // An absent value differs from a present one, so a user key named "title" is not dc_title.
    if (m_builtIn || other.m_builtIn)
        return m_builtIn == other.m_builtIn;
    return canonicallyEqual(m_name, other.m_name);
}

std::strong_ordering DocumentMetadataKey::operator<=>(const DocumentMetadataKey& other) const
{
    if (!m_builtIn && !other.m_builtIn)
        return plainTextOrder(m_name, other.m_name);
    if (!m_builtIn)
        return std::strong_ordering::greater;
    if (!other.m_builtIn)
        return std::strong_ordering::less;
    // Order follows the text, not the enum: "contributor" sorts before "creator-os".
    return plainTextOrder(storedString(*m_builtIn), storedString(*other.m_builtIn));
}

std::size_t qHash(const DocumentMetadataKey& key, std::size_t seed) noexcept
{
    if (const std::optional<B> builtIn = key.builtIn())
        return ::qHash(int(*builtIn) + 1, seed);
    // Canonical, so that names equal under operator== hash alike.
    return canonicalHash(key.name(), ::qHash(0, seed));
}

} // namespace vellumark
