/*
 * Checks a host whose answers are preset through public fields, and a wrapper that forwards to
 * such a host without owning it. The host tests set a preset, make a call, and then read what the
 * host recorded or which callback ran. The alerts get their buttons from AlertLog, whose entries
 * show which one was run. The wrapper is tested both while its host lives and after the host is
 * gone, when it has to answer with fixed fallbacks.
 */
#include <VellumarkCore/editing/DataDrivenEditingHost.h>
#include <VellumarkCore/editing/EditingNotifications.h>
#include <VellumarkCore/editing/WeaklyHeldEditingHost.h>

#include <support/QStringPrinting.h>

#include <gtest/gtest.h>

#include <memory>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// The closures handed out by choices and cancel capture this, so the log has to stay in place,
// neither moved nor destroyed, for as long as an alert may run them.
struct AlertLog {
    QStringList ran;
    QList<AlertChoice> choices(std::initializer_list<const char*> titles)
    {
        QList<AlertChoice> list;
        int n = 0;
        for (const char* title : titles) {
            // The counter tells equal titles apart and restarts at 1 on each call: { "Keep",
            // "Merge", "Merge" } yields the labels Keep#1, Merge#2 and Merge#3.
            const QString label = QStringLiteral("%1#%2").arg(QString::fromUtf8(title)).arg(++n);
            list.append({ QString::fromUtf8(title), [this, label] { ran.append(label); } });
        }
        return list;
    }
    std::function<void()> cancel()
    {
        return [this] { ran.append(QStringLiteral("cancel")); };
    }
};

TEST(DataDrivenEditingHost, StartsEmptyAndZoomStoresTheMagnification)
{
    DataDrivenEditingHost host;
    EXPECT_EQ(host.currentZoom(), 1.0);
    EXPECT_EQ(host.documentViewport(), std::nullopt);
    EXPECT_EQ(host.centerDate(), std::nullopt);
    EXPECT_EQ(host.invocationLocationInDocument(), std::nullopt);
    host.zoom(2.5, true);
    EXPECT_EQ(host.currentZoom(), 2.5);
    host.invocationLocationInDocumentValue = Point { 3, 4 };
    EXPECT_EQ(host.invocationLocationInDocument(), (Point { 3, 4 }));
}

TEST(DataDrivenEditingHost, AlertsTakeThePresetChoiceEveryTime)
{
    DataDrivenEditingHost host;
    AlertLog log;
    host.applyChoiceInNextAlert = QStringLiteral("Merge");
    host.presentAlert(
        "First", QStringLiteral("details"), log.choices({ "Keep", "Merge", "Merge" }), log.cancel());
    host.presentAlert("Second", std::nullopt, log.choices({ "Merge" }), log.cancel());
    // Merge#2 rather than Merge#3 shows that the first of two equal titles wins. Merge#1 comes
    // from the second alert, so using the preset does not clear it.
    EXPECT_EQ(log.ran, (QStringList { "Merge#2", "Merge#1" }));
    EXPECT_EQ(host.lastAlertMessage, "Second");

    // Titles are matched by case, so "merge" does not find "Merge" and the cancel closure runs
    // instead. An alert with no preset at all ends the same way.
    host.applyChoiceInNextAlert = QStringLiteral("merge");
    host.presentAlert("Third", std::nullopt, log.choices({ "Merge" }), log.cancel());
    host.applyChoiceInNextAlert.reset();
    host.presentAlert("Fourth", std::nullopt, log.choices({ "Merge" }), log.cancel());
    EXPECT_EQ(log.ran, (QStringList { "Merge#2", "Merge#1", "cancel", "cancel" }));
    EXPECT_EQ(host.lastAlertMessage, "Fourth");
}

TEST(DataDrivenEditingHost, RenamesOnlyWithAnAcceptableAnswer)
{
    DataDrivenEditingHost host;
    QStringList renamed;
    const auto rename = [&](const QString& name) {
        renamed.append(name);
        return name != u"Refused";
    };
    const auto accepting = [](const QString&) { return std::pair<bool, QString>(true, "Name OK"); };
    host.promptForNewName("Time Unit Style", "Old", accepting, rename);
    EXPECT_EQ(host.lastRenamePromptTitle, "Time Unit Style");
    // Without a preset answer the prompt records its title but never gets as far as checking a
    // name.
    EXPECT_EQ(host.lastRenameCheck, std::nullopt);
    host.nextRenameAnswer = QStringLiteral("New");
    host.promptForNewName(
        "Time Unit Style", "Old", [](const QString&) { return std::pair<bool, QString>(false, "Taken"); },
        rename);
    EXPECT_EQ(host.lastRenameCheck, (std::pair<bool, QString>(false, "Taken")));
    // A name that fails the check is not passed to rename, so no outcome is stored. The answer
    // "New" stays set and is used again by the next prompt.
    EXPECT_EQ(host.lastRenameAccepted, std::nullopt);
    host.promptForNewName("Time Unit Style", "Old", accepting, rename);
    EXPECT_EQ(host.lastRenameAccepted, true);
    host.nextRenameAnswer = QStringLiteral("Refused");
    host.promptForNewName("Time Unit Style", "Old", accepting, rename);
    // This holds what the rename callback returned. "Refused" passes the check and is appended to
    // renamed before the callback returns false, which is why it appears in the list below.
    EXPECT_EQ(host.lastRenameAccepted, false);
    EXPECT_EQ(renamed, (QStringList { "New", "Refused" }));
}

TEST(DataDrivenEditingHost, UsesThePresetTemplateOnce)
{
    DataDrivenEditingHost host;
    QList<DocumentTemplate> chosen;
    host.nextTemplateToUse = DocumentTemplate::user(QStringLiteral("Mine"));
    host.chooseDocumentTemplate("Apply Theme", [&](const DocumentTemplate& t) { chosen.append(t); });
    // The first call consumed the preset, so this one finds none and leaves its callback unrun.
    host.chooseDocumentTemplate("Apply Theme", [&](const DocumentTemplate& t) { chosen.append(t); });
    EXPECT_EQ(chosen, (QList<DocumentTemplate> { DocumentTemplate::user(QStringLiteral("Mine")) }));
    EXPECT_EQ(host.nextTemplateToUse, std::nullopt);
}

TEST(WeaklyHeldEditingHost, ForwardsWhileTheHostLives)
{
    auto host = std::make_shared<DataDrivenEditingHost>();
    host->centerDateValue = DateValue(2021, 5, 6);
    WeaklyHeldEditingHost<DataDrivenEditingHost> weak(host);
    weak.zoom(3.0, false);
    EXPECT_EQ(host->currentZoom(), 3.0);
    EXPECT_EQ(weak.currentZoom(), 3.0);
    EXPECT_EQ(weak.centerDate(), DateValue(2021, 5, 6));
    AlertLog log;
    weak.presentAlert("Hi", std::nullopt, log.choices({ "OK" }), log.cancel());
    EXPECT_EQ(host->lastAlertMessage, "Hi");
    // The count stays at 1 because the wrapper adds no strong reference; otherwise it would keep
    // the host alive.
    EXPECT_EQ(host.use_count(), 1);
}

TEST(WeaklyHeldEditingHost, AnswersAsNoViewOnceTheHostIsGone)
{
    auto host = std::make_shared<DataDrivenEditingHost>();
    // These presets differ from the fallbacks expected below, so a value still read from the host
    // would show: a zoom of 4.0, for example, instead of 1.0.
    host->zoom(4.0, false);
    host->documentViewportValue = Rect(0, 0, 10, 10);
    host->nextRenameAnswer = QStringLiteral("x");
    host->nextTemplateToUse = DocumentTemplate::builtIn(QStringLiteral("Default"));
    WeaklyHeldEditingHost<DataDrivenEditingHost> weak(host);
    // This was the only strong reference, so the host is destroyed here and the wrapper has
    // nothing left to forward to.
    host.reset();

    EXPECT_EQ(weak.currentZoom(), 1.0);
    EXPECT_EQ(weak.documentViewport(), std::nullopt);
    EXPECT_EQ(weak.centerDate(), std::nullopt);
    EXPECT_EQ(weak.invocationLocationInDocument(), std::nullopt);
    AlertLog log;
    weak.presentAlert("Gone", std::nullopt, log.choices({ "OK" }), log.cancel());
    // The alert still runs cancel, so a caller waiting for a choice gets an answer even without a
    // host.
    EXPECT_EQ(log.ran, QStringList { "cancel" });
    bool ran = false;
    weak.promptForNewName(
        "Kind", "Old",
        [&](const QString&) {
            ran = true;
            // The assignment is also the returned value, so this callback would both mark itself
            // as run and accept the name.
            return std::pair<bool, QString>(true, QString());
        },
        [&](const QString&) { return ran = true; });
    weak.chooseDocumentTemplate("Apply Theme", [&](const DocumentTemplate&) { ran = true; });
    weak.zoom(2.0, false);
    EXPECT_FALSE(ran);
}

TEST(EditingNotifications, ZoomedNotificationName)
{
    EXPECT_EQ(EditingNotifications::zoomedNotificationName(), "app.vellumark.zoomed");
}

} // namespace
} // namespace vellumark
