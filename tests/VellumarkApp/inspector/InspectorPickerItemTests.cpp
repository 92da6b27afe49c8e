/*
 * Puts the inspector's picker row through the same checks in its pop-up, image-only and segmented
 * styles: what it shows for a common value, for multiple values and for no selection, what a pick
 * sends, and what it shows after a refusal. The fixture keeps the row in a shown window;
 * setValue() plays the document, pick() plays the user, and the sent values gather in picks.
 * Checks that need a pop-up look for a combo box first and pass over the segments. The plain tests
 * at the end build pop-up rows of their own to measure the shortened text and the open list.
 */
#include "support/EventLoop.h"

#include <VellumarkApp/controls/SmallControls.h>
#include <VellumarkApp/inspector/InspectorPickerItemVC.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QComboBox>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <stdexcept>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Shown = SelectionAttributeValue<int>;

// Values run from 1 to 3 while positions run from 0 to 2, so a test that confuses the two fails:
// position 2 must send 3. Only the middle choice has a sublabel, which leaves the others as a
// baseline.
QList<PickerItemChoice<int>> placeChoices()
{
    return { { 1, QStringLiteral("Above"), std::nullopt, {} },
        { 2, QStringLiteral("Centred"), QStringLiteral("on the line"), {} },
        { 3, QStringLiteral("Below"), std::nullopt, {} } };
}

// A picker in a shown window; picks are recorded, and the next may be refused.
class PickerView : public ::testing::TestWithParam<PickerItemStyle> {
protected:
    void SetUp() override
    {
        // The layout belongs to the window and addWidget() makes the view its child, so the window
        // deletes both and the raw pointer needs no cleanup.
        auto* layout = new QVBoxLayout(&window);
        view = new InspectorPickerItemVC<int>(GetParam(), placeChoices());
        layout->addWidget(view);
        view->onUserChange = [this](SingleEditableValueInspectorItemVC<int>& vc) {
            // Throwing is how a receiver refuses a pick. It happens before the append, so a
            // refused pick leaves picks empty, and pick() has no handler, so the row itself must
            // catch it.
            if (refuse)
                throw std::runtime_error("Not here");
            // The row already holds the new choice when the callback runs. The inner value is
            // dereferenced unchecked, which relies on a pick leaving one common value.
            picks.append(*vc.value().value());
        };
        window.show();
    }
    void pick(int index)
    {
        if (QComboBox* combo = view->field()->comboBox()) {
            // As a choice from the open list does: the index changes, then the pick is announced.
            combo->setCurrentIndex(index);
            // QComboBox emits activated only for a user's choice, not for setCurrentIndex(), so
            // the signal has to be raised by hand.
            Q_EMIT combo->activated(index);
        }
        else
            view->field()->segments().at(index)->click();
    }

    QWidget window;
    InspectorPickerItemVC<int>* view = nullptr;
    QList<int> picks;
    bool refuse = false;
};

TEST_P(PickerView, ShowsEachStateOfTheSelection)
{
    view->setValue(Shown::commonValue(2));
    EXPECT_EQ(view->field()->selectedIndex(), 1);
    EXPECT_TRUE(view->field()->isEnabled());
    view->setValue(Shown::multipleValues());
    // An index of -1 means that no choice is marked. The row stays enabled so that one pick can
    // still settle the value for the whole selection.
    EXPECT_EQ(view->field()->selectedIndex(), -1);
    EXPECT_TRUE(view->field()->isEnabled());
    if (auto* combo = dynamic_cast<WheelPassingComboBox*>(view->field()->comboBox())) {
        // Given the room it asks for, it shows the placeholder whole.
        window.resize(window.sizeHint());
        ASSERT_TRUE(test::processEventsUntil([&] { return combo->width() >= combo->sizeHint().width(); }));
        // grab() paints the combo box at once, so the face text is read after a paint at the new
        // width.
        combo->grab();
        EXPECT_EQ(combo->shownFaceText(), QStringLiteral("multiple values")) << "as the text rows read";
    }
    view->setValue(Shown::noSelection());
    EXPECT_FALSE(view->field()->isEnabled());
    EXPECT_TRUE(picks.isEmpty()) << "showing a value picks nothing";
}

TEST_P(PickerView, APickOverMultipleValuesSendsThatChoice)
{
    view->setValue(Shown::multipleValues());
    pick(2);
    // Position 2 holds the value 3, and it arrives once, although the row had no common value
    // before.
    EXPECT_EQ(picks, QList<int>({ 3 }));
    EXPECT_EQ(view->field()->selectedIndex(), 2);
}

TEST_P(PickerView, ARefusedPickShowsTheDocumentsChoiceAgain)
{
    view->setValue(Shown::commonValue(1));
    refuse = true;
    pick(2);
    EXPECT_TRUE(picks.isEmpty());
    // The pick had moved the row to position 2; after the throw it is back at position 0, the
    // place of value 1.
    EXPECT_EQ(view->field()->selectedIndex(), 0);
    EXPECT_TRUE(view->field()->isEnabled());
}

// The column scrolls under the pointer: a wheel turn over a pop-up without
// the focus passes on to the column and changes nothing; once the pop-up
// has the focus, the wheel steps its choices.
TEST_P(PickerView, AWheelTurnStepsThePickerOnlyOnceItHasTheFocus)
{
    QComboBox* combo = view->field()->comboBox();
    if (!combo)
        GTEST_SKIP() << "segments take no wheel";
    // Starting at the first choice leaves a step down to take, so an unwanted reaction to the -120
    // turn would show up as index 1.
    view->setValue(Shown::commonValue(1));
    const QPointF centre = QPointF(combo->rect().center());
    const auto turn = [&](int delta) {
        QWheelEvent wheel(centre, combo->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent() delivers before it returns, so the accepted flag can be read straight away.
        // A turn of 120 is one notch of a common wheel, and a negative one steps to the next
        // entry.
        QCoreApplication::sendEvent(combo, &wheel);
        return wheel.isAccepted();
    };
    for (const int delta : { -120, 120 })
        EXPECT_FALSE(turn(delta)) << "the wheel goes on to the column";
    EXPECT_EQ(view->field()->selectedIndex(), 0);
    EXPECT_TRUE(picks.isEmpty());

    window.activateWindow();
    combo->setFocus();
    // Window activation may need a turn of the event loop, and a widget has the focus only in an
    // active window, hence the wait.
    ASSERT_TRUE(test::processEventsUntil([&] { return combo->hasFocus(); }));
    EXPECT_TRUE(turn(-120));
    EXPECT_EQ(view->field()->selectedIndex(), 1);
    EXPECT_EQ(picks, QList<int> { 2 });
}

INSTANTIATE_TEST_SUITE_P(Styles, PickerView,
    ::testing::Values(PickerItemStyle::popUpButton, PickerItemStyle::popUpButtonImageOnly,
        PickerItemStyle::segmentedControl),
    [](const ::testing::TestParamInfo<PickerItemStyle>& info) {
        // The returned names end the test names, so GoogleTest needs them unique and free of
        // spaces and punctuation.
        switch (info.param) {
        case PickerItemStyle::popUpButton:
            return std::string("popUpButton");
        case PickerItemStyle::popUpButtonImageOnly:
            return std::string("popUpButtonImageOnly");
        case PickerItemStyle::segmentedControl:
            return std::string("segmentedControl");
        }
        return std::string("unknown");
    });

TEST(PickerViewSublabels, TheListShowsTheSublabelBesideTheLabel)
{
    InspectorPickerItemVC<int> view(PickerItemStyle::popUpButton, placeChoices());
    QComboBox* combo = view.field()->comboBox();
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 3);
    // The item text is the label alone; "on the line" must not be joined to it.
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Centred"));
}

// A pop-up narrower than its longest entry cuts the shown text in the
// middle and offers the whole of it as tool tip; with room it shows it whole.
TEST(PickerViewFace, ANarrowPopUpCutsItsTextInTheMiddleWithTheWholeAsToolTip)
{
    const QString longest = QStringLiteral("Square Corners at Both Ends");
    QWidget window;
    auto* view = new InspectorPickerItemVC<int>(PickerItemStyle::popUpButton,
        { { 1, QStringLiteral("Round"), std::nullopt, {} }, { 2, longest, std::nullopt, {} } });
    (new QVBoxLayout(&window))->addWidget(view);
    view->setValue(Shown::commonValue(2));
    auto* combo = dynamic_cast<WheelPassingComboBox*>(view->field()->comboBox());
    ASSERT_TRUE(combo);
    EXPECT_LT(combo->minimumSizeHint().width(), combo->fontMetrics().horizontalAdvance(longest))
        << "a narrow column can squeeze it";

    window.resize(window.sizeHint());
    window.show();
    combo->grab();
    EXPECT_EQ(combo->shownFaceText(), longest);
    EXPECT_TRUE(combo->toolTip().isEmpty());

    window.resize(combo->minimumSizeHint().width() + 40, window.height());
    // Resizing the window reaches the combo box through the layout, so the test waits until the
    // box is really narrower than it would like to be.
    ASSERT_TRUE(test::processEventsUntil([&] { return combo->width() < combo->sizeHint().width(); }));
    combo->grab();
    const QString shown = combo->shownFaceText();
    // U+2026 is the ellipsis. Finding "Sq" before it and "ds" after it shows that both ends of the
    // text were kept.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Sq"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("ds"))) << shown.toStdString();
    EXPECT_EQ(combo->toolTip(), longest);

    view->setValue(Shown::commonValue(1));
    combo->grab();
    EXPECT_EQ(combo->shownFaceText(), QStringLiteral("Round"));
    // Qt passes a tool tip request on to the parent when a widget's own tip is empty, so a
    // leftover tip here would hide the row's.
    EXPECT_TRUE(combo->toolTip().isEmpty()) << "the row's own tool tip shows again";
}

// The open list draws its entries as the style draws menu items, as every
// other pop-up does, not as a bare list; a sublabel takes room of its own.
TEST(PickerViewSublabels, TheListDrawsMenuItemsWithRoomForTheSublabel)
{
    InspectorPickerItemVC<int> view(PickerItemStyle::popUpButton, placeChoices());
    QComboBox* combo = view.field()->comboBox();
    ASSERT_TRUE(combo);
    QComboBox plain;
    plain.addItems({ QStringLiteral("Above"), QStringLiteral("Centred"), QStringLiteral("Below") });
    QStyleOptionViewItem option;
    option.initFrom(combo->view());
    // An empty rectangle gives the delegate no list width to fall back on, so the hint has to come
    // from the entry itself.
    option.rect = QRect();
    option.decorationSize = combo->iconSize();
    const auto hint = [&](QComboBox* box, int row) {
        return box->itemDelegate()->sizeHint(option, box->model()->index(row, 0));
    };
    // Row 0 has no sublabel, so it must be as high as the same label in an ordinary combo box.
    EXPECT_EQ(hint(combo, 0).height(), hint(&plain, 0).height());
    EXPECT_GT(hint(combo, 1).width(), hint(&plain, 1).width()) << "room for \"on the line\"";
    EXPECT_LT(hint(combo, 1).width(), 300) << "measured from the entry, not from the list's width";

    // Open, the list is wide enough for the entry with its sublabel.
    view.show();
    combo->showPopup();
    ASSERT_TRUE(test::processEventsUntil([&] { return combo->view()->isVisible(); }));
    EXPECT_GE(combo->view()->viewport()->width(), hint(combo, 1).width());
    combo->hidePopup();
}

} // namespace
} // namespace vellumark
