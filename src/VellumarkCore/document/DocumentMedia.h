#pragma once

#include <ReZerereImages/ImageID.h>
#include <ReZerereImages/LoadedImage.h>

#include <Platform/errors/Error.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vellumark {

// One image of a document as a container archive stores it: once per
// identifier, under "media/" and the identifier's external name, the path
// the document XML refers to it by.
struct DocumentMediaItem {
    ImageID id;
    QString path;
    QByteArray bytes;
    // The uniform type of the bytes.
    QString type;

    bool operator==(const DocumentMediaItem&) const = default;
};

struct DocumentMedia {
    DocumentMedia() = delete;

    // Supplies the image for an identifier and its source path in the
    // container, or null. Called from several threads at once.
    using ImageLoader
        = std::function<std::shared_ptr<const LoadedImage>(const ImageID& id, const QString& src)>;

    // "media/" followed by the identifier's external name (for an
    // internal-only identifier this logs and gives "*" + name).
    static QString mediaPath(const ImageID& id);

    // The error of a document whose images a plain or gzip XML file cannot
    // hold: domain "app.vellumark.error", code mediaNotStorableCode, the
    // media paths under mediaPathsKey (a QStringList).
    static constexpr int mediaNotStorableCode = 3;
    static inline const QString mediaPathsKey = QStringLiteral("mediaPaths");
    static Error makeMediaNotStorableError(const QStringList& mediaPaths, bool gzip);
};

} // namespace vellumark
