/*
 * Tries the loaders in a fixed order and hands out the image that results. File loading reads
 * everything into memory and then takes the same path as bytes; the variant for documents adds a
 * fallback, so it returns an image even for bytes that nothing can decode. The parent link matters
 * here only in destruction, where the chain is taken apart link by link.
 */
#include <ReZerereImages/ImageCache.h>

#include <ReZerereImages/BitmapImage.h>
#include <ReZerereImages/ImageTypes.h>
#include <ReZerereImages/PlaceholderImage.h>
#include <ReZerereImages/SVGImageDocument.h>
#include <ReZerereImages/VectorImage.h>

#include <QFile>
#include <QFileInfo>

namespace vellumark {

ImageCache::ImageCache(std::shared_ptr<ImageCache> parent)
    : m_parent(std::move(parent))
{
}

ImageCache::~ImageCache()
{
    std::shared_ptr<ImageCache> next = std::move(m_parent);
    // A parent held by nobody else is detached from its own parent before it
    // goes, so its destructor finds no chain to follow.
    while (next && next.use_count() == 1) {
        // The link has to be taken before the reset, which destroys the cache holding it. In a
        // chain A, B, C, the end of A frees B first and then C, each with an empty parent. A cache
        // that others still hold ends the walk and only loses one reference.
        std::shared_ptr<ImageCache> after = std::move(next->m_parent);
        next.reset();
        next = std::move(after);
    }
}

const std::shared_ptr<ImageCache>& ImageCache::shared()
{
    static const std::shared_ptr<ImageCache> cache = std::make_shared<ImageCache>();
    return cache;
}

std::shared_ptr<const LoadedImage> ImageCache::loadImage(
    const QByteArray& bytes, const std::optional<ImageID>& id) const
{
    if (std::shared_ptr<const SVGImageDocument> svg = readSVGImageDocument(bytes))
        return std::make_shared<const VectorImage>(id, bytes, std::move(svg));
    return BitmapImage::fromImageSource(id, bytes);
}

std::shared_ptr<const LoadedImage> ImageCache::loadImageKeepingBytes(
    const QByteArray& bytes, const ImageID& id, const QString& src) const
{
    if (std::shared_ptr<const LoadedImage> image = loadImage(bytes, id))
        return image;
    const UniformType* type = ImageTypes::table().typeForFilenameExtension(QFileInfo(src).suffix());
    return std::make_shared<const PlaceholderImage>(
        id, src, bytes, type ? type->identifier : QString(ImageTypes::data));
}

std::shared_ptr<const LoadedImage> ImageCache::loadImageFromURL(
    const QString& filePath, const std::optional<ImageID>& id) const
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even after an error; without this check a truncated file would
    // go to the decoders.
    if (file.error() != QFileDevice::NoError)
        return nullptr;
    return loadImage(bytes, id);
}

QList<UniformType> ImageCache::readableContentTypes()
{
    QList<UniformType> types = BitmapImage::readableTypes();
    // The table has to hold the SVG type, as the result is dereferenced at once.
    types << *ImageTypes::table().find(ImageTypes::svg);
    return types;
}

QStringList ImageCache::readableTypeIdentifiers()
{
    QStringList identifiers;
    for (const UniformType& type : readableContentTypes())
        identifiers << type.identifier;
    return identifiers;
}

} // namespace vellumark
