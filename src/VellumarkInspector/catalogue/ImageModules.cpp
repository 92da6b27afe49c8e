/*
 * Builds the inspector rows for selected images: three metadata texts, an editable displayed size,
 * and the styling of their lines. Each items() call makes fresh rows and ties them to the document
 * through the environment, so a row carries both its current value and the way to write it back.
 * The metadata and the line styles are read and written along one path. The size is split: it is
 * read from the finished layout, but an edit goes to the width stored in the document.
 */
#include "VellumarkInspector/catalogue/CatalogueModules.h"

#include "VellumarkInspector/PickerItem.h"
#include "VellumarkInspector/items/InspectorItemListBuilder.h"
#include "VellumarkInspector/kinds/ValueItems.h"
#include "VellumarkInspector/modules/InspectorEnvironment.h"

#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/styles/GridlineStyle.h>
#include <VellumarkCore/styles/OptionSwatches.h>

namespace vellumark {

namespace {

// A text of the images' metadata.
InspectorItemWithDisplayAttributes<StringItem> imageMetaText(
    const char* title, QString ImageMetadata::*field, const char* tooltip, InspectorEnvironment& env)
{
    // The path runs from the embedded object through its metadata to one text, so the three rows
    // share this helper and differ only in the member pointer.
    const auto property = WritableDocumentProperty<QString>::embeddedObject(
        FieldPath<EmbeddedObject, ImageMetadata>(&EmbeddedObject::imageMeta).appending(field));
    return withTooltip(
        bindProperty(StringItem(QString::fromUtf8(title), SelectionAttributeValue<QString>::noSelection()), property,
            std::nullopt, env),
        QString::fromUtf8(tooltip));
}

// The picker is made without a value; bindProperty supplies it, together with the setter, from the
// given style path. Each choice is drawn as a line swatch at the size the picker asks for.
PickerItem<GridlineStyle> imageLinePicker(
    const char* title, FieldPath<EmbeddedImageStyle, GridlineStyle> path, InspectorEnvironment& env)
{
    return bindProperty(PickerItem<GridlineStyle>(QString::fromUtf8(title), PickerItemStyle::popUpButton,
                            UserPickable<GridlineStyle>::allChoices())
                            .withImageRenderer([](const GridlineStyle& line, QSizeF size) {
                                return gridlineSwatchImage(line, Size(size.width(), size.height()), false);
                            }),
        std::move(path), std::nullopt, env);
}

} // namespace

// Combines the laid-out sizes of the selected images into one value. Without a layout, or when no
// selected image has been placed, the result stays "no selection".
SelectionAttributeValue<QSizeF> ImageDisplayModule::displayedSize(const EditingContext& ec)
{
    auto sizes = SelectionAttributeValue<QSizeF>::noSelection();
    const Layout* layout = ec.layout().wholeLayout();
    if (!layout)
        return sizes;
    for (const Selection::EmbeddedObjectID& id : ec.sel().selectedEmbeddedObjectIDs()) {
        // An image is found by comparing identifiers, and the search stops at the first match, so
        // one selected identifier adds at most one size. A selected image that the layout doesn't
        // hold adds nothing.
        for (const PositionedImage& image : layout->positionedImages) {
            if (image.id() == id) {
                sizes = sizes.adding(QSizeF(image.rect.width(), image.rect.height()));
                break;
            }
        }
        // Once the sizes disagree, further images can't bring them back to a common value, so the
        // outer search ends too.
        if (sizes.isMultipleValues())
            break;
    }
    return sizes;
}

InspectorItemList ImageMetadataModule::items(InspectorEnvironment& environment) const
{
    return ItemList::block(
        imageMetaText("Summary", &ImageMetadata::altText, "A brief description of the image", environment),
        imageMetaText("Source", &ImageMetadata::origin,
            "The source of this image, such as a Web site or book, if applicable", environment),
        imageMetaText("Copyright", &ImageMetadata::rights,
            "A place for image copyright or license information, if applicable", environment));
}

InspectorItemList ImageDisplayModule::items(InspectorEnvironment& environment) const
{
    // The setter runs after this method has returned, so it keeps a pointer; the environment must
    // outlive the item.
    InspectorEnvironment* env = &environment;
    // Only the width is stored: the height follows from each image's own
    // aspect ratio at the next layout.
    const auto width = WritableDocumentProperty<double>::embeddedObject(&EmbeddedObject::width);
    RectSizeItem size = RectSizeItem(QStringLiteral("Size"), true, QSizeF(1, 1), displayedSize(*environment.editingContext()))
                            .withSetter([env, width](const QSizeF& newSize) {
                                // For a new size of 300 by 150 only 300 is written, and the 150 is
                                // dropped.
                                env->performPropertyEdit(width, newSize.width(), QStringLiteral("Size"));
                            });
    return ItemList::statement(withTooltip(std::move(size),
        QStringLiteral("Point size of this image as displayed in the timeline; if you change one field, the other will "
                       "change to preserve the image's aspect ratio (width:height)")));
}

InspectorItemList ImageDecorModule::items(InspectorEnvironment& environment) const
{
    // Both line styles share the single colour of the last row; there is no separate colour for
    // the border and the connector.
    return ItemList::block(
        withTooltip(imageLinePicker("Line to Event", &EmbeddedImageStyle::anchorLineStyle, environment),
            QStringLiteral(
                "The style of connection line to draw between the image and the event it's attached to, if any")),
        withTooltip(imageLinePicker("Border Line", &EmbeddedImageStyle::borderLineStyle, environment),
            QStringLiteral("The style of line to draw around the image, if any")),
        withTooltip(bindProperty(ColorItem(QStringLiteral("Line Color"), QStringLiteral("Automatic"), false,
                                     SelectionAttributeValue<ColorChoice>::noSelection()),
                        FieldPath<EmbeddedImageStyle, ColorChoice>(&EmbeddedImageStyle::lineColor), std::nullopt,
                        environment),
            QStringLiteral("The color to use for connector and border lines")));
}

} // namespace vellumark
