/*
 * Declares the inspector modules for events, sections, images and the document as a whole. A
 * module's template argument is the selection rule that CatalogueModule hands to moduleApplies(),
 * so applicability is fixed by the type; items() then replaces the base's empty list with the rows
 * for the current environment. Modules with a constructor of their own fix their title or take
 * more arguments, while the others inherit the constructor that takes the title from their
 * creator. Static members hold the setters, labels and paths that rows are built from, and can be
 * used without a module object.
 */
#pragma once

#include "VellumarkInspector/catalogue/CatalogueModule.h"
#include "VellumarkInspector/catalogue/OrdinalFormatter.h"
#include "VellumarkInspector/items/KeyPath.h"
#include "VellumarkInspector/kinds/NumberItems.h"

#include <VellumarkCore/customprops/CustomPropertyDef.h>
#include <VellumarkCore/editing/SelectionAttributeValue.h>
#include <VellumarkCore/elements/Event.h>

#include <VellumarkCore/styles/ColorChoice.h>
#include <VellumarkCore/styles/StyleOptions.h>

#include <QIcon>
#include <QSizeF>

#include <functional>
#include <optional>

namespace vellumark {

// The twenty-five modules of the catalogue; the identifier of each is its
// type name.

class EventPropertiesModule final : public CatalogueModule<ModuleApplicability::anyEvent> {
public:
    EventPropertiesModule()
        : CatalogueModule(QString())
    {
    }
    // The method is const and the module holds nothing but its title, so what the rows show and
    // change has to come from the environment passed in.
    InspectorItemList items(InspectorEnvironment& environment) const override;
    // A second list beside items(). CatalogueModule does not override it, so a module without its
    // own version keeps what InspectorModule gives.
    InspectorItemList debugItems(InspectorEnvironment& environment) const override;
};
// Has a narrower rule than the other event modules: an event in the selection is not enough, it
// must come with custom properties.
class EventCustomPropertiesModule final
    : public CatalogueModule<ModuleApplicability::anyEventWithCustomProperties> {
public:
    EventCustomPropertiesModule()
        : CatalogueModule(QStringLiteral("Custom Properties"))
    {
    }
    InspectorItemList items(InspectorEnvironment& environment) const override;
    // The text and the number of one property of an event: an event without
    // a text reads as the empty text, without a number as none.
    static KeyPath<Event, QString> textPath(const CustomPropertyDef& definition);
    // The optional keeps "no number" apart from a stored 0. Both paths are KeyPaths, which serve
    // reading; PropertyAccess::write() works on FieldPaths, so a row built on these needs a setter
    // of its own.
    static KeyPath<Event, std::optional<double>> numberPath(const CustomPropertyDef& definition);
    // Step 10^-f for f fraction digits; a missing bound is open.
    static NumberItemParams<double> numberParams(const CustomPropertyType& type);
};
// Its title() stays "Description" whatever is selected, while displayTitle() takes the environment
// and so can follow the selection.
class EventDescriptionModule final : public CatalogueModule<ModuleApplicability::anyEvent> {
public:
    EventDescriptionModule()
        : CatalogueModule(QStringLiteral("Description"))
    {
    }
    // Among the modules declared here, just the two description modules override this.
    bool canPopOut() const override { return true; }
    InspectorItemList items(InspectorEnvironment& environment) const override;
    // "Description (" and the one event's title, "Event" or the count.
    QString displayTitle(InspectorEnvironment& environment) const override;
};
class EventTextStyleModule final : public CatalogueModule<ModuleApplicability::anyEvent> {
public:
    using CatalogueModule::CatalogueModule;
    InspectorItemList items(InspectorEnvironment& environment) const override;
};
// Shares its title with PointGraphicStyleModule and differs in its rule. Tell the two apart by
// type and never by title.
class SpanGraphicStyleModule final : public CatalogueModule<ModuleApplicability::onlySpanEvents> {
public:
    SpanGraphicStyleModule()
        : CatalogueModule(QStringLiteral("Graphic Style"))
    {
    }
    InspectorItemList items(InspectorEnvironment& environment) const override;
};
// The counterpart of SpanGraphicStyleModule for selections of point events; a change to the shared
// title has to be made in both.
class PointGraphicStyleModule final : public CatalogueModule<ModuleApplicability::onlyPointEvents> {
public:
    PointGraphicStyleModule()
        : CatalogueModule(QStringLiteral("Graphic Style"))
    {
    }
    InspectorItemList items(InspectorEnvironment& environment) const override;
};
class EventHighlightingModule final : public CatalogueModule<ModuleApplicability::anyEvent> {
public:
    using CatalogueModule::CatalogueModule;
    InspectorItemList items(InspectorEnvironment& environment) const override;
};

// Like EventPropertiesModule it supplies a debug list besides its rows; no other section module
// here does.
class SectionPropertiesModule final : public CatalogueModule<ModuleApplicability::anySection> {
public:
    SectionPropertiesModule()
        : CatalogueModule(QString())
    {
    }
    InspectorItemList items(InspectorEnvironment& environment) const override;
    InspectorItemList debugItems(InspectorEnvironment& environment) const override;
};
// Has the same title and pop-out answer as the event module, but leaves displayTitle() alone.
class SectionDescriptionModule final : public CatalogueModule<ModuleApplicability::anySection> {
public:
    SectionDescriptionModule()
        : CatalogueModule(QStringLiteral("Description"))
    {
    }
    InspectorItemList items(InspectorEnvironment& environment) const override;
    bool canPopOut() const override { return true; }
};
// The title says "Header" where the type name says "Heading", so a search for the visible text
// will not lead to the type name.
class SectionHeadingStyleModule final : public CatalogueModule<ModuleApplicability::anySection> {
public:
    SectionHeadingStyleModule()
        : CatalogueModule(QStringLiteral("Header Style"))
    {
    }
    InspectorItemList items(InspectorEnvironment& environment) const override;
};
class SectionBodyStyleModule final : public CatalogueModule<ModuleApplicability::anySection> {
public:
    SectionBodyStyleModule()
        : CatalogueModule(QStringLiteral("Body Style"))
    {
    }
    InspectorItemList items(InspectorEnvironment& environment) const override;
};
// Applies to selected sections, not to events, although its title reads "Event Style".
class SectionEventStyleOverrideModule final : public CatalogueModule<ModuleApplicability::anySection> {
public:
    SectionEventStyleOverrideModule()
        : CatalogueModule(QStringLiteral("Event Style"))
    {
    }
    InspectorItemList items(InspectorEnvironment& environment) const override;
};

class ImageMetadataModule final : public CatalogueModule<ModuleApplicability::anyImage> {
public:
    using CatalogueModule::CatalogueModule;
    InspectorItemList items(InspectorEnvironment& environment) const override;
};
// displayedSize() takes the editing context alone, so it can be asked without an environment. Its
// result type can also say that nothing was found or that the sizes differ, which a plain size
// could not.
class ImageDisplayModule final : public CatalogueModule<ModuleApplicability::anyImage> {
public:
    using CatalogueModule::CatalogueModule;
    InspectorItemList items(InspectorEnvironment& environment) const override;
    // The laid-out sizes of the selected images; images not laid out add none.
    static SelectionAttributeValue<QSizeF> displayedSize(const EditingContext& ec);
};
class ImageDecorModule final : public CatalogueModule<ModuleApplicability::anyImage> {
public:
    using CatalogueModule::CatalogueModule;
    InspectorItemList items(InspectorEnvironment& environment) const override;
};

// From here on the modules use the emptySelection rule: they deal with the document as a whole,
// whose properties have one value and need no selected element.
class DocumentPropertiesModule final : public CatalogueModule<ModuleApplicability::emptySelection> {
public:
    using CatalogueModule::CatalogueModule;
    InspectorItemList items(InspectorEnvironment& environment) const override;
};
class DocumentBackgroundColorsModule final : public CatalogueModule<ModuleApplicability::emptySelection> {
public:
    using CatalogueModule::CatalogueModule;
    InspectorItemList items(InspectorEnvironment& environment) const override;
};
// The setter it hands out keeps a pointer to the environment, so the environment must outlive each
// item that holds the setter.
class DocumentTodayHighlighterModule final : public CatalogueModule<ModuleApplicability::emptySelection> {
public:
    using CatalogueModule::CatalogueModule;
    InspectorItemList items(InspectorEnvironment& environment) const override;
    // A colour stores it and highlights today (one edit); none only stops
    // highlighting, which is view state and no edit.
    static std::function<void(const std::optional<ColorChoice>&)> setTodayHighlightColor(
        InspectorEnvironment& environment);
};
// The tooltip and the image only read and take a const environment; the setter runs commands and
// needs a mutable one. The tooltip describes the placement the document has now, whereas the image
// is made for the placement passed in.
class DocumentSectionsAndDividersModule final : public CatalogueModule<ModuleApplicability::emptySelection> {
public:
    using CatalogueModule::CatalogueModule;
    InspectorItemList items(InspectorEnvironment& environment) const override;
    // Through the section commands, which may ask before merging
    // subsections; a cancelled question only refreshes the inspector.
    static std::function<void(const ToplevelSectionHeaderStyle&)> setHeaderStyle(InspectorEnvironment& environment);
    static QString headerStyleTooltip(const InspectorEnvironment& environment);
    // The symbol of a placement; the size is not used.
    static QIcon headerStyleImage(
        const InspectorEnvironment& environment, const ToplevelSectionHeaderStyle& style, QSizeF size);
};
// The label function takes its bool by reference so that it can be handed directly to a
// PickerItem<bool> as the text of a choice.
class DocumentEventPlacementModule final : public CatalogueModule<ModuleApplicability::emptySelection> {
public:
    using CatalogueModule::CatalogueModule;
    InspectorItemList items(InspectorEnvironment& environment) const override;
    // The label of a "Place at" choice.
    static QString placementLabel(const bool& atMidpoint);
};
class DocumentVerticalLayoutModule final : public CatalogueModule<ModuleApplicability::emptySelection> {
public:
    using CatalogueModule::CatalogueModule;
    InspectorItemList items(InspectorEnvironment& environment) const override;
};

class TimeIndexConfigPickerModule final : public CatalogueModule<ModuleApplicability::emptySelection> {
public:
    using CatalogueModule::CatalogueModule;
    InspectorItemList items(InspectorEnvironment& environment) const override;
};
// Does not inherit the base constructor, because a formatter is needed as well as a title; the
// module cannot be made without one.
class TimeIndexConfigEditorModule final : public CatalogueModule<ModuleApplicability::emptySelection> {
public:
    // In the initialiser the name outside the parentheses is the member and the one inside is the
    // parameter, which hides the member there. The member is const, so the formatter is fixed for
    // the module's lifetime.
    TimeIndexConfigEditorModule(QString title, OrdinalFormatter ordinalFormatter)
        : CatalogueModule(std::move(title))
        , ordinalFormatter(std::move(ordinalFormatter))
    {
    }
    InspectorItemList items(InspectorEnvironment& environment) const override;
    // Renders 1 as "1st", for the row tooltips.
    const OrdinalFormatter ordinalFormatter;
};
class TimeContextModule final : public CatalogueModule<ModuleApplicability::emptySelection> {
public:
    using CatalogueModule::CatalogueModule;
    InspectorItemList items(InspectorEnvironment& environment) const override;
};
class TimeIndexStyleModule final : public CatalogueModule<ModuleApplicability::emptySelection> {
public:
    using CatalogueModule::CatalogueModule;
    InspectorItemList items(InspectorEnvironment& environment) const override;
};

} // namespace vellumark
