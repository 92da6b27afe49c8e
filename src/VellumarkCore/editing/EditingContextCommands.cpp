/*
 * Changes and reads the styles of selected events and sections, makes a context around one event,
 * and picks the section a new event goes into. The style commands that depend on the selection
 * copy it first, then walk its items inside a single document update, so each command is one
 * commit under one intent name. The readings fold the styles of the selected items into one value
 * and change nothing. Placement draws on the document for the sections of selected events and on
 * the layout for everything after that.
 */
#include "VellumarkCore/editing/EditingContext.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/elements/TrackOrder.h>

#include <ReZerere/localization/StringsBundle.h>

namespace vellumark {

namespace {

// Each generated function looks its text up on the first call and keeps it in a static, so later
// calls return the same string. The reference stays valid after the call, which lets
// changeTextColor hold a pointer to it.
#define VELLUMARK_INTENT(function, english)                                                                  \
    const QString& function()                                                                                \
    {                                                                                                        \
        static const QString intent = localizedMainString(QStringLiteral(english));                          \
        return intent;                                                                                       \
    }

VELLUMARK_INTENT(changeEventStyleIntent, "Change Event Style")
VELLUMARK_INTENT(changeSectionStyleIntent, "Change Section Style")
VELLUMARK_INTENT(changeTextColorIntent, "Change Text Color")
VELLUMARK_INTENT(changeEventTextColorIntent, "Change Event Text Color")
VELLUMARK_INTENT(changeSectionTitleColorIntent, "Change Section Title Color")
VELLUMARK_INTENT(changeBackgroundColorIntent, "Change Background Color")

#undef VELLUMARK_INTENT

} // namespace

// The change runs once for each selected event inside one update, so it must give the right result
// when called repeatedly. Selected sections yield no event identifier and are passed over.
void EditingContext::changeEventStyles(const std::function<void(EventStyle&)>& change)
{
    // A copy, so the loop walks a fixed set of items whatever happens to the context's selection
    // while the document changes.
    const Selection selection = m_sel.get();
    m_doc->update(changeEventStyleIntent(), [&](const TimelineDocument::Mutation& mutation) {
        for (const Selection::SelectedItem& item : selection.selectedItems) {
            if (const std::optional<Selection::EventID> id = item.eventID())
                mutation.updateEventStyle(*id, change);
        }
    });
}

// The section counterpart of changeEventStyles: in a mixed selection only the sections are
// touched, again in one update.
void EditingContext::changeSectionStyles(const std::function<void(SectionStyle&)>& change)
{
    const Selection selection = m_sel.get();
    m_doc->update(changeSectionStyleIntent(), [&](const TimelineDocument::Mutation& mutation) {
        for (const Selection::SelectedItem& item : selection.selectedItems) {
            if (const std::optional<Selection::SectionID> id = item.sectionID())
                mutation.updateSectionStyle(*id, change);
        }
    });
}

// The kind of selection decides only the name of the change. The update itself always handles
// events and then sections, so a selection in any other state still has both coloured, under the
// general name.
void EditingContext::changeTextColor(const ColorChoice& color)
{
    const Selection selection = m_sel.get();
    const QString* intent = &changeTextColorIntent();
    switch (selection.state().which) {
    case Selection::State::Case::eventSelected:
    case Selection::State::Case::multipleEventsSelected:
        intent = &changeEventTextColorIntent();
        break;
    case Selection::State::Case::sectionSelected:
    case Selection::State::Case::multipleSectionsSelected:
        intent = &changeSectionTitleColorIntent();
        break;
    default:
        break;
    }
    m_doc->update(*intent, [&](const TimelineDocument::Mutation& mutation) {
        // Lookups go to the mutation's document rather than the context's, so they match the state
        // being edited.
        const TimelineDocument& copy = mutation.doc();
        // Titles keep their fonts: only the style's colour changes.
        mutation.updateTheme([&](DocumentTheme& theme) {
            for (const Selection::SelectedItem& item : selection.selectedItems) {
                if (const std::optional<Selection::EventID> id = item.eventID()) {
                    // The event is needed for its duration type, which the theme takes into
                    // account when it gives the style. An identifier without an event is skipped.
                    if (const std::optional<Event> event = copy.events().lookup(*id)) {
                        EventStyle style = theme.eventStyle(*id, event->durationType());
                        style.baseTextColor = color;
                        // The complete style is handed back with only its text colour replaced, so
                        // its other attributes stay as the theme gave them.
                        theme.setEventStyle(*id, style);
                    }
                }
            }
            for (const Selection::SelectedItem& item : selection.selectedItems) {
                if (const std::optional<Selection::SectionID> id = item.sectionID()) {
                    if (copy.sections().lookup(*id)) {
                        SectionStyle style = theme.sectionStyle(*id);
                        style.baseTextColor = color;
                        theme.setSectionStyle(*id, style);
                    }
                }
            }
        });
    });
}

void EditingContext::changeBackgroundColor(const ColorChoice& color)
{
    m_doc->update(changeBackgroundColorIntent(), [&](const TimelineDocument::Mutation& mutation) {
        mutation.updateTheme([&](DocumentTheme& theme) { theme.documentStyle.backgroundColor = color; });
    });
}

ColorChoice EditingContext::backgroundColor() const
{
    return m_doc->theme().documentStyle.backgroundColor;
}

// Folds the colours one at a time, starting from no selection. With two events selected of which
// one has its own style, only that one's colour is added; with none having one, the result stays
// at no selection although items are selected.
SelectionAttributeValue<ColorChoice> EditingContext::textColor() const
{
    const Selection selection = m_sel.get();
    const DocumentTheme& theme = m_doc->theme();
    auto result = SelectionAttributeValue<ColorChoice>::noSelection();
    // Only elements with styles of their own take part, present or not.
    for (const Selection::SelectedItem& item : selection.selectedItems) {
        if (const std::optional<Selection::EventID> id = item.eventID()) {
            if (const std::optional<EventStyle> style = theme.explicitEventStyle(*id))
                result = result.adding(style->baseTextColor);
        }
    }
    // Once the events disagree, the section colours need not be read.
    if (result.isMultipleValues())
        return result;
    for (const Selection::SelectedItem& item : selection.selectedItems) {
        if (const std::optional<Selection::SectionID> id = item.sectionID()) {
            if (const std::optional<SectionStyle> style = theme.explicitSectionStyle(*id))
                result = result.adding(style->baseTextColor);
        }
    }
    return result;
}

// Reads the style the theme gives for each event and its duration type, so unlike in textColor,
// events without a style of their own count too.
void EditingContext::forEachSelectedEventStyle(const std::function<void(const EventStyle&)>& body) const
{
    const TimelineDocument& document = *m_doc;
    m_sel.get().forEachSelectedEvent(document,
        [&](const Event& event) { body(document.theme().eventStyle(event.id, event.durationType())); });
}

void EditingContext::forEachSelectedSectionStyle(const std::function<void(const SectionStyle&)>& body) const
{
    const DocumentTheme& theme = m_doc->theme();
    for (const Selection::SelectedItem& item : m_sel.get().selectedItems) {
        if (const std::optional<Selection::SectionID> id = item.sectionID())
            body(theme.sectionStyle(*id));
    }
}

// The event is added before it is selected, because a committed document change drops selected
// items that name no visible element.
std::shared_ptr<EditingContext> EditingContext::singleEventContext(
    const std::optional<Event>& event, bool isEditing)
{
    std::shared_ptr<EditingContext> context = create(isEditing);
    Event e;
    if (event) {
        e = *event;
    } else {
        const DateValue day(1999, 12, 31);
        e.dateFormula = DateFormula::fromDateValue(day);
        e.date = day;
        // The end is tied to the start by formula, and both dates hold the same day, so the event
        // has no length.
        e.endFormula = DateFormula::eventStartDate();
        e.end = day;
        e.title = RichText::fromString(QStringLiteral("New Event"));
    }
    // An event passed in with a valid identifier keeps it; otherwise the new document allocates
    // one, which must happen before the event is added and selected.
    if (!e.id.isValid())
        e.id = context->doc().allocateFreshEventID();
    context->doc().update(
        QString(), [&](const TimelineDocument::Mutation& mutation) { mutation.addOrReplace(e); });
    context->modifySel([&](Selection& selection) { selection.add(Selection::SelectedItem::event(e.id)); });
    return context;
}

std::optional<Selection::SectionID> EditingContext::placementForNewEvent() const
{
    const TimelineDocument& document = *m_doc;
    if (document.sections().isEmpty())
        return std::nullopt;
    const Selection selection = m_sel.get();
    std::optional<Selection::SectionID> candidate;
    for (const Selection::EventID& id : selection.selectedEventIDs()) {
        const std::optional<Event> event = document.events().lookup(id);
        if (!event || !event->sectionID)
            continue;
        // Keeps the lowest section so far; on a tie the earlier candidate stays.
        if (!candidate || sectionOrderedBefore(*event->sectionID, *candidate))
            candidate = event->sectionID;
    }
    if (candidate)
        return candidate;
    const EditingLayout& layout = *m_layout;
    const qsizetype count = layout.positionedSectionCount();
    // Stays 0 when no selected section is in the layout, so the search then covers every
    // positioned section.
    qsizetype from = 0;
    if (selection.containsAnySection()) {
        for (qsizetype i = 0; i < count; ++i) {
            if (selection.containsSection(layout.positionedSection(i)->section.id)) {
                from = i;
                break;
            }
        }
    }
    // Parents are passed over. With parent P at 0 and its children A at 1 and B at 2, selecting P
    // gives A, and selecting B starts at 2 and gives B.
    for (qsizetype i = from; i < count; ++i) {
        const std::optional<PositionedSection> positioned = layout.positionedSection(i);
        if (positioned->nestingStatus != NestingStatus::parent)
            return positioned->section.id;
    }
    return std::nullopt;
}

// A strict order: tracks decide first and identifiers break ties, so a section never precedes
// itself. Since a missing section also gives false, false alone does not mean that b comes first.
bool EditingContext::sectionOrderedBefore(const Selection::SectionID& a, const Selection::SectionID& b) const
{
    const std::optional<Section> first = m_doc->sections().lookup(a);
    const std::optional<Section> second = m_doc->sections().lookup(b);
    if (!first || !second)
        return false;
    if (const std::strong_ordering tracks = compareTracks(first->track, second->track); tracks != 0)
        return tracks < 0;
    return a != b && a < b;
}

} // namespace vellumark
