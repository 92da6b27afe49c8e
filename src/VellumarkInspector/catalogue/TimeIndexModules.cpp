/*
 * Builds the inspector rows for the timeline header: choosing a design of time units, editing its
 * rows, the calendar options and the header's look. The shown design is identified by the layout,
 * while its contents come from the document's theme, so the picker and the editor both start from
 * the layout's identifier. Changes to a design go through TimeIndexActions, the first weekday
 * through a document edit, and the other settings through bound style paths. The rows hold the
 * values of the moment they were built, and their callbacks keep a pointer to the environment,
 * which must outlive them.
 */
#include "VellumarkInspector/catalogue/CatalogueModules.h"

#include "VellumarkInspector/PickerItem.h"
#include "VellumarkInspector/items/InspectorItemListBuilder.h"
#include "VellumarkInspector/kinds/ValueItems.h"
#include "VellumarkInspector/modules/InspectorEnvironment.h"

#include <ReZerere/logging/Log.h>
#include <VellumarkCore/editing/actions/TimeIndexActions.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/styles/GridlineStyle.h>
#include <VellumarkCore/styles/OptionSwatches.h>

#include <QHash>

#include <utility>

namespace vellumark {

namespace {

using IndexRow = TimeIndexStyle::Row;

// A leading '#' in the identifier is the only mark of a built-in design. An identifier such as
// "#a" is built in and "a" is custom. The editor's fixed units and missing row buttons depend on
// this test, and so do the disabled Rename and Delete actions.
bool isBuiltInConfig(const QString& id)
{
    return id.startsWith(u'#');
}

// The identifier of the design the layout shows; none without a layout.
std::optional<QString> shownConfigID(const EditingContext& ec)
{
    // The shared pointer keeps the layout alive until the identifier has been copied out.
    const std::shared_ptr<Layout> layout = ec.wholeLayout();
    if (!layout)
        return std::nullopt;
    return layout->time().config().id.rawValue();
}

// The shown design as stored; a design the theme lacks is edited as the fallback.
TimeIndexStyle configBeingEdited(const EditingContext& ec)
{
    // Two lookups have to succeed: the layout must name a design and the theme must hold one under
    // that name. If either fails, the fallback is returned, so callers get a design to work with
    // in any case.
    const DocumentTheme& theme = ec.doc().theme();
    const std::optional<QString> shown = shownConfigID(ec);
    if (shown) {
        if (std::optional<TimeIndexStyle> stored = theme.timeIndexStyle(TimeIndexStyle::ID(*shown)))
            return *stored;
    }
    // Reached without a layout as well as for an identifier that the theme lacks; in the first
    // case the message ends without an identifier.
    return logErrorAndReturn([&] { return theme.fallbackTimeIndexStyle(); },
        QStringLiteral("no stored time-index config ") + shown.value_or(QString()));
}

// Wraps an item that belongs beneath a unit's row. The display attributes are positional: these
// items pass true on both sides of the tooltip, while the action bar below passes true only after
// it.
template <class Item>
InspectorItemWithDisplayAttributes<Item> timeIndexSubItem(Item item, std::optional<QString> tooltip)
{
    return { std::move(item), { true, std::move(tooltip), true } };
}

// The bar gets no tooltip of its own, because each of its actions brings one.
InspectorItemWithDisplayAttributes<ActionBarItem> timeIndexActionBar(ActionBarItem item)
{
    return { std::move(item), { false, std::nullopt, true } };
}

// The titles of the stored designs, by identifier, for the picker's labels.
using TimeIndexConfigTitles = QHash<QString, QString>;

// The label of a design in the picker; an unknown identifier labels itself
// (and is logged once per labelling).
QString configLabel(const TimeIndexConfigTitles& titles, const QString& id)
{
    const auto found = titles.constFind(id);
    if (found != titles.cend())
        return *found;
    return logErrorAndReturn([&] { return id; }, QStringLiteral("Fixing up unexpected value!"));
}

} // namespace

InspectorItemList TimeIndexConfigPickerModule::items(InspectorEnvironment& environment) const
{
    // The environment must have an editing context here, as it is dereferenced without a test.
    const EditingContext& ec = *environment.editingContext();
    const DocumentTheme& theme = ec.doc().theme();
    // The list keeps the theme's order, which the hash can't do; the hash serves only to find a
    // title. If two designs had the same identifier, it would be listed twice, both times with the
    // later title.
    QStringList ids;
    TimeIndexConfigTitles titles;
    for (const TimeIndexStyle& style : theme.timeIndexStyles) {
        ids.append(style.id.rawValue());
        titles.insert(style.id.rawValue(), style.title);
    }
    const std::optional<QString> shown = shownConfigID(ec);
    // Also false when there is no layout, which leaves Rename and Delete disabled.
    const bool custom = shown && !isBuiltInConfig(*shown);

    // The labelling function takes its own copy of the titles, since it is used after this method
    // returns. The chosen value comes from the layout and need not be among the listed
    // identifiers; such a value is labelled with the identifier itself. Without a layout the
    // picker has no selection.
    PickerItem<QString> picker
        = PickerItem<QString>(
            QStringLiteral("Timeline Configuration"), PickerItemStyle::popUpButton, ids,
            [titles](const QString& id) { return configLabel(titles, id); },
            shown ? SelectionAttributeValue<QString>::commonValue(*shown)
                  : SelectionAttributeValue<QString>::noSelection())
              .withSublabeler([](const QString& id) {
                  return isBuiltInConfig(id) ? std::optional(QStringLiteral("(built-in)")) : std::nullopt;
              })
              .withHandlerSetter<TimeIndexActions>(
                  [](TimeIndexActions& actions, const QString& id) {
                      actions.setTimeIndexConfig(TimeIndexStyle::ID(id));
                  },
                  environment);

    InspectorEnvironment* env = &environment;
    // Turns an operation on the actions into a callback without parameters, as the action bar
    // needs. The operation is held by value, and its handler is run only when the button is
    // pressed.
    const auto run = [env](std::function<void(TimeIndexActions&)> operation) {
        return [env, operation] { env->runActionHandler<TimeIndexActions>(operation); };
    };
    const QString shownID = shown.value_or(QString());
    return ItemList::block(InspectorItemWithDisplayAttributes<PickerItem<QString>> { std::move(picker),
                               { false,
                                   QStringLiteral("Choose the configuration of time units, timeline header "
                                                  "rows, and vertical date gridlines"),
                                   false } },
        ItemList::optional(ec.isEditing(), [&] {
            // The bar appears only while the document is being edited. Customize is enabled for
            // any design, as it makes a copy, but renaming and deleting need a custom one.
            return timeIndexActionBar(ActionBarItem { QStringLiteral("Time Unit Config Actions"),
                {
                    ActionBarItem::Action::withText(QStringLiteral("cust"), QStringLiteral("Customize"),
                        QStringLiteral(
                            "Create a new copy of this configuration which you can rename and modify"),
                        true, run([](TimeIndexActions& actions) { actions.createCustomCalendarDesign(); })),
                    ActionBarItem::Action::withText(QStringLiteral("rena"), QStringLiteral("Rename"),
                        QStringLiteral("Renames this custom configuration"), custom,
                        run([shownID](TimeIndexActions& actions) {
                            actions.promptRenameCalendarDesign(TimeIndexStyle::ID(shownID));
                        })),
                    ActionBarItem::Action::withText(QStringLiteral("dele"), QStringLiteral("Delete"),
                        QStringLiteral("Deletes this custom configuration"), custom,
                        run([](TimeIndexActions& actions) { actions.deleteCurrentCalendarDesign(); })),
                } });
        }));
}

// Makes one block for each row of the shown design. A change to a single value goes out as row
// index, member and value, whereas moving, removing or duplicating a row sends the whole changed
// design. Built-in designs show their units as plain text and have no row buttons, yet their label
// and gridline pickers are still offered.
InspectorItemList TimeIndexConfigEditorModule::items(InspectorEnvironment& environment) const
{
    const EditingContext& ec = *environment.editingContext();
    // A copy of the design, taken once, so the rows shown and the changes prepared below start
    // from the same state.
    const TimeIndexStyle edited = configBeingEdited(ec);
    const bool builtIn = isBuiltInConfig(edited.id.rawValue());
    const bool editing = ec.isEditing();
    InspectorEnvironment* env = &environment;

    // Each row value goes through the command, which keeps the labeling fitting the unit.
    const auto rowSetter = [env]<class T>(qsizetype row, T IndexRow::*member) {
        // The type is deduced from the member pointer, so one helper serves the unit, labelling,
        // text style and gridlines. The row index and the member are held by value for later; the
        // innermost function only borrows the new value and must run before the setter returns.
        return [env, row, member](const T& value) {
            env->runActionHandler<TimeIndexActions>([&](TimeIndexActions& actions) {
                actions.setUnitRowValue(row, WritableKeyPath<IndexRow, T>(member), value);
            });
        };
    };
    // The rows after one change, committed as one edit of the design.
    const auto rowEdit = [env, edited](std::function<void(QList<IndexRow>&)> change) {
        // The callback holds the design as it was when the rows were built and changes a copy of
        // it at each press. The same button pressed twice on old rows therefore gives the same
        // result twice, without adding up. After any other change to the design the rows must be
        // built anew, or a press would start from the earlier state and drop that change.
        return [env, edited, change] {
            TimeIndexStyle copy = edited;
            change(copy.rows);
            env->runActionHandler<TimeIndexActions>(
                [&](TimeIndexActions& actions) { actions.applyEditedTimeIndexConfig(copy); });
        };
    };
    // Sets the limits for the row buttons further down: the last remaining row can't be removed,
    // and a design with maximumRowCount rows can't take a duplicate.
    const qsizetype rowCount = edited.rows.size();
    // Positions are listed instead of the rows themselves, because the setters and the buttons
    // address a row by its index.
    QList<qsizetype> indexes;
    for (qsizetype i = 0; i < rowCount; ++i)
        indexes.append(i);

    return ItemList::array(indexes, [&](qsizetype i) {
        // This reference points into the local design and ends with it. Functions that run later
        // must capture the index or a copied value, not the row.
        const IndexRow& row = edited.rows[i];
        // Users count from one: index 0 is shown as "Unit 1", and its tooltip says "1st" in an
        // English locale.
        const QString n = QString::number(i + 1);
        const QString o = ordinalFormatter.format(i + 1);

        // The empty value comes first and is titled "None"; it means that the row has no labels in
        // the header.
        QList<std::optional<TimeIndexLabelFormat>> formats { std::nullopt };
        for (const TimeIndexLabelFormat format : UserPickable<TimeIndexLabelFormat>::allChoices()) {
            // Only formats that suit the row's unit are offered, so the choices differ between
            // rows and depend on the unit at the time of building.
            if (isFormat(format, row.unit))
                formats.append(format);
        }
        PickerItem<std::optional<TimeIndexLabelFormat>> labels(
            QStringLiteral("Labels"), PickerItemStyle::popUpButton, formats,
            [](const std::optional<TimeIndexLabelFormat>& format) {
                return format ? UserPickable<TimeIndexLabelFormat>::title(*format) : QStringLiteral("None");
            },
            row.labeling);
        // The setter is assigned by hand, as a row is reached by its position and not by a path
        // that bindProperty could take.
        labels.setter.setter = rowSetter(i, &IndexRow::labeling);

        // The swatches are drawn as in the header's border style picker, but this list keeps every
        // style, including the one for no line.
        PickerItem<GridlineStyle> gridlines
            = PickerItem<GridlineStyle>(QStringLiteral("Gridlines"), PickerItemStyle::popUpButton,
                UserPickable<GridlineStyle>::allChoices())
                  .withValue(row.gridStyle)
                  .withImageRenderer([](const GridlineStyle& line, QSizeF size) {
                      return gridlineSwatchImage(line, Size(size.width(), size.height()), false);
                  });
        gridlines.setter.setter = rowSetter(i, &IndexRow::gridStyle);

        // The parts of one row: the unit, its labels, the label style if there are labels, the
        // gridlines, and the buttons. The unit comes as a picker in a custom design and as fixed
        // text in a built-in one.
        return ItemList::block(
            ItemList::either(
                !builtIn,
                [&] {
                    PickerItem<TimeUnit> unit = PickerItem<TimeUnit>(QStringLiteral("Unit ") + n,
                        PickerItemStyle::popUpButton, UserPickable<TimeUnit>::allChoices())
                                                    .withValue(row.unit);
                    // A new unit may not suit the present label format, which is why this goes
                    // through the row command and doesn't write the field directly.
                    unit.setter.setter = rowSetter(i, &IndexRow::unit);
                    return withTooltip(std::move(unit),
                        QStringLiteral("The ") + o
                            + QStringLiteral(
                                " unit to use in the timeline header and/or vertical gridlines"));
                },
                [&] {
                    return withTooltip(StringDisplayItem { QStringLiteral("Unit ") + n, false,
                                           SelectionAttributeValue<QString>::commonValue(
                                               UserPickable<TimeUnit>::title(row.unit)) },
                        QStringLiteral("The ") + o
                            + QStringLiteral(" unit in the timeline header and/or vertical gridlines"));
                }),
            timeIndexSubItem(std::move(labels),
                QStringLiteral("How to present this unit in the timeline header, if at all")),
            ItemList::optional(row.labeling.has_value(),
                [&] {
                    // Offered only for a row that has labels; with "None" chosen there is no text
                    // whose style could be varied.
                    PickerItem<TimeIndexStyle::RowTextStyle> style = PickerItem<TimeIndexStyle::RowTextStyle>(
                        QStringLiteral("Label Style"), PickerItemStyle::popUpButton,
                        UserPickable<TimeIndexStyle::RowTextStyle>::allChoices())
                                                                         .withValue(row.textStyle);
                    style.setter.setter = rowSetter(i, &IndexRow::textStyle);
                    return timeIndexSubItem(std::move(style),
                        QStringLiteral("Variation of the timeline header font to use for this row"));
                }),
            timeIndexSubItem(std::move(gridlines),
                QStringLiteral("Optional vertical lines to draw on boundaries of this unit")),
            ItemList::optional(!builtIn && editing, [&] {
                // The enabling conditions also keep the list operations within range. With three
                // rows, index 0 can't move up since 0 > 0 is false, and index 2 can't move down
                // since 3 < 3 is false; either swap would reach outside the list. Removing needs
                // more than one row, so a design can't become empty this way. Duplicating inserts
                // the copy at the row's own index and pushes the original down: rows A, B with
                // index 0 become A, A, B.
                return timeIndexActionBar(ActionBarItem { QStringLiteral("Level Actions"),
                    {
                        ActionBarItem::Action::withImage(QStringLiteral("mvup"),
                            env->namedImage(QStringLiteral("Button-Move-Up")),
                            QStringLiteral(
                                "Move up; its labels will be placed in a higher row in the timeline header"),
                            i > 0, rowEdit([i](QList<IndexRow>& rows) { rows.swapItemsAt(i, i - 1); })),
                        ActionBarItem::Action::withImage(QStringLiteral("mvdn"),
                            env->namedImage(QStringLiteral("Button-Move-Down")),
                            QStringLiteral(
                                "Move down; its labels will be placed in a lower row in the timeline header"),
                            i + 1 < rowCount,
                            rowEdit([i](QList<IndexRow>& rows) { rows.swapItemsAt(i, i + 1); })),
                        ActionBarItem::Action::withImage(QStringLiteral("remo"),
                            env->namedImage(QStringLiteral("btn-minus")),
                            QStringLiteral("Remove this time unit from the configuration"), rowCount > 1,
                            rowEdit([i](QList<IndexRow>& rows) { rows.removeAt(i); })),
                        ActionBarItem::Action::withImage(QStringLiteral("dupe"),
                            env->namedImage(QStringLiteral("btn-plus")),
                            QStringLiteral(
                                "Duplicate this time unit, creating a new row; you can then change the unit, "
                                "labeling, and gridline options"),
                            rowCount < TimeIndexStyle::maximumRowCount,
                            rowEdit([i](QList<IndexRow>& rows) { rows.insert(i, rows.at(i)); })),
                    } });
            }));
    });
}

InspectorItemList TimeContextModule::items(InspectorEnvironment& environment) const
{
    // Held by the weekday setter, which runs after this method has returned.
    InspectorEnvironment* env = &environment;
    PickerItem<DayOfWeek> firstWeekday
        = reading(PickerItem<DayOfWeek>(QStringLiteral("Weeks Start On"), PickerItemStyle::popUpButton,
                      UserPickable<DayOfWeek>::allChoices()),
            DocumentProperty<DayOfWeek>::timeContext(&TimeContext::firstWeekday), environment);
    // Choosing a day also stops following the system's first weekday.
    firstWeekday.setter.setter = [env](const DayOfWeek& day) {
        // The weekday is part of the time context and changes through a named edit of the
        // document. Both nested functions borrow the chosen day, so the edit has to be carried out
        // before the setter returns.
        env->performEdit(QStringLiteral("Change First Weekday"), [&](const TimelineDocument::Mutation& copy) {
            copy.updateTimeContext([&](TimeContext& context) { context.setFirstWeekday(day); });
        });
    };
    // The date format is stored in the document style, not in the time context, so unlike the
    // weekday it can be bound directly for reading and writing.
    return ItemList::block(std::move(firstWeekday),
        bindProperty(LocaleChooserItem(
                         QStringLiteral("Date Format"), SelectionAttributeValue<LocaleChoice>::noSelection()),
            FieldPath<DocumentStyle, LocaleChoice>(&DocumentStyle::locale), std::nullopt, environment));
}

InspectorItemList TimeIndexStyleModule::items(InspectorEnvironment& environment) const
{
    using Header = DocumentStyle::TimelineHeaderStyle;
    // Common start of the paths below; each row appends the one header field that it edits, so the
    // rows can't drift to different headers.
    const FieldPath<DocumentStyle, Header> header(&DocumentStyle::timelineHeader);
    // A pointer to const is enough, because the functions that capture it only look up images.
    // They are kept by the items and used later.
    const InspectorEnvironment* env = &environment;
    // Read when the rows are built, so the border style row follows a change of the flags only
    // when the rows are built again.
    const bool anyBorder = !environment.editingContext()
                                ->doc()
                                .theme()
                                .documentStyle.timelineHeader.horizontalBorders.isEmpty();

    const auto alignmentImage = [env](const TimeIndexTextAlignment& alignment, QSizeF) {
        // The table is made at the first call and reused for every image drawn after that. An
        // alignment added later needs an entry here, because looking up a missing key gives an
        // empty image name.
        static const QHash<TimeIndexTextAlignment, QString> names {
            { TimeIndexTextAlignment::leading, QStringLiteral("align-left") },
            { TimeIndexTextAlignment::centered, QStringLiteral("align-center") },
            { TimeIndexTextAlignment::trailing, QStringLiteral("align-right") },
        };
        return env->namedImage(names.value(alignment));
    };
    const auto borderImage = [env](const TimeIndexHorizontalLineStyle& line) {
        // Works like the alignment table, with one image for each border flag, and likewise needs
        // an entry for each flag that the item shows.
        static const QHash<TimeIndexHorizontalLineStyle, QString> names {
            { TimeIndexHorizontalLineStyle::top, QStringLiteral("hgrid-top") },
            { TimeIndexHorizontalLineStyle::middle, QStringLiteral("hgrid-middle") },
            { TimeIndexHorizontalLineStyle::bottom, QStringLiteral("hgrid-bottom") },
        };
        return env->namedImage(names.value(line));
    };
    // Leaves out the style for no line, as the border flags already decide whether a border is
    // drawn. Offering it here would give a second way to switch borders off while their flags
    // stayed set.
    QList<GridlineStyle> borderStyles;
    for (const GridlineStyle& style : UserPickable<GridlineStyle>::allChoices()) {
        // Styles are told apart by their string values.
        if (style.stringValue() != GridlineStyle::none().stringValue())
            borderStyles.append(style);
    }

    // Apart from the font item, which is given no path here, the rows are bound below the common
    // header path. The background is an optional colour, so it can be set to None, while the text
    // colour has an automatic choice instead.
    return ItemList::block(
        InspectorItemWithDisplayAttributes<FontItem> { FontItem { QStringLiteral("Font") },
            { false,
                QStringLiteral(
                    "The base font used for the timeline header; specific rows can also choose smaller or "
                    "bolder variants of this font"),
                false } },
        InspectorItemWithDisplayAttributes<PickerItem<TimeIndexTextAlignment>> {
            bindProperty(
                PickerItem<TimeIndexTextAlignment>(QStringLiteral("Alignment"),
                    PickerItemStyle::segmentedControl, UserPickable<TimeIndexTextAlignment>::allChoices())
                    .withImageRenderer(alignmentImage),
                header.appending(&Header::textAlignment), std::nullopt, environment),
            { false,
                QStringLiteral("How to align date labels within their assigned space in the timeline header"),
                false } },
        withTooltip(bindProperty(ColorItem(QStringLiteral("Text Color"), QStringLiteral("Automatic"), false,
                                     SelectionAttributeValue<ColorChoice>::noSelection()),
                        header.appending(&Header::textColor), std::nullopt, environment),
            QStringLiteral("The color for date labels in the timeline header")),
        withTooltip(bindProperty(OptionalColorItem(QStringLiteral("Background"), false,
                                     ColorChoice::color(Color::sRGB(0.5, 0.5, 0.5, 1)),
                                     SelectionAttributeValue<std::optional<ColorChoice>>::noSelection()),
                        header.appending(&Header::backgroundColor), std::nullopt, environment),
            QStringLiteral(
                "The background color of the timeline header; set this to None to use the main document "
                "background color")),
        bindProperty(FlagSetItem<TimeIndexHorizontalLineStyle>(QStringLiteral("Borders"), borderImage,
                         SelectionAttributeValue<FlagSet<TimeIndexHorizontalLineStyle>>::noSelection()),
            header.appending(&Header::horizontalBorders), std::nullopt, environment),
        ItemList::optional(anyBorder, [&] {
            // Shown only while at least one border is switched on. Hiding the row doesn't touch
            // the stored style, so switching the borders off and on again brings back the earlier
            // choice.
            return bindProperty(
                PickerItem<GridlineStyle>(
                    QStringLiteral("Border Style"), PickerItemStyle::popUpButton, borderStyles)
                    .withImageRenderer([](const GridlineStyle& line, QSizeF size) {
                        return gridlineSwatchImage(line, Size(size.width(), size.height()), false);
                    }),
                header.appending(&Header::horizontalBorderStyle), std::nullopt, environment);
        }));
}

} // namespace vellumark
