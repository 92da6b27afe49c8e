/*
 * Tests small controls and helpers without a document. Tables of cases cover two plain
 * calculations, modifier matching and panel placement, while fixtures show real windows for the
 * floating panel and for the text field that is edited after a double click. Focus, fading and
 * resizing finish in the event loop, so those tests wait for a condition before they compare. Two
 * things outlast a single test: the reduced-motion flag, which its fixture sets and puts back, and
 * the tool tip wrapping installed on the application.
 */
#include <VellumarkApp/app/ToolTipWrapping.h>
#include <VellumarkApp/controls/ModifierFlags.h>
#include <VellumarkApp/controls/SmallControls.h>
#include <VellumarkApp/panels/FloatingPanelController.h>

#include "support/EventLoop.h"
#include "support/QStringPrinting.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QStandardItemModel>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

using namespace vellumark;

namespace VELLUMARK_FILE_SCOPE {

struct ModifierCase {
    const char* name;
    Qt::KeyboardModifiers held;
    bool matches;
};

class OptionBinding : public ::testing::TestWithParam<ModifierCase> { };

// The document window's binding: Option (Alt here), with the alternatives
// Shift, Option with Shift, and Command (Control here).
TEST_P(OptionBinding, MoreSpecificAlternativesBlockIt)
{
    const ModifierCase& c = GetParam();
    // The held keys come first, then the required set, then the alternatives. Alt with Shift is
    // refused because the alternative made of both is held in full and asks for more than Alt. Alt
    // with Control still matches: the alternative Control is held, but it is no larger than the
    // required set.
    EXPECT_EQ(ModifierFlags::matches(c.held, Qt::AltModifier, Qt::ShiftModifier,
                  Qt::AltModifier | Qt::ShiftModifier, Qt::ControlModifier),
        c.matches);
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionBinding,
    ::testing::Values(ModifierCase { "option", Qt::AltModifier, true },
        ModifierCase { "option_command", Qt::AltModifier | Qt::ControlModifier, true },
        ModifierCase { "option_shift", Qt::AltModifier | Qt::ShiftModifier, false },
        ModifierCase { "shift", Qt::ShiftModifier, false }, ModifierCase { "none", Qt::NoModifier, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ModifierFlagsMatch, NoRequiredSetNeverMatches)
{
    // No required set is different from an empty one: it stands for a binding that cannot match,
    // whatever is held.
    EXPECT_FALSE(ModifierFlags::matches(Qt::AltModifier, std::nullopt));
    // An alternative equal to the required set is not more specific, so it does not block the
    // match.
    EXPECT_TRUE(ModifierFlags::matches(Qt::AltModifier, Qt::AltModifier, Qt::AltModifier));
}

struct PlacementCase {
    const char* name;
    // The anchor is the point the panel belongs to, and the origin is the expected top left corner
    // of the panel.
    QPoint anchor;
    QPoint origin;
};

class PanelPlacement : public ::testing::TestWithParam<PlacementCase> { };

// A 200 × 100 panel on a 1000 × 800 visible frame, gaps 5 (left) and 12 (right).
TEST_P(PanelPlacement, StaysBesideTheAnchorOnScreen)
{
    const PlacementCase& c = GetParam();
    EXPECT_EQ(floatingPanelOrigin(c.anchor, QSize(200, 100), QRect(0, 0, 1000, 800), 5, 12), c.origin);
}

// On the right, the origin is the anchor plus 12: 300 gives 312. At 788 the panel ends at 788 + 12
// + 200 = 1000 and just fits; at 789 it would end at 1001, so it goes to the left, at 789 - 5 -
// 200 = 584. Vertically it does not change sides but stops at the frame: from 750 it would reach
// 850, so its top moves up to 800 - 100 = 700. The corner case applies both rules.
INSTANTIATE_TEST_SUITE_P(Cases, PanelPlacement,
    ::testing::Values(PlacementCase { "right_of_pointer", QPoint(300, 300), QPoint(312, 300) },
        PlacementCase { "fits_exactly", QPoint(788, 300), QPoint(800, 300) },
        PlacementCase { "right_edge_jumps_left", QPoint(789, 300), QPoint(584, 300) },
        PlacementCase { "bottom_stops_at_frame", QPoint(300, 750), QPoint(312, 700) },
        PlacementCase { "bottom_right_corner", QPoint(950, 790), QPoint(745, 700) }),
    [](const auto& info) { return std::string(info.param.name); });

class FloatingPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The flag belongs to the class, not to one controller, so it affects later tests too;
        // TearDown sets it back to false.
        FloatingPanelController::reduceMotion() = true;
        for (QWidget* window : { &first, &second }) {
            window->resize(400, 300);
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 30000));
        }
        // The pointer is kept so that a test can change the text while the panel is showing it.
        content = new QLabel(QStringLiteral("12 March 1815"));
        controller = std::make_unique<FloatingPanelController>(content);
    }
    void TearDown() override { FloatingPanelController::reduceMotion() = false; }

    QWidget first;
    QWidget second;
    QLabel* content = nullptr;
    // Declared last and so destroyed first, while the windows that serve as the panel's parent
    // still exist.
    std::unique_ptr<FloatingPanelController> controller;
};

TEST_F(FloatingPanel, ShowsAtOnceWithReducedMotionAndMovesToAnotherWindow)
{
    controller->show(&first, false, QPoint(50, 60));
    QWidget* panel = controller->panel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowOpacity(), 1.0);
    EXPECT_EQ(panel->parentWidget(), &first);
    // The point passed to show is in the window's coordinates, the stored anchor in those of the
    // screen.
    EXPECT_EQ(controller->screenAnchor(), first.mapToGlobal(QPoint(50, 60)));
    EXPECT_EQ(panel->pos().y(), controller->screenAnchor().y());

    // The same panel gets a new parent. Qt hides a widget when its parent changes, so being
    // visible afterwards has to be checked as well.
    controller->show(&second, true, QPoint(10, 10));
    EXPECT_EQ(panel->parentWidget(), &second);
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(FloatingPanel, FadesInUnlessMotionIsReduced)
{
    // Undoes what SetUp chose, and has to come before show, where the fade begins.
    FloatingPanelController::reduceMotion() = false;
    controller->show(&first, false, QPoint(50, 60));
    // Read before the event loop runs again, so the fade cannot have finished yet.
    EXPECT_LT(controller->panel()->windowOpacity(), 1.0);
    EXPECT_TRUE(test::processEventsUntil([&] { return controller->panel()->windowOpacity() == 1.0; }));
}

TEST_F(FloatingPanel, AGrownContentKeepsTheTopAtTheAnchor)
{
    controller->show(&first, false, QPoint(50, 60));
    const int top = controller->panel()->pos().y();
    content->setText(QStringLiteral("12 March 1815\n13 March 1815\n14 March 1815"));
    // A height of more than two lines shows that the panel has grown for the three-line text.
    // Comparing the top before that would prove nothing.
    ASSERT_TRUE(test::processEventsUntil(
        [&] { return controller->panel()->height() > content->fontMetrics().height() * 2; }));
    EXPECT_EQ(controller->panel()->pos().y(), top);
}

TEST_F(FloatingPanel, ClosingRunsTheCallbacksOnceAndPinningAllowsClosing)
{
    QStringList ran;
    controller->onCloseCallbacks.push_back(
        [&](FloatingPanelController&) { ran.append(QStringLiteral("a")); });
    controller->onCloseCallbacks.push_back(
        [&](FloatingPanelController&) { ran.append(QStringLiteral("b")); });
    controller->show(&first, false, QPoint(5, 5));
    controller->close();
    EXPECT_EQ(ran, (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
    // The list is emptied by closing, so a second close would find no callbacks to run again.
    EXPECT_TRUE(controller->onCloseCallbacks.empty());

    controller->envRef()->pinAllowed.set(true);
    controller->pinWindow();
    // Pinning uses up the permission to pin and gives the one to close, so the two flags swap.
    EXPECT_FALSE(controller->envRef()->pinAllowed.get());
    EXPECT_TRUE(controller->envRef()->closeAllowed.get());
}

// The delegate is asked whether an edit may begin; a test flips the flag to act as a document that
// cannot be changed.
struct AllowEditing final : DoubleClickToEditTextFieldDelegate {
    bool allowed = true;
    bool allowsEditing() const override { return allowed; }
};

class EditOnDoubleClick : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(300, 100);
        field = new DoubleClickToEditTextField(&window);
        field->setText(QStringLiteral("Europe"));
        field->setGeometry(10, 10, 200, 24);
        field->doubleClickToEditDelegate = &allow;
        // Records the text at the moment of sending, so the length of the list is also the number
        // of times the action was sent.
        field->action = [this](DoubleClickToEditTextField& sender) { sent.append(sender.text()); };
        // A second field, so that the focus has somewhere to go when a test leaves the first.
        other = new QLineEdit(&window);
        other->setGeometry(10, 50, 200, 24);
        window.show();
        window.activateWindow();
        // Keyboard focus needs an active window. The wait ends as soon as the window is active, or
        // fails after 30 seconds.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 30000));
    }

    QWidget window;
    DoubleClickToEditTextField* field = nullptr;
    QLineEdit* other = nullptr;
    AllowEditing allow;
    QStringList sent;
};

TEST_F(EditOnDoubleClick, ReturnEndsTheEditWithOneAction)
{
    QTest::mouseDClick(field, Qt::LeftButton);
    ASSERT_TRUE(field->isEditable());
    // The result is "Asia" and not "EuropeAsia", which requires that beginning the edit selects
    // the old text, so that typing replaces it.
    QTest::keyClicks(field, QStringLiteral("Asia"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(field->isEditable());
    // Exactly one entry: ending the edit with Return must not send the action again as if the
    // field had been left.
    EXPECT_EQ(sent, QStringList { QStringLiteral("Asia") });
}

TEST_F(EditOnDoubleClick, LeavingTheFieldEndsTheEditWithOneAction)
{
    QTest::mouseDClick(field, Qt::LeftButton);
    ASSERT_TRUE(field->isEditable());
    other->setFocus();
    ASSERT_TRUE(test::processEventsUntil([&] { return !field->isEditable(); }));
    // The action is sent even though nothing was typed, with the text unchanged.
    EXPECT_EQ(sent, QStringList { QStringLiteral("Europe") });
}

TEST_F(EditOnDoubleClick, AReadOnlyDocumentRefusesEditing)
{
    allow.allowed = false;
    QTest::mouseDClick(field, Qt::LeftButton);
    EXPECT_FALSE(field->isEditable());
    EXPECT_TRUE(sent.isEmpty());
}

// A row's field edits its cell; the view never opens its own editor over it.
template <class View> void fieldInARowEditsItsCell()
{
    // The view's own editor for a text cell is a QLineEdit, and so is the field put into the row;
    // the cast tells them apart. The word template is needed before findChildren because the type
    // of view depends on the template parameter.
    const auto ownEditorOpen = [](const View& view) {
        const QList<QLineEdit*> edits = view.template findChildren<QLineEdit*>();
        return std::ranges::any_of(
            edits, [](QLineEdit* edit) { return !qobject_cast<DoubleClickToEditTextField*>(edit); });
    };
    // Declared before the view, so the model outlives it. The model takes ownership of its items.
    QStandardItemModel model(2, 1);
    model.setItem(0, 0, new QStandardItem(QStringLiteral("Europe")));
    model.setItem(1, 0, new QStandardItem(QStringLiteral("Asia")));
    View view;
    view.setModel(&model);
    // With all triggers on, the settings give the view no reason to refuse an editor, so a refusal
    // must come from the field in the row.
    view.setEditTriggers(QAbstractItemView::AllEditTriggers);
    view.resize(300, 200);
    auto* field = new DoubleClickToEditTextField;
    field->setText(QStringLiteral("Europe"));
    QStringList sent;
    field->action = [&](DoubleClickToEditTextField& sender) { sent.append(sender.text()); };
    // The view takes ownership of the field here.
    view.setIndexWidget(model.index(0, 0), field);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view, 30000));

    view.setCurrentIndex(model.index(0, 0));
    // Asks for the view's editor directly, without relying on a click that the field would receive
    // first.
    view.edit(model.index(0, 0));
    EXPECT_FALSE(ownEditorOpen(view)) << "no editor of the view's own over the field";

    QTest::mouseDClick(field, Qt::LeftButton);
    ASSERT_TRUE(field->isEditable());
    EXPECT_TRUE(test::processEventsUntil([&] { return field->hasFocus(); }));
    QTest::keyClicks(field, QStringLiteral("Africa"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(sent, QStringList { QStringLiteral("Africa") });

    // A cell without a field still edits as usual.
    view.edit(model.index(1, 0));
    // Shows that the refusal above concerns the cell with the field, and that editing in the view
    // is not switched off altogether.
    EXPECT_TRUE(ownEditorOpen(view));
}

TEST(ItemViewWithEditing, TableLetsAFieldInARowEditItsCell)
{
    fieldInARowEditsItsCell<NSTableViewWithEditing>();
}

TEST(ItemViewWithEditing, OutlineLetsAFieldInARowEditItsCell)
{
    fieldInARowEditsItsCell<NSOutlineViewWithEditing>();
}

TEST(ColorFilled, WithoutAColourTheBackgroundShowsThrough)
{
    QWidget parent;
    parent.resize(40, 40);
    parent.setAutoFillBackground(true);
    QPalette red = parent.palette();
    red.setColor(QPalette::Window, Qt::red);
    parent.setPalette(red);
    auto* view = new ColorFilledView(&parent);
    view->setGeometry(10, 10, 20, 20);
    // The view covers 10 to 29 in both directions, so (20, 20) lies inside it and (5, 5) outside.
    // Grabbing the parent draws its children too, so the pixel shows what the two paint together.
    EXPECT_EQ(parent.grab().toImage().pixelColor(20, 20), QColor(Qt::red));
    view->setBackgroundColor(QColor(Qt::blue));
    EXPECT_EQ(parent.grab().toImage().pixelColor(20, 20), QColor(Qt::blue));
    EXPECT_EQ(parent.grab().toImage().pixelColor(5, 5), QColor(Qt::red));
}

TEST(MultiActionSegments, OnlySegmentsWithAnActionSendOne)
{
    MultiActionSegmentedControl control({ QStringLiteral("Add"), QStringLiteral("Remove") });
    QStringList sent;
    // Segment 0 alone gets an action. For segment 1 action() is empty, and the dispatcher must
    // then do nothing rather than call an empty function.
    control.actionMap.insert(0, [&](QObject*) { sent.append(QStringLiteral("add")); });
    control.setSelectedSegment(1);
    EXPECT_FALSE(control.action());
    control.dispatcher(&control);
    EXPECT_TRUE(sent.isEmpty());
    control.setSelectedSegment(0);
    control.dispatcher(&control);
    EXPECT_EQ(sent, QStringList { QStringLiteral("add") });
}

} // namespace

// --- tool tips

namespace VELLUMARK_FILE_SCOPE {

// A long plain tool tip is shown as a paragraph, which wraps; a short one as
// it stands.
TEST(ToolTipWrapping, LongPlainTipsWrapAndShortOnesStay)
{
    // The wrapping stays on the application after the test, so the flag keeps a repeated run in
    // the same process from installing it twice.
    static bool installed = false;
    if (!installed) {
        vellumark::installToolTipWrapping(QApplication::instance());
        installed = true;
    }
    QWidget widget;
    widget.resize(100, 30);
    widget.show();
    const QString longTip = QStringLiteral(
        "Chooses the active timeline configuration; this is also available in the Inspector under Timeline");
    // Sends the help event directly instead of waiting for the pointer to rest, then reads the
    // text from QToolTip. That is the text being shown, which can differ from the one set on the
    // widget.
    const auto shownFor = [&](const QString& tip) {
        QToolTip::hideText();
        widget.setToolTip(tip);
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), widget.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&widget, &help);
        return QToolTip::text();
    };
    const QString shown = shownFor(longTip);
    // Qt wraps a tool tip only if it is rich text, so looking like rich text stands for wrapping
    // here.
    EXPECT_TRUE(Qt::mightBeRichText(shown)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(longTip.left(20)));
    EXPECT_EQ(shownFor(QStringLiteral("Filter")), QStringLiteral("Filter"));
    QToolTip::hideText();
}

} // namespace
