/*
 * Describes an image that could not be loaded, naming the file only for a local URL.
 */
#include "VellumarkCore/editing/actions/FailedToLoadImageError.h"

#include <QFileInfo>

namespace vellumark {

namespace {

QString descriptionOf(const std::optional<QUrl>& url, const std::optional<QString>& extra)
{
    // A local /tmp/a.png with the extra "too large" gives "Could not load the image a.png (too
    // large)".
    QString text = url && url->isLocalFile()
        ? QStringLiteral("Could not load the image ") + QFileInfo(url->toLocalFile()).fileName()
        : QStringLiteral("Could not load the selected image");
    if (extra)
        text += QStringLiteral(" (") + *extra + QStringLiteral(")");
    return text;
}

} // namespace

// The base is initialized first, so the description is built before url and extra are moved from.
FailedToLoadImageError::FailedToLoadImageError(std::optional<QUrl> url, std::optional<QString> extra)
    : Error(QStringLiteral("app.vellumark.FailedToLoadImageError"), 1, descriptionOf(url, extra),
        QStringLiteral("Make sure that this image opens in other apps, such as an image viewer. Vellumark "
                       "supports PNG, JPEG, BMP, HEIC, and other image formats."))
    , m_url(std::move(url))
    , m_extra(std::move(extra))
{
}

} // namespace vellumark
