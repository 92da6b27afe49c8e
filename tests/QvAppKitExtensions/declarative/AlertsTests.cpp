/*
 * Checks alerts and a file importer that are driven by bound state, without opening real windows.
 * FakeAlerts stands in for the presenter and keeps what would be on screen, and ImporterRig does
 * the same for the file chooser, the processing step and the import view. Tests set a State, look
 * at what was presented, then press a button or answer the chooser and check that the state was
 * written back.
 */
#include <QvAppKitExtensions/declarative/Alerts.h>
#include <QvAppKitExtensions/declarative/UsefulFileImporter.h>

#include <Platform/errors/Error.h>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vellumark;

namespace VELLUMARK_FILE_SCOPE {

// Records what would be shown and lets the test press a button.
struct FakeAlerts : AlertPresenter {
    struct Shown {
        QString title;
        QString message;
        std::vector<AlertButton> buttons;
        std::function<void()> dismissed;
    };
    // Empty while no alert is up. present() replaces it, and both dismiss() and press() clear it.
    std::optional<Shown> current;
    int presented = 0;

    void present(QWidget*, const QString& title, const QString& message, std::vector<AlertButton> buttons,
        std::function<void()> dismissed) override
    {
        ++presented;
        current = Shown { title, message, std::move(buttons), std::move(dismissed) };
    }
    // Hiding from code drops the alert without calling its dismissed callback; only press() calls
    // that.
    void dismiss() override { current.reset(); }
    // An alert has to be up, because current is read without a check. An index without a button,
    // or a button without an action, only dismisses.
    void press(std::size_t index)
    {
        // Copied out and cleared first, so the callbacks can present another alert without
        // destroying the one whose functions are still running. The button's action runs before
        // dismissed.
        Shown shown = *current;
        current.reset();
        if (index < shown.buttons.size() && shown.buttons[index].action)
            shown.buttons[index].action();
        shown.dismissed();
    }
};

TEST(AlertGovernedByOptionalBinding, SettingTheItemShowsItsActionsAndAnyButtonClearsIt)
{
    auto alerts = std::make_shared<FakeAlerts>();
    State<std::optional<QString>> item;
    QString chosen;
    AlertGovernedByOptionalBinding<QString> alert(
        nullptr, "Replace the file?", item.binding(),
        [&](const QString& name) {
            // The action runs later, when the button is pressed, so it keeps its own copy of the
            // name instead of the reference.
            return std::vector<AlertButton> { { "Replace " + name, [&, name] { chosen = name; } },
                { "Cancel", {} } };
        },
        alerts);
    item.set("a.vellumark");
    ASSERT_TRUE(alerts->current);
    EXPECT_EQ(alerts->current->title, "Replace the file?");
    EXPECT_EQ(alerts->current->buttons[0].title, "Replace a.vellumark");
    item.set("b.vellumark"); // while up, another item changes nothing
    EXPECT_EQ(alerts->presented, 1);
    alerts->press(0);
    // The buttons were built for the first item, so a is chosen although the item held b by then.
    // Pressing still clears the item, whatever it holds.
    EXPECT_EQ(chosen, "a.vellumark");
    EXPECT_EQ(item.get(), std::nullopt);
    EXPECT_FALSE(alert.isPresented.get());
}

TEST(ErrorAlert, MessagesComeFromTheError)
{
    // The description comes first, the suggestion stands in when the description is empty, and a
    // standard exception gives its what() text.
    const std::vector<std::pair<std::exception_ptr, QString>> cases {
        { std::make_exception_ptr(Error("d", 1, "The file is damaged.", "Try a backup.")),
            "The file is damaged." },
        { std::make_exception_ptr(Error("d", 1, "", "Try a backup.")), "Try a backup." },
        { std::make_exception_ptr(std::runtime_error("disk full")), "disk full" },
    };
    for (const auto& [error, message] : cases)
        EXPECT_EQ(alertMessage(error), message);
}

TEST(ErrorAlert, ShownWhileTheErrorIsSetAndDismissingClearsIt)
{
    auto alerts = std::make_shared<FakeAlerts>();
    State<std::exception_ptr> error;
    ErrorAlert alert(nullptr, "Could not save", error.binding(), alerts);
    error.set(std::make_exception_ptr(std::runtime_error("disk full")));
    ASSERT_TRUE(alerts->current);
    EXPECT_EQ(alerts->current->message, "disk full");
    error.set(nullptr);
    EXPECT_FALSE(alerts->current) << "clearing the error hides the alert";
    error.set(std::make_exception_ptr(std::runtime_error("again")));
    // The other direction: here the button dismisses the alert, and that has to empty the error.
    alerts->press(0);
    EXPECT_FALSE(error.get());
}

// The importer's callbacks capture this, so a rig must stay where it was built. The importer is
// declared last because members are initialised in order and it uses isPresented and alerts.
struct ImporterRig {
    std::shared_ptr<FakeAlerts> alerts = std::make_shared<FakeAlerts>();
    State<bool> isPresented { false };
    // Completion callback of the chooser, kept so that a test can answer when it likes. It is
    // empty until the importer opens the chooser.
    std::function<void(const FileChooserResult&)> answer;
    QStringList offeredTypes;
    std::function<int(const QString&)> process = [](const QString& file) { return int(file.size()); };
    std::optional<int> shownSource;
    UsefulFileImporter<int> importer {
        nullptr,
        isPresented.binding(),
        { "text/csv" },
        [this](const QString& file) { return process(file); },
        [this](const int& source, QWidget*) -> QDialog* {
            shownSource = source;
            return nullptr;
        },
        [this](QWidget*, const QStringList& types, std::function<void(const FileChooserResult&)> done) {
            offeredTypes = types;
            answer = std::move(done);
        },
        alerts,
    };
};

TEST(UsefulFileImporter, AChosenFileIsProcessedAndItsResultShown)
{
    ImporterRig rig;
    rig.isPresented.set(true);
    EXPECT_TRUE(rig.importer.chooserPresented.get());
    EXPECT_EQ(rig.offeredTypes, QStringList { "text/csv" });
    rig.answer({ FileChooserResult::Outcome::chosen, { "/tmp/ab.csv" } });
    // The default process returns the length of the path, and "/tmp/ab.csv" has 11 characters.
    EXPECT_EQ(rig.shownSource, 11);
    EXPECT_TRUE(rig.importer.importViewPresented.get());
    // The flag stays set while the import view is up; the next test covers the endings that reset
    // it.
    EXPECT_TRUE(rig.isPresented.get());
}

// Two chosen files count as an ending without a result, just like none, and a failed chooser
// raises no alert.
TEST(UsefulFileImporter, EveryOtherEndingSetsTheFlagBack)
{
    const std::vector<FileChooserResult> endings {
        { FileChooserResult::Outcome::cancelled, {} },
        { FileChooserResult::Outcome::failed, {} },
        { FileChooserResult::Outcome::chosen, { "a.csv", "b.csv" } },
        { FileChooserResult::Outcome::chosen, {} },
    };
    for (const FileChooserResult& ending : endings) {
        ImporterRig rig;
        rig.isPresented.set(true);
        rig.answer(ending);
        EXPECT_FALSE(rig.isPresented.get());
        EXPECT_FALSE(rig.alerts->current);
        EXPECT_FALSE(rig.shownSource);
    }
}

TEST(UsefulFileImporter, AProcessingErrorIsShownUnderItsTitle)
{
    ImporterRig rig;
    rig.process = [](const QString&) -> int { throw std::runtime_error("not a CSV file"); };
    rig.isPresented.set(true);
    rig.answer({ FileChooserResult::Outcome::chosen, { "x.csv" } });
    EXPECT_FALSE(rig.isPresented.get());
    ASSERT_TRUE(rig.alerts->current);
    EXPECT_EQ(rig.alerts->current->title, "Could not open file");
    EXPECT_EQ(rig.alerts->current->message, "not a CSV file");
    // A new cycle clears the old error first.
    rig.isPresented.set(true);
    // The alert was never pressed, so it is the new cycle and not a dismissal that emptied the
    // error.
    EXPECT_FALSE(rig.importer.fileReadingError.get());
}

} // namespace
