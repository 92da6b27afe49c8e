/*
 * Checks how a borderless button looks and reacts when the keyboard reaches it. The fixture shows
 * a window with a line edit and the button, and SetUp waits until the line edit has the focus, so
 * that one Tab leads to the button. One test compares the button's outer pixels before, during and
 * after focus; the parameterised tests press a key on the focused button and count its clicks.
 */
#include <VellumarkApp/controls/BorderlessButton.h>

#include "support/EventLoop.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// A window with a field that has the focus and, after it, the button.
struct BorderlessButtonWindow : ::testing::Test {
    BorderlessButtonWindow()
    {
        // The layout makes the window the parent of both widgets, so the window deletes them
        // although they are plain pointers.
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(button);
        button->setText(QStringLiteral("⇱"));
        QObject::connect(button, &QToolButton::clicked, [this] { ++clicks; });
        window.show();
        QApplication::setActiveWindow(&window);
        field->setFocus();
    }

    void SetUp() override
    {
        // Focus arrives through the event loop. The wait stands here and not in the constructor
        // because ASSERT macros cannot be used in a constructor.
        ASSERT_TRUE(test::processEventsUntil([&] { return field->hasFocus(); }));
    }

    void tabToButton()
    {
        QTest::keyClick(field, Qt::Key_Tab);
        ASSERT_TRUE(test::processEventsUntil([&] { return button->hasFocus(); }));
    }

    // The button's outermost ring of pixels, where a bezel draws its edge.
    QList<QRgb> ring() const
    {
        // The order is fixed: top and bottom pixel column by column, then left and right row by
        // row, with the corners counted twice. Two rings of the same button can therefore be
        // compared index by index. An image of 20 by 10 pixels gives 2 * 20 + 2 * 10 = 60 entries.
        const QImage image = button->grab().toImage();
        QList<QRgb> pixels;
        for (int x = 0; x < image.width(); ++x)
            pixels << image.pixel(x, 0) << image.pixel(x, image.height() - 1);
        for (int y = 0; y < image.height(); ++y)
            pixels << image.pixel(0, y) << image.pixel(image.width() - 1, y);
        return pixels;
    }

    QWidget window;
    QLineEdit* field = new QLineEdit;
    BorderlessButton* button = new BorderlessButton;
    int clicks = 0;
};

// Resting, the button has no bezel; focused by Tab, it shows one all round,
// not only a mark inside.
TEST_F(BorderlessButtonWindow, TheKeyboardFocusShowsTheBezel)
{
    const QList<QRgb> resting = ring();
    ASSERT_EQ(std::ranges::count(resting, resting.first()), resting.size()) << "no bezel at rest";

    tabToButton();
    const QList<QRgb> focused = ring();
    qsizetype changed = 0;
    for (qsizetype i = 0; i < focused.size(); ++i)
        changed += focused.at(i) != resting.at(i) ? 1 : 0;
    // More than three quarters must differ: of 60 entries at least 46. A mark drawn inside the
    // button would leave the ring as it was.
    EXPECT_GT(changed, focused.size() * 3 / 4);

    field->setFocus();
    ASSERT_TRUE(test::processEventsUntil([&] { return !button->hasFocus(); }));
    EXPECT_EQ(ring(), resting);
}

struct PressKeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // The clicks expected; 0 means that the button has to ignore the key.
    int clicks;
};

class BorderlessButtonKeys : public BorderlessButtonWindow,
                             public ::testing::WithParamInterface<PressKeyCase> { };

TEST_P(BorderlessButtonKeys, PressTheFocusedButton)
{
    tabToButton();
    QTest::keyClick(button, GetParam().key, GetParam().modifiers);
    // A key press animates the click, which lands a moment later.
    if (GetParam().clicks > 0)
        EXPECT_TRUE(test::processEventsUntil([&] { return clicks > 0; }));
    else
        QApplication::processEvents();
    EXPECT_EQ(clicks, GetParam().clicks);
}

// Enter on the keypad comes with KeypadModifier, so the button must accept that modifier while it
// refuses Control.
INSTANTIATE_TEST_SUITE_P(Cases, BorderlessButtonKeys,
    ::testing::Values(PressKeyCase { "space", Qt::Key_Space, Qt::NoModifier, 1 },
        PressKeyCase { "return", Qt::Key_Return, Qt::NoModifier, 1 },
        PressKeyCase { "keypad_enter", Qt::Key_Enter, Qt::KeypadModifier, 1 },
        PressKeyCase { "control_return", Qt::Key_Return, Qt::ControlModifier, 0 },
        PressKeyCase { "letter", Qt::Key_A, Qt::NoModifier, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
