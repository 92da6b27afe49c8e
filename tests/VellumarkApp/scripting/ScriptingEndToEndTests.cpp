/*
 * Follows scripted changes from the D-Bus call to the canvas and back: a zoom, a new event title,
 * its undo through the window's own command, and a selection. Changes go in through the fixture's
 * set(), while results are read straight from the window and document in the same process. Drawn
 * titles are polled with runUntil(), since the layout may follow an edit later; magnification and
 * selection are checked as soon as the reply is in.
 */
#include "VellumarkApp/scripting/ScriptingBusSupport.h"

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>

#include <QMenu>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// The title the canvas draws for the event, from the layout the view shows.
QString drawnTitle(const TimelineNSDocument& document, const QString& id)
{
    // Gives an empty string while there is no layout, no place for the event or no text line, so
    // it can be polled before the first layout is ready.
    const std::shared_ptr<Layout> layout = document.ec().wholeLayout();
    const std::optional<PositionedEvent> placed
        = layout ? layout->positionedEvent(DocumentElementID<Event>(id)) : std::nullopt;
    if (!placed || !placed->textFrame || placed->textFrame->lines.empty())
        return {};
    QString text;
    // Joins the lines with nothing between them, so that a wrapped title is compared as one
    // string.
    for (const TextFrame::PlacedLine& line : placed->textFrame->lines)
        text += line.line.ctline.attributedString().string();
    return text;
}

using ScriptingEndToEnd = ScriptingBusTest;

TEST_F(ScriptingEndToEnd, ATitleSetOverTheBusShowsOnTheCanvasAndUndoesAsAScriptCommand)
{
    std::unique_ptr<TimelineDocument> fixture
        = documentWithEvents({ QStringLiteral("Launch"), QStringLiteral("Review") });
    // E1 gets a description of two lines, so that the test can tell later that writing the title
    // left the description alone.
    fixture->update(QStringLiteral("Notes"), [](TimelineDocument::Mutation& m) {
        m.updateEvent(DocumentElementID<Event>(QStringLiteral("E1")), [](Event& event) {
            event.description = RichText::fromMultilineString(QStringLiteral("Countdown\nLift-off"));
        });
    });
    const std::shared_ptr<TimelineNSDocument> document
        = openInWindow(controller, writeDocument(path(QStringLiteral("Plan.vellumark")), *fixture));
    ASSERT_TRUE(document);
    TimelineNSWindowController& window = *document->window();
    // Waits for the first layout; otherwise the later checks could not tell a changed title from
    // one not drawn yet.
    ASSERT_TRUE(runUntil([&] { return drawnTitle(*document, QStringLiteral("E1")) == u"Launch"; }));
    const RichText description
        = document->ec().doc().events().lookup(DocumentElementID<Event>(QStringLiteral("E1")))->description;

    // The first window is window 1, as a client addressing it blindly expects.
    ASSERT_EQ(
        set(QStringLiteral("/app/vellumark/window/1"), windowInterface, QStringLiteral("percentZoom"), 250.0)
            .type(),
        QDBusMessage::ReplyMessage);
    // The property counts in percent and the view in factors: 250 / 100 = 2.5.
    EXPECT_DOUBLE_EQ(window.timelineView()->magnification(), 2.5);

    const QString launch = service.scripting().eventPath(*document, QStringLiteral("E1"));
    const QDBusMessage written
        = set(launch, eventInterface, QStringLiteral("title"), QStringLiteral("Lift-off day"));
    ASSERT_EQ(written.type(), QDBusMessage::ReplyMessage) << written.errorMessage().toStdString();
    EXPECT_TRUE(runUntil([&] { return drawnTitle(*document, QStringLiteral("E1")) == u"Lift-off day"; }))
        << drawnTitle(*document, QStringLiteral("E1")).toStdString();
    EXPECT_EQ(
        document->ec().doc().events().lookup(DocumentElementID<Event>(QStringLiteral("E1")))->description,
        description);

    QAction* undo = window.commandAction(QStringLiteral("undo:"));
    ASSERT_NE(undo, nullptr);
    // Stands in for opening the menu, which is when its items can bring their text up to date. The
    // text is read only after this, and it must name the script command rather than a plain edit.
    Q_EMIT qobject_cast<QMenu*>(undo->parent())->aboutToShow();
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Script Command (Set)"));
    undo->trigger();
    EXPECT_TRUE(runUntil([&] { return drawnTitle(*document, QStringLiteral("E1")) == u"Launch"; }));

    // Selecting over the bus selects on the canvas.
    const QDBusMessage selected
        = set(service.scripting().windowPath(&window), windowInterface, QStringLiteral("qv_selectedEvents"),
            QVariant::fromValue(QList<QDBusObjectPath> {
                QDBusObjectPath(service.scripting().eventPath(*document, QStringLiteral("E2"))) }));
    ASSERT_EQ(selected.type(), QDBusMessage::ReplyMessage) << selected.errorMessage().toStdString();
    // Only E2 may be selected, so the write must not merely add to a selection.
    EXPECT_TRUE(document->ec().sel().isOnly(
        Selection::SelectedItem::event(Selection::EventID(QStringLiteral("E2")))));
}

} // namespace
