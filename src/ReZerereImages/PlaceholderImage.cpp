/*
 * Keeps the identity, path and any original bytes of an image that did not load. Export succeeds
 * when bytes were handed in, even an empty array, and otherwise logs and gives nothing.
 */
#include <ReZerereImages/PlaceholderImage.h>

#include <ReZerere/logging/Log.h>
#include <ReZerereImages/ImageTypes.h>

namespace vellumark {

// The path is read from m_id because the argument has been moved from; m_id must therefore stay
// declared before m_src. An internal-only id logs here.
PlaceholderImage::PlaceholderImage(ImageID id)
    : m_id(std::move(id))
    , m_src(m_id.containerPath())
{
}

PlaceholderImage::PlaceholderImage(ImageID id, QString src)
    : m_id(std::move(id))
    , m_src(std::move(src))
{
}

PlaceholderImage::PlaceholderImage(ImageID id, QString src, QByteArray originalData, QString originalType)
    : m_id(std::move(id))
    , m_src(std::move(src))
    , m_originalData(std::move(originalData))
    , m_originalType(std::move(originalType))
{
}

QString PlaceholderImage::utiForExport() const
{
    return m_originalType.isEmpty() ? QString(ImageTypes::data) : m_originalType;
}

std::optional<QByteArray> PlaceholderImage::exportData() const
{
    if (m_originalData)
        return m_originalData;
    logMessage(QStringLiteral("attempting to export a placeholder; image will be removed"));
    return std::nullopt;
}

void PlaceholderImage::draw(QPainter&, const std::optional<Color>&, const Rect&) const
{
    logSNO(QStringLiteral("attempting to draw a placeholder!"));
}

} // namespace vellumark
