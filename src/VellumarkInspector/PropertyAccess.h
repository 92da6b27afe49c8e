/*
 * Reads and writes inspector properties whose payload is a variant naming where the value lives:
 * document metadata, the theme, the time context, a selected element or the layout. Reading goes
 * through visitValues(), which turns the payload into a run of values; the folds and queries after
 * it are visitors that differ in what they keep and when they stop. Writing takes the document to
 * change as a Mutation and uses the editing context just for the selection, so it belongs inside
 * an edit that supplies the working copy. The code keeps no state of its own.
 */
#pragma once

#include "VellumarkInspector/items/DocumentProperty.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/EditingLayout.h>
#include <VellumarkCore/theme/DocumentTheme.h>

#include <QString>

#include <optional>
#include <type_traits>

namespace vellumark {

namespace PropertyAccess {

// A metadata text as a value of type V; nothing when it cannot be one.
template <class V> std::optional<V> metadataValue(const QString& text)
{
    // Decided at compile time, so a V that cannot be built from a QString still compiles and gives
    // nothing. A metadata property of type double, for instance, yields no value when visited.
    if constexpr (std::is_constructible_v<V, QString>)
        return V(text);
    else
        return std::nullopt;
}

// Logged when a metadata property is written with a value that is not text.
void logMetadataNotString();

// Visits the property's values over the context's document and live
// selection, lazily, in order, until the visitor answers false. Only the
// selected items count (not the baseline); items of other kinds, elements
// that are gone and missing designs give no value.
template <class V, class Visitor>
void visitValues(const EditingContext& ec, const DocumentProperty<V>& property, Visitor&& visit)
{
    const TimelineDocument& doc = ec.doc();
    const DocumentTheme& theme = doc.theme();
    // Walks the selection for the element branches below. A body answers true to go on, also for
    // an item it skips, and false to end the whole walk, so a skipped item must never answer
    // false.
    const auto overSelected = [&ec](auto&& body) {
        for (const Selection::SelectedItem& item : ec.sel().selectedItems) {
            if (!body(item))
                return;
        }
    };
    // The generic lambda is instantiated for each alternative of the payload, and if constexpr
    // keeps just the branch that fits its type. With a plain if, the other branches would have to
    // compile for that type too, and they could not.
    std::visit(
        [&](const auto& case_) {
            using Case = std::decay_t<decltype(case_)>;
            if constexpr (std::is_same_v<Case, DocumentMetadataKey>) {
                const std::optional<QString> text = doc.stringForMetadataKey(case_);
                // A key without text reads as the empty string, so a text property still gives one
                // value here instead of none. The visitor's answer is unused, since there is no
                // second value to stop before; the other document-wide branches do the same.
                if (const std::optional<V> value = metadataValue<V>(text.value_or(QString())))
                    visit(*value);
            } else if constexpr (std::is_same_v<Case, KeyPath<DocumentStyle, V>>) {
                visit(case_(theme.documentStyle));
            } else if constexpr (std::is_same_v<Case, TimeIndexStylePath<KeyPath, V>>) {
                // The style ID travels with the path because the theme holds several time index
                // styles. An ID the theme does not know gives no value.
                if (const std::optional<TimeIndexStyle> style = theme.timeIndexStyle(case_.styleID))
                    visit(case_.path(*style));
            } else if constexpr (std::is_same_v<Case, KeyPath<TimeContext, V>>) {
                visit(case_(doc.timeContext()));
            } else if constexpr (std::is_same_v<Case, KeyPath<Event, V>>) {
                overSelected([&](const Selection::SelectedItem& item) {
                    // An item that is not an event has no event ID and falls through to the final
                    // return, so a mixed selection is filtered and not cut short.
                    if (const auto id = item.eventID()) {
                        // The conversion to bool makes both returns of the lambda agree on one
                        // type, whatever type the visitor returns.
                        if (const std::optional<Event> event = doc.events().lookup(*id))
                            return bool(visit(case_(*event)));
                    }
                    return true;
                });
            } else if constexpr (std::is_same_v<Case, KeyPath<EventStyle, V>>) {
                overSelected([&](const Selection::SelectedItem& item) {
                    if (const auto id = item.eventID()) {
                        // Reads the effective style of the event, whereas write() changes a style
                        // through updateEventStyle().
                        if (const std::optional<EventStyle> style = doc.effectiveEventStyle(*id))
                            return bool(visit(case_(*style)));
                    }
                    return true;
                });
            } else if constexpr (std::is_same_v<Case, KeyPath<Section, V>>) {
                overSelected([&](const Selection::SelectedItem& item) {
                    if (const auto id = item.sectionID()) {
                        if (const std::optional<Section> section = doc.sections().lookup(*id))
                            return bool(visit(case_(*section)));
                    }
                    return true;
                });
            } else if constexpr (std::is_same_v<Case, KeyPath<SectionStyle, V>>) {
                overSelected([&](const Selection::SelectedItem& item) {
                    // The theme answers with a style for the ID itself, so there is no optional to
                    // unwrap as there is for the section above.
                    if (const auto id = item.sectionID())
                        return bool(visit(case_(theme.sectionStyle(*id))));
                    return true;
                });
            } else if constexpr (std::is_same_v<Case, KeyPath<EmbeddedObject, V>>) {
                overSelected([&](const Selection::SelectedItem& item) {
                    if (const auto id = item.embeddedObjectID()) {
                        if (const std::optional<EmbeddedObject> object = doc.embeddedObjects().lookup(*id))
                            return bool(visit(case_(*object)));
                    }
                    return true;
                });
            } else if constexpr (std::is_same_v<Case, KeyPath<EmbeddedImageStyle, V>>) {
                overSelected([&](const Selection::SelectedItem& item) {
                    if (const auto id = item.embeddedObjectID())
                        return bool(visit(case_(theme.imageStyle(*id))));
                    return true;
                });
            } else {
                // A new alternative in the payload stops compilation here until it gets a branch
                // of its own, instead of being taken for a positioned event.
                static_assert(std::is_same_v<Case, KeyPath<PositionedEvent, V>>);
                overSelected([&](const Selection::SelectedItem& item) {
                    if (const auto id = item.eventID()) {
                        // Comes from the layout and not from the document, so an event without a
                        // position in the current layout gives no value. write() has no
                        // counterpart for this kind.
                        if (const std::optional<PositionedEvent> placed = ec.layout().positionedEvent(*id))
                            return bool(visit(case_(*placed)));
                    }
                    return true;
                });
            }
        },
        property.payload);
}

// The left fold of the values.
template <class V, class Result, class Combine>
Result reduceValues(const EditingContext& ec, const DocumentProperty<V>& property, Result initial, Combine&& combine)
{
    visitValues(ec, property, [&](const V& value) {
        // The accumulator is moved into combine and replaced by its result, so combine must return
        // the full new state. Answering true each time makes the fold cover all values; with none,
        // the initial value comes back unchanged.
        initial = combine(std::move(initial), value);
        return true;
    });
    return initial;
}

// Nothing: noSelection; all equal: their common value; else multipleValues.
template <class V> SelectionAttributeValue<V> value(const EditingContext& ec, const DocumentProperty<V>& property)
{
    auto result = SelectionAttributeValue<V>::noSelection();
    visitValues(ec, property, [&](const V& value) {
        result = result.adding(value);
        // Further values cannot make a mixed result uniform again, so the walk ends there. For 3,
        // 3, 5, 7 it stops at 5 and never reads 7.
        return !result.isMultipleValues();
    });
    return result;
}

// The same over the present values of an optional property.
template <class V>
SelectionAttributeValue<V> valueIgnoringNil(const EditingContext& ec, const DocumentProperty<std::optional<V>>& property)
{
    auto result = SelectionAttributeValue<V>::noSelection();
    visitValues(ec, property, [&](const std::optional<V>& value) {
        // Absent values are passed over: nil, 4, nil, 4 gives the common value 4. If each value is
        // absent, the result stays noSelection, just as if nothing had been visited.
        result = result.addingIfPresent(value);
        return !result.isMultipleValues();
    });
    return result;
}

// Folds the three-way answer of value() into an optional. Use value() itself where an empty
// selection and differing values must be told apart.
template <class V> std::optional<V> commonValue(const EditingContext& ec, const DocumentProperty<V>& property)
{
    return value(ec, property).value();
}

// False when there are no values. Plain assignment is enough in place of an "or", because the walk
// ends at the first true: for false, true, false the third value is not read.
inline bool anyTrue(const EditingContext& ec, const DocumentProperty<bool>& property)
{
    bool found = false;
    visitValues(ec, property, [&](bool value) {
        found = value;
        return !found;
    });
    return found;
}

// Works like anyTrue() on the presence of a value, not on its content: a present 0 or false
// counts.
template <class V> bool anyNonNil(const EditingContext& ec, const DocumentProperty<std::optional<V>>& property)
{
    bool found = false;
    visitValues(ec, property, [&](const std::optional<V>& value) {
        found = value.has_value();
        return !found;
    });
    return found;
}

// Stores the value through the property in the working copy, on every
// selected element of the property's kind (the live selection of `ec`);
// missing elements are skipped. Never fails.
template <class V>
void write(const V& value, const WritableDocumentProperty<V>& property, const EditingContext& ec,
    const TimelineDocument::Mutation& copy)
{
    // A copy, not a reference, so the IDs walked below stay the same even if the live selection
    // changes while the edits run.
    const Selection selection = ec.sel();
    std::visit(
        [&](const auto& case_) {
            using Case = std::decay_t<decltype(case_)>;
            if constexpr (std::is_same_v<Case, DocumentMetadataKey>) {
                // Only a V that is exactly QString is stored. Reading is wider, as metadataValue()
                // accepts each type constructible from QString; writing such a type stores nothing
                // and leaves a log entry.
                if constexpr (std::is_same_v<V, QString>)
                    copy.setMetadataStrings({ { case_, value } });
                else
                    logMetadataNotString();
            } else if constexpr (std::is_same_v<Case, FieldPath<DocumentStyle, V>>) {
                copy.updateTheme([&](DocumentTheme& theme) { case_(theme.documentStyle) = value; });
            } else if constexpr (std::is_same_v<Case, TimeIndexStylePath<FieldPath, V>>) {
                // Two nested updates: the outer one opens the theme of the working copy, the inner
                // one picks the style by its ID.
                copy.updateTheme([&](DocumentTheme& theme) {
                    theme.modifyTimeIndexStyle(case_.styleID, [&](TimeIndexStyle& style) { case_.path(style) = value; });
                });
            } else if constexpr (std::is_same_v<Case, FieldPath<TimeContext, V>>) {
                copy.updateTimeContext([&](TimeContext& context) { case_(context) = value; });
            } else if constexpr (std::is_same_v<Case, FieldPath<Event, V>>) {
                for (const Selection::EventID& id : selection.selectedEventIDs())
                    copy.updateEvent(id, [&](Event& event) { case_(event) = value; });
            } else if constexpr (std::is_same_v<Case, FieldPath<EventStyle, V>>) {
                for (const Selection::EventID& id : selection.selectedEventIDs())
                    copy.updateEventStyle(id, [&](EventStyle& style) { case_(style) = value; });
            } else if constexpr (std::is_same_v<Case, FieldPath<Section, V>>) {
                for (const Selection::SectionID& id : selection.selectedSectionIDs())
                    copy.updateSection(id, [&](Section& section) { case_(section) = value; });
            } else if constexpr (std::is_same_v<Case, FieldPath<SectionStyle, V>>) {
                for (const Selection::SectionID& id : selection.selectedSectionIDs())
                    copy.updateSectionStyle(id, [&](SectionStyle& style) { case_(style) = value; });
            } else if constexpr (std::is_same_v<Case, FieldPath<EmbeddedObject, V>>) {
                for (const Selection::EmbeddedObjectID& id : selection.selectedEmbeddedObjectIDs()) {
                    // Looked up in the working copy and not in the context's document, so changes
                    // made earlier in the same edit are kept. The whole object is then put back,
                    // since the lookup hands out a value and not a place in the document.
                    if (std::optional<EmbeddedObject> object = copy.doc().embeddedObjects().lookup(id)) {
                        case_(*object) = value;
                        copy.addOrReplace(std::move(*object));
                    }
                }
            } else {
                static_assert(std::is_same_v<Case, FieldPath<EmbeddedImageStyle, V>>);
                const QList<Selection::EmbeddedObjectID> ids = selection.selectedEmbeddedObjectIDs();
                // Without selected images the theme is not touched at all. With some, a single
                // theme update covers all of them.
                if (!ids.isEmpty()) {
                    copy.updateTheme([&](DocumentTheme& theme) {
                        for (const Selection::EmbeddedObjectID& id : ids)
                            theme.modifyImageStyle(id, [&](EmbeddedImageStyle& style) { case_(style) = value; });
                    });
                }
            }
        },
        property.payload);
}

// The property of a writable path, by the path's root type.
template <class Root, class V> WritableDocumentProperty<V> propertyOf(const FieldPath<Root, V>& path)
{
    using P = WritableDocumentProperty<V>;
    // The root type alone picks the factory, so just roots that need no further key fit here. A
    // time index style also needs its style ID and must be bound through its own property.
    if constexpr (std::is_same_v<Root, DocumentStyle>)
        return P::documentStyle(path);
    else if constexpr (std::is_same_v<Root, TimeContext>)
        return P::timeContext(path);
    else if constexpr (std::is_same_v<Root, Event>)
        return P::event(path);
    else if constexpr (std::is_same_v<Root, EventStyle>)
        return P::eventStyle(path);
    else if constexpr (std::is_same_v<Root, Section>)
        return P::section(path);
    else if constexpr (std::is_same_v<Root, SectionStyle>)
        return P::sectionStyle(path);
    else {
        // Rejects at compile time a root that has no branch above, such as EmbeddedObject.
        static_assert(std::is_same_v<Root, EmbeddedImageStyle>, "bound with the general form");
        return P::embeddedImageStyle(path);
    }
}

} // namespace PropertyAccess

} // namespace vellumark
