/*
 * Builds the inspector rows for selected sections: title and tags, description, heading and body
 * style, and the colours a section gives its events. Most rows are bound by a field path, which
 * serves reading and writing alike. The title and the tags read a document property but write
 * through an action class, and the debug rows only read. Items are made anew at each call, and a
 * row can depend on a value bound just before it, as the event colours do on their switch.
 */
#include "VellumarkInspector/catalogue/CatalogueModules.h"

#include "VellumarkInspector/items/InspectorItemListBuilder.h"
#include "VellumarkInspector/kinds/ValueItems.h"
#include "VellumarkInspector/modules/InspectorEnvironment.h"

#include <VellumarkCore/editing/actions/EntityTextChangeActions.h>
#include <VellumarkCore/editing/actions/TagActions.h>

namespace vellumark {

namespace {

// Makes a readable path from a function. The identity is put behind "Section.", so "title.string"
// becomes "Section.title.string". Two std::function objects can't be compared with each other, so
// give every reader an identity of its own.
template <class V> KeyPath<Section, V> sectionValue(const char* identity, std::function<V(const Section&)> read)
{
    return KeyPath<Section, V>(QStringLiteral("Section.") + QLatin1String(identity), std::move(read));
}

// A colour of the selected sections' style; no alpha.
ColorItem sectionStyleColor(const char* title, std::optional<QString> autoColorName,
    FieldPath<SectionStyle, ColorChoice> path, InspectorEnvironment& env)
{
    // The item starts with no selection, and bindProperty fills in the colour that the selected
    // sections have in common.
    return bindProperty(ColorItem(QString::fromUtf8(title), std::move(autoColorName), false,
                            SelectionAttributeValue<ColorChoice>::noSelection()),
        std::move(path), std::nullopt, env);
}

} // namespace

InspectorItemList SectionPropertiesModule::items(InspectorEnvironment& environment) const
{
    // The tags callback runs after this method returns, so it holds a pointer to the environment,
    // which must still exist then.
    InspectorEnvironment* env = &environment;
    // Only the sections are retitled, whatever else is selected.
    const StringItem title = bindActionHandler<EntityTextChangeActions>(
        reading(StringItem(QStringLiteral("Title"), SelectionAttributeValue<QString>::noSelection()),
            DocumentProperty<QString>::section(
                sectionValue<QString>("title.string", [](const Section& section) { return section.title.string(); })),
            environment),
        [](EntityTextChangeActions& actions, const QString& text) {
            // Reading and writing take separate ways here: the row shows the plain string of the
            // title, while an edit is handed to the text action.
            actions.setTitle(Selection::SelectedItem::Kind::section, text);
        },
        environment);
    return ItemList::block(
        withTooltip(title,
            QStringLiteral("The section's title; you can also edit this by double-clicking on the section header")),
        TagsItem(QStringLiteral("Tags"), DocumentProperty<QSet<QString>>::section(&Section::tags), environment,
            [env](const QSet<QString>& added, const QSet<QString>& removed) {
                // Only the tags added and removed are passed on, not a complete new set, so tags
                // in which the selected sections differ needn't be overwritten. The inner function
                // borrows both sets and must run before this callback returns.
                env->runActionHandler<TagActions>(
                    [&](TagActions& actions) { actions.changeSectionTags(added, removed); });
            }));
}

InspectorItemList SectionPropertiesModule::debugItems(InspectorEnvironment& environment) const
{
    // Reads one text across the selected sections through the environment; no setter is attached,
    // so these values are for display only.
    const auto sectionText = [&](const char* identity, std::function<QString(const Section&)> read) {
        return environment.value(DocumentProperty<QString>::section(sectionValue<QString>(identity, std::move(read))));
    };
    return ItemList::block(
        StringDisplayItem { QStringLiteral("ID"), true,
            sectionText("id", [](const Section& section) { return section.id.rawValue(); }) },
        StringDisplayItem { QStringLiteral("Parent ID"), true, sectionText("parentID", [](const Section& section) {
                               // A section without a parent gives an empty text.
                               return section.parentID ? section.parentID->rawValue() : QString();
                           }) });
}

InspectorItemList SectionDescriptionModule::items(InspectorEnvironment& environment) const
{
    // The description is bound to the section itself, not to its style as in the modules below.
    return ItemList::statement(InspectorItemWithDisplayAttributes<NotesItem> {
        bindProperty(NotesItem(QStringLiteral("Description"), SelectionAttributeValue<RichText>::noSelection()),
            FieldPath<Section, RichText>(&Section::description), std::nullopt, environment),
        { false, QStringLiteral("Free-form description; this is visible in the Details view"), false } });
}

InspectorItemList SectionHeadingStyleModule::items(InspectorEnvironment& environment) const
{
    // The text colour passes a name for an automatic choice, while the background passes none.
    return ItemList::block(hidingTitle(FontItem { QStringLiteral("Font") }),
        withTooltip(sectionStyleColor("Text Color", QStringLiteral("Automatic"), &SectionStyle::baseTextColor, environment),
            QStringLiteral("Section title text color")),
        withTooltip(sectionStyleColor("Background", std::nullopt, &SectionStyle::sectionHeaderBackgroundColor, environment),
            QStringLiteral("Background color for the section header")));
}

InspectorItemList SectionBodyStyleModule::items(InspectorEnvironment& environment) const
{
    // The bound value is optional, so a section can go without a background of its own.
    return ItemList::statement(withTooltip(
        bindProperty(OptionalColorItem(QStringLiteral("Background"), true, ColorChoice::color(Color::sRGB(1, 1, 1, 1)),
                         SelectionAttributeValue<std::optional<ColorChoice>>::noSelection()),
            FieldPath<SectionStyle, std::optional<ColorChoice>>(&SectionStyle::sectionBodyBackgroundColor), std::nullopt,
            environment),
        QStringLiteral("Background color shown within this section; overrides the document background")));
}

InspectorItemList SectionEventStyleOverrideModule::items(InspectorEnvironment& environment) const
{
    // The switch has to be bound before it is tested below, because binding is what gives it a
    // value. With one section on and another off there is no common true, so the colours stay
    // hidden.
    const SwitchItem standardColors
        = bindProperty(SwitchItem(QStringLiteral("Standard Colors"), SelectionAttributeValue<bool>::noSelection()),
            FieldPath<SectionStyle, bool>(&SectionStyle::preferCommonEventColors), std::nullopt, environment);
    // The colours are offered only while every selected section uses them.
    const bool commonOn = standardColors.value == SelectionAttributeValue<bool>::commonValue(true);
    // The switch itself is listed unconditionally; otherwise the colours couldn't be brought back
    // once it was off.
    return ItemList::block(standardColors, ItemList::optional(commonOn, [&] {
        // Names the automatic colour for both spans and points; event titles use "Automatic"
        // instead.
        const QString headerColor = QStringLiteral("Header Color");
        // The optional part numbers its three items itself.
        return InspectorItemList {
            AnyInspectorItem(QString(),
                sectionStyleColor("Spans", headerColor, &SectionStyle::commonEventSpanColor, environment)),
            AnyInspectorItem(QString(),
                sectionStyleColor("Points", headerColor, &SectionStyle::commonEventPointColor, environment)),
            AnyInspectorItem(QString(),
                sectionStyleColor(
                    "Event Titles", QStringLiteral("Automatic"), &SectionStyle::commonEventTextColor, environment)),
        };
    }));
}

} // namespace vellumark
