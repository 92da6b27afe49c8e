/*
 * Builds small documents and editing contexts for tests from short ids and dates in 2021. The
 * elements made here go to contextWith, which builds the context from them; layoutOf then reaches
 * its concrete layout, and IntentLog listens to its document's changes.
 */
#pragma once

#include "VellumarkCore/editing/SelectionTestSupport.h"
#include "VellumarkCore/layoutaxis/AxisTestSupport.h"

#include <VellumarkCore/document/ChangeRouter.h>
#include <VellumarkCore/document/RestorableState.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/document/TimelineDocumentBuilder.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace vellumark::test {

// The layout a context made with the default factory has.
inline Layout& layoutOf(const EditingContext& context)
{
    // The cast is to a reference, so a context with another kind of layout throws std::bad_cast.
    return dynamic_cast<Layout&>(context.layout());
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
    // The end follows the start by formula. A test that turns the point into a span has to replace
    // this formula along with the end date.
    event.endFormula = DateFormula::eventStartDate();
    event.title = title;
    return event;
}

inline Section section(const char* id, std::optional<std::int64_t> track = std::nullopt,
    std::optional<DocumentElementID<Section>> parent = std::nullopt)
{
    Section s;
    s.id = sectionID(id);
    // The id doubles as the title, so a section made here is never untitled.
    s.title = RichText::fromString(QString::fromUtf8(id));
    s.track = track;
    s.parentID = parent;
    return s;
}

inline std::shared_ptr<EditingContext> contextWith(const QList<TimelineDocumentBuilderElement>& elements)
{
    // The list is captured by value, so the builder does not depend on the caller's list. The
    // context starts out editing.
    return EditingContext::building(true, [elements] { return elements; });
}

// The intents of the user changes posted on the context's router.
struct IntentLog {
    // The document needs a change router, which that of a copied context lacks. The callback holds
    // this, so a log must stay where it was made.
    explicit IntentLog(const EditingContext& context)
        : subscription(context.doc().changeRouter()->publisher<DocumentChange>().subscribe(
            [this](const DocumentChange& change) { intents.append(change.origin.intent); }))
    {
    }
    // Declared before the subscription, so the list exists before a callback can append to it and
    // is destroyed after the subscription has ended.
    QStringList intents;
    Subscription subscription;
};

} // namespace vellumark::test
