#pragma once

#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/timeline/TimelineBodyNSView.h>
#include <VellumarkApp/window/ContextMenuManager.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>

#include <QCursor>
#include <QTest>

#include <gtest/gtest.h>

namespace vellumark::test::canvas {

using Item = Selection::SelectedItem;

inline Item eventItem(const char* id)
{
    return Item::event(DocumentElementID<Event>(QString::fromLatin1(id)));
}
inline Item sectionItem(const char* id)
{
    return Item::section(DocumentElementID<Section>(QString::fromLatin1(id)));
}

// Two shown sections and a hidden one. Bookmarked: the point event P1 and
// the span E2 (both in S1) and H1 in the hidden section; E3 is a second
// point event in S2. Weeks apart, so that no two edges are near each other
// at the window's scale.
inline std::unique_ptr<TimelineDocument> canvasFixture()
{
    return TimelineDocument::build([](TimelineDocument::Mutation& m) {
        const auto section = [&](const char* id, const char* title, Section::State state) {
            Section s;
            s.id = DocumentElementID<Section>(QString::fromLatin1(id));
            s.title = RichText::fromString(QString::fromLatin1(title));
            s.state = state;
            return m.addOrReplace(s);
        };
        const auto s1 = section("S1", "First", Section::State::normal);
        const auto s2 = section("S2", "Second", Section::State::normal);
        const auto s3 = section("S3", "Hidden", Section::State::hidden);
        const auto add = [&](const char* id, DocumentElementID<Section> in, DateValue start, DateValue end,
                             const char* title, bool bookmarked) {
            Event event = Event::make(DocumentElementID<Event>(QString::fromLatin1(id)), in, start, end);
            event.title = RichText::fromString(QString::fromLatin1(title));
            event.isBookmarked = bookmarked;
            m.addOrReplace(event);
        };
        add("P1", s1, DateValue(2020, 1, 6), DateValue(2020, 1, 6), "Point", true);
        add("E2", s1, DateValue(2020, 3, 1), DateValue(2020, 4, 1), "Span", true);
        add("E3", s2, DateValue(2020, 6, 1), DateValue(2020, 6, 1), "Other", false);
        add("H1", s3, DateValue(2020, 2, 15), DateValue(2020, 2, 15), "Unseen", true);
    });
}

// One window on the fixture, shared by a suite and reset before each test.
class CanvasWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        prompts = new ScriptedPromptsScope;
        controller = new TimelineDocumentController;
        document = openFixture(*controller, *canvasFixture(), QStringLiteral("canvas"));
        if (document) {
            window().activateWindow();
            (void)QTest::qWaitForWindowActive(&window(), 30000);
        }
    }
    static void TearDownTestSuite()
    {
        document.reset();
        delete controller;
        delete prompts;
    }
    void SetUp() override
    {
        ASSERT_TRUE(document);
        document->ec().setIsEditing(true);
        vc().resetToNormalState();
        vc().datelineMode.reset();
        vc().datelineModeChanged();
        vc().contextMenuManager().lastMenuInvocationPoint.reset();
        document->ec().setSel(Selection {});
    }

    static TimelineNSWindowController& window() { return *document->window(); }
    static TimelineNSViewController& vc() { return *window().docViewController(); }
    static EditingContext& ec() { return document->ec(); }
    static TimelineBodyNSView* body() { return vc().timelineView()->bodyView(); }
    static Layout& layout() { return *ec().wholeLayout(); }
    static void select(const QList<Item>& items)
    {
        Selection selection;
        selection.selectContentsOf(items);
        ec().setSel(selection);
    }
    // A body point (layout units) in global screen pixels.
    static QPoint globalAtBodyPoint(Point p)
    {
        return body()->mapToGlobal(body()->boundsToWidget().map(p.toQPointF())).toPoint();
    }
    static double bodyXOfPositioned(const char* id, LayoutEdge edge)
    {
        return layout().positionedEvent(DocumentElementID<Event>(QString::fromLatin1(id)))->x(edge);
    }
    // A body point on the visible part of the canvas, clear of events.
    static double visibleMidY() { return vc().timelineView()->visibleBodyRect().midY(); }

    static inline ScriptedPromptsScope* prompts = nullptr;
    static inline TimelineDocumentController* controller = nullptr;
    static inline std::shared_ptr<TimelineNSDocument> document;
};

} // namespace vellumark::test::canvas
