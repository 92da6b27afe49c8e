/*
 * Tests the inspector column: which module groups it offers for a selection, how it keeps or
 * replaces its rows, and how edits, focus and collapsing behave. Probe items, views and modules
 * stand in for real ones, so a test can change what a module builds through captured variables and
 * count the builds. Selection and group functions decide which modules are realized as panels, and
 * each panel turns its module's items into rows through the registered bindings. Some tests call
 * updateModules for an immediate rebuild, while others let the event loop deliver it to check that
 * updates are deferred and merged. The container tests add the tab chooser and the scroll view
 * around the column.
 */
#include "VellumarkCore/editing/EditingContextTestSupport.h"
#include "support/EventLoop.h"
#include "support/QStringPrinting.h"

#include <VellumarkApp/inspector/InspectorItemViews.h>
#include <VellumarkApp/inspector/InspectorModuleVC.h>
#include <VellumarkApp/inspector/InspectorVC.h>
#include <VellumarkApp/window/InspectorContainerViewController.h>

#include <VellumarkInspector/items/InspectorItemListBuilder.h>

#include <VellumarkApp/window/WindowNotifications.h>

#include <VellumarkCore/editing/EditingHost.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <Platform/notifications/NotificationCenter.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

// A text item whose field can refuse to give up the focus.
struct ProbeItem : SingleEditableValueItemOperations<ProbeItem, QString> {
    QString title;
    SelectionAttributeValue<QString> value;
    SingleEditableValueSetter<QString> setter = {};

    ProbeItem(QString title, SelectionAttributeValue<QString> value)
        : title(std::move(title))
        , value(std::move(value))
    {
    }
};
// Another kind, for rows whose kind changes.
struct OtherProbeItem : SingleEditableValueItemOperations<OtherProbeItem, QString> {
    QString title;
    SelectionAttributeValue<QString> value;
    SingleEditableValueSetter<QString> setter = {};

    OtherProbeItem(QString title, SelectionAttributeValue<QString> value)
        : title(std::move(title))
        , value(std::move(value))
    {
    }
};

// The view for both probe kinds. It commits nothing itself; it only reports whether its text would
// be accepted and counts how often it was asked.
class ProbeItemVC final : public SingleEditableValueInspectorItemVC<QString> {
public:
    ProbeItemVC()
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        field = new QLineEdit(this);
        layout->addWidget(field);
    }
    // Returning false means that the pending text cannot be committed, and the column then has to
    // keep the focus here.
    bool commitPendingEdits() override
    {
        ++commitRequests;
        return acceptsText;
    }
    QLineEdit* field;
    bool acceptsText = true;
    int commitRequests = 0;
};

// Bindings are looked up by the item's type. Both kinds create the same view class on purpose, so
// when a row is replaced on a change of kind, it is the item type that caused it and not the view
// class. This must run before a column builds its rows.
void registerProbes()
{
    InspectorItemViews::setBinding(typeid(ProbeItem),
        InspectorItemViews::standardBinding<ProbeItem, ProbeItemVC>(
            [](const ProbeItem&, InspectorEnvironment&) { return new ProbeItemVC; }));
    InspectorItemViews::setBinding(typeid(OtherProbeItem),
        InspectorItemViews::standardBinding<OtherProbeItem, ProbeItemVC>(
            [](const OtherProbeItem&, InspectorEnvironment&) { return new ProbeItemVC; }));
}

// A module whose items and rule the test sets; it counts its builds.
class ProbeModule final : public InspectorModule {
public:
    QString title() const override { return titleText; }
    QString id() const override { return identifier; }
    bool isApplicable(const EditingContext& ec) const override { return applies(ec); }
    InspectorItemList items(InspectorEnvironment& env) const override
    {
        // The count is mutable because building is const. Debug items are built by a separate
        // method and do not add to it.
        ++builds;
        return build(env);
    }
    InspectorItemList debugItems(InspectorEnvironment&) const override { return debug; }

    QString identifier = QStringLiteral("ProbeModule");
    QString titleText;
    std::function<bool(const EditingContext&)> applies = [](const EditingContext&) { return true; };
    std::function<InspectorItemList(InspectorEnvironment&)> build = [](InspectorEnvironment&) { return InspectorItemList {}; };
    InspectorItemList debug;
    mutable int builds = 0;
};

// The module starts with no items and no title; a test that needs rows assigns build afterwards,
// before the column is shown.
std::shared_ptr<ProbeModule> probe(const QString& id, std::function<bool(const EditingContext&)> applies)
{
    auto module = std::make_shared<ProbeModule>();
    module->identifier = id;
    module->applies = std::move(applies);
    return module;
}

// The title is the same for whatever selection is passed in, so a list of group titles changes
// only when a group appears or disappears.
InspectorModuleGroup fixedGroup(const QString& title, QList<std::shared_ptr<const InspectorModule>> modules)
{
    return { title, [title](const Selection&) { return title; }, std::move(modules) };
}

// These rules make the groups easy to predict: selecting E1 satisfies only the first, selecting S1
// only the second, and an empty selection only the third.
bool anyEvent(const EditingContext& ec) { return ec.sel().containsAnyEvent(); }
bool anySection(const EditingContext& ec) { return ec.sel().containsAnySection(); }
bool nothing(const EditingContext& ec) { return !ec.sel().hasSelectedItems(); }

class InspectorColumn : public ::testing::Test {
protected:
    // Reduced motion makes collapsing immediate, so tests need not wait for animations unless they
    // turn it off again. Debug rows are off so that row counts start from the module's own items.
    void SetUp() override
    {
        registerProbes();
        Preferences::shared().setReduceMotion(true);
        Preferences::shared().setEnableDebugItems(false);
    }
    void TearDown() override
    {
        // The column goes first, so no live column reacts when the shared preferences are put
        // back.
        column.reset();
        Preferences::shared().setReduceMotion(false);
        Preferences::shared().setEnableDebugItems(false);
    }
    // The null second argument leaves the column without a window to serve as its host, which one
    // of the tests below relies on.
    void show(QList<InspectorModuleGroup> groups)
    {
        column = std::make_unique<InspectorVC>(ec, nullptr, std::move(groups));
        column->resize(300, 600);
        column->show();
    }
    void select(std::initializer_list<Selection::SelectedItem> items)
    {
        ec->setSel(selectionOf(items));
        // Rebuilds at once instead of waiting for the deferred update that a changed selection
        // brings, so the caller can check the panels on the next line.
        column->updateModules();
    }
    // QList::value gives null for an index out of range, so a missing panel is a null pointer here
    // and not an assertion in Qt.
    InspectorModuleVC* panel(int index = 0) const { return column->realizedModules().value(index); }

    std::shared_ptr<EditingContext> ec = contextWith(
        { { section("S1") }, { pointEvent("E1", 1, 1, RichText::fromString(QStringLiteral("one")), sectionID("S1")) },
            { pointEvent("E2", 1, 2, RichText::fromString(QStringLiteral("two")), sectionID("S1")) } });
    std::unique_ptr<InspectorVC> column;
};

// The choice is remembered per list of titles. With E1 selected the list is A, B and B is chosen;
// E2 gives the same list, so B stays. S1 gives the list C, and going back to E1 finds B again. An
// index of 5 in a list of two changes nothing.
TEST_F(InspectorColumn, RemembersTheChosenGroupPerListOfTitles)
{
    int groupChanges = 0;
    show({ fixedGroup(QStringLiteral("A"), { probe(QStringLiteral("MA"), anyEvent) }),
        fixedGroup(QStringLiteral("B"), { probe(QStringLiteral("MB"), anyEvent) }),
        fixedGroup(QStringLiteral("C"), { probe(QStringLiteral("MC"), anySection) }),
        fixedGroup(QStringLiteral("D"), { probe(QStringLiteral("MD"), nothing) }) });
    column->onToplevelGroupChange = [&] { ++groupChanges; };
    select({ ev("E1") });
    EXPECT_EQ(column->availableGroupNames(), (QStringList { QStringLiteral("A"), QStringLiteral("B") }));
    column->selectGroup(1);
    EXPECT_EQ(panel()->moduleID(), QStringLiteral("MB"));
    select({ ev("E2") });
    // Only the explicit choice has been reported, although the selection has changed twice by now.
    EXPECT_EQ(groupChanges, 1);
    EXPECT_EQ(column->activeGroupIndex(), 1);
    select({ sec("S1") });
    EXPECT_EQ(column->availableGroupNames(), QStringList { QStringLiteral("C") });
    select({ ev("E1") });
    EXPECT_EQ(column->activeGroupIndex(), 1);
    EXPECT_EQ(panel()->moduleID(), QStringLiteral("MB"));
    column->selectGroup(5);
    EXPECT_EQ(column->activeGroupIndex(), 1);
}

// A group may be selected before the column is shown, as when a window's state is restored. With
// two groups, index 3 is ignored and the first group is used, while index 1 in the second column
// takes effect on showing.
TEST_F(InspectorColumn, RestoredGroupOutOfRangeIsIgnored)
{
    column = std::make_unique<InspectorVC>(ec, nullptr,
        QList<InspectorModuleGroup> { fixedGroup(QStringLiteral("D"), { probe(QStringLiteral("MD"), nothing) }),
            fixedGroup(QStringLiteral("T"), { probe(QStringLiteral("MT"), nothing) }) });
    column->selectGroup(3);
    column->show();
    EXPECT_EQ(column->activeGroupIndex(), 0);
    EXPECT_EQ(panel()->moduleID(), QStringLiteral("MD"));

    auto restored = std::make_unique<InspectorVC>(ec, nullptr, column->allModuleGroups());
    restored->selectGroup(1);
    restored->show();
    EXPECT_EQ(restored->activeGroupIndex(), 1);
    EXPECT_EQ(restored->realizedModules().value(0)->moduleID(), QStringLiteral("MT"));
}

TEST_F(InspectorColumn, RowsStayOnValueChangesAndAreReplacedWhenTheirKindChanges)
{
    auto module = probe(QStringLiteral("M"), [](const EditingContext&) { return true; });
    QString shown = QStringLiteral("first");
    bool other = false;
    // The variables are captured by reference, so changing shown or other and calling
    // updateModules is enough to build a different list.
    module->build = [&](InspectorEnvironment&) {
        const auto value = SelectionAttributeValue<QString>::commonValue(shown);
        return other ? ItemList::block(OtherProbeItem(QStringLiteral("T"), value))
                     : ItemList::block(ProbeItem(QStringLiteral("T"), value));
    };
    show({ fixedGroup(QStringLiteral("G"), { module }) });
    ASSERT_EQ(panel()->realizedItems().size(), 1);
    auto* first = static_cast<ProbeItemVC*>(panel()->realizedItems().first().vc);
    EXPECT_EQ(first->value(), SelectionAttributeValue<QString>::commonValue(QStringLiteral("first")));
    EXPECT_EQ(panel()->realizedItems().first().item.id, QStringLiteral("M."));

    shown = QStringLiteral("second");
    column->updateModules();
    // The same pointer means that the row was updated in place. Rebuilding it would cost the user
    // the focus and any text being typed.
    EXPECT_EQ(panel()->realizedItems().first().vc, first);
    EXPECT_EQ(first->value(), SelectionAttributeValue<QString>::commonValue(QStringLiteral("second")));

    other = true;
    column->updateModules();
    EXPECT_NE(panel()->realizedItems().first().vc, first);
    // The old view controller was detached: it writes nothing any more.
    EXPECT_FALSE(first->onUserChange);
}

// The debug row is put in front of the module's own row, which moves from index 0 to 1 and back.
// Its view must be the same object throughout, so rows are matched by something other than their
// position.
TEST_F(InspectorColumn, DebugRowsComeFirstWhileThePreferenceIsOn)
{
    auto module = probe(QStringLiteral("M"), [](const EditingContext&) { return true; });
    module->build = [](InspectorEnvironment&) {
        return ItemList::block(ProbeItem(QStringLiteral("Own"), SelectionAttributeValue<QString>::noSelection()));
    };
    module->debug = ItemList::block(ProbeItem(QStringLiteral("ID"), SelectionAttributeValue<QString>::noSelection()));
    show({ fixedGroup(QStringLiteral("G"), { module }) });
    ASSERT_EQ(panel()->realizedItems().size(), 1);
    InspectorItemVC* own = panel()->realizedItems().first().vc;

    Preferences::shared().setEnableDebugItems(true);
    // Nothing is called on the column here: it has to notice the preference by itself, and the
    // rows change once events are processed.
    ASSERT_TRUE(processEventsUntil([&] { return panel()->realizedItems().size() == 2; }));
    EXPECT_EQ(panel()->realizedItems().at(0).item.id, QStringLiteral("M.debug."));
    EXPECT_TRUE(panel()->realizedItems().at(0).isDebug);
    // Orange label text sets debug rows apart from the module's own.
    EXPECT_EQ(panel()->realizedItems().at(0).label->palette().color(QPalette::WindowText), QColor(255, 149, 0));
    EXPECT_EQ(panel()->realizedItems().at(1).vc, own);

    Preferences::shared().setEnableDebugItems(false);
    ASSERT_TRUE(processEventsUntil([&] { return panel()->realizedItems().size() == 1; }));
    EXPECT_EQ(panel()->realizedItems().first().vc, own);
}

// The press on the button must be stopped before the button sees it, which is why the test counts
// pressed and not clicked. The field is asked to commit first, and only its refusal stops the
// press.
TEST_F(InspectorColumn, AFieldThatCannotCommitKeepsTheFocusAgainstClicksElsewhere)
{
    auto module = probe(QStringLiteral("M"), [](const EditingContext&) { return true; });
    module->build = [](InspectorEnvironment&) {
        return ItemList::block(ProbeItem(QStringLiteral("T"), SelectionAttributeValue<QString>::noSelection()));
    };
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* elsewhere = new QPushButton(QStringLiteral("Elsewhere"));
    layout->addWidget(elsewhere);
    column = std::make_unique<InspectorVC>(ec, nullptr, QList { fixedGroup(QStringLiteral("G"), { module }) });
    layout->addWidget(column.get());
    window.resize(320, 600);
    window.show();
    auto* item = static_cast<ProbeItemVC*>(panel()->realizedItems().first().vc);
    int clicks = 0;
    QObject::connect(elsewhere, &QPushButton::pressed, [&] { ++clicks; });

    // With the field refusing, the button counts no press, but the field must have been asked at
    // least once.
    item->acceptsText = false;
    QTest::mouseClick(elsewhere, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
    EXPECT_GT(item->commitRequests, 0);
    // A press inside the item's own view is never swallowed.
    const int requests = item->commitRequests;
    QTest::mousePress(item->field, Qt::LeftButton);
    QTest::mouseRelease(item->field, Qt::LeftButton);
    EXPECT_EQ(item->commitRequests, requests);

    // Once the text is accepted, the same click goes through, so the earlier one was held back by
    // the refusal alone.
    item->acceptsText = true;
    QTest::mouseClick(elsewhere, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // The column belongs to the fixture's unique_ptr, while the local window would delete its
    // children when it goes out of scope. Taking the column out of the window first keeps it from
    // being deleted twice.
    layout->removeWidget(column.get());
    column->setParent(nullptr);
}

TEST_F(InspectorColumn, CollapsingIsImmediateWithReducedMotionAndAnimatedWithout)
{
    auto module = probe(QStringLiteral("M"), [](const EditingContext&) { return true; });
    module->titleText = QStringLiteral("Titled");
    module->build = [](InspectorEnvironment&) {
        return ItemList::block(ProbeItem(QStringLiteral("A"), SelectionAttributeValue<QString>::noSelection()),
            ProbeItem(QStringLiteral("B"), SelectionAttributeValue<QString>::noSelection()));
    };
    show({ fixedGroup(QStringLiteral("G"), { module }) });
    ASSERT_EQ(panel()->realizedItems().size(), 2);

    // The header's triangle collapses the panel.
    panel()->disclosureTriangle()->click();
    // With reduced motion the rows are gone as soon as the click returns and no animation is
    // started.
    EXPECT_EQ(column->presentation(QStringLiteral("M")), InspectorVC::ModulePresentation::collapsed);
    EXPECT_TRUE(panel()->realizedItems().isEmpty());
    EXPECT_EQ(column->inFlightAnimations(), 0);
    EXPECT_FALSE(panel()->disclosureTriangle()->isChecked());

    // Passing no presentation clears the collapsed state and opens the panel again, this time
    // animated. Both rows exist from the start of the animation, and only the height of the panel
    // grows.
    Preferences::shared().setReduceMotion(false);
    column->setPresentation(std::nullopt, QStringLiteral("M"));
    EXPECT_EQ(panel()->realizedItems().size(), 2);
    EXPECT_EQ(column->inFlightAnimations(), 1);
    // Clipped to the growing height meanwhile.
    EXPECT_LT(panel()->maximumHeight(), QWIDGETSIZE_MAX);
    // When the animation has ended the height limit has to be lifted. A limit left in place would
    // cut off rows added later.
    ASSERT_TRUE(processEventsUntil([&] { return column->inFlightAnimations() == 0; }));
    EXPECT_EQ(panel()->maximumHeight(), QWIDGETSIZE_MAX);
    // The same presentation again changes nothing.
    column->setPresentation(std::nullopt, QStringLiteral("M"));
    EXPECT_EQ(column->inFlightAnimations(), 0);
}

// The callback changes E1 before it throws, so the test shows that the changes were made on a copy
// that is then discarded. The exception reaches the caller, and neither the document nor the log
// of intents has a trace of the edit.
TEST_F(InspectorColumn, AThrowingEditCommitsNothing)
{
    show({ fixedGroup(QStringLiteral("G"), { probe(QStringLiteral("M"), nothing) }) });
    IntentLog log(*ec);
    EXPECT_THROW(column->performEdit(QStringLiteral("Change Title"),
                     [](const TimelineDocument::Mutation& copy) {
                         copy.updateEvent(eventID("E1"), [](Event& event) { event.isLocked = true; });
                         throw std::runtime_error("refused");
                     }),
        std::runtime_error);
    // The condition is never true; the call only lets pending events run, so that a commit made
    // late would be in the log as well.
    processEventsUntil([] { return false; }, 0);
    EXPECT_TRUE(log.intents.isEmpty());
    EXPECT_FALSE(ec->doc().events().lookup(eventID("E1"))->isLocked);
}

// Edits are recorded one by one, but the rebuild they cause is shared. The count is unchanged
// right after the two edits and exactly one higher after the event loop has run, while the log
// holds two intents.
TEST_F(InspectorColumn, TwoQuickEditsAreTwoStepsAndOneUpdate)
{
    auto module = probe(QStringLiteral("M"), [](const EditingContext&) { return true; });
    show({ fixedGroup(QStringLiteral("G"), { module }) });
    ec->setSel(selectionOf({ ev("E1") }));
    // Showing the column and changing the selection both cause builds. They have to be finished
    // before the count is taken, or a late one would be mistaken for the result of the edits.
    ASSERT_TRUE(processEventsUntil([&] { return column->realizedModules().size() == 1 && module->builds > 1; }));
    ASSERT_TRUE(processEventsUntil([&] { return !column->isUpdatePending(); }));
    const int builds = module->builds;
    IntentLog log(*ec);
    const auto locked = WritableDocumentProperty<bool>::event(&Event::isLocked);
    column->performPropertyEdit(locked, true, QStringLiteral("Lock"));
    column->performPropertyEdit(locked, false, QStringLiteral("Unlock"));
    EXPECT_EQ(module->builds, builds);
    ASSERT_TRUE(processEventsUntil([&] { return module->builds > builds; }));
    EXPECT_FALSE(column->isUpdatePending());
    EXPECT_EQ(module->builds, builds + 1);
    EXPECT_EQ(log.intents, (QStringList { QStringLiteral("Change Lock"), QStringLiteral("Change Unlock") }));
}

// With nothing selected there are two groups and so a tab for each. Two selected events leave one
// group, so the tabs give way to its title, "2 Events". After deselecting, the tab chosen earlier
// is current again.
TEST_F(InspectorColumn, ContainerShowsTheChooserOrTheSingleTitle)
{
    const auto window = std::make_unique<InspectorContainerViewController>(ec, nullptr);
    window->resize(300, 500);
    window->show();
    ASSERT_TRUE(window->groupChooser()->isVisible());
    EXPECT_EQ(window->groupChooser()->count(), 2);
    EXPECT_EQ(window->groupChooser()->tabText(0), QStringLiteral("Document"));
    EXPECT_EQ(window->groupChooser()->tabText(1), QStringLiteral("Timeline"));
    // Choosing a tab must reach the column, whose active group is the state that decides which
    // panels are shown.
    window->groupChooser()->setCurrentIndex(1);
    EXPECT_EQ(window->inspector()->activeGroupIndex(), 1);

    ec->setSel(selectionOf({ ev("E1"), ev("E2") }));
    window->inspector()->updateModules();
    EXPECT_FALSE(window->groupChooser()->isVisible());
    EXPECT_EQ(window->groupTitle()->text(), QStringLiteral("2 Events"));
    ec->setSel(Selection {});
    window->inspector()->updateModules();
    EXPECT_EQ(window->groupChooser()->currentIndex(), 1);
    // Modules without items show their headers only.
    QStringList shown;
    for (InspectorModuleVC* panel : window->inspector()->realizedModules())
        shown.append(panel->moduleID());
    EXPECT_EQ(shown,
        (QStringList { QStringLiteral("TimeIndexConfigPickerModule"), QStringLiteral("TimeIndexConfigEditorModule"),
            QStringLiteral("TimeContextModule"), QStringLiteral("TimeIndexStyleModule") }));
}

} // namespace
} // namespace vellumark

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// A column without a window still hands out a host. It answers with a zoom of 1.0 and no date or
// viewport, and the calls to zoom and to invalidate state must pass without effect or failure.
TEST_F(InspectorColumn, WithoutAWindowHostRequestsAreIgnored)
{
    show({ fixedGroup(QStringLiteral("G"), { probe(QStringLiteral("M"), nothing) }) });
    const std::shared_ptr<EditingHost> host = column->editingHost();
    EXPECT_EQ(host->currentZoom(), 1.0);
    EXPECT_EQ(host->centerDate(), std::nullopt);
    host->zoom(2, false);
    host->invalidateRestorableState();
    EXPECT_EQ(host->documentViewport(), std::nullopt);
}

// Thirty rows in a container 200 pixels high make sure that the last one starts outside the
// visible part. The number of rows is captured by reference, so the same module can later drop all
// but the first.
TEST_F(InspectorColumn, TheFocusedFieldIsScrolledIntoViewAndLeavesARowThatGoes)
{
    auto module = probe(QStringLiteral("M"), [](const EditingContext&) { return true; });
    int rows = 30;
    module->build = [&](InspectorEnvironment&) {
        QList<int> numbers;
        for (int i = 0; i < rows; ++i)
            numbers.append(i);
        return ItemList::array(numbers, [](int i) {
            return ProbeItem(QStringLiteral("Row %1").arg(i), SelectionAttributeValue<QString>::noSelection());
        });
    };
    InspectorContainerViewController container(ec, nullptr, { fixedGroup(QStringLiteral("G"), { module }) });
    container.resize(300, 200);
    container.show();
    container.activateWindow();
    InspectorVC* inspector = container.inspector();
    ASSERT_EQ(inspector->realizedModules().size(), 1);
    auto* last = static_cast<ProbeItemVC*>(inspector->realizedModules().first()->realizedItems().last().vc);
    last->field->setFocus();
    // Waits for the focus and for a scroll range, since before the layout is done the maximum is 0
    // and nothing could scroll.
    ASSERT_TRUE(processEventsUntil([&] {
        return QApplication::focusWidget() == last->field && container.scrollView()->verticalScrollBar()->maximum() > 0;
    }));
    // Taking the focus does not scroll by itself. The column reacts to the notification posted
    // next, so the position goes from 0 to above 0 only after it.
    EXPECT_EQ(container.scrollView()->verticalScrollBar()->value(), 0);
    NotificationCenter::defaultCenter().post(WindowNotifications::firstResponderChanged());
    EXPECT_GT(container.scrollView()->verticalScrollBar()->value(), 0);

    // A row that goes while it holds the focus gives the focus up first.
    rows = 1;
    inspector->updateModules();
    EXPECT_EQ(inspector->realizedModules().first()->realizedItems().size(), 1);
    EXPECT_NE(QApplication::focusWidget(), last->field);
}

} // namespace
} // namespace vellumark
