#pragma once

#include <QString>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace vellumark {

// A key of a document's metadata: one of the Dublin Core elements, one of the
// keys recording the software that wrote the document, or a name the user
// chose. Built-in keys sort first, by stored string; user keys after them,
// by name. A user key never equals a built-in one, even with the same text.
class DocumentMetadataKey {
public:
    // The built-in keys, in their hashing order.
    enum class BuiltIn : std::uint8_t {
        creatorPlatform,
        creatorSoftwareName,
        creatorSoftwareVersion,
        creatorSoftwareBuild,
        dc_contributor,
        dc_coverage,
        dc_creator,
        dc_date,
        dc_description,
        dc_format,
        dc_identifier,
        dc_language,
        dc_publisher,
        dc_relation,
        dc_rights,
        dc_source,
        dc_subject,
        dc_title,
        dc_type,
    };

    DocumentMetadataKey(BuiltIn key)
        : m_builtIn(key)
    {
    }
    static DocumentMetadataKey userDefined(QString name) { return DocumentMetadataKey(std::move(name)); }

    // The creator key stored as exactly this text ("creator-os", "creator-app",
    // "creator-version", "creator-build").
    static std::optional<DocumentMetadataKey> creatorKey(const QString& stringValue);
    // The Dublin Core key whose element name is exactly this text.
    static std::optional<DocumentMetadataKey> dublinCoreKey(const QString& elementName);

    bool isUserDefined() const { return !m_builtIn.has_value(); }
    std::optional<BuiltIn> builtIn() const { return m_builtIn; }
    // The user's name of a user-defined key; empty for the others.
    const QString& name() const { return m_name; }

    // The stored string: the name of a user key, else the built-in key's text.
    QString stringValue() const;
    // The element name of a Dublin Core key; nothing for the others.
    std::optional<QString> dublinCoreElementName() const;

    // Names are compared up to canonical equivalence.
    bool operator==(const DocumentMetadataKey& other) const;
    std::strong_ordering operator<=>(const DocumentMetadataKey& other) const;

private:
    explicit DocumentMetadataKey(QString name)
        : m_name(std::move(name))
    {
    }

    std::optional<BuiltIn> m_builtIn;
    QString m_name;
};

// A built-in key feeds its number plus 1; a user key feeds 0, then its name.
std::size_t qHash(const DocumentMetadataKey& key, std::size_t seed = 0) noexcept;

} // namespace vellumark
