#pragma once

#include <ReZerere/text/UserCharacters.h>

#include <QHashFunctions>
#include <QString>

#include <compare>
#include <cstddef>
#include <optional>
#include <utility>

namespace vellumark {

// The identifier of one element of kind Element; the same text in two kinds
// names two unrelated elements. Compared as text, never as a number: E10
// sorts before E9. Any text is an identifier; its form decides its use:
// valid (stored elements), placeholder ("*..." or empty: replaced by a fresh
// identifier when the element is stored), built-in ("#...").
// The text's canonical hash is taken once, when the identifier is made, and
// travels with it: look-ups and comparisons of identifiers that differ never
// read their characters. The text is therefore only readable; a new text
// makes a new identifier.
template <class Element> class DocumentElementID {
public:
    DocumentElementID()
        : m_hash(emptyTextHash())
    {
    }
    explicit DocumentElementID(QString text)
        : m_rawValue(std::move(text))
        , m_hash(canonicalHash(m_rawValue))
    {
    }
    DocumentElementID(const DocumentElementID&) = default;
    DocumentElementID& operator=(const DocumentElementID&) = default;
    // A moved-from identifier is left empty, with the empty text's hash.
    DocumentElementID(DocumentElementID&& other) noexcept
        : m_rawValue(std::exchange(other.m_rawValue, QString()))
        , m_hash(std::exchange(other.m_hash, emptyTextHash()))
    {
    }
    DocumentElementID& operator=(DocumentElementID&& other) noexcept
    {
        m_rawValue = std::exchange(other.m_rawValue, QString());
        m_hash = std::exchange(other.m_hash, emptyTextHash());
        return *this;
    }

    const QString& rawValue() const { return m_rawValue; }
    // canonicalHash(rawValue()): canonically equivalent texts share it.
    std::size_t canonicalTextHash() const { return m_hash; }

    // Absent exactly when the text is.
    static std::optional<DocumentElementID> from(const std::optional<QString>& text)
    {
        if (!text)
            return std::nullopt;
        return DocumentElementID(*text);
    }

    // Not empty and not a placeholder.
    bool isValid() const { return !m_rawValue.isEmpty() && !isPlaceholder(); }
    bool isPlaceholder() const { return m_rawValue.startsWith(QLatin1Char('*')); }
    bool isEmpty() const { return m_rawValue.isEmpty(); }
    bool isBuiltIn() const { return m_rawValue.startsWith(QLatin1Char('#')); }

    // The placeholder of the provisional element that is not yet a real one.
    static DocumentElementID invalid() { return placeholder(QStringLiteral("invalid")); }
    static DocumentElementID placeholder(const QString& name) { return prefixed(QLatin1Char('*'), name); }
    static DocumentElementID builtIn(const QString& name) { return prefixed(QLatin1Char('#'), name); }
    static DocumentElementID prefixed(QChar prefix, const QString& name)
    {
        return DocumentElementID(prefix + name);
    }

    QString description() const { return m_rawValue; }
    QString debugDescription() const { return m_rawValue; }

    // Canonically equivalent texts are the same identifier. Their hashes
    // agree, so differing hashes settle most comparisons; copies of one
    // identifier share their text's storage.
    bool operator==(const DocumentElementID& other) const
    {
        if (m_hash != other.m_hash)
            return false;
        if (m_rawValue.constData() == other.m_rawValue.constData()
            && m_rawValue.size() == other.m_rawValue.size())
            return true;
        return canonicallyEqual(m_rawValue, other.m_rawValue);
    }
    std::strong_ordering operator<=>(const DocumentElementID& other) const
    {
        return plainTextOrder(m_rawValue, other.m_rawValue);
    }

private:
    static std::size_t emptyTextHash() noexcept
    {
        static const std::size_t hash = canonicalHash(QStringView());
        return hash;
    }

    QString m_rawValue;
    std::size_t m_hash;
};

template <class Element>
std::size_t qHash(const DocumentElementID<Element>& id, std::size_t seed = 0) noexcept
{
    return ::qHash(quint64(id.canonicalTextHash()), seed);
}

} // namespace vellumark

template <class Element> struct std::hash<vellumark::DocumentElementID<Element>> {
    std::size_t operator()(const vellumark::DocumentElementID<Element>& id) const noexcept
    {
        return vellumark::qHash(id);
    }
};
