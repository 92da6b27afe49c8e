#pragma once

#include <VellumarkCoreUI/assets/AssetImage.h>

#include <Platform/geometry/Size.h>

#include <QIcon>
#include <QString>

#include <map>

namespace vellumark {

// A named symbol image of the application's controls: a symbol drawn for
// this module, one of the desktop's stand-ins for the platform's symbol set,
// or an image asset drawn as a template.
struct VkSymbol {
    struct Definition {
        enum class Kind { customSymbol, systemSymbol, templateAsset };
        Kind kind = Kind::systemSymbol;
        QString name;
        bool operator==(const Definition&) const = default;
    };

    // A title with the symbol beside it, for buttons and menu items.
    struct Label {
        QString title;
        QIcon icon;
    };

    Definition definition;

    static VkSymbol customSymbol(QString name)
    {
        return { { Definition::Kind::customSymbol, std::move(name) } };
    }
    static VkSymbol systemSymbol(QString name)
    {
        return { { Definition::Kind::systemSymbol, std::move(name) } };
    }
    static VkSymbol templateAsset(QString name)
    {
        return { { Definition::Kind::templateAsset, std::move(name) } };
    }
    // The template asset "calendar." followed by the day in decimal.
    static VkSymbol calendarDay(int day);

    // The image; a symbol whose image cannot be made stops the process.
    AssetImage image() const;
    // The image from the module's bundle only (no fallback to the
    // application's images); a null icon when it has none.
    QIcon declarativeImage() const;
    // The localized title of the key beside declarativeImage().
    Label label(const QString& titleKey) const;

    static const VkSymbol eventSpan;
    static const VkSymbol eventPoint;
    static const VkSymbol sectionLeftHeader;
    static const VkSymbol sectionTopHeader;
    static const VkSymbol quickEntry;
    static const VkSymbol eventFilter;
    static const VkSymbol dateline;
    static const VkSymbol manageSections;
    static const VkSymbol lassoSelectEvents;
    static const VkSymbol replicateStyle;
    static const VkSymbol rangeHighlight;
    static const VkSymbol textCursor;
    static const VkSymbol undo;
    static const VkSymbol redo;
    static const VkSymbol mobileMoreActionsMenu;
    static const VkSymbol mobileEditingToolMenu;
    static const VkSymbol mobileInspectorToggle;
    static const VkSymbol nudge;
    static const VkSymbol dpad;
    static const VkSymbol nudgeLeft;
    static const VkSymbol nudgeRight;
    static const VkSymbol nudgeUp;
    static const VkSymbol nudgeDown;
    static const VkSymbol minimizeLeftPanel;
    static const VkSymbol desktopInspectorToggle;
    static const VkSymbol goToEarliest;
    static const VkSymbol goToPrev;
    static const VkSymbol goToNext;
    static const VkSymbol goToLatest;
    static const VkSymbol& exampleCalendarDay();
    static const VkSymbol popout;
    static const VkSymbol popin;
    static const VkSymbol openLink;

    // The named symbols by the names of their members, but for textCursor,
    // dpad and openLink.
    static const std::map<QString, VkSymbol>& catalogue();

    // Writes every symbol of the catalogue as a PNG into the folder: the
    // image fitted into size × scale pixels, named after its catalogue
    // name, with "@<scale>x" when appendScaleSuffix is set and the scale is
    // not 1. Symbols whose bitmap or file cannot be made are skipped. A
    // developer facility; size × scale must be positive.
    static void exportImages(const QString& directory, int scale, bool appendScaleSuffix, Size size);

    bool operator==(const VkSymbol&) const = default;
};

// Lets the toolkit's buttons show the desktop's symbols by name.
void installVkSymbolResolver();

} // namespace vellumark
