/*
 * Drives the size fields, the switch and the toggle button with simulated keys and clicks, and
 * compares the value a view holds, what its onUserChange callback received and what the control
 * shows. setValue plays the program's side and comes before the input, since an edit starts from
 * the value it set. A callback that throws stands for a refused edit: the view must return to its
 * earlier value and show the exception's text in the window's popover. Cases that need focus or a
 * popover put the view in a ShownView, while the others use a bare view on the stack.
 */
#include "support/EventLoop.h"
#include "support/QStringPrinting.h"

#include <VellumarkApp/controls/SmallControls.h>
#include <VellumarkApp/inspector/InspectorItemViews.h>
#include <VellumarkApp/inspector/InspectorRectSizeItemVC.h>
#include <VellumarkApp/inspector/InspectorSwitchItemVC.h>
#include <VellumarkApp/inspector/InspectorToggleButtonItemVC.h>
#include <VellumarkApp/popovers/ErrorPopoverManager.h>

#include <Platform/errors/Error.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using SizeValue = SelectionAttributeValue<QSizeF>;
using BoolValue = SelectionAttributeValue<bool>;

// A shown window holding one view.
class ShownView {
public:
    // The layout makes the view a child of the window, so a view created with new is deleted with
    // it and the tests do not free it. Call it once per ShownView, as a widget takes only one
    // layout. The wait lets the window become active, which keyboard focus depends on.
    void show(QWidget* view)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        window.show();
        window.activateWindow();
        test::processEventsUntil([&] { return window.isActiveWindow(); });
    }
    // The popover is looked up by window, so this finds only errors raised by a view inside this
    // one. A missing popover, a hidden one and one without labels all give an empty string, which
    // fails a comparison with the expected message.
    QString popoverText()
    {
        QFrame* popover = ErrorPopoverManager::shared().popover(&window);
        if (!popover || !popover->isVisible())
            return {};
        const auto labels = popover->findChildren<QLabel*>();
        return labels.isEmpty() ? QString() : labels.first()->text();
    }
    QWidget window;
};

// The old text is selected and deleted first, so the typed text replaces it instead of being added
// to it. Return is what commits the entry.
void enterInto(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

struct SizeEntryCase {
    const char* name;
    QSizeF shown;
    // Picks the field that is typed into: true for the width, false for the height.
    bool intoWidth;
    const char* typed;
    // Expected twice: as the single size sent to onUserChange and as the value the view holds
    // afterwards.
    QSizeF stored;
};
// GoogleTest finds this overload by argument lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const SizeEntryCase& c, std::ostream* os) { *os << c.name; }

class SizeEntry : public ::testing::TestWithParam<SizeEntryCase> { };

// Minimum 10 × 5, the aspect ratio kept.
TEST_P(SizeEntry, ClampsTheEnteredSideAndScalesTheOther)
{
    const SizeEntryCase& c = GetParam();
    ShownView shown;
    auto* view = new InspectorRectSizeItemVC(true, QSizeF(10, 5));
    QList<QSizeF> commits;
    // Dereferencing the inner value is sound only for a common value, which a committed edit
    // produces.
    view->onUserChange = [&](SingleEditableValueInspectorItemVC<QSizeF>& vc) { commits.append(*vc.value().value()); };
    shown.show(view);
    view->setValue(SizeValue::commonValue(c.shown));
    enterInto(c.intoWidth ? view->widthField() : view->heightField(), QString::fromUtf8(c.typed));
    // Comparing the whole list also proves that Return sends one commit, not one for each key or
    // each side.
    EXPECT_EQ(commits, QList<QSizeF> { c.stored });
    EXPECT_EQ(view->value(), SizeValue::commonValue(c.stored));
}

// The entered side is clamped first and its factor then scales the other. Typing 3 over 200 × 100
// gives width 10, factor 10 / 200 = 0.05 and height 5; typing 5000 gives 4000, factor 20 and
// height 2000. Height 50 over 300 × 150 is a factor of 1/3, so the width becomes 100. The scaled
// side may pass 4000: 100 × 4000 with width 200 gives 8000. A width of 0 has no ratio to keep, so
// the height stays 100.
INSTANTIATE_TEST_SUITE_P(InspectorRectSizeItemVC, SizeEntry,
    ::testing::Values(SizeEntryCase { "belowMinimumWidth", QSizeF(200, 100), true, "3", QSizeF(10, 5) },
        SizeEntryCase { "widthOver4000", QSizeF(200, 100), true, "5000", QSizeF(4000, 2000) },
        SizeEntryCase { "widthKeepsRatio", QSizeF(200, 100), true, "300", QSizeF(300, 150) },
        SizeEntryCase { "heightKeepsRatio", QSizeF(300, 150), false, "50", QSizeF(100, 50) },
        SizeEntryCase { "scaledSideNotClamped", QSizeF(100, 4000), true, "200", QSizeF(200, 8000) },
        SizeEntryCase { "zeroWidthChangesOnlyTheWidth", QSizeF(0, 100), true, "50", QSizeF(50, 100) }),
    [](const ::testing::TestParamInfo<SizeEntryCase>& info) { return std::string(info.param.name); });

TEST(InspectorRectSizeItemVC, MultipleValuesAndNoSelectionCannotBeEdited)
{
    InspectorRectSizeItemVC view(true, QSizeF(1, 1));
    // Before the first setValue the view has no selection: the fields read 0 and are disabled.
    EXPECT_EQ(view.widthField()->text(), QStringLiteral("0"));
    EXPECT_FALSE(view.heightField()->isEnabled());
    EXPECT_EQ(view.widthField()->toolTip(), QStringLiteral("Width"));
    EXPECT_EQ(view.heightField()->toolTip(), QStringLiteral("Height"));
    view.setValue(SizeValue::multipleValues());
    EXPECT_EQ(view.widthField()->text(), multipleValuesPlaceholder());
    EXPECT_EQ(view.heightField()->text(), multipleValuesPlaceholder());
    EXPECT_FALSE(view.widthField()->isEnabled());
    view.setValue(SizeValue::commonValue(QSizeF(12.5, 40)));
    // The expected text goes through QLocale because the decimal separator depends on the locale
    // of the machine.
    EXPECT_EQ(view.widthField()->text(), QLocale().toString(12.5));
    // Read only: plain text, still enabled.
    view.setEditable(false);
    EXPECT_TRUE(view.widthField()->isEnabled());
    EXPECT_TRUE(view.widthField()->isReadOnly());
    EXPECT_FALSE(view.heightField()->hasFrame());
}

TEST(InspectorRectSizeItemVC, ARefusedSizeBringsTheNumbersBackAndShowsTheError)
{
    ShownView shown;
    auto* view = new InspectorRectSizeItemVC(true, QSizeF(1, 1));
    // The exception is thrown inside the view's own commit, so the view has to catch it; it must
    // not reach the event loop.
    view->onUserChange = [](SingleEditableValueInspectorItemVC<QSizeF>&) { throw std::runtime_error("No room"); };
    shown.show(view);
    view->setValue(SizeValue::commonValue(QSizeF(200, 100)));
    enterInto(view->heightField(), QStringLiteral("50"));
    // With the ratio kept, 50 would have given 100 × 50. Both sides must return to 200 × 100, so
    // the value is checked as well as the field that was typed into.
    EXPECT_EQ(view->value(), SizeValue::commonValue(QSizeF(200, 100)));
    EXPECT_EQ(view->heightField()->text(), QStringLiteral("100"));
    EXPECT_EQ(shown.popoverText(), QStringLiteral("No room"));
    EXPECT_TRUE(view->heightField()->hasFocus());
}

// The switch and the toggle button share their rules; each case runs on both.
enum class BoolControl { switchControl, toggleButton };

// Runs one set of cases on two unrelated view classes. Just one of switchView and toggleView is
// set, according to the parameter; view points to the same object through the shared base, and
// control() and state() choose by whether switchView is null.
class BoolView : public ::testing::TestWithParam<BoolControl> {
protected:
    void SetUp() override
    {
        if (GetParam() == BoolControl::switchControl) {
            switchView = new InspectorSwitchItemVC;
            view = switchView;
        } else {
            // The pair gives the symbol for on first and the one for off second. The empty
            // optional means that no on and off titles are given.
            toggleView = new InspectorToggleButtonItemVC(ToggleButtonItem(QStringLiteral("Lock"),
                std::pair(QStringLiteral("lock"), QStringLiteral("lock.open")), std::nullopt, BoolValue::noSelection()));
            view = toggleView;
        }
        view->onUserChange = [this](SingleEditableValueInspectorItemVC<bool>& vc) {
            // Throws before the append, so a refused value does not show up in commits.
            if (refuse)
                throw std::runtime_error("Locked document");
            commits.append(*vc.value().value());
        };
        shown.show(view);
    }
    QAbstractButton* control() const
    {
        // The cast gives both branches of the conditional one type; the two fields are of
        // different button classes.
        return switchView ? static_cast<QAbstractButton*>(switchView->field()) : toggleView->field();
    }
    // The check box reports its own state, while the toggle view has to be asked, since a tool
    // button has only checked and unchecked.
    Qt::CheckState state() const { return switchView ? switchView->field()->checkState() : toggleView->state(); }

    ShownView shown;
    SingleEditableValueInspectorItemVC<bool>* view = nullptr;
    InspectorSwitchItemVC* switchView = nullptr;
    InspectorToggleButtonItemVC* toggleView = nullptr;
    QList<bool> commits;
    bool refuse = false;
};

TEST_P(BoolView, MixedShowsPartlyCheckedAndAClickSendsOn)
{
    view->setValue(BoolValue::multipleValues());
    EXPECT_EQ(state(), Qt::PartiallyChecked);
    EXPECT_TRUE(control()->isEnabled());
    // From the mixed state the first click must give true. Qt's own three-state check box would go
    // from partly checked to checked as well, but its cycle would later come back to partly
    // checked, so the second click has to give false.
    QTest::mouseClick(control(), Qt::LeftButton);
    EXPECT_EQ(commits, QList<bool> { true });
    EXPECT_EQ(state(), Qt::Checked);
    QTest::mouseClick(control(), Qt::LeftButton);
    EXPECT_EQ(commits, (QList<bool> { true, false }));
    EXPECT_EQ(state(), Qt::Unchecked);
}

TEST_P(BoolView, NoSelectionIsMixedAndDisabled)
{
    view->setValue(BoolValue::noSelection());
    EXPECT_EQ(state(), Qt::PartiallyChecked);
    EXPECT_FALSE(control()->isEnabled());
}

TEST_P(BoolView, NotEditableSendsNothing)
{
    view->setValue(BoolValue::commonValue(false));
    view->setEditable(false);
    EXPECT_FALSE(control()->isEnabled());
    // click() does nothing on a disabled button, so neither the callback nor the state may change.
    control()->click();
    EXPECT_TRUE(commits.isEmpty());
    EXPECT_EQ(state(), Qt::Unchecked);
}

TEST_P(BoolView, ARefusalBringsThePreviousStateBackAndShowsTheError)
{
    view->setValue(BoolValue::commonValue(true));
    // Set only after setValue, so that the click is the edit that gets refused.
    refuse = true;
    QTest::mouseClick(control(), Qt::LeftButton);
    // The click itself has already switched the control off by the time the callback throws, so
    // the view must set it back to on.
    EXPECT_EQ(state(), Qt::Checked);
    EXPECT_EQ(view->value(), BoolValue::commonValue(true));
    EXPECT_EQ(shown.popoverText(), QStringLiteral("Locked document"));
}

INSTANTIATE_TEST_SUITE_P(InspectorBoolItemVC, BoolView,
    ::testing::Values(BoolControl::switchControl, BoolControl::toggleButton),
    [](const ::testing::TestParamInfo<BoolControl>& info) {
        return std::string(info.param == BoolControl::switchControl ? "switch" : "toggleButton");
    });

TEST(InspectorToggleButtonItemVC, ShowsTheOffSymbolWhenOffAndTheOnSymbolWhenOn)
{
    // Reference icons to compare the button's icon with. The assertions below matter, because two
    // null icons would give equal empty images and the comparison would prove nothing.
    const QIcon on = InspectorToggleButtonItemVC::symbolIcon(QStringLiteral("arrow.right"));
    const QIcon off = InspectorToggleButtonItemVC::symbolIcon(QStringLiteral("arrow.left"));
    ASSERT_FALSE(on.isNull());
    ASSERT_FALSE(off.isNull());
    InspectorToggleButtonItemVC view(ToggleButtonItem(QStringLiteral("Direction"),
        std::pair(QStringLiteral("arrow.right"), QStringLiteral("arrow.left")),
        std::pair(QStringLiteral("Forward"), QStringLiteral("Back")), BoolValue::commonValue(false)));
    view.setValue(BoolValue::commonValue(false));
    const QSize size = view.field()->iconSize();
    // QIcon has no equality operator, so the icons are rendered at the button's own icon size and
    // compared as images. One icon holds both symbols, under QIcon::Off and QIcon::On.
    const auto image = [&](const QIcon& icon, QIcon::State state) { return icon.pixmap(size, QIcon::Normal, state).toImage(); };
    EXPECT_EQ(image(view.field()->icon(), QIcon::Off), off.pixmap(size).toImage());
    EXPECT_EQ(image(view.field()->icon(), QIcon::On), on.pixmap(size).toImage());
    EXPECT_FALSE(view.field()->isChecked());
    EXPECT_EQ(view.field()->text(), QStringLiteral("Back"));
    EXPECT_EQ(view.field()->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    view.setValue(BoolValue::commonValue(true));
    EXPECT_TRUE(view.field()->isChecked());
    EXPECT_EQ(view.field()->text(), QStringLiteral("Forward"));
}

TEST(InspectorToggleButtonItemVC, AnUnknownSymbolGivesNoImageAndTheButtonStillWorks)
{
    EXPECT_TRUE(InspectorToggleButtonItemVC::symbolIcon(QStringLiteral("no.such.symbol.anywhere")).isNull());
    InspectorToggleButtonItemVC view(ToggleButtonItem(QStringLiteral("Odd"),
        std::pair(QStringLiteral("no.such.symbol.anywhere"), QStringLiteral("no.such.symbol.either")), std::nullopt,
        BoolValue::commonValue(false)));
    view.setValue(BoolValue::commonValue(false));
    QList<bool> commits;
    view.onUserChange = [&](SingleEditableValueInspectorItemVC<bool>& vc) { commits.append(*vc.value().value()); };
    // A missing picture must not block the edit: from false, the click still sends true.
    view.field()->click();
    EXPECT_EQ(commits, QList<bool> { true });
}

TEST(InspectorItemViews, SizeSwitchAndToggleKindsHaveViews)
{
    // A kind without a binding gives null here; the type's name in the message tells which one
    // failed.
    for (const std::type_index kind : { std::type_index(typeid(RectSizeItem)), std::type_index(typeid(SwitchItem)),
             std::type_index(typeid(ToggleButtonItem)) })
        EXPECT_NE(InspectorItemViews::bindingFor(kind), nullptr) << kind.name();
}

} // namespace
} // namespace vellumark
