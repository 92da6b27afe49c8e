#pragma once

#include "VellumarkCore/editing/SelectionTestSupport.h"
#include "VellumarkCore/layoutaxis/AxisTestSupport.h"

#include <VellumarkCore/document/ChangeRouter.h>
#include <VellumarkCore/document/RestorableState.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/document/TimelineDocumentBuilder.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/EditingLayout.h>

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace vellumark::test {

// A layout whose results the test sets: positioned sections, a day axis of
// 20 points per day showing 2021, and records of what the context asked.
class FakeLayout final : public EditingLayout {
    std::shared_ptr<TimelineDocument> m_document;

public:
    explicit FakeLayout(std::shared_ptr<TimelineDocument> document)
        : m_document(std::move(document))
        , timeLayout(
              updatedLayout(TimeIndexStyle::dayStyle(), 20, DateValue(2021, 1, 1), DateValue(2022, 1, 1)))
    {
    }

    const std::shared_ptr<TimelineDocument>& document() const override { return m_document; }
    std::shared_ptr<EditingLayout> makeCopy() const override
    {
        auto copy = std::make_shared<FakeLayout>(std::make_shared<TimelineDocument>(*m_document, false));
        copy->sections = sections;
        copy->filter = filter;
        return copy;
    }
    void performLayout() override { ++layoutPasses; }
    DateRange adHocTimeRangeHighlight() const override { return adHoc; }
    const TimeLayout& time() const override { return timeLayout; }
    QList<PositionedSection> positionedSections() const override { return sections; }
    std::optional<double> trackTopY(const DocumentElementID<Event>& id) const override
    {
        return id.rawValue == u"E1" ? std::optional(42.0) : std::nullopt;
    }
    void setEventFilter(const EventFilter& newFilter, FilteringOptions options) override
    {
        filter = { newFilter, options };
    }
    void applyDisplayState(const RestorableState& state) override { applied = state; }
    void saveDisplayState(RestorableState& state) const override
    {
        state.storage.insert(QStringLiteral("time-unit-width"), QStringLiteral("20.0"));
    }

    TimeLayout timeLayout
        = updatedLayout(TimeIndexStyle::dayStyle(), 20, DateValue(2021, 1, 1), DateValue(2022, 1, 1));
    QList<PositionedSection> sections;
    DateRange adHoc;
    int layoutPasses = 0;
    std::optional<std::pair<EventFilter, FilteringOptions>> filter;
    std::optional<RestorableState> applied;
};

inline EditingLayoutFactory fakeLayouts()
{
    return [](std::shared_ptr<TimelineDocument> document) -> std::shared_ptr<EditingLayout> {
        return std::make_shared<FakeLayout>(std::move(document));
    };
}

inline FakeLayout& fakeLayoutOf(const EditingContext& context)
{
    return dynamic_cast<FakeLayout&>(context.layout());
}

inline DocumentElementID<Event> eventID(const char* id)
{
    return DocumentElementID<Event>(QString::fromUtf8(id));
}
inline DocumentElementID<Section> sectionID(const char* id)
{
    return DocumentElementID<Section>(QString::fromUtf8(id));
}

// A point event on a day of 2021, titled as given (no title: empty).
inline Event pointEvent(const char* id, int month, int day, const RichText& title = RichText::empty(),
    std::optional<DocumentElementID<Section>> section = std::nullopt)
{
    Event event = Event::make(eventID(id), section, DateValue(2021, month, day), DateValue(2021, month, day));
    event.endFormula = DateFormula::eventStartDate();
    event.title = title;
    return event;
}

inline Section section(const char* id, std::optional<std::int64_t> track = std::nullopt,
    std::optional<DocumentElementID<Section>> parent = std::nullopt)
{
    Section s;
    s.id = sectionID(id);
    s.title = RichText::fromString(QString::fromUtf8(id));
    s.track = track;
    s.parentID = parent;
    return s;
}

inline std::shared_ptr<EditingContext> contextWith(const QList<TimelineDocumentBuilderElement>& elements)
{
    return EditingContext::building(
        true, [elements] { return elements; }, fakeLayouts());
}

// The intents of the user changes posted on the context's router.
struct IntentLog {
    explicit IntentLog(const EditingContext& context)
        : subscription(context.doc().changeRouter()->publisher<DocumentChange>().subscribe(
            [this](const DocumentChange& change) { intents.append(change.origin.intent); }))
    {
    }
    QStringList intents;
    Subscription subscription;
};

} // namespace vellumark::test
