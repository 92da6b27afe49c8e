/*
 * Checks how two inspector colour views turn the colour of a selection into what their picker
 * shows, and how a colour chosen or dropped on the picker becomes a commit. The display tests set
 * a value on a view and compare the picker's face, either a title or a swatch, with the expected
 * one. The commit tests put the view in a shown window with a recording handler that can be told
 * to throw. A throw stands for a refused edit, after which the view must go back to its last
 * accepted value.
 */
#include "support/EventLoop.h"
#include "support/QStringPrinting.h"

#include <VellumarkApp/inspector/InspectorColorItemVC.h>
#include <VellumarkApp/pickers/ColorPicker.h>
#include <VellumarkApp/popovers/ErrorPopoverManager.h>

#include <VellumarkCore/theme/DocumentTheme.h>

#include <QDropEvent>
#include <QFrame>
#include <QMimeData>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Choice = SelectionAttributeValue<ColorChoice>;
using OptionalChoice = SelectionAttributeValue<std::optional<ColorChoice>>;

const ColorChoice pureRed = ColorChoice::color(Color::sRGB(1, 0, 0, 1));
const QColor pureGreen(0, 255, 0);

// Drops a colour on the picker as a drag from elsewhere would.
void dropColor(ColorPicker* picker, const QColor& color)
{
    // The events only point to this data. sendEvent delivers before it returns, so a local object
    // lives long enough for both.
    QMimeData data;
    data.setColorData(color);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The enter event comes first, as in a real drag, where a widget gets the chance to accept the
    // data before the drop arrives.
    QCoreApplication::sendEvent(picker, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(picker, &drop);
}

// What the picker shows for a value: its title (empty for a swatch) and
// its swatch colour.
struct ColorFace {
    QString title;
    std::optional<QColor> swatch;
    bool operator==(const ColorFace&) const = default;
};

// A swatch takes precedence: when the picker's content is one, its text is ignored and the title
// stays empty. A face therefore has either a swatch or a title taken from the picker, not both.
ColorFace colorFaceOf(ColorPicker* picker)
{
    if (auto* swatch = dynamic_cast<Swatch*>(picker->customContent()))
        return { QString(), swatch->color };
    return { picker->text(), std::nullopt };
}

// automaticName is the label for the automatic colour; without one, the view has no automatic
// choice to offer and shows "None" for it.
struct ColorViewCase {
    const char* name;
    std::optional<QString> automaticName;
    Choice value;
    ColorFace shown;
};

class ColorViewShows : public ::testing::TestWithParam<ColorViewCase> { };

TEST_P(ColorViewShows, EachStateOfTheSelection)
{
    const ColorViewCase& c = GetParam();
    InspectorColorItemVC view(c.automaticName, false, DocumentTheme());
    view.setValue(c.value);
    EXPECT_EQ(colorFaceOf(view.field()), c.shown);
}

// The same automatic value gives "Use System Theme" or "None" depending only on the name. No
// selection is a grey swatch, while several differing values are a title, so the two cannot be
// confused.
INSTANTIATE_TEST_SUITE_P(InspectorColorItemVC, ColorViewShows,
    ::testing::Values(ColorViewCase { "AutomaticByItsName", QStringLiteral("Use System Theme"),
                          Choice::commonValue(ColorChoice::automatic()), { QStringLiteral("Use System Theme"), {} } },
        ColorViewCase { "AutomaticWithoutANameIsNone", std::nullopt, Choice::commonValue(ColorChoice::automatic()),
            { QStringLiteral("None"), {} } },
        ColorViewCase { "NothingSelectedIsGrey", std::nullopt, Choice::noSelection(), { QString(), QColor(Qt::gray) } },
        ColorViewCase { "Multiple", std::nullopt, Choice::multipleValues(), { QStringLiteral("Multiple"), {} } },
        ColorViewCase { "AColour", std::nullopt, Choice::commonValue(pureRed), { QString(), QColor(255, 0, 0) } }),
    [](const auto& info) { return std::string(info.param.name); });

// A shown colour view whose commits are recorded; the next may be refused.
template <class View, class Value> struct RecordedColorView {
    // The layout makes the view a child of this window, which then owns it and deletes it, so view
    // is a plain pointer.
    QWidget window;
    View* view;
    QList<Value> commits;
    bool refuse = false;

    explicit RecordedColorView(View* made)
        : view(made)
    {
        (new QVBoxLayout(&window))->addWidget(view);
        // The view already holds the new value when this runs. Throwing comes before the append,
        // so a refused colour never appears in commits. Reading the value requires a single common
        // value, which a user's choice has just set.
        view->onUserChange = [this](SingleEditableValueInspectorItemVC<Value>& vc) {
            if (refuse)
                throw std::runtime_error("Not this colour");
            commits.append(*vc.value().value());
        };
        window.show();
    }
};

// Choosing no colour stands for the automatic colour. Without a name for it the choice is dropped
// and nothing is committed; with one, the automatic colour is committed and its name replaces the
// red swatch.
TEST(InspectorColorItemVC, NoColourIsAutomaticOnlyWithAName)
{
    RecordedColorView<InspectorColorItemVC, ColorChoice> unnamed(new InspectorColorItemVC(std::nullopt, false, DocumentTheme()));
    unnamed.view->setValue(Choice::commonValue(pureRed));
    unnamed.view->field()->colorChosen(std::nullopt);
    EXPECT_TRUE(unnamed.commits.isEmpty());

    RecordedColorView<InspectorColorItemVC, ColorChoice> named(
        new InspectorColorItemVC(QStringLiteral("Automatic"), false, DocumentTheme()));
    named.view->setValue(Choice::commonValue(pureRed));
    named.view->field()->colorChosen(std::nullopt);
    EXPECT_EQ(named.commits, QList { ColorChoice::automatic() });
    EXPECT_EQ(named.view->field()->text(), QStringLiteral("Automatic"));
}

TEST(InspectorColorItemVC, ADropCommitsARefusalShowsWhyAndTheColourBack)
{
    RecordedColorView<InspectorColorItemVC, ColorChoice> recorded(new InspectorColorItemVC(std::nullopt, false, DocumentTheme()));
    recorded.view->setValue(Choice::commonValue(pureRed));
    dropColor(recorded.view->field(), pureGreen);
    EXPECT_EQ(recorded.commits, QList { ColorChoice::fromQColor(pureGreen) });

    // Green was accepted by the drop, so refusing blue must bring back green in both the value and
    // the swatch, not the red set at the start.
    recorded.refuse = true;
    recorded.view->field()->colorChosen(QColor(0, 0, 255));
    EXPECT_EQ(recorded.view->value(), Choice::commonValue(ColorChoice::fromQColor(pureGreen)));
    EXPECT_EQ(colorFaceOf(recorded.view->field()).swatch, pureGreen);
    QFrame* popover = ErrorPopoverManager::shared().popover(&recorded.window);
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    // The popover comes from a shared manager, so it is hidden before the window goes away.
    popover->hide();
}

struct OptionalColorViewCase {
    const char* name;
    OptionalChoice value;
    ColorFace shown;
    bool enabled;
};

class OptionalColorViewShows : public ::testing::TestWithParam<OptionalColorViewCase> { };

TEST_P(OptionalColorViewShows, EachStateOfTheSelection)
{
    const OptionalColorViewCase& c = GetParam();
    InspectorOptionalColorItemVC view(DocumentTheme(), true);
    // Red is set first so that the case with nothing selected has something to keep. Its expected
    // face is this red swatch, now disabled, whereas the other cases must replace it.
    view.setValue(OptionalChoice::commonValue(pureRed));
    view.setValue(c.value);
    EXPECT_EQ(colorFaceOf(view.field()), c.shown);
    EXPECT_EQ(view.field()->isEnabled(), c.enabled);
}

// Here no colour and the automatic colour are separate values with separate titles, unlike in the
// plain view without a name, where automatic itself reads "None".
INSTANTIATE_TEST_SUITE_P(InspectorOptionalColorItemVC, OptionalColorViewShows,
    ::testing::Values(OptionalColorViewCase { "NoColourIsNone", OptionalChoice::commonValue(std::nullopt),
                          { QStringLiteral("None"), {} }, true },
        OptionalColorViewCase { "AutomaticIsAutomatic", OptionalChoice::commonValue(ColorChoice::automatic()),
            { QStringLiteral("Automatic"), {} }, true },
        OptionalColorViewCase { "Multiple", OptionalChoice::multipleValues(), { QStringLiteral("Multiple"), {} }, true },
        // Nothing selected keeps what was shown, disabled.
        OptionalColorViewCase { "NothingSelected", OptionalChoice::noSelection(), { QString(), QColor(255, 0, 0) }, false }),
    [](const auto& info) { return std::string(info.param.name); });

// In this view no colour is a real value: choosing it while several values are selected commits an
// empty optional exactly once. A later refusal of the same choice returns to the dropped green.
TEST(InspectorOptionalColorItemVC, NoneCommitsNoColourADropCommitsARefusalRestores)
{
    RecordedColorView<InspectorOptionalColorItemVC, std::optional<ColorChoice>> recorded(
        new InspectorOptionalColorItemVC(DocumentTheme(), false));
    recorded.view->setValue(OptionalChoice::multipleValues());
    recorded.view->field()->colorChosen(std::nullopt);
    EXPECT_EQ(recorded.commits, QList<std::optional<ColorChoice>> { std::nullopt });
    dropColor(recorded.view->field(), pureGreen);
    EXPECT_EQ(recorded.commits.last(), ColorChoice::fromQColor(pureGreen));

    recorded.refuse = true;
    recorded.view->field()->colorChosen(std::nullopt);
    EXPECT_EQ(recorded.view->value(), OptionalChoice::commonValue(ColorChoice::fromQColor(pureGreen)));
    if (QFrame* popover = ErrorPopoverManager::shared().popover(&recorded.window))
        popover->hide();
}

} // namespace
} // namespace vellumark
