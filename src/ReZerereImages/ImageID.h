#pragma once

#include <QHashFunctions>
#include <QString>

#include <cstddef>
#include <functional>

namespace vellumark {

// Who a loaded image is: the file name under which a document container keeps
// its bytes, and whether it is one of the application's own pictures that
// never live in a container. Names handed in by callers are used unchanged.
struct ImageID {
    QString name;
    bool isInternalOnly = false;

    ImageID() = default;
    ImageID(QString name, bool isInternalOnly)
        : name(std::move(name))
        , isInternalOnly(isInternalOnly)
    {
    }

    bool operator==(const ImageID&) const = default;

    // "<name>".
    QString description() const;

    // Where the document writer puts the image inside a container: the name.
    // Internal-only images have no such place; they log and answer "*" + name.
    QString containerPath() const;
};

// The name first, then the flag as one byte.
inline size_t qHash(const ImageID& id, size_t seed = 0) noexcept
{
    return qHashMulti(seed, id.name, quint8(id.isInternalOnly ? 1 : 0));
}

} // namespace vellumark

template <> struct std::hash<vellumark::ImageID> {
    std::size_t operator()(const vellumark::ImageID& id) const noexcept { return vellumark::qHash(id); }
};
