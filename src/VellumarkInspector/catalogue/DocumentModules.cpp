/*
 * Builds the inspector rows for document-wide settings and the setters behind them. A typical row
 * is made with no value, tied to a DocumentStyle field by boundToDocumentStyle() and then wrapped
 * with its tooltip. Rows that one field write cannot serve, namely today's highlight, the section
 * header placement and the per-level dividers, get a hand-written setter that goes through
 * performEdit(), an action handler or both. Such setters live on in the items after items() has
 * returned, so they hold a pointer to the environment, which must outlive them. Which rows appear
 * depends on the document and layout at the time of the call.
 */
#include "VellumarkInspector/catalogue/CatalogueModules.h"

#include "VellumarkInspector/items/InspectorItemListBuilder.h"
#include "VellumarkInspector/PickerItem.h"
#include "VellumarkInspector/kinds/NumberItems.h"
#include "VellumarkInspector/kinds/ValueItems.h"
#include "VellumarkInspector/modules/InspectorEnvironment.h"

#include <ReZerere/collections/ArrayExtensions.h>
#include <VellumarkCore/editing/actions/HighlightActions.h>
#include <VellumarkCore/editing/actions/SectionManagementActions.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/styles/GridlineStyle.h>
#include <VellumarkCore/styles/OptionSwatches.h>

namespace vellumark {

namespace {

// Fills the value argument of an item's constructor while the item is not yet bound. The item has
// to be bound afterwards to show the document's value.
template <class V> SelectionAttributeValue<V> unread()
{
    return SelectionAttributeValue<V>::noSelection();
}

// A document-style field, bound by its path; the edit is named after the title.
template <class Item>
Item boundToDocumentStyle(Item item, FieldPath<DocumentStyle, typename Item::Value> path, InspectorEnvironment& env)
{
    // Item is deduced from the first argument alone, as a path type written through Item::Value
    // takes no part in deduction. That lets callers pass a plain member pointer such as
    // &DocumentStyle::eventSpanHeight, and a field whose type does not suit the item fails to
    // compile.
    return bindProperty(std::move(item), path, std::nullopt, env);
}

} // namespace

InspectorItemList DocumentPropertiesModule::items(InspectorEnvironment& environment) const
{
    // The title is metadata and not a style field, so it is bound with the general form. The
    // item's value type is QString, the one type that PropertyAccess::write() stores as metadata.
    return ItemList::statement(withTooltip(
        bindProperty(StringItem(QStringLiteral("Title"), unread<QString>()),
            WritableDocumentProperty<QString>::metadata(DocumentMetadataKey::BuiltIn::dc_title), std::nullopt, environment),
        QStringLiteral("A free-form title string, stored within the document, and not displayed on the timeline")));
}

InspectorItemList DocumentBackgroundColorsModule::items(InspectorEnvironment& environment) const
{
    using Optional = std::optional<ColorChoice>;
    // The item type follows the field: "Main" and "Highlighted Range" always hold a colour, while
    // "The Past" and "Weekends" are optional and can hold none. Each item is bound first and
    // wrapped with its tooltip second, since binding works on the item's own value type.
    return ItemList::block(
        withTooltip(boundToDocumentStyle(ColorItem(QStringLiteral("Main"), QStringLiteral("Use System Theme"), false,
                                             unread<ColorChoice>()),
                        &DocumentStyle::backgroundColor, environment),
            QStringLiteral("Main document background color, behind any other highlights or section backgrounds")),
        withTooltip(boundToDocumentStyle(OptionalColorItem(QStringLiteral("The Past"), true,
                                             ColorChoice::color(Color::sRGB(0.5, 0.5, 0.5, 0.2)), unread<Optional>()),
                        &DocumentStyle::pastHighlightColor, environment),
            QStringLiteral("Optional background color to use for the portion of the timeline prior to today")),
        withTooltip(boundToDocumentStyle(OptionalColorItem(QStringLiteral("Weekends"), true,
                                             ColorChoice::color(Color::sRGB(0.7, 0.7, 0.7, 0.2)), unread<Optional>()),
                        &DocumentStyle::weekendHighlightColor, environment),
            QStringLiteral("Optional background color to apply to weekends, when individual days are visible")),
        withTooltip(boundToDocumentStyle(
                        ColorItem(QStringLiteral("Highlighted Range"), std::nullopt, true, unread<ColorChoice>()),
                        &DocumentStyle::adhocHighlightColor, environment),
            QStringLiteral("The color to use for manual date-range highlighting")));
}

QString DocumentEventPlacementModule::placementLabel(const bool& atMidpoint)
{
    return atMidpoint ? QStringLiteral("Middle of day") : QStringLiteral("Left edge of day");
}

InspectorItemList DocumentEventPlacementModule::items(InspectorEnvironment& environment) const
{
    // The list order is the menu order: false comes first, so "Left edge of day" stands above
    // "Middle of day".
    return ItemList::statement(withTooltip(
        boundToDocumentStyle(PickerItem<bool>(QStringLiteral("Place at"), PickerItemStyle::popUpButton,
                                 QList<bool> { false, true }, &DocumentEventPlacementModule::placementLabel, unread<bool>()),
            &DocumentStyle::placePointEventsAtMidpoint, environment),
        QStringLiteral(
            "Where to place point events, relative to the horizontal start and end of a given day in the timeline")));
}

InspectorItemList DocumentVerticalLayoutModule::items(InspectorEnvironment& environment) const
{
    // The three size rows share all their limits except the minimum: 10 for the row height and the
    // icon size, 0 for the spacing, so that rows may touch. The texts arrive as const char* and
    // are converted with fromUtf8(), because QStringLiteral accepts only literals.
    const auto size = [&](const char* title, double min, FieldPath<DocumentStyle, double> path, const char* tooltip) {
        return withTooltip(boundToDocumentStyle(NumberItem<double>(QString::fromUtf8(title), min, 400, 0.5, 1,
                                                    unread<double>()),
                               std::move(path), environment),
            QString::fromUtf8(tooltip));
    };
    return ItemList::block(size("Row Height", 10, &DocumentStyle::eventSpanHeight,
                               "Height of each row of events, and of all full-height span events"),
        size("Row Spacing", 0, &DocumentStyle::pointsBetweenTracks, "Height of the vertical gap between rows of events"),
        size("Point Icon Size", 10, &DocumentStyle::eventPointHeight,
            "The default height of point events; you can override it for specific events in the Event Inspector"));
}

std::function<void(const std::optional<ColorChoice>&)> DocumentTodayHighlighterModule::setTodayHighlightColor(
    InspectorEnvironment& environment)
{
    // The returned function is called long after this one has ended. Capturing the reference by
    // value would copy the environment, so a pointer is captured instead.
    InspectorEnvironment* env = &environment;
    return [env](const std::optional<ColorChoice>& color) {
        // The colour goes into the theme before highlighting is switched on, so the highlight
        // starts with the new colour. With no colour this step is skipped and the theme keeps its
        // last one. The inner lambdas capture by reference and therefore have to run before the
        // setter returns.
        if (color) {
            env->performEdit(QStringLiteral("Set Today Highlight Style"), [&](const TimelineDocument::Mutation& copy) {
                copy.updateTheme([&](DocumentTheme& theme) { theme.documentStyle.todayHighlightColor = *color; });
            });
        }
        // Runs in both cases, as the presence of a colour is itself the on or off state: a colour
        // turns highlighting on, none turns it off.
        env->runActionHandler<HighlightActions>(
            [&](HighlightActions& actions) { actions.setHighlightToday(color.has_value()); });
    };
}

InspectorItemList DocumentTodayHighlighterModule::items(InspectorEnvironment& environment) const
{
    // Needs an environment that has an editing context, since the pointer is used straight away.
    const EditingContext& ec = *environment.editingContext();
    const Layout* layout = ec.layout().wholeLayout();
    // Whether today is highlighted is asked of the layout and not of the document. While there is
    // no layout it counts as not highlighted, and the dependent rows stay hidden.
    const bool highlighted = layout && layout->isTodayHighlighted();
    const DocumentStyle& style = ec.doc().theme().documentStyle;
    using Optional = std::optional<ColorChoice>;
    // Two sources meet here: the theme stores the colour and the layout knows whether it is in
    // use. With red stored and highlighting off, the item shows no colour but still receives red
    // as its separate colour argument.
    OptionalColorItem color(QStringLiteral("Color"), true, style.todayHighlightColor,
        SelectionAttributeValue<Optional>::commonValue(highlighted ? Optional(style.todayHighlightColor) : std::nullopt));
    // Set by hand and not bound to the field, because the field always holds a colour and could
    // not store the choice of none.
    color.setter.setter = setTodayHighlightColor(environment);
    // Rows depend on the ones above them. With highlighting off there is the colour row alone; on
    // with the fill style there are three rows; on with the line style the width makes it four.
    return ItemList::block(
        withTooltip(std::move(color), QStringLiteral("The color with which to highlight today's date on the timeline")),
        ItemList::optional(highlighted, [&] {
            return ItemList::block(
                withTooltip(boundToDocumentStyle(PickerItem<HighlightVerticalExtent>(QStringLiteral("Vertical Range"),
                                                     PickerItemStyle::popUpButton,
                                                     { HighlightVerticalExtent::fullDocument,
                                                         HighlightVerticalExtent::onlyBody,
                                                         HighlightVerticalExtent::onlyIndex }),
                                &DocumentStyle::todayHighlightVerticalExtent, environment),
                    QStringLiteral("Whether to mark today's date in the timeline header, the timeline body, or both")),
                withTooltip(boundToDocumentStyle(PickerItem<TodayHighlightStyle>(QStringLiteral("Style"),
                                                     PickerItemStyle::segmentedControl,
                                                     { TodayHighlightStyle::line, TodayHighlightStyle::fill }),
                                &DocumentStyle::todayHighlightStyle, environment),
                    QStringLiteral("Whether to mark today's date as a line, or by filling in the full width of the day "
                                   "on the timeline")),
                ItemList::optional(style.todayHighlightStyle == TodayHighlightStyle::line, [&] {
                    // Only a line has a thickness to set; the fill style takes the full width of
                    // the day, so the row would have no effect there.
                    return withTooltip(
                        boundToDocumentStyle(NumberItem<double>(QStringLiteral("Width"), 0.5, 100, 0.5, 1,
                                                 unread<double>()),
                            &DocumentStyle::todayHighlightWidth, environment),
                        QStringLiteral("For line-style highlighting, this determines the thickness of that line"));
                }));
        }));
}

std::function<void(const ToplevelSectionHeaderStyle&)> DocumentSectionsAndDividersModule::setHeaderStyle(
    InspectorEnvironment& environment)
{
    // A pointer for the same reason as in setTodayHighlightColor(): the setter is used after this
    // function has ended.
    InspectorEnvironment* env = &environment;
    return [env](const ToplevelSectionHeaderStyle& style) {
        env->runActionHandler<SectionManagementActions>([&](SectionManagementActions& actions) {
            // The callback copies the pointer and refers to nothing local, so it stays valid if it
            // is called after the setter has returned, for instance once a question has been
            // answered. Capturing by reference, as the lambda around it does, would not allow
            // that.
            actions.setHeaderPlacement(style, [env] { env->noteChange(); });
        });
    };
}

QString DocumentSectionsAndDividersModule::headerStyleTooltip(const InspectorEnvironment& environment)
{
    // Describes the placement the document has at this moment. The text is fixed when the rows are
    // built, so a change of placement shows in it only after they are built again.
    return environment.editingContext()->doc().theme().documentStyle.toplevelSectionHeaderStyle
            == ToplevelSectionHeaderStyle::headerAbove
        ? QStringLiteral("Section headers as horizontal dividers across the document")
        : QStringLiteral("Section headers next to sections in a column");
}

QIcon DocumentSectionsAndDividersModule::headerStyleImage(
    const InspectorEnvironment& environment, const ToplevelSectionHeaderStyle& style, QSizeF)
{
    // Each placement other than headerAbove gets the left-header symbol; a further placement would
    // need its own case here and in the tooltip.
    return environment.namedImage(style == ToplevelSectionHeaderStyle::headerAbove
            ? QStringLiteral("section.top-header")
            : QStringLiteral("section.left-header"));
}

InspectorItemList DocumentSectionsAndDividersModule::items(InspectorEnvironment& environment) const
{
    const TimelineDocument& doc = environment.editingContext()->doc();
    const DocumentStyle& style = doc.theme().documentStyle;
    // Splits the module in two: headers above the sections offer a header height, and otherwise
    // the section dividers are offered, one row per level.
    const bool above = style.toplevelSectionHeaderStyle == ToplevelSectionHeaderStyle::headerAbove;
    const std::int64_t depth = doc.sectionTreeDepth();

    // A pointer to const is enough for drawing and is captured by value, since the image renderer
    // outlives this call.
    const InspectorEnvironment* env = &environment;
    PickerItem<ToplevelSectionHeaderStyle> headers(QStringLiteral("Section Headers"), PickerItemStyle::segmentedControl,
        UserPickable<ToplevelSectionHeaderStyle>::allChoices());
    // reading() ties the picker to the field for display, through the read-only DocumentProperty
    // and not the writable one. The placement must not be written as a plain style field, because
    // changing it may involve merging subsections.
    headers = reading(headers.withImageRenderer([env](const ToplevelSectionHeaderStyle& value, QSizeF size) {
        return headerStyleImage(*env, value, size);
    }),
        DocumentProperty<ToplevelSectionHeaderStyle>::documentStyle(&DocumentStyle::toplevelSectionHeaderStyle),
        environment);
    // Supplies the write side that the read-only binding above leaves out, going through the
    // section commands.
    headers.setter.setter = setHeaderStyle(environment);

    // Makes a divider picker without a value. The levels fill it in by hand through levelDivider,
    // while "Row Dividers" at the end is an ordinary style field and gets bound.
    const auto dividerPicker = [&](const QString& title) {
        return PickerItem<GridlineStyle>(title, PickerItemStyle::popUpButton, UserPickable<GridlineStyle>::allChoices())
            .withImageRenderer([](const GridlineStyle& line, QSizeF size) {
                // The renderer captures nothing, so it can be kept by the item without depending
                // on this call.
                return gridlineSwatchImage(line, Size(size.width(), size.height()), false);
            });
    };
    // A level's divider, read and written as an element of the per-level
    // list whose missing levels are none.
    const auto levelDivider = [&](qsizetype level, const QString& title) {
        PickerItem<GridlineStyle> item = dividerPicker(title);
        // A field path names a whole field and not an element of a list, so the value is put in
        // directly. With one style stored, level 0 shows that style, and levels 1 and 2 show none.
        item.assignValue(SelectionAttributeValue<GridlineStyle>::commonValue(
            autoAt(style.sectionDividerGridStyles, level, GridlineStyle::none())));
        InspectorEnvironment* writer = &environment;
        // Everything the setter needs is captured by value. The title is a reference to a
        // temporary of the caller, so the edit's name is composed now as a string of its own:
        // "Section Dividers" gives "Change Section Dividers".
        item.setter.setter = [writer, level, name = QString(QStringLiteral("Change ") + title)](const GridlineStyle& line) {
            writer->performEdit(name, [&](const TimelineDocument::Mutation& copy) {
                copy.updateTheme([&](DocumentTheme& theme) {
                    // Finds the list anew in the working copy. The style reference used for
                    // reading belongs to the document the rows were built from and must not be
                    // captured here.
                    autoAt(theme.documentStyle.sectionDividerGridStyles, level, GridlineStyle::none()).set(line);
                });
            });
        };
        return item;
    };
    // One entry per level of the section tree, counted from 0. A depth of 3 gives 0, 1 and 2, and
    // a depth of 0 gives no divider rows.
    QList<qsizetype> levels;
    for (qsizetype level = 0; level < depth; ++level)
        levels.append(level);

    // The header picker and the row dividers are present in both arrangements. For a tree of depth
    // 3, headers above give three rows in all; otherwise there are five, three of them level
    // dividers.
    return ItemList::block(withTooltip(std::move(headers), headerStyleTooltip(environment)),
        ItemList::optional(above, [&] {
            return boundToDocumentStyle(NumberItem<double>(QStringLiteral("Header Height"), 15, 100, 0.5, 1,
                                            unread<double>()),
                &DocumentStyle::sectionHeaderHeight, environment);
        }),
        ItemList::optional(!above, [&] {
            return ItemList::array(levels, [&](qsizetype level) {
                // The first two levels have wording of their own and deeper ones are numbered.
                // With a depth of 3 the titles are "Section Dividers", "Subsections" and "Level
                // 3".
                return ItemList::either(
                    level < 2,
                    [&] {
                        return ItemList::either(
                            level == 0,
                            [&] {
                                return withTooltip(levelDivider(0, QStringLiteral("Section Dividers")),
                                    QStringLiteral("Dividing lines to draw between sections"));
                            },
                            [&] {
                                return InspectorItemWithDisplayAttributes<PickerItem<GridlineStyle>> {
                                    levelDivider(1, QStringLiteral("Subsections")),
                                    { true,
                                        QStringLiteral("Dividing lines to draw between subsections within a section"),
                                        true }
                                };
                            });
                    },
                    [&] {
                        // Levels count from 0 in the code and from 1 in the text. For level 2 the
                        // title is "Level 3" and the tooltip speaks of "level 3" subsections
                        // within "level 2" sections: the containing level has index 1, whose
                        // displayed number equals the value of level.
                        return InspectorItemWithDisplayAttributes<PickerItem<GridlineStyle>> {
                            levelDivider(level, QStringLiteral("Level ") + QString::number(level + 1)),
                            { true,
                                QStringLiteral("Dividing lines to draw between \u201Clevel %1\u201D subsections within "
                                               "their containing \u201Clevel %2\u201D sections")
                                    .arg(level + 1)
                                    .arg(level),
                                true }
                        };
                    });
            });
        }),
        withTooltip(boundToDocumentStyle(dividerPicker(QStringLiteral("Row Dividers")), &DocumentStyle::trackGridStyle,
                        environment),
            QStringLiteral("Dividing lines to draw between each row of events")));
}

} // namespace vellumark
