#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/elements/Section.h>
#include <VellumarkCore/layout/records/PositionedEvent.h>

#include <ReZerere/localization/Locale.h>

#include <optional>

namespace vellumark {

class Layout;

// Moving between events and bookmarking them.
class EventNavigationActions final : public DocumentActionHandlerOf<EventNavigationActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;
    using EventID = DocumentElementID<Event>;
    using SectionID = DocumentElementID<Section>;

    // One entry of the bookmarks menu.
    struct Bookmark {
        EventID eid;
        DateValue date;
        // titleWithoutDate, then the start day in parentheses.
        QString title;
        // The title on one line, trimmed; "(Untitled)" when empty.
        QString titleWithoutDate;
        // The layout places the event (the filter may hide it).
        bool isVisible = false;

        bool operator==(const Bookmark&) const = default;
    };

    static QString className() { return QStringLiteral("EventNavigationActions"); }
    static QList<ActionSelector> handledActions();
    // Bookmarks are stored in the document; moving between events is not.
    static bool actionModifiesDocument(const ActionSelector& action);

    ActionAvailability availabilityForAction(const ActionSelector& action) const override;
    ToggleActionState toggleStateForAction(const ActionSelector& action, int tag) const override;
    void performAction(const ActionSelector& action, QObject* sender) override;

    void gotoFirstEvent();
    void gotoLastEvent();
    // Without a selected event, the first (next) or last (previous) event;
    // no wrapping at either end.
    void gotoNextEvent();
    void gotoPrevEvent();
    void gotoNextEventInSection();
    void gotoPreviousEventInSection();
    void gotoFirstEventInSection();
    void gotoLastEventInSection();
    // The one selected section, else the section of the one selected event.
    std::optional<SectionID> contextualSection() const;

    void toggleSelectedEventBookmark();
    void bookmarkSelectedEvent();
    void unbookmarkSelectedEvent();
    void clearBookmarks();
    // The bookmarked events by start day, title and identifier.
    QList<Bookmark> bookmarks(const Locale& locale) const;

private:
    Layout* liveLayout() const;
    void select(const std::optional<PositionedEvent>& event);
    void gotoAdjacentEventInSection(bool forward);
    void gotoEndEventInSection(bool first);
    void setSelectedEventBookmarked(bool bookmarked, const QString& intent);
};

} // namespace vellumark
