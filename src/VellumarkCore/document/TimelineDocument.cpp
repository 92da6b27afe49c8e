#include <VellumarkCore/document/TimelineDocument.h>

#include <VellumarkCore/icons/IconCollection.h>

namespace vellumark {

TimelineDocument::TimelineDocument(DocumentTheme theme, std::shared_ptr<ImageCache> imageLoader)
    : m_theme(std::move(theme))
    , m_imageLoader(imageLoader ? std::move(imageLoader) : std::make_shared<ImageCache>(ImageCache::shared()))
{
}

std::optional<PointIcon> TimelineDocument::lookupPointIcon(const PointIconID& id) const
{
    if (std::optional<PointIcon> icon = m_theme.documentIconSet.icon(id))
        return icon;
    return IconCollection::shared()->icon(id);
}

} // namespace vellumark
