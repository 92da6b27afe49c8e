#pragma once

#include <VellumarkCore/csv/EventStylePatch.h>
#include <VellumarkCore/dateformat/DateFormulaFormatter.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/elements/Section.h>
#include <VellumarkCore/icons/PointIcon.h>
#include <VellumarkCore/locale/LocaleChoice.h>

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace vellumark {

class TimelineDocument;

// Where the columns of a CSV import read one row: the event being filled,
// the sections the row creates and the style patches it records, all kept
// apart from the document until commitEvent writes the row into it. Works
// on a working copy (or a scratch document for previews), on one thread.
class EventImportDestination {
public:
    using EventID = DocumentElementID<Event>;
    using SectionID = DocumentElementID<Section>;

    explicit EventImportDestination(TimelineDocument& document);

    // Given to new events and to events whose section cell is blank.
    std::optional<SectionID> defaultSection;
    // The event of the current row.
    Event event;

    const LocaleChoice& locale() const { return m_locale; }
    // Rebuilds the date reader for the choice and the document's time context.
    void setLocale(const LocaleChoice& locale);
    const TimeContext& timeContext() const;
    // Throws the formatter's InputError.
    DateFormula dateFormula(const QString& text, DateValueRole role) const;

    template <class T> void addStylePatch(T EventStyle::*keyPath, T value)
    {
        m_eventStylePatches.append(std::make_shared<EventStyleKeyPathPatch<T>>(keyPath, std::move(value)));
    }
    const QList<std::shared_ptr<const EventStylePatch>>& eventStylePatches() const
    {
        return m_eventStylePatches;
    }

    // A document section by title ignoring case, else one made earlier in
    // this row by exact title, else a new top-level one.
    SectionID sectionID(const QString& name);
    // The same among the children of `parent`.
    SectionID sectionID(const QString& name, const std::optional<SectionID>& parent);
    SectionID addSection(const QString& name, const std::optional<SectionID>& parent);
    const QList<Section>& sectionsToAdd() const { return m_sectionsToAdd; }
    // The event's section, pending or in the document.
    std::optional<Section> eventSection() const;

    // The theme's own icon by title first, then the shared collection's.
    std::optional<PointIcon> pointIcon(const QString& name) const;

    void beginNewEvent();
    // The existing event as the starting point; a new event when none has the id.
    void beginUpdatingEvent(const EventID& id);

    // Evaluates the event's formulas; throws their error, or InputError
    // outOfOrderDates for plain dates whose end lies before the start.
    void computeEventDates();
    // The stored style of an updated event, else the default of the event's
    // duration type, with the row's patches applied in order.
    EventStyle computedEventStyle() const;
    // Writes the row's sections, event and style into the document; throws
    // the date error and writes nothing then.
    void commitEvent();
    // The document check with repair; false when errors remain.
    bool runPostLoadChecks();

    TimelineDocument& doc() const { return *m_doc; }

private:
    void resetRow();

    TimelineDocument* m_doc;
    LocaleChoice m_locale = LocaleChoice::useSystemSettings();
    std::optional<EventID> m_initialEventStyleID;
    QList<std::shared_ptr<const EventStylePatch>> m_eventStylePatches;
    Event m_initialEvent;
    EventStyle m_initialEventStyle;
    DateFormulaFormatter m_dff;
    QList<Section> m_sectionsToAdd;
};

} // namespace vellumark
