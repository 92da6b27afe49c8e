#pragma once

#include <QHashFunctions>
#include <QString>

#include <cstdint>

namespace vellumark {

// A document template by name: one shipped with the application or one the user saved.
struct DocumentTemplate {
    enum class Kind : std::uint8_t { builtIn, user };

    Kind kind = Kind::builtIn;
    QString name;

    static DocumentTemplate builtIn(QString name) { return { Kind::builtIn, std::move(name) }; }
    static DocumentTemplate user(QString name) { return { Kind::user, std::move(name) }; }

    bool operator==(const DocumentTemplate&) const = default;
};

// Whether the template is the user's, then its name.
inline size_t qHash(const DocumentTemplate& documentTemplate, size_t seed = 0) noexcept
{
    return qHashMulti(seed, documentTemplate.kind == DocumentTemplate::Kind::user, documentTemplate.name);
}

} // namespace vellumark
