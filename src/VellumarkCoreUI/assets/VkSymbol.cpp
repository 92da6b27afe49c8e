/*
 * Maps named symbols to image files and delivers them as images, icons, labels or exported PNG
 * files. A symbol is only a kind and a name: the kind selects the folders to search, and the file
 * is read when image() or declarativeImage() is called, again on each call. The two differ on a
 * miss, since image() stops the process and declarativeImage() returns a null icon. catalogue()
 * supplies the names and symbols that exportImages() walks through.
 */
#include <VellumarkCoreUI/assets/VkSymbol.h>

#include <VellumarkCoreUI/assets/AssetBundle.h>

#include <QvAppKitExtensions/declarative/ToolkitButtons.h>

#include <ReZerere/localization/StringsBundle.h>
#include <ReZerere/numbers/Precondition.h>

#include <QDir>
#include <QImageWriter>

#include <cmath>

namespace vellumark {

namespace {

// Gives none both when the bundle has no file of that name and when the file cannot be loaded, so
// callers treat the two cases alike.
std::optional<AssetImage> loadFrom(const AssetBundle& bundle, const QString& name)
{
    const std::optional<QString> path = bundle.pathForImage(name);
    return path ? AssetImage::load(*path) : std::nullopt;
}

// The lookup behind image(). Whatever the kind, the result is marked as a template, so the colours
// in the file do not show when it is drawn.
std::optional<AssetImage> symbolImage(const VkSymbol::Definition& definition)
{
    using Kind = VkSymbol::Definition::Kind;
    switch (definition.kind) {
    case Kind::customSymbol:
        if (auto image = loadFrom(AssetBundle::coreUIModule(), definition.name))
            return image->asTemplate();
        return std::nullopt;
    case Kind::systemSymbol:
        if (auto image = loadFrom(AssetBundle::systemSymbols(), definition.name))
            return image->asTemplate();
        return std::nullopt;
    // The only kind with a second place to look. An image in the module's bundle hides one of the
    // same name in the application's folder; the latter is used when the former is missing or
    // cannot be loaded.
    case Kind::templateAsset:
        if (auto image = loadFrom(AssetBundle::coreUIModule(), definition.name))
            return image->asTemplate();
        if (auto image = loadFrom(AssetBundle::main(), definition.name))
            return image->asTemplate();
        return std::nullopt;
    }
    // Reached only for a value that is none of the enumerators.
    return std::nullopt;
}

} // namespace

// These constants are initialized at start-up, in the order written here. The initializer of a
// static object in another file may run before them and must not read them. They hold names only,
// so no image is loaded at that point.
const VkSymbol VkSymbol::eventSpan = customSymbol(QStringLiteral("event.span"));
const VkSymbol VkSymbol::eventPoint = customSymbol(QStringLiteral("event.point"));
const VkSymbol VkSymbol::sectionLeftHeader = customSymbol(QStringLiteral("section.left-header"));
const VkSymbol VkSymbol::sectionTopHeader = customSymbol(QStringLiteral("section.top-header"));
// The kind has to match the folder that holds the file: moving an image between the module's
// bundle and the symbol folder means changing the kind here too.
const VkSymbol VkSymbol::quickEntry = templateAsset(QStringLiteral("editor.quick-entry"));
const VkSymbol VkSymbol::eventFilter = systemSymbol(QStringLiteral("line.3.horizontal.decrease"));
const VkSymbol VkSymbol::dateline = templateAsset(QStringLiteral("editor.dateline"));
const VkSymbol VkSymbol::manageSections = templateAsset(QStringLiteral("editor.manage-sections"));
const VkSymbol VkSymbol::lassoSelectEvents = systemSymbol(QStringLiteral("lasso"));
const VkSymbol VkSymbol::replicateStyle = systemSymbol(QStringLiteral("paintbrush"));
const VkSymbol VkSymbol::rangeHighlight = templateAsset(QStringLiteral("editor.range-highlight"));
const VkSymbol VkSymbol::textCursor = systemSymbol(QStringLiteral("character.cursor.ibeam"));
const VkSymbol VkSymbol::undo = systemSymbol(QStringLiteral("arrow.uturn.backward"));
const VkSymbol VkSymbol::redo = systemSymbol(QStringLiteral("arrow.uturn.forward"));
const VkSymbol VkSymbol::mobileMoreActionsMenu = systemSymbol(QStringLiteral("ellipsis"));
const VkSymbol VkSymbol::mobileEditingToolMenu = systemSymbol(QStringLiteral("square.and.pencil.circle"));
const VkSymbol VkSymbol::mobileInspectorToggle = systemSymbol(QStringLiteral("slider.horizontal.2.square"));
const VkSymbol VkSymbol::nudge = systemSymbol(QStringLiteral("dpad.fill"));
const VkSymbol VkSymbol::dpad = systemSymbol(QStringLiteral("dpad"));
const VkSymbol VkSymbol::nudgeLeft = systemSymbol(QStringLiteral("arrowshape.left.fill"));
const VkSymbol VkSymbol::nudgeRight = systemSymbol(QStringLiteral("arrowshape.right.fill"));
const VkSymbol VkSymbol::nudgeUp = systemSymbol(QStringLiteral("arrowshape.up.fill"));
const VkSymbol VkSymbol::nudgeDown = systemSymbol(QStringLiteral("arrowshape.down.fill"));
const VkSymbol VkSymbol::minimizeLeftPanel = systemSymbol(QStringLiteral("arrowtriangle.left"));
const VkSymbol VkSymbol::desktopInspectorToggle = systemSymbol(QStringLiteral("sidebar.trailing"));
const VkSymbol VkSymbol::goToEarliest = systemSymbol(QStringLiteral("arrow.left.to.line"));
const VkSymbol VkSymbol::goToPrev = systemSymbol(QStringLiteral("arrow.left"));
const VkSymbol VkSymbol::goToNext = systemSymbol(QStringLiteral("arrow.right"));
const VkSymbol VkSymbol::goToLatest = systemSymbol(QStringLiteral("arrow.right.to.line"));
const VkSymbol VkSymbol::popout = templateAsset(QStringLiteral("window.popout"));
const VkSymbol VkSymbol::popin = templateAsset(QStringLiteral("window.popin"));
const VkSymbol VkSymbol::openLink = templateAsset(QStringLiteral("link.open"));

// calendarDay(7) names the asset "calendar.7". The day is not checked here, so one without an
// image shows only when the image is asked for.
VkSymbol VkSymbol::calendarDay(int day)
{
    return templateAsset(QStringLiteral("calendar.") + QString::number(day));
}

const VkSymbol& VkSymbol::exampleCalendarDay()
{
    // Made on the first call, so unlike the constants above it does not depend on the order of
    // static initialization.
    static const VkSymbol symbol = calendarDay(1);
    return symbol;
}

AssetImage VkSymbol::image() const
{
    if (auto image = symbolImage(definition))
        return *image;
    // The message carries the asset's name, such as "event.span", not the name of the member.
    const QByteArray message = QStringLiteral("no image for the symbol %1").arg(definition.name).toUtf8();
    preconditionFailure(message.constData());
}

QIcon VkSymbol::declarativeImage() const
{
    using Kind = Definition::Kind;
    // Custom symbols and template assets share the module's bundle, so only system symbols need
    // telling apart. A template asset found solely in the application's folder has an image() but
    // gets a null icon here.
    const AssetBundle bundle
        = definition.kind == Kind::systemSymbol ? AssetBundle::systemSymbols() : AssetBundle::coreUIModule();
    std::optional<AssetImage> image = loadFrom(bundle, definition.name);
    if (!image)
        return {};
    // Custom and system symbols are shapes; template assets are drawn as templates.
    return image->asTemplate().icon();
}

VkSymbol::Label VkSymbol::label(const QString& titleKey) const
{
    // A missing image does not cost the title: the label then holds a null icon beside it.
    return { localizedMainString(titleKey), declarativeImage() };
}

const std::map<QString, VkSymbol>& VkSymbol::catalogue()
{
    // Copies the constants on the first call, so that call must come after they are initialized.
    // The keys double as file names in exportImages(), so renaming a key renames its PNG. The map
    // sorts by key; the order written here has no effect.
    static const std::map<QString, VkSymbol> symbols {
        { QStringLiteral("eventSpan"), eventSpan },
        { QStringLiteral("eventPoint"), eventPoint },
        { QStringLiteral("sectionLeftHeader"), sectionLeftHeader },
        { QStringLiteral("sectionTopHeader"), sectionTopHeader },
        { QStringLiteral("quickEntry"), quickEntry },
        { QStringLiteral("eventFilter"), eventFilter },
        { QStringLiteral("dateline"), dateline },
        { QStringLiteral("manageSections"), manageSections },
        { QStringLiteral("lassoSelectEvents"), lassoSelectEvents },
        { QStringLiteral("replicateStyle"), replicateStyle },
        { QStringLiteral("rangeHighlight"), rangeHighlight },
        { QStringLiteral("undo"), undo },
        { QStringLiteral("redo"), redo },
        { QStringLiteral("mobileMoreActionsMenu"), mobileMoreActionsMenu },
        { QStringLiteral("mobileEditingToolMenu"), mobileEditingToolMenu },
        { QStringLiteral("mobileInspectorToggle"), mobileInspectorToggle },
        { QStringLiteral("nudge"), nudge },
        { QStringLiteral("nudgeLeft"), nudgeLeft },
        { QStringLiteral("nudgeRight"), nudgeRight },
        { QStringLiteral("nudgeUp"), nudgeUp },
        { QStringLiteral("nudgeDown"), nudgeDown },
        { QStringLiteral("minimizeLeftPanel"), minimizeLeftPanel },
        { QStringLiteral("desktopInspectorToggle"), desktopInspectorToggle },
        { QStringLiteral("goToEarliest"), goToEarliest },
        { QStringLiteral("goToPrev"), goToPrev },
        { QStringLiteral("goToNext"), goToNext },
        { QStringLiteral("goToLatest"), goToLatest },
        { QStringLiteral("exampleCalendarDay"), exampleCalendarDay() },
        { QStringLiteral("popout"), popout },
        { QStringLiteral("popin"), popin },
    };
    return symbols;
}

void VkSymbol::exportImages(const QString& directory, int scale, bool appendScaleSuffix, Size size)
{
    const double boxWidth = size.width * scale;
    const double boxHeight = size.height * scale;
    // Checked before any division or rounding, so the factors below cannot come out zero or
    // negative.
    precondition(boxWidth > 0 && boxHeight > 0, "the export size times the scale must be positive");
    for (const auto& [name, symbol] : catalogue()) {
        // An entry without an image stops the whole export here; the skip further down concerns
        // only bitmaps that come out null.
        const AssetImage image = symbol.image();
        const double xFactor = image.size().width > 0 ? boxWidth / image.size().width : 1;
        const double yFactor = image.size().height > 0 ? boxHeight / image.size().height : 1;
        // The smaller factor fits the image inside the box. For a size of 16 by 16 at scale 2 the
        // box is 32 by 32; a 20 by 10 image gives factors of 1.6 and 3.2, so 1.6 is used and the
        // PNG is 32 by 16, not padded to a square.
        const double factor = std::min(xFactor, yFactor);
        const QSize pixels(
            int(std::lround(image.size().width * factor)), int(std::lround(image.size().height * factor)));
        // No colour is passed, so the templates come out black. A very flat image can round to no
        // pixels at all: 100 by 1 in a 32 by 32 box has a height of 0.32, which becomes 0, and
        // bitmap() returns a null image.
        const QImage bitmap = image.bitmap(pixels);
        if (bitmap.isNull())
            continue;
        QString fileName = name;
        if (appendScaleSuffix && scale != 1)
            fileName += u'@' + QString::number(scale) + u'x';
        fileName += QStringLiteral(".png");
        QImageWriter writer(QDir(directory).filePath(fileName), "png");
        // A file that cannot be written does not hold up the remaining ones. The folder must exist
        // beforehand, since QImageWriter does not create it.
        writer.write(bitmap);
    }
}

void installVkSymbolResolver()
{
    // Names are taken as system symbols, so custom symbols and template assets cannot be reached
    // this way. Going through declarativeImage() means that an unknown name yields a null icon
    // instead of stopping the process.
    setSymbolResolver([](const QString& name) { return VkSymbol::systemSymbol(name).declarativeImage(); });
}

} // namespace vellumark
