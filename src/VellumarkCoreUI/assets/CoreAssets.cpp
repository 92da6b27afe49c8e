/*
 * Finds control images by name and keeps the fixed ones for the life of the process. image() does
 * the search, loadTemplateImage() marks its result as a template, and requiredTemplateImage()
 * turns a miss into a stop of the process. The accessors load on their first call and hold the
 * result in a static, so AssetBundle::setMainDirectory() has to run before the first use of an
 * accessor whose image lies in the application's folder.
 */
#include <VellumarkCoreUI/assets/CoreAssets.h>

#include <VellumarkCoreUI/assets/AssetBundle.h>

#include <ReZerere/numbers/Precondition.h>

namespace vellumark {

std::optional<AssetImage> CoreAssets::image(const QString& name)
{
    // A file that is found but cannot be loaded does not end the search; the next bundle still
    // gets its turn. The application's folder is asked for on each call, so image() itself follows
    // a later change of it.
    for (const AssetBundle& bundle : { AssetBundle::coreUIModule(), AssetBundle::main() }) {
        if (const std::optional<QString> path = bundle.pathForImage(name))
            if (auto loaded = AssetImage::load(*path))
                return loaded;
    }
    return std::nullopt;
}

std::optional<AssetImage> CoreAssets::loadTemplateImage(const QString& name)
{
    if (auto loaded = image(name))
        return loaded->asTemplate();
    return std::nullopt;
}

AssetImage CoreAssets::requiredTemplateImage(const QString& name)
{
    if (auto loaded = loadTemplateImage(name))
        return *loaded;
    const QByteArray message = QStringLiteral("missing image asset %1").arg(name).toUtf8();
    preconditionFailure(message.constData());
}

const std::optional<AssetImage>& CoreAssets::scaleCloserImage()
{
    // A miss is cached like a hit: once this has come out as none, a file added later is not
    // noticed until the process restarts.
    static const std::optional<AssetImage> image = loadTemplateImage(QStringLiteral("Toolbar-Scale-Closer"));
    return image;
}

const std::optional<AssetImage>& CoreAssets::scaleFartherImage()
{
    static const std::optional<AssetImage> image = loadTemplateImage(QStringLiteral("Toolbar-Scale-Farther"));
    return image;
}

// Each use defines one accessor with a static of its own, so a missing file stops the process when
// that accessor is first called, not at start-up. The asset name must be a string literal, as
// QStringLiteral demands, and the function must be declared in CoreAssets.
#define VELLUMARK_REQUIRED_ASSET(function, assetName)                                                        \
    const AssetImage& CoreAssets::function()                                                                 \
    {                                                                                                        \
        static const AssetImage image = requiredTemplateImage(QStringLiteral(assetName));                    \
        return image;                                                                                        \
    }

VELLUMARK_REQUIRED_ASSET(dayCalendarEmptyImage, "Toolbar-DayCal-Empty")
VELLUMARK_REQUIRED_ASSET(alignLeftImage, "align-left")
VELLUMARK_REQUIRED_ASSET(alignCenterImage, "align-center")
VELLUMARK_REQUIRED_ASSET(alignRightImage, "align-right")
VELLUMARK_REQUIRED_ASSET(hgridBottomImage, "hgrid-bottom")
VELLUMARK_REQUIRED_ASSET(hgridMiddleImage, "hgrid-middle")
VELLUMARK_REQUIRED_ASSET(hgridTopImage, "hgrid-top")
VELLUMARK_REQUIRED_ASSET(plusButtonImage, "btn-plus")
VELLUMARK_REQUIRED_ASSET(minusButtonImage, "btn-minus")
VELLUMARK_REQUIRED_ASSET(moveUpButtonImage, "Button-Move-Up")
VELLUMARK_REQUIRED_ASSET(moveDownButtonImage, "Button-Move-Down")
#undef VELLUMARK_REQUIRED_ASSET

const std::map<EventTitlePositioning, AssetImage>& CoreAssets::titlePositionImages()
{
    // The images are loaded together, so one missing file stops the process whichever position the
    // caller wanted. The map is const, so callers look entries up with find() or at().
    static const std::map<EventTitlePositioning, AssetImage> images {
        { EventTitlePositioning::beforeGraphic, requiredTemplateImage(QStringLiteral("title-before")) },
        { EventTitlePositioning::afterGraphic, requiredTemplateImage(QStringLiteral("title-after")) },
        { EventTitlePositioning::hidden, requiredTemplateImage(QStringLiteral("title-hidden")) },
        { EventTitlePositioning::insideLeft, requiredTemplateImage(QStringLiteral("title-inside-left")) },
        { EventTitlePositioning::insideRight, requiredTemplateImage(QStringLiteral("title-inside-right")) },
        { EventTitlePositioning::insideCentered,
            requiredTemplateImage(QStringLiteral("title-inside-center")) },
    };
    return images;
}

} // namespace vellumark
