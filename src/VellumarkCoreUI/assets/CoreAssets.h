#pragma once

#include <VellumarkCoreUI/assets/AssetImage.h>

#include <VellumarkCore/styles/StyleOptions.h>

#include <QString>

#include <map>
#include <optional>

namespace vellumark {

// The named image assets of the application's controls: looked up in the
// module's bundle, else in the application's own images. The application's
// own asset class derives from it and loads its images the same way.
class CoreAssets {
public:
    // The same as loadTemplateImage().
    static std::optional<AssetImage> templateImage(const QString& name) { return loadTemplateImage(name); }
    // The image as it is, not a template.
    static std::optional<AssetImage> image(const QString& name);
    // The image marked as a template.
    static std::optional<AssetImage> loadTemplateImage(const QString& name);

    // Template images loaded once; the two scale images are none when
    // missing, a missing one of the others stops the process.
    static const std::optional<AssetImage>& scaleCloserImage();
    static const std::optional<AssetImage>& scaleFartherImage();
    static const AssetImage& dayCalendarEmptyImage();
    static const AssetImage& alignLeftImage();
    static const AssetImage& alignCenterImage();
    static const AssetImage& alignRightImage();
    static const AssetImage& hgridBottomImage();
    static const AssetImage& hgridMiddleImage();
    static const AssetImage& hgridTopImage();
    static const AssetImage& plusButtonImage();
    static const AssetImage& minusButtonImage();
    static const AssetImage& moveUpButtonImage();
    static const AssetImage& moveDownButtonImage();
    static const std::map<EventTitlePositioning, AssetImage>& titlePositionImages();

protected:
    // A template image that must exist.
    static AssetImage requiredTemplateImage(const QString& name);
};

} // namespace vellumark
