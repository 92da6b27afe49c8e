/*
 * Retitles the selected elements of one kind on a copy of the document, then makes the live
 * document become that copy under one named intent. setTitle narrows the selection, takes the
 * wording from titleChangeIntent and passes each current title through newTitle.
 */
#include "VellumarkCore/editing/actions/EntityTextChangeActions.h"

#include "VellumarkCore/editing/EditingContext.h"

#include <VellumarkCore/document/TimelineDocument.h>

#include <ReZerere/logging/Log.h>

namespace vellumark {

// The items go into a temporary selection so that its state tells events from sections and one
// from several. Three selected events give "Change Title of 3 Events".
QString EntityTextChangeActions::titleChangeIntent(const Selection::Items& selectedItems)
{
    Selection selection;
    selection.selectedItems = selectedItems;
    const QString count = QString::number(selectedItems.size());
    using Case = Selection::State::Case;
    switch (selection.state().which) {
    case Case::eventSelected:
        return QStringLiteral("Change Event Title");
    case Case::sectionSelected:
        return QStringLiteral("Change Section Title");
    case Case::multipleEventsSelected:
        return QStringLiteral("Change Title of ") + count + QStringLiteral(" Events");
    case Case::multipleSectionsSelected:
        return QStringLiteral("Change Title of ") + count + QStringLiteral(" Sections");
    default:
        logSNO(QStringLiteral("I should not be here"));
        return QStringLiteral("Change Title");
    }
}

RichText EntityTextChangeActions::newTitle(const RichText& current, const QString& text)
{
    if (current.isEmpty())
        return RichText::fromString(text);
    RichText title = current;
    title.replaceText(text);
    return title;
}

void EntityTextChangeActions::setTitle(Selection::SelectedItem::Kind kind, const QString& text)
{
    Selection::Items items;
    for (const Selection::SelectedItem& item : ec()->sel().selectedItems) {
        if (item.kind() == kind)
            items.insert(item);
    }
    // With no element of this kind selected, leave before a copy is made or an intent is
    // committed.
    if (items.isEmpty())
        return;
    const QString intent = titleChangeIntent(items);
    TimelineDocument& live = ec()->doc();
    TimelineDocument copy(live, false);
    const TimelineDocument::Mutation mutation(copy);
    for (const Selection::SelectedItem& item : items) {
        if (const auto id = item.eventID())
            mutation.updateEvent(*id, [&](Event& event) { event.title = newTitle(event.title, text); });
        else if (const auto sectionID = item.sectionID())
            mutation.updateSection(
                *sectionID, [&](Section& section) { section.title = newTitle(section.title, text); });
    }
    // The live document changes only here, so an exception in the loop leaves every title as it
    // was.
    live.atomicallyBecome(copy, intent);
}

} // namespace vellumark
