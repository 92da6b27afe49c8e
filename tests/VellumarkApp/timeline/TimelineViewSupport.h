#pragma once

// Timeline views of small documents, hosted in real widgets under the
// offscreen platform, laid out as the event loop would.

#include <VellumarkApp/timeline/TimelineView.h>
#include <VellumarkApp/window/ContextMenuManager.h>

#include <VellumarkCore/document/RestorableState.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/document/TimelineDocumentBuilder.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/theme/DocumentTheme.h>

#include <QCoreApplication>
#include <QWidget>

#include <memory>

namespace vellumark::test {

// `count` point events, one on the first of each month from January 2000;
// with hideAllDates the document hides its time index; with headersOnLeft
// the events sit in one section whose header is in the left panel.
inline std::shared_ptr<EditingContext> monthlyEventsContext(
    int count, bool hideAllDates = false, bool headersOnLeft = false)
{
    return EditingContext::building(true, [count, hideAllDates, headersOnLeft] {
        TimelineDocument::BuilderElements elements;
        std::optional<DocumentElementID<Section>> section;
        if (headersOnLeft) {
            Section sales;
            sales.id = DocumentElementID<Section>(QStringLiteral("S1"));
            sales.title = RichText::fromMultilineString(QStringLiteral("Sales"));
            section = sales.id;
            elements.append({ sales });
            elements.append({ TimelineDocumentBuilderElement::ThemePatch([](DocumentTheme& theme) {
                theme.documentStyle.toplevelSectionHeaderStyle = ToplevelSectionHeaderStyle::headerOnLeft;
            }) });
        }
        for (int i = 0; i < count; ++i) {
            const DateValue day(2000 + i / 12, 1 + i % 12, 1);
            elements.append({ Event::make(
                DocumentElementID<Event>(QStringLiteral("E%1").arg(i + 1)), section, day, day) });
        }
        if (hideAllDates) {
            elements.append({ TimelineDocumentBuilderElement::ThemePatch(
                [](DocumentTheme& theme) { theme.documentStyle.hideAllDates = true; }) });
        }
        return elements;
    });
}

// A timeline view filling a plain window of the given size.
struct HostedTimelineView {
    ContextMenuManager menus;
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    TimelineView* view = nullptr;

    HostedTimelineView(std::shared_ptr<EditingContext> ec, int width = 800, int height = 600)
    {
        host->resize(width, height);
        view = new TimelineView(std::move(ec), menus);
        view->setParent(host.get());
        view->setGeometry(0, 0, width, height);
        host->show();
        settle();
    }

    // Hands the display state over and runs the first layout.
    HostedTimelineView& open(const RestorableState& state = {})
    {
        view->setPendingRestorableState(state);
        settle();
        return *this;
    }

    // Runs every pending layout pass.
    void settle() const
    {
        QCoreApplication::processEvents();
        view->layoutSubtreeIfNeeded();
    }

    const TimeLayout& time() const { return view->ec()->layout().time(); }
};

} // namespace vellumark::test
