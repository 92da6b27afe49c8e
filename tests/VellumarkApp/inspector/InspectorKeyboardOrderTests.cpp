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

#include <algorithm>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

// The inspector of a document whose one event is selected, with the rows of
// the Event group and the description's panel.
struct EventGroupKeyboard : ::testing::Test {
    void SetUp() override
    {
        Preferences::shared().setReduceMotion(true);
        document = openFixture(
            controller, *documentWithEvents({ QStringLiteral("Alpha") }), QStringLiteral("inspector-tab"));
        ASSERT_TRUE(document);
        TimelineNSWindowController* window = document->window();
        ASSERT_TRUE(window->performCommand(QStringLiteral("toggleInspector:")));
        column = window->inspectorViewController()->inspector();
        Selection one;
        one.select(Selection::SelectedItem::event(DocumentElementID<Event>(QStringLiteral("E1"))));
        document->ec().setSel(one);
        // The column shows the selection in a later turn, and may fill its
        // rows anew more than once: the rows are those it shows once settled.
        const auto shownRows = [&] {
            if (column->isUpdatePending())
                return false;
            title = dynamic_cast<InspectorStringItemVC*>(
                rowTitled(column, QStringLiteral("EventPropertiesModule"), QStringLiteral("Title")));
            type = dynamic_cast<InspectorPickerItemVC<EventDurationType>*>(
                rowTitled(column, QStringLiteral("EventPropertiesModule"), QStringLiteral("Type")));
            tags = dynamic_cast<InspectorTagListItemVC*>(
                rowTitled(column, QStringLiteral("EventPropertiesModule"), QStringLiteral("Tags")));
            description = dynamic_cast<InspectorNotesItemVC*>(
                rowTitled(column, descriptionModule, QStringLiteral("Description")));
            return title && type && tags && description && title->field()->isVisible()
                && type->field()->isVisible() && tags->field()->isVisible()
                && std::ranges::all_of(type->field()->segments(), &QWidget::isVisible);
        };
        ASSERT_TRUE(runUntil(shownRows));
        for (InspectorModuleVC* panel : column->realizedModules()) {
            if (panel->moduleID() == descriptionModule)
                descriptionPanel = panel;
        }
        ASSERT_TRUE(
            descriptionPanel && descriptionPanel->popoutButton() && descriptionPanel->disclosureTriangle());
        // A header made after its panel was shown shows a moment later.
        ASSERT_TRUE(runUntil([&] { return descriptionPanel->popoutButton()->isVisible(); }));
    }

    // The controls Tab visits from the given field, which takes the focus,
    // until it reaches the target.
    QList<QWidget*> tabUntil(QWidget* target, QWidget* from = nullptr)
    {
        from = from ? from : title->field();
        QApplication::setActiveWindow(from->window());
        from->setFocus(Qt::TabFocusReason);
        if (!runUntil([&] { return from->hasFocus(); }))
            return {};
        QList<QWidget*> visited { from };
        for (int i = 0; i < 40 && !visited.contains(target); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.append(QApplication::focusWidget());
        }
        return visited;
    }

    const QString descriptionModule = QStringLiteral("EventDescriptionModule");
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document;
    InspectorVC* column = nullptr;
    InspectorStringItemVC* title = nullptr;
    InspectorPickerItemVC<EventDurationType>* type = nullptr;
    InspectorTagListItemVC* tags = nullptr;
    InspectorNotesItemVC* description = nullptr;
    InspectorModuleVC* descriptionPanel = nullptr;
};

// Tab from the event's title walks through the controls of the Event group in
// reading order: the type, the dates, the tags, the description's header
// buttons (pop-out, then disclosure) and its text.
TEST_F(EventGroupKeyboard, TabReachesEveryControlOfTheEventGroupInReadingOrder)
{
    const QList<QAbstractButton*> segments = type->field()->segments();
    ASSERT_EQ(segments.size(), 2);
    const QList<QWidget*> visited = tabUntil(description->textView());
    // The type's segments are one control: Tab reaches the chosen one, the
    // arrow keys the others.
    QWidget* segment = visited.contains(segments.at(0)) ? segments.at(0) : segments.at(1);
    const QList<QWidget*> expected { title->field(), segment, tags->field(), descriptionPanel->popoutButton(),
        descriptionPanel->disclosureTriangle(), description->textView() };
    qsizetype last = -1;
    for (QWidget* control : expected) {
        const qsizetype at = visited.indexOf(control);
        EXPECT_GT(at, last) << control->metaObject()->className() << " "
                            << control->objectName().toStdString();
        last = std::max(last, at);
    }
}

// Reached by Tab, the pop-out button opens the description in its own window
// on Return; reached by Tab in the column, the placeholder's pin brings it
// back on Return.
TEST_F(EventGroupKeyboard, ReturnPopsTheDescriptionOutAndBackIn)
{
    ASSERT_TRUE(tabUntil(descriptionPanel->popoutButton()).contains(descriptionPanel->popoutButton()));
    QTest::keyClick(descriptionPanel->popoutButton(), Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return column->popoutWindow(descriptionModule) != nullptr; }));
    EXPECT_EQ(column->presentation(descriptionModule), InspectorVC::ModulePresentation::poppedOut);

    QWidget* placeholder = column->poppedOutPlaceholder(descriptionModule);
    ASSERT_TRUE(placeholder);
    auto* pin = placeholder->findChild<QToolButton*>(QStringLiteral("PopinButton"));
    ASSERT_TRUE(pin);
    // In the column, Tab from the tags reaches the pin where the description
    // stood.
    const QList<InspectorModuleVC*> panels = column->realizedModules();
    const qsizetype at = panels.indexOf(descriptionPanel);
    ASSERT_TRUE(at >= 0 && at + 1 < panels.size());
    ASSERT_FALSE(panels.at(at + 1)->keyboardOrder().isEmpty());
    QWidget* next = panels.at(at + 1)->keyboardOrder().first();
    const QList<QWidget*> visited = tabUntil(pin, tags->field());
    ASSERT_EQ(visited.value(visited.size() - 1), pin);
    EXPECT_FALSE(visited.contains(next)) << "the pin comes before the next group's controls";
    QTest::keyClick(pin, Qt::Key_Return);
    EXPECT_TRUE(runUntil([&] { return column->popoutWindow(descriptionModule) == nullptr; }));
    EXPECT_EQ(column->presentation(descriptionModule), std::nullopt);
}

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
