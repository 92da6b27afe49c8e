#pragma once

#include <ReZerereImages/LoadedImage.h>

#include <Platform/types/UniformTypeTable.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vellumark {

// Where bytes and files become loaded images: SVG first (a vector image),
// then the bitmap decoders. It keeps no images; every load decodes afresh.
// Its only state is an optional parent, forming a chain (a document's cache
// under the shared one) that loading never consults. Loading may run on
// several threads at once.
class ImageCache {
public:
    explicit ImageCache(std::shared_ptr<ImageCache> parent = nullptr);
    // Releases the chain of parents one by one, not recursively, so that a
    // long chain cannot exhaust the stack.
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The process-wide cache without a parent, made on first use.
    static const std::shared_ptr<ImageCache>& shared();

    const std::shared_ptr<ImageCache>& parent() const { return m_parent; }

    // A vector image when the bytes parse as SVG (named by the given id or by
    // their hash), else a bitmap when they decode, else null. Writes no log line.
    std::shared_ptr<const LoadedImage> loadImage(
        const QByteArray& bytes, const std::optional<ImageID>& id) const;
    // For images a document refers to: loadImage under the identifier, else
    // a PlaceholderImage that keeps the bytes and the type the source path's
    // extension names, so that saving writes them back unchanged.
    std::shared_ptr<const LoadedImage> loadImageKeepingBytes(
        const QByteArray& bytes, const ImageID& id, const QString& src) const;
    // The whole file through loadImage; null when it cannot be read.
    std::shared_ptr<const LoadedImage> loadImageFromURL(
        const QString& filePath, const std::optional<ImageID>& id) const;

    // The bitmap decoders' types, then SVG last.
    static QList<UniformType> readableContentTypes();
    static QStringList readableTypeIdentifiers();

private:
    std::shared_ptr<ImageCache> m_parent;
};

} // namespace vellumark
