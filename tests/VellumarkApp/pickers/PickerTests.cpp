/*
 * Checks the controls built on PickerControlWithPopover, where a click toggles a checked state and
 * a popover together. A probe subclass first tests that base: opening, closing, custom content,
 * and telling a drag from a click. The colour tests then build a picker with the options they
 * need, act through its popover, the shared colour panel or a drop, and read what the action
 * recorded. Values travel as SelectionAttributeValue, which keeps no selection, several values and
 * one common value apart. The last tests cover point shapes and the shortening of long titles.
 */
#include <VellumarkApp/pickers/ColorPicker.h>
#include <VellumarkApp/pickers/PickerControlWithPopover.h>
#include <VellumarkApp/pickers/PointShapePicker.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>

#include "support/EventLoop.h"
#include "support/QStringPrinting.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vellumark;

namespace VELLUMARK_FILE_SCOPE {

// The override only counts, so a test can see that a drag would begin without running one.
struct DragProbe final : DraggableCustomPickerItemView {
    int drags = 0;
    void beginDrag(const QPoint&) override { ++drags; }
};

// A picker whose popover content is a plain label; counts the openings.
class ProbePicker final : public PickerControlWithPopover {
public:
    int contentsMade = 0;
    void showCustomContent()
    {
        probe = new DragProbe;
        setCustomContent(probe, QStringLiteral("probe"));
    }
    // A QPointer turns null when its widget is destroyed, so replacing the custom content cannot
    // leave a dangling pointer here.
    QPointer<DragProbe> probe;

protected:
    QWidget* makePopoverContentViewController() override
    {
        ++contentsMade;
        return new QWidget;
    }
};

class Picker : public ::testing::Test {
protected:
    void SetUp() override
    {
        picker.resize(140, 32);
        picker.show();
        // A failed assertion in SetUp keeps the test body from running, so the tests can rely on a
        // window that is on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker, 30000));
    }
    // The null check comes first because a closed picker has no popover object at all.
    bool popoverOpen() const { return picker.popover() && picker.popover()->isVisible(); }

    ProbePicker picker;
};

TEST_F(Picker, ClicksOpenAndCloseAFreshPopover)
{
    QTest::mouseClick(&picker, Qt::LeftButton);
    EXPECT_TRUE(picker.isChecked());
    EXPECT_TRUE(popoverOpen());
    EXPECT_EQ(picker.contentsMade, 1);

    // A click that leaves state and popover in agreement does nothing.
    picker.togglePopover();
    EXPECT_EQ(picker.contentsMade, 1);
    EXPECT_TRUE(popoverOpen());

    picker.click();
    EXPECT_FALSE(picker.isChecked());
    EXPECT_FALSE(picker.popover());

    picker.click();
    EXPECT_TRUE(popoverOpen());
    // A second content was made, so reopening builds the popover afresh and does not reuse the
    // closed one.
    EXPECT_EQ(picker.contentsMade, 2);
}

TEST_F(Picker, ClosingThePopoverOtherwiseTurnsTheButtonOff)
{
    picker.click();
    ASSERT_TRUE(popoverOpen());
    picker.popover()->hide(); // as a click outside or Escape does
    // No click is involved here, so the closing itself must reset the checked state. If it stayed
    // on, the next click would only turn it off and open nothing.
    EXPECT_FALSE(picker.isChecked());
    EXPECT_FALSE(picker.popover());
}

TEST_F(Picker, AnImageReplacesTheCustomContentButNoImageKeepsIt)
{
    picker.showCustomContent();
    ASSERT_TRUE(picker.customContent());
    // A null icon counts as no image, so the custom content has to survive it.
    picker.setImage(QIcon());
    EXPECT_TRUE(picker.customContent());
    QPixmap image(8, 8);
    // A new QPixmap has undefined pixels until it is filled.
    image.fill(Qt::red);
    picker.setImage(QIcon(image));
    EXPECT_FALSE(picker.customContent());
}

struct PressCase {
    const char* name;
    // Chooses where the press starts: the centre of the custom content, or a spot near the right
    // edge.
    bool onContent;
    // Horizontal distance between press and release; 3 is still a click and 4 is a drag.
    int movement;
    bool drags;
};

// Picker already derives from testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class PickerPress : public Picker, public ::testing::WithParamInterface<PressCase> { };

TEST_P(PickerPress, MovingMoreThanThreePointsOnTheContentDrags)
{
    const PressCase& c = GetParam();
    picker.showCustomContent();
    // The spot outside the content is 8 from the right edge at half height, which is (132, 16) for
    // a picker of 140 by 32.
    const QPoint start = c.onContent ? picker.customContent()->geometry().center()
                                     : QPoint(picker.width() - 8, picker.height() / 2);
    QTest::mousePress(&picker, Qt::LeftButton, {}, start);
    QTest::mouseMove(&picker, start + QPoint(c.movement, 0));
    QTest::mouseRelease(&picker, Qt::LeftButton, {}, start + QPoint(c.movement, 0));
    EXPECT_EQ(picker.probe->drags, c.drags ? 1 : 0);
    // A drag uses up the press: the release must neither check the button nor open the popover.
    EXPECT_EQ(popoverOpen(), !c.drags);
    EXPECT_EQ(picker.isChecked(), !c.drags);
}

// 3 and 4 sit on either side of the limit. The last case moves 6, well past it, but starts outside
// the content and therefore stays a click.
INSTANTIATE_TEST_SUITE_P(Cases, PickerPress,
    ::testing::Values(PressCase { "still_click", true, 0, false },
        PressCase { "three_points_click", true, 3, false }, PressCase { "four_points_drag", true, 4, true },
        PressCase { "outside_content_click", false, 6, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Picker, DisablingGreysTheArrow)
{
    // Kept so that the end of the test can show the tint returns and does not stay at the disabled
    // colour.
    const QColor enabled = picker.disclosureTint();
    picker.setEnabled(false);
    EXPECT_EQ(picker.disclosureTint(), picker.palette().color(QPalette::Disabled, QPalette::ButtonText));
    picker.setEnabled(true);
    EXPECT_EQ(picker.disclosureTint(), enabled);
}

// Positions here match the numbers in the button names, so themeColor1 is the second colour, the
// one whose green is 200.
const QList<QColor> themeColors { QColor(200, 30, 30), QColor(30, 200, 30), QColor(30, 30, 200) };

class ColorPickerTest : public ::testing::Test {
protected:
    // Each test calls this before anything else, as the picker is null until then. Without a name
    // for no colour, the popover offers no such choice; allowsAlpha decides whether it has an
    // opacity row.
    void make(std::optional<QString> nameForNoColor, bool allowsAlpha, QList<QColor> documentColors)
    {
        picker = std::make_unique<ColorPicker>(
            nameForNoColor, allowsAlpha, themeColors, std::move(documentColors));
        // The action carries no value, so it reads the picker's. This works only because the
        // picker stores a new value before it calls the action.
        picker->setAction([this](PickerControlWithPopover&) { sent.append(picker->value()); });
        picker->resize(120, 30);
        picker->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(picker.get(), 30000));
    }
    // Call this only with the popover closed, because the click toggles and would close an open
    // one. The result is null if the content is of another type.
    ColorPickerPopoverViewController* open()
    {
        picker->click();
        return qobject_cast<ColorPickerPopoverViewController*>(picker->popoverContent());
    }

    std::unique_ptr<ColorPicker> picker;
    QList<SelectionAttributeValue<QColor>> sent;
};

TEST_F(ColorPickerTest, WithoutANoColorNameTheNoColorChoiceIsRefused)
{
    make(std::nullopt, false, {});
    picker->setValue(SelectionAttributeValue<QColor>::noSelection());
    EXPECT_EQ(picker->text(), QStringLiteral("None"));
    EXPECT_EQ(picker->accessibilityValue(), QStringLiteral("None"));
    ColorPickerPopoverViewController* popover = open();
    ASSERT_TRUE(popover);
    EXPECT_FALSE(popover->findChild<QToolButton*>(QStringLiteral("noColorButton")));
    // Called directly because the popover has no button for it. The popover closes, but nothing
    // reaches the action.
    picker->colorChosen(std::nullopt);
    EXPECT_FALSE(picker->popover());
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(ColorPickerTest, TheNoColorChoiceUsesTheOwnersName)
{
    make(QStringLiteral("Automatic"), false, {});
    picker->setValue(SelectionAttributeValue<QColor>::noSelection());
    EXPECT_EQ(picker->text(), QStringLiteral("Automatic"));
    // Only the visible title takes the owner's name; the accessibility value stays at the general
    // word.
    EXPECT_EQ(picker->accessibilityValue(), QStringLiteral("None"));
    picker->setValue(SelectionAttributeValue<QColor>::multipleValues());
    EXPECT_EQ(picker->text(), QStringLiteral("Multiple"));
    EXPECT_EQ(picker->accessibilityValue(), QStringLiteral("Multiple values"));
    picker->setValue(SelectionAttributeValue<QColor>::commonValue(themeColors[0]));
    ColorPickerPopoverViewController* popover = open();
    ASSERT_TRUE(popover);
    auto* noColor = popover->findChild<QToolButton*>(QStringLiteral("noColorButton"));
    ASSERT_TRUE(noColor);
    EXPECT_TRUE(popover->findChild<QToolButton*>(QStringLiteral("themeColor0"))->isChecked());
    noColor->click();
    // Choosing no colour is sent as noSelection, the same value that shows the owner's name in the
    // title.
    EXPECT_EQ(sent, QList { SelectionAttributeValue<QColor>::noSelection() });
    EXPECT_FALSE(picker->customContent());
}

TEST_F(ColorPickerTest, OpacityAppliesToThemeColoursButNotDocumentColours)
{
    const QColor translucent(10, 20, 30, 128);
    make(std::nullopt, true, { QColor(90, 90, 90), translucent });
    picker->setValue(SelectionAttributeValue<QColor>::commonValue(QColor(1, 2, 3)));
    ColorPickerPopoverViewController* popover = open();
    ASSERT_TRUE(popover && popover->alphaSlider);
    // The slider works in percent, so an opaque colour stands at 100.
    EXPECT_EQ(popover->alphaSlider->value(), 100);
    popover->alphaSlider->setValue(40);
    // Moving the slider may already have called the action, so the list is emptied to leave only
    // the click that follows.
    sent.clear();
    popover->findChild<QToolButton*>(QStringLiteral("themeColor1"))->click();
    ASSERT_EQ(sent.size(), 1);
    // 40 percent is 102 of 255. The tolerance is about half of one such step, so rounding passes
    // but a neighbouring level does not.
    EXPECT_NEAR(sent[0].value()->alphaF(), 0.4, 0.002);
    EXPECT_EQ(sent[0].value()->green(), 200);
    EXPECT_FALSE(picker->popover());

    // The choice closed the popover, so its content has to be fetched again before further use.
    popover = open();
    ASSERT_TRUE(popover);
    popover->alphaSlider->setValue(40);
    sent.clear();
    popover->findChild<QToolButton*>(QStringLiteral("documentColor1"))->click();
    ASSERT_EQ(sent.size(), 1);
    // The slider stood at 40, yet the document colour keeps its own alpha of 128.
    EXPECT_EQ(*sent[0].value(), translucent);
}

TEST_F(ColorPickerTest, WithoutAlphaTranslucentDocumentColoursAndOpacityAreLeftOut)
{
    make(std::nullopt, false, { QColor(10, 20, 30, 128), QColor(90, 90, 90) });
    picker->setValue(SelectionAttributeValue<QColor>::commonValue(QColor(90, 90, 90)));
    ColorPickerPopoverViewController* popover = open();
    ASSERT_TRUE(popover);
    EXPECT_FALSE(popover->alphaSlider);
    EXPECT_EQ(popover->documentColors, QList<QColor> { QColor(90, 90, 90) });
    // The translucent colour is dropped before the buttons are numbered, so the second colour
    // passed in becomes documentColor0.
    EXPECT_TRUE(popover->findChild<QToolButton*>(QStringLiteral("documentColor0"))->isChecked());
    EXPECT_FALSE(popover->findChild<QToolButton*>(QStringLiteral("documentColor1")));
}

TEST_F(ColorPickerTest, TypingPastTheLimitIsFullOpacity)
{
    make(std::nullopt, true, {});
    picker->setValue(SelectionAttributeValue<QColor>::commonValue(QColor(10, 20, 30, 51)));
    ColorPickerPopoverViewController* popover = open();
    ASSERT_TRUE(popover && popover->alphaTextField);
    // An alpha of 51 out of 255 is 0.2, shown as 20 percent.
    EXPECT_EQ(popover->alphaTextField->text(), QStringLiteral("20"));
    popover->alphaTextField->setFocusPolicy(Qt::StrongFocus);
    // Without this the typed digits would be added to the 20 already there.
    popover->alphaTextField->clear();
    QTest::keyClicks(popover->alphaTextField, QStringLiteral("150"));
    EXPECT_EQ(popover->alphaSlider->value(), 100);
    EXPECT_EQ(picker->value().value()->alphaF(), 1.0f);
    EXPECT_TRUE(picker->popover()) << "the opacity row keeps the popover open";
}

TEST_F(ColorPickerTest, ThePanelsEchoOfTheOwnColourIsNotSentAgain)
{
    make(std::nullopt, true, {});
    picker->activateWindow();
    picker->setFocus();
    // Focus arrives through the event loop, so it has to be waited for. The panel's later change
    // is expected to reach the picker because it has focus.
    ASSERT_TRUE(test::processEventsUntil([&] { return picker->hasFocus(); }));
    QColorDialog* panel = ColorPicker::sharedColorPanel();
    picker->setValue(SelectionAttributeValue<QColor>::commonValue(QColor(5, 5, 5)));
    // This also sets the panel's current colour, and the panel reports that change back. If the
    // picker took the report for a new choice, the list would hold two entries.
    picker->colorChosen(QColor(40, 50, 60));
    EXPECT_EQ(panel->currentColor(), QColor(40, 50, 60));
    EXPECT_EQ(sent.size(), 1) << "only the choice itself";

    // A change the user makes in the panel reaches the focused picker.
    panel->setCurrentColor(QColor(70, 80, 90));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(*sent[1].value(), QColor(70, 80, 90));
}

TEST_F(ColorPickerTest, DropsTakeColoursOnly)
{
    make(std::nullopt, false, {});
    picker->setValue(SelectionAttributeValue<QColor>::commonValue(QColor(1, 1, 1)));
    QMimeData text;
    // The text names a valid colour, yet only real colour data in the MIME data is accepted.
    text.setText(QStringLiteral("red"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, {});
    QCoreApplication::sendEvent(picker.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    QMimeData color;
    color.setColorData(QColor(0, 128, 255));
    // Builds a new event for each call, since the accepted flag is stored in the event. Each drop
    // below follows its own accepted enter, as in a real drag.
    auto enterWithColor = [&] {
        QDragEnterEvent colorEnter(QPoint(5, 5), Qt::CopyAction, &color, Qt::LeftButton, {});
        QCoreApplication::sendEvent(picker.get(), &colorEnter);
        return colorEnter.isAccepted();
    };
    ASSERT_TRUE(enterWithColor());
    // The drop checks its data again: an accepted enter with a colour does not let text through.
    QDropEvent refused(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, {});
    QCoreApplication::sendEvent(picker.get(), &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_EQ(*picker->value().value(), QColor(1, 1, 1));
    EXPECT_TRUE(sent.isEmpty());

    ASSERT_TRUE(enterWithColor());
    QDropEvent taken(QPointF(5, 5), Qt::CopyAction, &color, Qt::LeftButton, {});
    QCoreApplication::sendEvent(picker.get(), &taken);
    EXPECT_TRUE(taken.isAccepted());
    EXPECT_EQ(*picker->value().value(), QColor(0, 128, 255));
    EXPECT_EQ(sent.size(), 1);
}

class PointShape : public ::testing::Test {
protected:
    void SetUp() override
    {
        ec = EditingContext::create(true);
        picker = std::make_unique<PointShapePicker>(ec);
        picker->resize(160, 30);
        picker->show();
    }
    // Declared before the picker, so it is destroyed after it.
    std::shared_ptr<EditingContext> ec;
    std::unique_ptr<PointShapePicker> picker;
};

TEST_F(PointShape, UnresolvableIconsShowNoneAndNoSelectionShowsNothing)
{
    // Nothing has been set yet: the face is blank, while the accessibility value still says so in
    // words.
    EXPECT_EQ(picker->text(), QString());
    EXPECT_EQ(picker->accessibilityValue(), QStringLiteral("No selection"));
    // The icon's pack cannot be found, so there is a value but no title for it, and the picker
    // falls back to None.
    picker->setValue(SelectionAttributeValue<PointIconID>::commonValue(
        PointIconID::inIconPack(QStringLiteral("uninstalled-pack"), QStringLiteral("comet"))));
    EXPECT_EQ(picker->text(), QStringLiteral("None"));
    EXPECT_EQ(picker->accessibilityValue(), QStringLiteral("None"));
    picker->setValue(SelectionAttributeValue<PointIconID>::multipleValues());
    EXPECT_EQ(picker->text(), QStringLiteral("Multiple"));
}

TEST_F(PointShape, PickingClosesThePopoverAndSendsEvenTheSameIcon)
{
    const PointIconID icon
        = PointIconID::inIconPack(QStringLiteral("uninstalled-pack"), QStringLiteral("comet"));
    int sent = 0;
    picker->setValue(SelectionAttributeValue<PointIconID>::commonValue(icon));
    // With no action set, picking must still work and simply tell nobody.
    picker->pickShape(icon);
    EXPECT_EQ(sent, 0) << "no action set: nothing sent";
    picker->setAction([&](PickerControlWithPopover&) { ++sent; });
    picker->click();
    ASSERT_TRUE(picker->popover());
    picker->pickShape(icon);
    // The icon equals the current value, and the choice is sent all the same.
    EXPECT_EQ(sent, 1);
    EXPECT_FALSE(picker->popover());
    EXPECT_FALSE(picker->isChecked());
    EXPECT_EQ(picker->value(), SelectionAttributeValue<PointIconID>::commonValue(icon));
}

// A picker narrower than its title cuts it in the middle and offers the
// whole title as tool tip; given the room it wants, it shows it whole.
TEST(PickerFace, ATitleWiderThanTheRoomIsCutInTheMiddle)
{
    const QString title = QStringLiteral("Original Image Color");
    ColorPicker picker(title, false, {}, {});
    picker.setValue(SelectionAttributeValue<QColor>::noSelection());
    EXPECT_LT(picker.minimumSizeHint().width(), picker.sizeHint().width());

    picker.resize(picker.sizeHint());
    picker.show();
    // Painting into a pixmap happens at once, so the shown title and tool tip can be read without
    // waiting for the event loop.
    picker.grab();
    EXPECT_EQ(picker.shownTitle(), title) << "its size hint holds the whole title";
    EXPECT_TRUE(picker.toolTip().isEmpty());

    // The extra 20 leaves room for a few letters on each side of the ellipsis, but not for the
    // whole title.
    picker.resize(picker.minimumSizeHint().width() + 20, picker.height());
    picker.grab();
    // U+2026 is the ellipsis. Original Image Color starts with Or and ends with or, so finding
    // both shows that the cut lies between them.
    EXPECT_TRUE(picker.shownTitle().contains(QChar(0x2026))) << picker.shownTitle().toStdString();
    EXPECT_TRUE(picker.shownTitle().startsWith(QStringLiteral("Or"))) << picker.shownTitle().toStdString();
    EXPECT_TRUE(picker.shownTitle().endsWith(QStringLiteral("or"))) << picker.shownTitle().toStdString();
    EXPECT_EQ(picker.toolTip(), title);
}

} // namespace
