#pragma once

#include <ReZerere/text/UserCharacters.h>

#include <QHashFunctions>
#include <QString>

#include <compare>
#include <cstddef>
#include <optional>

namespace vellumark {

// The identifier of one element of kind Element; the same text in two kinds
// names two unrelated elements. Compared as text, never as a number: E10
// sorts before E9. Any text is an identifier; its form decides its use:
// valid (stored elements), placeholder ("*..." or empty: replaced by a fresh
// identifier when the element is stored), built-in ("#...").
template <class Element> struct DocumentElementID {
    QString rawValue;

    DocumentElementID() = default;
    explicit DocumentElementID(QString text)
        : rawValue(std::move(text))
    {
    }

    // Absent exactly when the text is.
    static std::optional<DocumentElementID> from(const std::optional<QString>& text)
    {
        if (!text)
            return std::nullopt;
        return DocumentElementID(*text);
    }

    // Not empty and not a placeholder.
    bool isValid() const { return !rawValue.isEmpty() && !isPlaceholder(); }
    bool isPlaceholder() const { return rawValue.startsWith(QLatin1Char('*')); }
    bool isEmpty() const { return rawValue.isEmpty(); }
    bool isBuiltIn() const { return rawValue.startsWith(QLatin1Char('#')); }

    // The placeholder of the provisional element that is not yet a real one.
    static DocumentElementID invalid() { return placeholder(QStringLiteral("invalid")); }
    static DocumentElementID placeholder(const QString& name) { return prefixed(QLatin1Char('*'), name); }
    static DocumentElementID builtIn(const QString& name) { return prefixed(QLatin1Char('#'), name); }
    static DocumentElementID prefixed(QChar prefix, const QString& name)
    {
        return DocumentElementID(prefix + name);
    }

    QString description() const { return rawValue; }
    QString debugDescription() const { return rawValue; }

    // Canonically equivalent texts are the same identifier.
    bool operator==(const DocumentElementID& other) const
    {
        return canonicallyEqual(rawValue, other.rawValue);
    }
    std::strong_ordering operator<=>(const DocumentElementID& other) const
    {
        return plainTextOrder(rawValue, other.rawValue);
    }
};

template <class Element>
std::size_t qHash(const DocumentElementID<Element>& id, std::size_t seed = 0) noexcept
{
    return canonicalHash(id.rawValue, seed);
}

} // namespace vellumark

template <class Element> struct std::hash<vellumark::DocumentElementID<Element>> {
    std::size_t operator()(const vellumark::DocumentElementID<Element>& id) const noexcept
    {
        return vellumark::qHash(id);
    }
};
