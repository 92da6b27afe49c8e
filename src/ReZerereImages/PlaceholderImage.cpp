#include <ReZerereImages/PlaceholderImage.h>

#include <ReZerereImages/ImageTypes.h>
#include <ReZerere/logging/Log.h>

namespace vellumark {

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

QString PlaceholderImage::utiForExport() const
{
    return ImageTypes::data;
}

std::optional<QByteArray> PlaceholderImage::exportData() const
{
    logMessage(QStringLiteral("attempting to export a placeholder; image will be removed"));
    return std::nullopt;
}

void PlaceholderImage::draw(QPainter&, const std::optional<Color>&, const Rect&) const
{
    logSNO(QStringLiteral("attempting to draw a placeholder!"));
}

} // namespace vellumark
