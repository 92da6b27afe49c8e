#include "support/CaseNames.h"
#include "support/EventLoop.h"
#include "support/QStringPrinting.h"

#include <VellumarkApp/inspector/InspectorNumberItemVC.h>
#include <VellumarkApp/popovers/ErrorPopoverManager.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using NumberValue = SelectionAttributeValue<std::optional<double>>;

// A window with a number view over 0 to 100; commits are recorded.
class NumberView : public ::testing::Test {
protected:
    void make(bool allowNull, std::optional<double> sentinel = std::nullopt, std::optional<double> replacement = std::nullopt)
    {
        auto* layout = new QVBoxLayout(&window);
        view = new InspectorNumberItemVC(allowNull, { 0, 100, 1, 1 }, sentinel, replacement);
        layout->addWidget(view);
        view->onUserChange = [this](SingleEditableValueInspectorItemVC<std::optional<double>>& vc) {
            commits.append(*vc.value().value());
        };
        window.show();
        window.activateWindow();
        ASSERT_TRUE(test::processEventsUntil([&] { return window.isActiveWindow(); }));
    }
    void enter(const QString& text)
    {
        view->field()->setFocus();
        view->field()->selectAll();
        QTest::keyClick(view->field(), Qt::Key_Backspace);
        QTest::keyClicks(view->field(), text);
        QTest::keyClick(view->field(), Qt::Key_Return);
    }
    QString popoverText()
    {
        QFrame* popover = ErrorPopoverManager::shared().popover(&window);
        if (!popover || !popover->isVisible())
            return {};
        const auto labels = popover->findChildren<QLabel*>();
        return labels.isEmpty() ? QString() : labels.first()->text();
    }

    QWidget window;
    InspectorNumberItemVC* view = nullptr;
    QList<std::optional<double>> commits;
};

TEST_F(NumberView, OutOfRangeShowsTheBoundAndCommitsNothing)
{
    make(false);
    view->setValue(NumberValue::commonValue(20.0));
    enter(QStringLiteral("150"));
    EXPECT_EQ(view->field()->text(), QStringLiteral("100"));
    EXPECT_EQ(popoverText(), QStringLiteral("Maximum value: 100.0"));
    EXPECT_TRUE(commits.isEmpty());
    enter(QStringLiteral("-5"));
    EXPECT_EQ(popoverText(), QStringLiteral("Minimum value: 0.0"));
    EXPECT_TRUE(commits.isEmpty());
    enter(QStringLiteral("42.5"));
    EXPECT_EQ(commits, (QList<std::optional<double>> { 42.5 }));
}

TEST_F(NumberView, ArrowsStepWithinTheRangeEscapeRestores)
{
    make(false);
    view->setValue(NumberValue::commonValue(100.0));
    view->field()->setFocus();
    QTest::keyClick(view->field(), Qt::Key_Up);
    QTest::keyClick(view->field(), Qt::Key_Down);
    EXPECT_EQ(commits, (QList<std::optional<double>> { 100.0, 99.0 }));
    QTest::keyClicks(view->field(), QStringLiteral("7"));
    QTest::keyClick(view->field(), Qt::Key_Escape);
    EXPECT_EQ(view->field()->text(), QStringLiteral("99"));
}

TEST_F(NumberView, BlankCommitsNoNumberOnlyWhenNullable)
{
    make(true);
    view->setValue(NumberValue::commonValue(3.0));
    enter(QString());
    EXPECT_EQ(commits, (QList<std::optional<double>> { std::nullopt }));
    EXPECT_TRUE(view->field()->text().isEmpty());
}

TEST_F(NumberView, BlankIsAnInvalidNumberOtherwise)
{
    make(false);
    view->setValue(NumberValue::commonValue(3.0));
    enter(QString());
    EXPECT_EQ(popoverText(), QStringLiteral("Invalid number"));
    EXPECT_TRUE(commits.isEmpty());
}

TEST_F(NumberView, SentinelCheckboxSwitchesCustomisation)
{
    make(false, -1.0, 12.0);
    view->setValue(NumberValue::commonValue(-1.0));
    EXPECT_EQ(view->checkbox()->checkState(), Qt::Unchecked);
    EXPECT_FALSE(view->field()->isEnabled());
    EXPECT_EQ(view->field()->text(), QStringLiteral("12"));
    view->checkbox()->click();
    EXPECT_EQ(commits, (QList<std::optional<double>> { 12.0 }));
    EXPECT_TRUE(view->field()->isEnabled());
    view->checkbox()->click();
    EXPECT_EQ(commits, (QList<std::optional<double>> { 12.0, -1.0 }));
}

TEST_F(NumberView, CommaLocaleEntryParsesTheShownText)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    make(false);
    view->setValue(NumberValue::commonValue(12.5));
    EXPECT_EQ(view->field()->text(), QStringLiteral("12,5"));
    enter(QStringLiteral("13,5"));
    QLocale::setDefault(before);
    EXPECT_EQ(commits, (QList<std::optional<double>> { 13.5 }));
}

struct RestCase {
    const char* name;
    double min;
    double max;
    double resting;
};
void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

class RestingStepper : public ::testing::TestWithParam<RestCase> { };

TEST_P(RestingStepper, RestsAtZeroHeldToTheRange)
{
    InspectorNumberItemVC view(false, { GetParam().min, GetParam().max, 1, 0 }, std::nullopt, std::nullopt);
    view.setValue(NumberValue::multipleValues());
    EXPECT_EQ(view.stepperValue(), GetParam().resting);
    EXPECT_EQ(view.field()->placeholderText(), QStringLiteral("multiple values"));
}

INSTANTIATE_TEST_SUITE_P(Ranges, RestingStepper,
    ::testing::Values(RestCase { "above zero", 5, 10, 5 }, RestCase { "below zero", -10, -2, -2 },
        RestCase { "around zero", -3, 3, 0 }),
    test::PrintedName {});

} // namespace
} // namespace vellumark
