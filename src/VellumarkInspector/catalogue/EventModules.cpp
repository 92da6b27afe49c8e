/*
 * Builds the inspector rows for the built-in attributes of the selected events: title, type,
 * dates, section and tags, then the graphic, text and highlight styles. Values are read as a
 * selection attribute, which may be common to the events, mixed or absent, and that state also
 * decides which rows appear. Plain fields and style fields are bound directly, while changes with
 * wider effects, such as type conversion and span dates, go to action handlers. Closures that run
 * later hold a pointer to the environment, so it must outlive the rows.
 */
#include "VellumarkInspector/catalogue/CatalogueModules.h"

#include "VellumarkInspector/PickerItem.h"
#include "VellumarkInspector/items/InspectorItemListBuilder.h"
#include "VellumarkInspector/kinds/NumberItems.h"
#include "VellumarkInspector/kinds/ValueItems.h"
#include "VellumarkInspector/modules/InspectorEnvironment.h"

#include <VellumarkCore/dateformat/DateFormulaFormatter.h>
#include <VellumarkCore/editing/EditingHost.h>
#include <VellumarkCore/editing/actions/EntityTextChangeActions.h>
#include <VellumarkCore/editing/actions/EventDateChangeActions.h>
#include <VellumarkCore/editing/actions/PointSpanConversionActions.h>
#include <VellumarkCore/editing/actions/TagActions.h>
#include <VellumarkCore/elements/EventDurationType.h>
#include <VellumarkCore/styles/GridlineStyle.h>
#include <VellumarkCore/styles/IntervalPainter.h>
#include <VellumarkCore/styles/OptionSwatches.h>

#include <ReZerere/text/NumberDescription.h>

namespace vellumark {

namespace {

// Wraps a computed reading as a key path. The identity is supplied by hand because a function has
// no name to derive one from, so two different readings must not be given the same one.
template <class V> KeyPath<Event, V> eventValue(const char* identity, std::function<V(const Event&)> read)
{
    return KeyPath<Event, V>(QStringLiteral("Event.") + QLatin1String(identity), std::move(read));
}

// Asks the host to bring the day of the formula into view, animated; a
// formula that cannot be evaluated reveals nothing.
void revealFormula(InspectorEnvironment& env, const DateFormula& formula, std::optional<DateValue> eventStart)
{
    // Without a host there is no view to scroll, so the request is dropped.
    const std::shared_ptr<EditingHost> host = env.editingHost();
    if (!host)
        return;
    // Evaluation may throw. The reveal is a follow-up to a setter, so the exception stops here
    // instead of reaching the code that made the edit.
    try {
        const DateValue day = formula.evaluate(env.editingContext()->doc().timeContext(), eventStart);
        host->scroll({ ScrollRequest::DateToVisible { day }, std::nullopt, true, false });
    } catch (const std::exception&) {
    }
}

// Whether some selected event's colours come from its section.
bool colorsFromSection(const InspectorEnvironment& env)
{
    return env.anyTrue(DocumentProperty<bool>::eventStyle(&EventStyle::containsSectionColorOverrides));
}

// Takes the place of a color row while colors come from the section. It carries a fixed text and
// no setter, so a color can't be entered there.
InspectorItemWithDisplayAttributes<StringDisplayItem> fromSectionColor()
{
    return { StringDisplayItem { QStringLiteral("Color"), true,
                 SelectionAttributeValue<QString>::commonValue(QStringLiteral("(from section)")) },
        {} };
}

// The path's value type comes from the item's own Value, so only Item is deduced from the
// arguments. That lets callers pass a plain member pointer such as &EventStyle::pointShapeKey,
// which converts to the field path, and makes a field of the wrong type fail to compile.
template <class Item> Item boundToEventStyle(Item item, FieldPath<EventStyle, typename Item::Value> path,
    InspectorEnvironment& env, const std::optional<QString>& name = std::nullopt)
{
    return bindProperty(std::move(item), path, name, env);
}

// A rectangle at 10, 20 that is 30 wide and 5 high gives the four lines "x: 10", "y: 20", "w: 30"
// and "h: 5". Passing the four texts in one arg() call replaces the markers together, so inserted
// text is not searched for further markers.
QString rectText(const Rect& rect)
{
    return QStringLiteral("x: %1\ny: %2\nw: %3\nh: %4")
        .arg(shortDescription(rect.minX()), shortDescription(rect.minY()), shortDescription(rect.width()),
            shortDescription(rect.height()));
}

StringDisplayItem debugText(const char* title, SelectionAttributeValue<QString> value)
{
    return StringDisplayItem { QString::fromUtf8(title), true, std::move(value) };
}

} // namespace

InspectorItemList EventPropertiesModule::items(InspectorEnvironment& environment) const
{
    InspectorEnvironment* env = &environment;
    const TimelineDocument& doc = environment.editingContext()->doc();

    // Reading and writing take different ways: the row shows the title's plain string, while new
    // text goes to the text actions, told that events are the kind of item to retitle.
    const StringItem title = bindActionHandler<EntityTextChangeActions>(
        reading(StringItem(QStringLiteral("Title"), SelectionAttributeValue<QString>::noSelection()),
            DocumentProperty<QString>::event(
                eventValue<QString>("title.string", [](const Event& event) { return event.title.string(); })),
            environment),
        [](EntityTextChangeActions& actions, const QString& text) {
            actions.setTitle(Selection::SelectedItem::Kind::event, text);
        },
        environment);

    PickerItem<EventDurationType> type = reading(
        PickerItem<EventDurationType>(QStringLiteral("Type"), PickerItemStyle::segmentedControl,
            UserPickable<EventDurationType>::allChoices()),
        DocumentProperty<EventDurationType>::event(
            eventValue<EventDurationType>("durationType", [](const Event& event) { return event.durationType(); })),
        environment);
    // The duration type is computed by the event, so there is no field to write. Choosing a point
    // converts spans to points, and the other choice converts points to spans.
    type.setter.setter = [env](const EventDurationType& chosen) {
        env->runActionHandler<PointSpanConversionActions>([&](PointSpanConversionActions& actions) {
            if (chosen == EventDurationType::point)
                actions.convertSpanToPoint();
            else
                actions.convertPointToSpan();
        });
    };
    // True only when the selected events agree on being points. Two points give the single Date
    // row; a point together with a span is a mixed value, which fails the comparison and leads to
    // the Start and End rows.
    const bool allPoints = type.currentValue() == SelectionAttributeValue<EventDurationType>::commonValue(EventDurationType::point);

    // These are the resolved start dates, not the formulas. They supply the earliest start for the
    // End row and, after an edit there, the common start for the reveal.
    const auto startDates = DocumentProperty<DateValue>::event(&Event::date);
    // A start formula has no earlier event date to build on, so none is passed to the evaluation.
    const auto revealStart = [env](const DateFormula& formula) { revealFormula(*env, formula, std::nullopt); };

    const bool hasSections = !doc.sections().isEmpty();

    // The row builders below capture locals by reference and may therefore run only during this
    // call. The setters and after-setters run later, so they capture the environment pointer and
    // what else they need by copy.
    return ItemList::block(
        withTooltip(title,
            QStringLiteral(
                "The event's title; you can also edit this by double-clicking on the title in the document view")),
        type,
        ItemList::either(
            allPoints,
            [&] {
                // A point has one date, so its formula is bound directly to the field. The Start
                // and End rows of spans send their changes through the date change actions
                // instead.
                return withTooltip(bindProperty(DateItem(QStringLiteral("Date"), DateValueRole::pointInTime,
                                                    std::nullopt, SelectionAttributeValue<DateFormula>::noSelection()),
                                       FieldPath<Event, DateFormula>(&Event::dateFormula), std::nullopt, environment)
                                       .withAfterSetter(revealStart),
                    QStringLiteral("Type in a date, or click on the calendar to show a date picker. Or, type "
                                   "\u201C=today\u201D to have this event always be on today's date, updating as the "
                                   "day changes."));
            },
            [&] {
                // Folds the selected start dates down to the smallest, beginning with none. Starts
                // on 5, 2 and 9 May give 5, then 2, then 2 again. With no events the result stays
                // empty, and the End row gets no earliest date.
                const std::optional<DateValue> earliestStart = environment.reduceValues(startDates,
                    std::optional<DateValue>(), [](std::optional<DateValue> earliest, const DateValue& date) {
                        return !earliest || date < *earliest ? std::optional(date) : earliest;
                    });
                // Only the displayed value comes from the formula field; a new formula is given to
                // setStartDate, and the view is scrolled after that.
                DateItem start = bindActionHandler<EventDateChangeActions>(
                    reading(DateItem(QStringLiteral("Start"), DateValueRole::startOfSpan, std::nullopt,
                                SelectionAttributeValue<DateFormula>::noSelection()),
                        DocumentProperty<DateFormula>::event(&Event::dateFormula), environment),
                    &EventDateChangeActions::setStartDate, environment)
                                     .withAfterSetter(revealStart);
                // Built like the Start row, but it is also given the earliest selected start,
                // where the other date rows pass none.
                DateItem end = bindActionHandler<EventDateChangeActions>(
                    reading(DateItem(QStringLiteral("End"), DateValueRole::endOfSpan, earliestStart,
                                SelectionAttributeValue<DateFormula>::noSelection()),
                        DocumentProperty<DateFormula>::event(&Event::endFormula), environment),
                    &EventDateChangeActions::setEndDate, environment)
                                   .withAfterSetter([env, startDates](const DateFormula& formula) {
                                       // The end formula is evaluated together with an event's
                                       // start, so the reveal needs one start that holds for the
                                       // selection. If the starts differ there is no single day to
                                       // show, and the view stays where it is. The start is read
                                       // after the edit, so it is the current one.
                                       if (const std::optional<DateValue> start = env->commonValue(startDates))
                                           revealFormula(*env, formula, *start);
                                   });
                return ItemList::block(withTooltip(std::move(start),
                                           QStringLiteral("Type in a date, or click on the calendar to show a date picker")),
                    withTooltip(std::move(end),
                        QStringLiteral("Type in a date, or click on the calendar to show a date picker. Or, type "
                                       "\u201C=today\u201D to mark the event ongoing, having its End Date always be on "
                                       "today's date, updating as the day changes.")));
            }),
        ItemList::optional(hasSections,
            [&] {
                // Two layers can be empty here: the selection may have no common value, and a
                // common value may itself be "no section".
                const SelectionAttributeValue<std::optional<DocumentElementID<Section>>> sectionIDs
                    = environment.value(DocumentProperty<std::optional<DocumentElementID<Section>>>::event(
                        &Event::sectionID));
                // Stays in this state when nothing is selected, when the events agree on having no
                // section, and when the section can't be found. Different sections, or a section
                // on only some of the events, show as multiple values.
                SelectionAttributeValue<QString> sectionTitle = SelectionAttributeValue<QString>::noSelection();
                if (sectionIDs.isMultipleValues())
                    sectionTitle = SelectionAttributeValue<QString>::multipleValues();
                else if (sectionIDs.isCommonValue() && *sectionIDs.value()) {
                    // The first dereference above yields the optional id and tests it; the second
                    // one here yields the id itself, so the order of the two checks matters.
                    if (const std::optional<Section> section = doc.sections().lookup(**sectionIDs.value()))
                        sectionTitle = SelectionAttributeValue<QString>::commonValue(section->title.string());
                }
                return withTooltip(StringDisplayItem { QStringLiteral("Section"), true, sectionTitle },
                    QStringLiteral("Title of the enclosing section"));
            }),
        TagsItem(QStringLiteral("Tags"), DocumentProperty<QSet<QString>>::event(&Event::tags), environment,
            [env](const QSet<QString>& added, const QSet<QString>& removed) {
                // The row reports which tags were added and which were removed, and the handler
                // gets those two sets, not one full set of tags for the selection.
                env->runActionHandler<TagActions>(
                    [&](TagActions& actions) { actions.changeEventTags(added, removed); });
            }));
}

// Shows internal values as text, through one reader for the event as stored and one for the event
// as placed by the layout. The rows only display; the action bar at the end is the one part that
// changes the document.
InspectorItemList EventPropertiesModule::debugItems(InspectorEnvironment& environment) const
{
    InspectorEnvironment* env = &environment;
    const auto eventText = [&](const char* identity, std::function<QString(const Event&)> read) {
        return environment.value(DocumentProperty<QString>::event(eventValue<QString>(identity, std::move(read))));
    };
    // Geometry and truncation are results of the layout, so they are read from the positioned
    // event, under a separate identity prefix from the stored event's values.
    const auto placedText = [&](const char* identity, std::function<QString(const PositionedEvent&)> read) {
        return environment.value(DocumentProperty<QString>::positionedEvent(
            KeyPath<PositionedEvent, QString>(QStringLiteral("PositionedEvent.") + QLatin1String(identity), std::move(read))));
    };
    // Captured by copy in the readers below, so that each has its own formatter and doesn't depend
    // on this local.
    const DateFormulaFormatter formatter = DateFormulaFormatter::standard();
    return ItemList::block(debugText("ID", eventText("id", [](const Event& e) { return e.id.rawValue(); })),
        debugText("Section ID", eventText("sectionID", [](const Event& e) {
            // An event outside a section gives empty text, since there is no id to dereference.
            return e.sectionID ? e.sectionID->rawValue() : QString();
        })),
        debugText("Date Formula",
            eventText("dateFormula.text", [formatter](const Event& e) { return formatter.text(e.dateFormula); })),
        debugText("End Formula",
            eventText("endFormula.text", [formatter](const Event& e) { return formatter.text(e.endFormula); })),
        debugText("Assigned Track", eventText("track.text", [](const Event& e) {
            // The test is for presence, not for a nonzero number, so track 0 shows as "0" and only
            // a missing track as "Unassigned".
            return e.track ? QString::number(*e.track) : QStringLiteral("Unassigned");
        })),
        debugText("Graphic Rect",
            placedText("timeBounds.text", [](const PositionedEvent& p) { return rectText(p.timeBounds); })),
        debugText("Text Rect", placedText("textFrame.text", [](const PositionedEvent& p) {
            // The text frame is optional; without one the row is empty.
            return p.textFrame ? rectText(p.textFrame->frame) : QString();
        })),
        debugText("Text Truncated", placedText("textWasTruncated.text", [](const PositionedEvent& p) {
            return p.textWasTruncated ? QStringLiteral("Yes") : QStringLiteral("No");
        })),
        ActionBarItem { QStringLiteral("Test Tools"),
            { ActionBarItem::Action::withText(QStringLiteral("descLipsum"), QStringLiteral("Desc+=Lipsum"),
                std::nullopt, true, [env] {
                    // Each event's own description gains the sample text.
                    const QList<Selection::EventID> ids = env->editingContext()->sel().selectedEventIDs();
                    // The ids are taken when the button is pressed, and one edit covers them all,
                    // under a single name.
                    env->performEdit(QStringLiteral("Append Lorem Ipsum to Description"),
                        [&](const TimelineDocument::Mutation& copy) {
                            for (const Selection::EventID& id : ids)
                                copy.updateEvent(id, [](Event& event) { event.description.append(RichText::loremIpsumFull()); });
                        });
                }) } });
}

// Presents two style fields, the keep-color flag and the graphic color, as one color row. Reading
// and writing must agree on the mapping: flag set means automatic, flag cleared means the stored
// color.
InspectorItemList PointGraphicStyleModule::items(InspectorEnvironment& environment) const
{
    InspectorEnvironment* env = &environment;
    const SelectionAttributeValue<bool> keepColor
        = environment.value(DocumentProperty<bool>::eventStyle(&EventStyle::pointShapeKeepColor));
    // The flag is settled first. A mixed flag shows as multiple values whatever the colors are,
    // and a common true shows as automatic. Only a common false looks at the stored colors, which
    // may still differ: two events with the flag cleared, one red and one blue, don't show a
    // single color.
    SelectionAttributeValue<ColorChoice> shownColor = SelectionAttributeValue<ColorChoice>::noSelection();
    if (keepColor.isMultipleValues())
        shownColor = SelectionAttributeValue<ColorChoice>::multipleValues();
    else if (keepColor.isCommonValue())
        shownColor = *keepColor.value() ? SelectionAttributeValue<ColorChoice>::commonValue(ColorChoice::automatic())
                                        : environment.value(DocumentProperty<ColorChoice>::eventStyle(&EventStyle::timeboxColor));
    // The size from the document's theme, which applies to points without a size of their own. It
    // is handed to the Custom Size row, so it must come from this document and not from a
    // constant.
    const double standardSize = environment.editingContext()->doc().theme().documentStyle.eventPointHeight;

    return ItemList::block(
        withTooltip(boundToEventStyle(PointShapeItem(QStringLiteral("Icon"), SelectionAttributeValue<PointIconID>::noSelection()),
                        &EventStyle::pointShapeKey, environment),
            QStringLiteral("The icon to place on this event's date")),
        ItemList::either(colorsFromSection(environment), [] { return fromSectionColor(); },
            [&] {
                return withTooltip(ColorItem(QStringLiteral("Color"), QStringLiteral("Original Image Color"), false,
                                       shownColor)
                                       .withSetter([env](const ColorChoice& color) {
                                           EditingContext& ec = *env->editingContext();
                                           // Automatic sets just the flag and leaves the stored
                                           // color alone. Another color clears the flag and stores
                                           // the color in the same call; with the flag still set,
                                           // the row would go on showing automatic and hide the
                                           // new color.
                                           if (color.isAuto())
                                               ec.changeEventStyle(true, WritableKeyPath<EventStyle, bool>(&EventStyle::pointShapeKeepColor));
                                           else
                                               ec.changeEventStyle(false,
                                                   WritableKeyPath<EventStyle, bool>(&EventStyle::pointShapeKeepColor), color,
                                                   WritableKeyPath<EventStyle, ColorChoice>(&EventStyle::timeboxColor));
                                       }),
                    QStringLiteral("The color to apply to this icon; select Original Image Color if you want to keep the "
                                   "icon's built-in colors (if any)"));
            }),
        withTooltip(boundToEventStyle(OptionalNumberItem<double>(QStringLiteral("Custom Size"), 10, 400, 0.5, 1, 0,
                                          standardSize, SelectionAttributeValue<double>::noSelection()),
                        &EventStyle::pointShapeHeight, environment),
            QStringLiteral("If enabled, this overrides the document-level standard point size for this event")));
}

InspectorItemList SpanGraphicStyleModule::items(InspectorEnvironment& environment) const
{
    // One full-height bar among the selected events is enough to make this true, and an empty
    // selection leaves it false. The shape rows below depend on it.
    const bool anyFullHeight = environment.reduceValues(
        DocumentProperty<SpanEventVerticalLayout>::eventStyle(&EventStyle::spanVerticalLayout), false,
        [](bool found, SpanEventVerticalLayout layout) { return found || layout == SpanEventVerticalLayout::fullHeight; });
    // Makes a shape row for either end of the bar. The painter takes the core library's Size,
    // while the picker supplies a QSizeF, so the renderer converts between them. It copies the
    // painter because it runs after this helper has returned.
    const auto shape = [&](const char* title, FieldPath<EventStyle, SpanEventEndStyle> path,
                           std::function<QIcon(SpanEventEndStyle, Size)> painter) {
        return boundToEventStyle(PickerItem<SpanEventEndStyle>(QString::fromUtf8(title), PickerItemStyle::popUpButton,
                                     UserPickable<SpanEventEndStyle>::allChoices())
                                     .withImageRenderer([painter](const SpanEventEndStyle& style, QSizeF size) {
                                         return painter(style, Size::from(size));
                                     }),
            std::move(path), environment);
    };
    return ItemList::block(
        withTooltip(boundToEventStyle(PickerItem<SpanEventVerticalLayout>(QStringLiteral("Bar Type"),
                                          PickerItemStyle::popUpButton,
                                          UserPickable<SpanEventVerticalLayout>::allChoices()),
                        &EventStyle::spanVerticalLayout, environment),
            QStringLiteral("Whether to draw this span event as a full-height bar or as a thinner bar at the top or "
                           "bottom of its space")),
        ItemList::optional(anyFullHeight, [&] {
            // Both rows offer the same choices but use separate painters, so that each end gets
            // its own preview.
            return ItemList::block(shape("Start Shape", &EventStyle::leftEndStyle, gradientPreviewPainter()),
                shape("End Shape", &EventStyle::rightEndStyle, gradientPreviewPainter2()));
        }),
        ItemList::either(colorsFromSection(environment), [] { return fromSectionColor(); },
            [&] {
                // The name given to the binding tells this color apart from the title color and
                // the highlight color, whose rows are labelled "Color" too.
                return boundToEventStyle(
                    ColorItem(QStringLiteral("Color"), std::nullopt, false, SelectionAttributeValue<ColorChoice>::noSelection()),
                    &EventStyle::timeboxColor, environment, QStringLiteral("Graphic Color"));
            }),
        boundToEventStyle(ImagePalettePickerItem<FillPattern>(QStringLiteral("Pattern"),
                              SelectionAttributeValue<FillPattern>::noSelection(),
                              [](const FillPattern& pattern, QSizeF size) {
                                  return fillPatternSwatchImage(pattern, Size::from(size));
                              }),
            &EventStyle::spanFillPattern, environment));
}

InspectorItemList EventTextStyleModule::items(InspectorEnvironment& environment) const
{
    // Asks for a common value of true, so a selection that mixes points and spans, or is empty,
    // does not count as points. The position row below relies on this.
    const bool allPoints = environment.value(DocumentProperty<bool>::event(
                               eventValue<bool>("isPoint", [](const Event& event) { return event.isPoint(); })))
        == SelectionAttributeValue<bool>::commonValue(true);
    // The image renderer runs when the picker draws its choices, so it needs a pointer that stays
    // valid after this method.
    const InspectorEnvironment* env = &environment;
    PickerItem<EventTitlePositioning> position
        = PickerItem<EventTitlePositioning>(QStringLiteral("Position"), PickerItemStyle::popUpButton,
            UserPickable<EventTitlePositioning>::allChoices())
              .withImageRenderer([env](const EventTitlePositioning& value, QSizeF) {
                  // Built on the first call and shared by later ones. A position that is not in
                  // the table yields an empty image name, so a new position needs an entry here.
                  static const QHash<EventTitlePositioning, QString> names {
                      { EventTitlePositioning::beforeGraphic, QStringLiteral("title-before") },
                      { EventTitlePositioning::insideLeft, QStringLiteral("title-inside-left") },
                      { EventTitlePositioning::insideCentered, QStringLiteral("title-inside-center") },
                      { EventTitlePositioning::insideRight, QStringLiteral("title-inside-right") },
                      { EventTitlePositioning::afterGraphic, QStringLiteral("title-after") },
                      { EventTitlePositioning::hidden, QStringLiteral("title-hidden") },
                  };
                  return env->namedImage(names.value(value));
              })
              .withEffectiveValueMapper([allPoints](const EventTitlePositioning& value) {
                  // The inside positions need a bar to sit in, which a point lacks. With only
                  // points selected, insideCentered maps to afterGraphic, while beforeGraphic and
                  // hidden stay as they are; with a span in the selection nothing is mapped. The
                  // mapper just returns a value and leaves the style alone. Its allPoints is a
                  // copy from when the rows were built, so a change of type calls for new rows.
                  const bool inside = value == EventTitlePositioning::insideLeft
                      || value == EventTitlePositioning::insideCentered || value == EventTitlePositioning::insideRight;
                  return allPoints && inside ? EventTitlePositioning::afterGraphic : value;
              });
    return ItemList::block(hidingTitle(FontItem { QStringLiteral("Font") }),
        ItemList::either(colorsFromSection(environment), [] { return fromSectionColor(); },
            [&] {
                // Shown only when no selected event takes its colors from a section, as with the
                // graphic color.
                return withTooltip(boundToEventStyle(ColorItem(QStringLiteral("Color"), QStringLiteral("Automatic"), false,
                                                         SelectionAttributeValue<ColorChoice>::noSelection()),
                                       &EventStyle::baseTextColor, environment, QStringLiteral("Title Color")),
                    QStringLiteral(
                        "The color of the event's title text; use Automatic to have the color adapt to its background"));
            }),
        withTooltip(boundToEventStyle(std::move(position), &EventStyle::titlePositioning, environment),
            QStringLiteral("Where to place the event's title, relative to its graphic; choose Hidden if you want to keep "
                           "the title in the event's details but not show it at all")),
        withTooltip(boundToEventStyle(PickerItem<EventDateLabeling>(QStringLiteral("Date Label"),
                                          PickerItemStyle::popUpButton, UserPickable<EventDateLabeling>::allChoices()),
                        &EventStyle::dateLabeling, environment),
            QStringLiteral("If this is not None, the event's date or date range will be shown in the timeline, just "
                           "below its title (unless there isn't space for it)")));
}

InspectorItemList EventHighlightingModule::items(InspectorEnvironment& environment) const
{
    // An event without a highlight has no color at all, so the optional itself says whether there
    // is one.
    const auto color = DocumentProperty<std::optional<ColorChoice>>::eventStyle(&EventStyle::timeRangeHighlightColor);
    return ItemList::block(
        withTooltip(boundToEventStyle(OptionalColorItem(QStringLiteral("Color"), true,
                                          ColorChoice::color(Color::sRGB(0.5, 0.5, 1.0, 0.4)),
                                          SelectionAttributeValue<std::optional<ColorChoice>>::noSelection()),
                        &EventStyle::timeRangeHighlightColor, environment, QStringLiteral("Date Range Highlight Color")),
            QStringLiteral("A color to highlight this time range across the entire height of the document")),
        ItemList::optional(environment.anyNonNil(color), [&] {
            // The extent has meaning only where there is a highlight, so this row needs at least
            // one selected event with a color. If one of three events has one, the row appears; if
            // none has, it is left out.
            return withTooltip(
                boundToEventStyle(PickerItem<HighlightVerticalExtent>(QStringLiteral("Vertical Range"),
                                      PickerItemStyle::popUpButton, UserPickable<HighlightVerticalExtent>::allChoices()),
                    &EventStyle::timeRangeHighlightVerticalExtent, environment),
                QStringLiteral(
                    "The vertical extent of the time range highlight, with options from the entire document to just one section"));
        }));
}

} // namespace vellumark
