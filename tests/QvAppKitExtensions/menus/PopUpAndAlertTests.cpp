/*
 * Checks combo boxes filled from an enum and confirmation messages that run one of two callbacks.
 * For the combo boxes, a test enum supplies its choices and titles through a UserPickable
 * specialisation, and a tag stored on each row links the row back to its choice. Confirmations
 * without a window block until answered, so a timer has to be set up beforehand to click a button.
 * With a window the call returns at once, and the test clicks the button itself.
 */
#include <QvAppKitExtensions/menus/Alerts.h>
#include <QvAppKitExtensions/menus/PopUpButtons.h>

#include <Platform/errors/Error.h>

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItem>
#include <QTimer>
#include <gtest/gtest.h>

namespace vellumark {

enum class Letter { a, b, c };

// Has to stand in the same namespace as the primary template and ahead of the first use for
// Letter.
template <> struct UserPickable<Letter> {
    static const QList<Letter>& allChoices()
    {
        // The position in this list determines the tag, 100 for the first choice, so reordering it
        // changes the tags expected below. The list is static because a reference to it is
        // returned.
        static const QList<Letter> choices { Letter::a, Letter::b, Letter::c };
        return choices;
    }
    static QString title(Letter letter)
    {
        // Uses the enum value as an index, so the enumerators must run from 0 without gaps and in
        // the order of the titles.
        return QStringList { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") }.at(int(letter));
    }
};

namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;

QList<int> tags(const QComboBox& popUp)
{
    QList<int> result;
    // Reads the tag from the role after Qt::UserRole. A row without one would show up as 0.
    for (int row = 0; row < popUp.count(); ++row)
        result.append(popUp.itemData(row, Qt::UserRole + 1).toInt());
    return result;
}

TEST(PopUpButtons, LeftOutChoicesKeepTheOthersTags)
{
    QComboBox popUp;
    qv_configureForEnum<Letter>(&popUp, { Letter::b });
    // The tag counts positions in the full list, not rows: with b left out, C sits in row 1 but
    // keeps 100 + 2.
    EXPECT_EQ(tags(popUp), (QList<int> { 100, 102 }));
    EXPECT_EQ(popUp.itemText(1), u"C"_s);
    // No choice given: the default (the first) is selected.
    EXPECT_EQ(qv_selectedEnumValue<Letter>(&popUp), Letter::a);
    qv_setSelectedEnumValue(&popUp, Letter::c);
    EXPECT_EQ(popUp.currentIndex(), 1);
    EXPECT_EQ(qv_selectedEnumValue<Letter>(&popUp), Letter::c);
    // A choice that is not shown leaves the selection alone.
    qv_setSelectedEnumValue(&popUp, Letter::b);
    EXPECT_EQ(qv_selectedEnumValue<Letter>(&popUp), Letter::c);
}

TEST(PopUpButtons, ExcludedSelectionSelectsNothing)
{
    QComboBox popUp;
    qv_configureForEnum<Letter>(&popUp, { Letter::a });
    // The default choice is the first one, a, which is excluded here. The selection stays empty
    // instead of moving to b.
    EXPECT_EQ(popUp.currentIndex(), -1);
    EXPECT_EQ(qv_selectedEnumValue<Letter>(&popUp), std::nullopt);
}

TEST(PopUpButtons, ConfigureSeesEachItemWithItsChoice)
{
    QComboBox popUp;
    QList<Letter> seen;
    qv_configureForEnum<Letter>(&popUp, {}, Letter::b, [&](QStandardItem& item, const Letter& letter) {
        seen.append(letter);
        // A disabled item keeps its row and its tag, as the tags checked below show.
        item.setEnabled(letter != Letter::c);
    });
    EXPECT_EQ(seen, (QList<Letter> { Letter::a, Letter::b, Letter::c }));
    EXPECT_EQ(popUp.currentIndex(), 1);
    EXPECT_EQ(tags(popUp), (QList<int> { 100, 101, 102 }));
}

TEST(PopUpButtons, TagsOutsideTheListMapToNothing)
{
    QComboBox popUp;
    // 99 and 103 lie just outside the valid tags 100 to 102, so both ends of the range check are
    // covered.
    fillPopUp(&popUp, { { u"Low"_s, 99 }, { u"High"_s, 103 } }, 99);
    EXPECT_EQ(qv_selectedEnumValue<Letter>(&popUp), std::nullopt);
    selectPopUpRow(&popUp, 103);
    EXPECT_EQ(qv_selectedEnumValue<Letter>(&popUp), std::nullopt);
}

// Answers the next modal or sheet question by clicking the button with the text.
void answerWith(const QString& buttonText)
{
    // Must be started before the question opens. The zero timer fires in the message box's own
    // event loop, while the caller is still blocked. The text is captured by value because this
    // function has returned by then.
    QTimer::singleShot(0, [buttonText] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            // Skips message boxes that still exist but are no longer on screen.
            if (!box || !box->isVisible())
                continue;
            for (QAbstractButton* button : box->buttons())
                if (button->text() == buttonText)
                    button->click();
        }
    });
}

QMessageBox* visibleMessage(const QString& text)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible() && box->text() == text)
            return box;
    return nullptr;
}

TEST(Confirmation, WithoutWindowReturnsAfterTheAnswer)
{
    int done = 0;
    int canceled = 0;
    answerWith(u"Remove"_s);
    confirm(
        u"Remove the pack?"_s, u"Remove"_s, u"Cancel"_s, nullptr, [&] { ++done; }, [&] { ++canceled; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(canceled, 0);

    // The earlier timer fired only once, so the second question needs its own. The unchanged count
    // of 1 then shows that cancelling does not run the action.
    answerWith(u"Cancel"_s);
    confirm(
        u"Remove the pack?"_s, u"Remove"_s, u"Cancel"_s, nullptr, [&] { ++done; }, [&] { ++canceled; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(canceled, 1);
}

TEST(Confirmation, FailingActionPresentsItsErrorAndDoesNotCancel)
{
    int canceled = 0;
    answerWith(u"Move to Trash"_s);
    confirm(
        u"Move the template to the Trash?"_s, u"Move to Trash"_s, u"Cancel"_s, nullptr,
        [] { throw Error(u"test"_s, 1, u"The template is locked."_s, u"Unlock it first."_s); },
        [&] { ++canceled; });
    EXPECT_EQ(canceled, 0);
    QMessageBox* error = visibleMessage(u"The template is locked."_s);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->informativeText(), u"Unlock it first."_s);
    // The error message does not block and is still open here. Left visible, it would be found by
    // later searches through the top-level widgets.
    error->close();
}

TEST(Confirmation, SheetOnAWindowAnswersLater)
{
    QWidget window;
    window.show();
    confirm(
        u"Remove the pack?"_s, u"Remove"_s, u"Cancel"_s, &window,
        [&] { throw Error(u"test"_s, 2, u"The pack is in use."_s); }, [] {});
    // The sheet is a child of the window and is already there when confirm returns, without an
    // answer so far.
    auto* sheet = window.findChild<QMessageBox*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    for (QAbstractButton* button : sheet->buttons())
        if (button->text() == u"Remove"_s)
            button->click();
    // Delivers events posted by the click before the error message is looked up.
    QCoreApplication::sendPostedEvents();
    QMessageBox* error = nullptr;
    // Searches by text, since the answered sheet may still be among the window's children.
    for (QMessageBox* box : window.findChildren<QMessageBox*>())
        if (box->text() == u"The pack is in use."_s)
            error = box;
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->parentWidget(), &window);
}

} // namespace
} // namespace vellumark
