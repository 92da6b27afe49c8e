/*
 * Checks the container widgets by laying out small windows and asking Qt what it finds. Hit
 * testing goes through QWidget::childAt(), with a plain widget behind the one under test to show
 * when a click would pass through. Stacking is read from the order of children(), which runs from
 * back to front. The QvBox tests compare geometry, size hints and grabbed pixels, and where a
 * layout is involved they first let posted events run so that the geometry is settled.
 */
#include <QvAppKitExtensions/containers/ContainerViews.h>
#include <QvAppKitExtensions/containers/QvBox.h>

#include "support/CaseNames.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;

TEST(MouseTransparencyView, TransparentIncludingItsSubviews)
{
    QWidget window;
    window.resize(100, 100);
    auto* behind = new QWidget(&window);
    behind->setGeometry(0, 0, 100, 100);
    // Created after its sibling, so it lies in front and takes the hits until it is made
    // transparent.
    auto* overlay = new MouseTransparencyView(&window);
    overlay->setGeometry(0, 0, 100, 100);
    auto* child = new QWidget(overlay);
    child->setGeometry(10, 10, 20, 20);
    window.show();

    EXPECT_FALSE(overlay->isMouseTransparent());
    EXPECT_EQ(window.childAt(15, 15), child);
    overlay->setMouseTransparent(true);
    // The point (15, 15) lies in the child, which covers 10 to 29 both ways, and (50, 50) only in
    // the overlay. Both must fall through, so the child may not stay clickable by itself.
    EXPECT_EQ(window.childAt(15, 15), behind);
    EXPECT_EQ(window.childAt(50, 50), behind);
}

TEST(StackViewWhichOnlyHitsOnOrBetweenSubviews, MarginsLetClicksThrough)
{
    QWidget window;
    window.resize(200, 100);
    auto* behind = new QWidget(&window);
    behind->setGeometry(0, 0, 200, 100);
    auto* stack = new StackViewWhichOnlyHitsOnOrBetweenSubviews(Qt::Horizontal, &window);
    stack->stackLayout()->setContentsMargins(20, 30, 20, 30);
    stack->stackLayout()->setSpacing(10);
    auto* first = new QPushButton(u"One"_s);
    auto* second = new QPushButton(u"Two"_s);
    first->setFixedSize(40, 40);
    second->setFixedSize(40, 40);
    stack->stackLayout()->addWidget(first);
    stack->stackLayout()->addWidget(second);
    // The stretch takes up the spare width, which keeps the buttons together at the left.
    stack->stackLayout()->addStretch();
    stack->setGeometry(0, 0, 200, 100);
    window.show();
    // Activating the layout and delivering posted events settles the geometry before the exact
    // positions below are read.
    stack->stackLayout()->activate();
    QCoreApplication::sendPostedEvents();

    // With a left margin of 20 and a spacing of 10, One covers x 20 to 59 and Two 70 to 109, both
    // y 30 to 69. So x = 65 is in the gap and x = 150 is past the last button.
    ASSERT_EQ(first->geometry(), QRect(20, 30, 40, 40));
    EXPECT_EQ(window.childAt(30, 50), first);
    EXPECT_EQ(window.childAt(65, 50), stack); // between the buttons
    EXPECT_EQ(window.childAt(30, 10), behind); // the margin above them
    EXPECT_EQ(window.childAt(150, 50), behind); // past the last one
}

TEST(StackViewWhichOnlyHitsOnOrBetweenSubviews, EmptyStackHitsNothing)
{
    QWidget window;
    window.resize(100, 100);
    auto* behind = new QWidget(&window);
    behind->setGeometry(0, 0, 100, 100);
    auto* stack = new StackViewWhichOnlyHitsOnOrBetweenSubviews(Qt::Vertical, &window);
    stack->setGeometry(0, 0, 100, 100);
    window.show();
    // With no subviews there is nothing to be on or between, so even the middle of the stack lets
    // the hit through.
    EXPECT_EQ(window.childAt(50, 50), behind);
}

struct InsertCase {
    std::string name;
    RelativeSubviewPosition position;
    // Numbers of the siblings that the predicate accepts; an empty list means that none match.
    QList<int> matching;
    QList<QString> expectedOrder; // back to front
};

void PrintTo(const InsertCase& c, std::ostream* os)
{
    *os << c.name;
}

class InsertSubview : public ::testing::TestWithParam<InsertCase> { };

TEST_P(InsertSubview, NextToTheMatchingSiblings)
{
    const InsertCase& c = GetParam();
    QWidget superview;
    // Children are appended as they are created, so 1 is at the back and 5 at the front.
    for (int i = 1; i <= 5; ++i)
        (new QWidget(&superview))->setObjectName(QString::number(i));
    auto* added = new QWidget;
    added->setObjectName(u"new"_s);
    // The predicate reads the sibling's name as a number. The name "new" converts to 0, which no
    // case lists, so the added widget can never match itself.
    insertSubview(&superview, added, c.position,
        [&](const QWidget* sibling) { return c.matching.contains(sibling->objectName().toInt()); });
    QList<QString> order;
    for (QObject* child : superview.children())
        order.append(child->objectName());
    EXPECT_EQ(order, c.expectedOrder);
}

// With 2 and 4 matching, justAbove goes by the frontmost match and lands after 4, while justBelow
// goes by the backmost and lands before 2. Without a match, justAbove falls to the very back and
// justBelow to the very front.
INSTANTIATE_TEST_SUITE_P(Positions, InsertSubview,
    ::testing::Values(InsertCase { "just above the frontmost match", RelativeSubviewPosition::justAbove,
                          { 2, 4 }, { u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"new"_s, u"5"_s } },
        InsertCase { "just below the backmost match", RelativeSubviewPosition::justBelow, { 2, 4 },
            { u"1"_s, u"new"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s } },
        InsertCase { "above the frontmost sibling", RelativeSubviewPosition::justAbove, { 5 },
            { u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"new"_s } },
        InsertCase { "above nothing goes to the back", RelativeSubviewPosition::justAbove, {},
            { u"new"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s } },
        InsertCase { "below nothing goes to the front", RelativeSubviewPosition::justBelow, {},
            { u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"new"_s } }),
    test::PrintedName {});

TEST(FirstSubviewOfType, DepthFirstInSubviewOrder)
{
    QWidget root;
    auto* branch = new QWidget(&root);
    auto* deep = new QLabel(branch);
    auto* shallow = new QLabel(&root);
    // The deeper label wins because its branch comes first among the children. The search also
    // includes the widget it starts from, as the next check shows.
    EXPECT_EQ(qv_firstSubviewOfType<QLabel>(&root), deep);
    EXPECT_EQ(qv_firstSubviewOfType<QLabel>(shallow), shallow);
    EXPECT_EQ(qv_firstSubviewOfType<QPushButton>(&root), nullptr);
}

TEST(QvBox, InsetsFrameTheContentAndTheSizeIsTheContents)
{
    QvBox box;
    auto* label = new QLabel(u"Framed"_s);
    box.setInsets({ 8, 10, 8, 10 });
    box.setContentView(label);
    box.resize(box.minimumSizeHint().expandedTo(QSize(120, 40)));
    box.show();
    QCoreApplication::sendPostedEvents();
    // The first and third insets are vertical, the second and fourth horizontal. A box of 120 by
    // 40 leaves the label 100 by 24 at (10, 8).
    EXPECT_EQ(label->geometry(), QRect(10, 8, box.width() - 20, box.height() - 16));
    // The box reports the size of its content alone; the insets are not added.
    EXPECT_EQ(box.sizeHint(), label->sizeHint());

    // The horizontal amount comes first here, the reverse of the order in EdgeInsets, so (6, 2)
    // becomes { 2, 6, 2, 6 }.
    box.setPadding(6, 2);
    EXPECT_EQ(box.insets(), (EdgeInsets { 2, 6, 2, 6 }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(label->geometry(), QRect(6, 2, box.width() - 12, box.height() - 4));

    box.setContentView(nullptr);
    EXPECT_EQ(label->parent(), nullptr);
    EXPECT_EQ(box.sizeHint(), QSize(0, 0));
    // Taking the content out leaves the label without a parent, so nothing else would delete it.
    delete label;
}

TEST(QvBox, InsetsWrittenBeforeTheContentApplyToIt)
{
    QvBox box;
    box.setInsets({ 4, 4, 4, 4 });
    auto* label = new QLabel(u"Later"_s);
    box.setContentView(label);
    box.resize(100, 40);
    box.show();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(label->geometry(), QRect(4, 4, 92, 32));
}

TEST(QvBox, NoBorderUntilItsWidthIsWritten)
{
    QvBox box;
    box.resize(20, 20);
    box.setBorderColor(AppearanceColor(QColor(Qt::red)));
    // The width already reads 1 while no border is drawn. Writing the same 1 below turns the
    // border on, so the setter may not return early when the value is unchanged.
    EXPECT_EQ(box.borderWidth(), 1);
    EXPECT_NE(box.grab().toImage().pixelColor(0, 10), QColor(Qt::red));
    box.setBorderWidth(1);
    EXPECT_EQ(box.grab().toImage().pixelColor(0, 10), QColor(Qt::red));
    // Column 0 is the border and column 1 is already inside it, so the border is exactly one pixel
    // wide.
    EXPECT_NE(box.grab().toImage().pixelColor(1, 10), QColor(Qt::red));
}

TEST(QvBox, BackdropGoesBehindTheContent)
{
    QvBox box;
    auto* label = new QLabel(u"Front"_s);
    box.setContentView(label);
    auto* backdrop = new QWidget;
    // Set after the content, yet it has to end up before the label in the child order.
    box.setVisualEffectView(backdrop);
    box.resize(50, 30);
    box.show();
    QList<QObject*> widgets;
    for (QObject* child : box.children())
        if (child->isWidgetType())
            widgets.append(child);
    EXPECT_EQ(widgets, (QList<QObject*> { backdrop, label }));
    EXPECT_EQ(backdrop->geometry(), QRect(0, 0, 50, 30));
}

TEST(QvBox, PaletteColoursFollowTheAppearance)
{
    QvBox box;
    box.setBackgroundColor(AppearanceColor(QPalette::Window));
    QPalette dark = box.palette();
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    box.setPalette(dark);
    // The colour was given as a palette role. It must follow the new palette at once, as no events
    // are processed in between.
    EXPECT_EQ(box.boxLayer().backgroundColor, QColor(30, 30, 30));
}

} // namespace
} // namespace vellumark
