#include "VellumarkApp/inspector/InspectorTestSupport.h"
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/inspector/InspectorNotesItemVC.h>
#include <VellumarkApp/inspector/InspectorPickerItemVC.h>
#include <VellumarkApp/inspector/InspectorStringItemVC.h>
#include <VellumarkApp/inspector/InspectorTagListItemVC.h>
#include <VellumarkApp/textviews/QvNSTextView.h>
#include <VellumarkApp/window/InspectorContainerViewController.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/elements/EventDurationType.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

// Tab from the event's title walks through the controls of the Event group in
// reading order: the type, the dates, the tags and the description's text.
TEST(InspectorKeyboardOrder, TabReachesEveryControlOfTheEventGroupInReadingOrder)
{
    ScriptedPromptsScope prompts;
    Preferences::shared().setReduceMotion(true);
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document = openFixture(
        controller, *documentWithEvents({ QStringLiteral("Alpha") }), QStringLiteral("inspector-tab"));
    ASSERT_TRUE(document);
    TimelineNSWindowController* window = document->window();
    ASSERT_TRUE(window->performCommand(QStringLiteral("toggleInspector:")));
    InspectorVC* column = window->inspectorViewController()->inspector();
    Selection one;
    one.select(Selection::SelectedItem::event(DocumentElementID<Event>(QStringLiteral("E1"))));
    document->ec().setSel(one);

    auto* title = dynamic_cast<InspectorStringItemVC*>(
        rowTitled(column, QStringLiteral("EventPropertiesModule"), QStringLiteral("Title")));
    auto* type = dynamic_cast<InspectorPickerItemVC<EventDurationType>*>(
        rowTitled(column, QStringLiteral("EventPropertiesModule"), QStringLiteral("Type")));
    auto* tags = dynamic_cast<InspectorTagListItemVC*>(
        rowTitled(column, QStringLiteral("EventPropertiesModule"), QStringLiteral("Tags")));
    auto* description = dynamic_cast<InspectorNotesItemVC*>(
        rowTitled(column, QStringLiteral("EventDescriptionModule"), QStringLiteral("Description")));
    ASSERT_TRUE(title && type && tags && description);
    const QList<QAbstractButton*> segments = type->field()->segments();
    ASSERT_EQ(segments.size(), 2);

    QApplication::setActiveWindow(title->window());
    title->field()->setFocus();
    ASSERT_TRUE(runUntil([&] { return title->field()->hasFocus(); }));
    QList<QWidget*> visited { title->field() };
    for (int i = 0; i < 40 && !visited.contains(description->textView()); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget());
    }
    // The type's segments are one control: Tab reaches the chosen one, the
    // arrow keys the others.
    QWidget* segment = visited.contains(segments.at(0)) ? segments.at(0) : segments.at(1);
    const QList<QWidget*> expected { title->field(), segment, tags->field(), description->textView() };
    qsizetype last = -1;
    for (QWidget* control : expected) {
        const qsizetype at = visited.indexOf(control);
        EXPECT_GT(at, last) << control->metaObject()->className() << " "
                            << control->objectName().toStdString();
        last = std::max(last, at);
    }
}

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
