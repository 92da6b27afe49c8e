#pragma once

#include <QString>

#include <optional>

namespace vellumark {

// A name as the parser reports it. Names without a prefix are in the default
// namespace (elements) or in none (attributes); the qualified name is the
// name as written ("xlink:href").
struct XMLName {
    std::optional<QString> namespaceURI;
    QString localName;
    QString qualifiedName;

    bool operator==(const XMLName&) const = default;
};

// One attribute of a start tag, as a value of its own.
struct XMLAttribute {
    std::optional<QString> namespaceURI;
    QString localName;
    QString qualifiedName;
    QString value;

    bool operator==(const XMLAttribute&) const = default;
};

} // namespace vellumark
