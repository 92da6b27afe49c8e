#pragma once

#include <VellumarkCore/theme/DocumentTheme.h>

#include <ReZerereImages/ImageCache.h>

#include <memory>
#include <optional>

namespace vellumark {

// A timeline document. For now only what the icon windows read of it: its
// theme and the image loader its pictures are loaded through.
class TimelineDocument {
public:
    // Without a loader the document makes its own, under the shared one.
    explicit TimelineDocument(DocumentTheme theme = {}, std::shared_ptr<ImageCache> imageLoader = nullptr);

    const DocumentTheme& theme() const { return m_theme; }
    const std::shared_ptr<ImageCache>& imageLoader() const { return m_imageLoader; }

    // The icon from the theme's own icon set, else from the application's
    // icon collection; nothing when neither has it. Main thread.
    std::optional<PointIcon> lookupPointIcon(const PointIconID& id) const;

private:
    DocumentTheme m_theme;
    std::shared_ptr<ImageCache> m_imageLoader;
};

} // namespace vellumark
