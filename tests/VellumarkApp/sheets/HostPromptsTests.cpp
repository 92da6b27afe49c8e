/*
 * Checks how the answer to an alert reaches its callback and how the rename sheet decides whether
 * a name goes through. The alert tests open a real message box with HostPrompts::showAlert, press
 * one of its buttons or a key, and compare the strings that Recorder's callbacks appended. The
 * rename tests set the sheet's callbacks, call viewDidLoad and show, and then compare the names
 * its renamer was given. Windows and records are members of the fixtures, so each of those tests
 * starts with a new window and an empty record.
 */
#include <VellumarkApp/sheets/HostPrompts.h>
#include <VellumarkApp/sheets/RenameItemVC.h>

#include "support/CaseNames.h"
#include "support/EventLoop.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace vellumark;

namespace VELLUMARK_FILE_SCOPE {

// `choices` is how many choices the alert offered. `chosen` is the zero-based index expected back,
// with nullopt standing for cancel.
struct ResponseCase {
    const char* name;
    int response;
    qsizetype choices;
    std::optional<qsizetype> chosen;
};

class AlertResponse : public ::testing::TestWithParam<ResponseCase> { };

TEST_P(AlertResponse, MapsButtonsToChoicesOrCancel)
{
    const ResponseCase& c = GetParam();
    EXPECT_EQ(HostPrompts::choiceForResponse(c.response, c.choices), c.chosen);
}

// Choice i answers 1001 + i, so with two choices 1002 gives index 1 and 1003 is already past the
// end. 1000, zero and negative responses belong to no choice and come out as cancel.
INSTANTIATE_TEST_SUITE_P(Cases, AlertResponse,
    ::testing::Values(ResponseCase { "ok_without_choices", 1000, 0, std::nullopt },
        ResponseCase { "cancel_with_two", 1000, 2, std::nullopt },
        ResponseCase { "first_choice", 1001, 2, 0 }, ResponseCase { "second_choice", 1002, 2, 1 },
        ResponseCase { "past_the_choices", 1003, 2, std::nullopt },
        ResponseCase { "ended_without_button", 0, 2, std::nullopt },
        ResponseCase { "stopped", -1001, 2, std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

// Keeps the order in which the box lists its buttons, so comparing the result checks the order as
// well as the titles.
QStringList buttonTitles(QMessageBox* box)
{
    QStringList titles;
    for (QAbstractButton* button : box->buttons())
        titles.append(button->text());
    return titles;
}

// Compares the whole text and gives null when no button has it. Callers click the result straight
// away, so the title must be one the box really has.
QAbstractButton* buttonTitled(QMessageBox* box, const QString& title)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

// Both kinds of callback capture `this`, so a recorder has to outlive any alert that still holds
// them.
struct Recorder {
    QStringList ran;
    QList<AlertChoice> choices(const QStringList& titles)
    {
        QList<AlertChoice> list;
        for (const QString& title : titles)
            list.append({ title, [this, title] { ran.append(title); } });
        return list;
    }
    std::function<void()> cancel()
    {
        return [this] { ran.append(QStringLiteral("<cancel>")); };
    }
};

class HostAlert : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30000));
    }
    // Finds the box as a child of the window and gives null once that child has been deleted.
    QMessageBox* shownAlert() { return window.findChild<QMessageBox*>(); }

    QWidget window;
    Recorder recorder;
};

TEST_F(HostAlert, WithoutChoicesOneOKRunsTheCancelAction)
{
    HostPrompts::showAlert(&window, QStringLiteral("Saved"), std::nullopt, {}, recorder.cancel());
    QMessageBox* box = shownAlert();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(buttonTitles(box), QStringList { QStringLiteral("OK") });
    EXPECT_EQ(box->informativeText(), QString());
    EXPECT_TRUE(recorder.ran.isEmpty()) << "the sheet answers later";
    buttonTitled(box, QStringLiteral("OK"))->click();
    EXPECT_EQ(recorder.ran, QStringList { QStringLiteral("<cancel>") });
}

TEST_F(HostAlert, TwoChoicesRunExactlyTheChosenAction)
{
    // Both rounds use the same window, which also shows that a second alert can follow an answered
    // one.
    for (const QString& pressed : { QStringLiteral("B"), QStringLiteral("Cancel") }) {
        recorder.ran.clear();
        HostPrompts::showAlert(&window, QStringLiteral("Delete?"), QStringLiteral("It cannot be undone."),
            recorder.choices({ QStringLiteral("A"), QStringLiteral("B") }), recorder.cancel());
        QMessageBox* box = shownAlert();
        ASSERT_TRUE(box);
        EXPECT_EQ(buttonTitles(box),
            (QStringList { QStringLiteral("Cancel"), QStringLiteral("A"), QStringLiteral("B") }));
        EXPECT_EQ(box->informativeText(), QStringLiteral("It cannot be undone."));
        buttonTitled(box, pressed)->click();
        // Pressing B must leave just "B", and Cancel just "<cancel>". An extra entry from the
        // other callback would fail the comparison.
        EXPECT_EQ(recorder.ran, QStringList { pressed == u"B" ? pressed : QStringLiteral("<cancel>") });
        // An answered box can remain a child of the window until the event loop has run. Without
        // this wait the next round could pick up the old box.
        ASSERT_TRUE(test::processEventsUntil([&] { return !shownAlert(); }));
    }
}

TEST_F(HostAlert, EscapeRunsTheCancelActionOnce)
{
    HostPrompts::showAlert(&window, QStringLiteral("Go on?"), std::nullopt,
        recorder.choices({ QStringLiteral("Go On") }), recorder.cancel());
    QMessageBox* box = shownAlert();
    ASSERT_TRUE(box);
    QTest::keyClick(box, Qt::Key_Escape);
    // Comparing the whole list catches a cancel action that runs twice, once for the key and once
    // for the closing of the box.
    EXPECT_EQ(recorder.ran, QStringList { QStringLiteral("<cancel>") });
}

TEST(HostAlertWithoutWindow, RunsTheChosenActionBeforeReturning)
{
    Recorder recorder;
    // With no visible window showAlert blocks until it is answered, so the click has to be queued
    // first. The timer fires inside the alert's own event loop.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
        buttonTitled(box, QStringLiteral("B"))->click();
    });
    QWidget hidden;
    HostPrompts::showAlert(&hidden, QStringLiteral("Pick"), std::nullopt,
        recorder.choices({ QStringLiteral("A"), QStringLiteral("B") }), recorder.cancel());
    EXPECT_EQ(recorder.ran, QStringList { QStringLiteral("B") });
}

class RenameSheet : public ::testing::Test {
protected:
    // A test that wants its own checker sets it before calling this, so that it is in place when
    // viewDidLoad runs.
    void show(const QString& name)
    {
        sheet.name = name;
        sheet.renamer = [this](const QString& newName) {
            // The name is recorded before the answer is given, so `renamed` lists refused attempts
            // too.
            renamed.append(newName);
            return !refuseRenames;
        };
        sheet.viewDidLoad();
        sheet.show();
    }
    RenameItemVC sheet;
    QStringList renamed;
    bool refuseRenames = false;
};

TEST_F(RenameSheet, DefaultCheckerRefusesAnEmptyNameAtOnce)
{
    show(QString());
    // Nothing has been typed yet, so the check must already have run while the sheet was loading.
    EXPECT_FALSE(sheet.renameButton->isEnabled());
    EXPECT_EQ(sheet.messageField->text(), QStringLiteral("Choose a name"));
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_TRUE(renamed.isEmpty());
    EXPECT_TRUE(sheet.isVisible());
}

TEST_F(RenameSheet, CheckerMessageFollowsTheTyping)
{
    sheet.checker = [](const QString& name) -> std::pair<bool, QString> {
        const bool acceptable = !name.contains(u'/');
        return { acceptable, acceptable ? QStringLiteral("Name OK") : QStringLiteral("No slashes") };
    };
    show(QStringLiteral("Days"));
    EXPECT_TRUE(sheet.renameButton->isEnabled());
    QTest::keyClicks(sheet.newNameField, QStringLiteral("/x"));
    EXPECT_FALSE(sheet.renameButton->isEnabled());
    EXPECT_EQ(sheet.messageField->text(), QStringLiteral("No slashes"));
    // setText is not typing, yet the check has to run for it as well and enable the button again.
    sheet.newNameField->setText(QStringLiteral("Weeks"));
    EXPECT_TRUE(sheet.renameButton->isEnabled());
    EXPECT_EQ(sheet.messageField->text(), QStringLiteral("Name OK"));
    sheet.renameButton->click();
    EXPECT_EQ(renamed, QStringList { QStringLiteral("Weeks") });
    EXPECT_FALSE(sheet.isVisible());
}

TEST_F(RenameSheet, ConfirmingAnUnchangedNameRenamesToIt)
{
    show(QStringLiteral("Decades"));
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_EQ(renamed, QStringList { QStringLiteral("Decades") });
}

TEST_F(RenameSheet, CancellingNeverRenames)
{
    show(QStringLiteral("Decades"));
    sheet.findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    EXPECT_TRUE(renamed.isEmpty());
    EXPECT_FALSE(sheet.isVisible());
}

TEST_F(RenameSheet, ARefusingRenamerKeepsTheSheetOpenForAnotherName)
{
    refuseRenames = true;
    show(QStringLiteral("Days"));
    sheet.renameButton->click();
    EXPECT_TRUE(sheet.isVisible());
    refuseRenames = false;
    sheet.newNameField->setText(QStringLiteral("Weeks"));
    sheet.renameButton->click();
    // The first entry is the refused attempt and the second the accepted one. The sheet closes
    // only after the second.
    EXPECT_EQ(renamed, (QStringList { QStringLiteral("Days"), QStringLiteral("Weeks") }));
    EXPECT_FALSE(sheet.isVisible());
}

} // namespace
