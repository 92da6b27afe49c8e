/*
 * Copies styles between single elements and the per-kind defaults in the document's theme, in both
 * directions. The set-default commands need exactly one selected element of their kind, read its
 * current style from the theme, and store that as the default in one update. Applying goes the
 * other way: applyDefaultStyleToSelection opens one update and hands its document to
 * applyDefaultStyle, which writes a style entry for each selected element it still finds.
 * availabilityForAction looks at the same selection beforehand, but the methods check again, since
 * they can also be called directly.
 */
#include "VellumarkCore/editing/actions/StyleDefaultsActions.h"

#include "VellumarkCore/document/TimelineDocument.h"
#include "VellumarkCore/editing/EditingContext.h"

namespace vellumark {

namespace {

const QString setSectionDefaultSelector = QStringLiteral("qv_setDefaultSectionStyleFromSelection:");
const QString setSpanDefaultSelector = QStringLiteral("qv_setDefaultSpanEventStyleFromSelection:");
const QString setPointDefaultSelector = QStringLiteral("qv_setDefaultPointEventStyleFromSelection:");
const QString setImageDefaultSelector = QStringLiteral("qv_setDefaultImageStyle:");
const QString applyDefaultSelector = QStringLiteral("qv_applyDefaultStyleToSelection:");

ActionAvailability shownIf(bool shown)
{
    return shown ? ActionAvailability::ready : ActionAvailability::hidden;
}

// Nothing for an empty list as well as for two or more ids, so callers treat "none" and
// "ambiguous" alike.
template <class T> std::optional<T> onlyOne(const QList<T>& ids)
{
    return ids.size() == 1 ? std::optional<T>(ids.first()) : std::nullopt;
}

} // namespace

QList<ActionSelector> StyleDefaultsActions::handledActions()
{
    return { setSectionDefaultSelector, setSpanDefaultSelector, setPointDefaultSelector,
        setImageDefaultSelector, applyDefaultSelector };
}

bool StyleDefaultsActions::actionModifiesDocument(const ActionSelector& action)
{
    // All five commands write to the theme, so the handled list doubles as the list of modifying
    // ones.
    return handledActions().contains(action);
}

ActionAvailability StyleDefaultsActions::availabilityForAction(const ActionSelector& action) const
{
    const Selection selection = ec()->sel();
    if (action == setSectionDefaultSelector)
        return shownIf(selection.isSingleSection());
    if (action == setSpanDefaultSelector || action == setPointDefaultSelector) {
        const EventDurationType wanted
            = action == setSpanDefaultSelector ? EventDurationType::span : EventDurationType::point;
        // Only the number of events matters here; selected sections or images do not enter into
        // it. An event that is gone from the document gives no duration type and hides both
        // commands.
        const std::optional<Selection::EventID> id = onlyOne(selection.selectedEventIDs());
        const std::optional<Event> event = id ? ec()->doc().events().lookup(*id) : std::nullopt;
        return shownIf(event && event->durationType() == wanted);
    }
    if (action == setImageDefaultSelector)
        return shownIf(selection.embeddedObjectCount() == 1);
    // Unlike the set-default commands, this one is unready rather than hidden when it cannot run.
    if (action == applyDefaultSelector)
        return selection.hasSelectedItems() ? ActionAvailability::ready : ActionAvailability::unready;
    return DocumentActionHandler::availabilityForAction(action);
}

void StyleDefaultsActions::performAction(const ActionSelector& action, QObject*)
{
    if (action == setSectionDefaultSelector) {
        setDefaultSectionStyle();
    } else if (action == setSpanDefaultSelector || action == setPointDefaultSelector) {
        // Performing does not depend on availability having been asked first: with no event or
        // several selected, nothing is committed.
        const std::optional<Selection::EventID> id = onlyOne(ec()->sel().selectedEventIDs());
        if (!id)
            return;
        if (action == setSpanDefaultSelector)
            setDefaultEventStyle(
                EventDurationType::span, *id, QStringLiteral("Set Default Span Event Style"));
        else
            setDefaultEventStyle(
                EventDurationType::point, *id, QStringLiteral("Set Default Point Event Style"));
    } else if (action == setImageDefaultSelector) {
        setDefaultImageStyle();
    } else if (action == applyDefaultSelector) {
        applyDefaultStyleToSelection();
    }
}

void StyleDefaultsActions::setDefaultSectionStyle()
{
    const std::optional<Selection::SectionID> id = onlyOne(ec()->sel().selectedSectionIDs());
    if (!id)
        return;
    TimelineDocument& doc = ec()->doc();
    // The style is copied out before the update, so the closure assigns a fixed value and does not
    // read the theme while changing it.
    const SectionStyle style = doc.theme().sectionStyle(*id);
    doc.update(QStringLiteral("Set Default Section Style"), [&](const TimelineDocument::Mutation& mutation) {
        mutation.updateTheme([&](DocumentTheme& theme) { theme.defaultSectionStyle = style; });
    });
}

void StyleDefaultsActions::setDefaultEventStyle(
    EventDurationType type, const DocumentElementID<Event>& id, const QString& intent)
{
    TimelineDocument& doc = ec()->doc();
    const std::optional<Event> event = doc.events().lookup(id);
    // The type is checked against the event itself, because the caller passes both separately. A
    // point event passed with the span type is refused, so its style cannot become the span
    // default.
    if (!event || event->durationType() != type)
        return;
    const EventStyle style = doc.theme().eventStyle(id, type);
    doc.update(intent, [&](const TimelineDocument::Mutation& mutation) {
        // Stored without its time-range highlight colour.
        mutation.updateTheme([&](DocumentTheme& theme) { theme.setDefaultEventStyle(type, style); });
    });
}

void StyleDefaultsActions::setDefaultImageStyle()
{
    const std::optional<Selection::EmbeddedObjectID> id = onlyOne(ec()->sel().selectedEmbeddedObjectIDs());
    if (!id)
        return;
    TimelineDocument& doc = ec()->doc();
    const EmbeddedImageStyle style = doc.theme().imageStyle(*id);
    doc.update(QStringLiteral("Set Default Image Style"), [&](const TimelineDocument::Mutation& mutation) {
        mutation.updateTheme([&](DocumentTheme& theme) { theme.defaultImageStyle = style; });
    });
}

void StyleDefaultsActions::applyDefaultStyleToSelection()
{
    // The closure edits the document that the mutation gives it, so the changes to all selected
    // elements land under one intent.
    ec()->doc().update(QStringLiteral("Apply Default Style"),
        [&](const TimelineDocument::Mutation& mutation) { applyDefaultStyle(mutation.doc()); });
}

// Changes only the document passed in and commits nothing itself; the caller's update does that.
// The selection and the events' duration types come from the live document, while sections and
// images are looked up in the working copy.
void StyleDefaultsActions::applyDefaultStyle(TimelineDocument& workingCopy) const
{
    const TimelineDocument& live = ec()->doc();
    const TimelineDocument::Mutation mutation(workingCopy);
    for (const Selection::SelectedItem& item : ec()->sel().selectedItems) {
        if (const std::optional<Selection::EventID> id = item.eventID()) {
            const std::optional<Event> event = live.events().lookup(*id);
            if (!event)
                continue;
            // The duration type picks the default: a selected span event gets the span default and
            // a selected point event the point default, even within one command.
            const EventDurationType type = event->durationType();
            // The default is read from the same theme that is being changed, so the entry matches
            // the working copy's default and not the live one.
            mutation.updateTheme(
                [&](DocumentTheme& theme) { theme.setEventStyle(*id, theme.defaultEventStyle(type)); });
        } else if (const std::optional<Selection::SectionID> id = item.sectionID()) {
            // A section deleted since it was selected is passed over, so the theme gains no entry
            // for it.
            if (!workingCopy.sections().contains(*id))
                continue;
            mutation.updateTheme(
                [&](DocumentTheme& theme) { theme.setSectionStyle(*id, theme.defaultSectionStyle); });
            // Only plain typed titles are rebased: storing any other section
            // would give its style the title's own font again.
            const std::optional<Section> section = workingCopy.sections().lookup(*id);
            if (section && section->title.indeterminateStyling()) {
                // Copied to a local first, so that no reference into the working copy's theme is
                // held while the section is being updated.
                const Font baseFont = workingCopy.theme().defaultSectionStyle.baseFont;
                mutation.updateSection(*id, [&](Section& changed) { changed.title.setFont(baseFont); });
            }
        } else if (const std::optional<Selection::EmbeddedObjectID> id = item.embeddedObjectID()) {
            // An image deleted since it was selected gets no style entry.
            if (!workingCopy.embeddedObjects().contains(*id))
                continue;
            mutation.updateTheme(
                [&](DocumentTheme& theme) { theme.setImageStyle(*id, theme.defaultImageStyle); });
        }
    }
}

} // namespace vellumark
