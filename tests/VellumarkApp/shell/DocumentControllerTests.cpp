/*
 * Checks how the document controller opens, creates, lists and closes documents. The main fixture
 * writes one encrypted and one plain file to a scratch folder, and open() turns the controller's
 * callback into a result that a test can read. Prompts are scripted: a test stores the answers
 * first, runs the action, and then reads what was asked. Keys live in the shared
 * DocumentEncryptionCache, counted by the open documents that use them, so it is emptied before
 * each test. Tests that look at windows run the event loop until the timeline is laid out.
 */
#include "VellumarkApp/AppTestSupport.h"

#include <VellumarkApp/app/DialogPrompts.h>
#include <VellumarkApp/files/DocumentEncryptionCache.h>
#include <VellumarkApp/document/ExampleDocuments.h>
#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/document/TimelineNSDocument.h>
#include <VellumarkApp/timeline/TimelineView.h>
#include <VellumarkApp/window/TimelineNSWindowController.h>

#include <VellumarkCore/document/RestorableStateKeys.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/module/Identifiers.h>
#include <VellumarkCore/module/VellumarkNSErrors.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <Platform/notifications/NotificationCenter.h>

#include "support/CaseNames.h"
#include "support/TestEnvironment.h"

#include <QDialog>
#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// A finished opening can have neither a document nor an error, as with an icon pack, so `finished`
// is what tells that outcome from one still pending.
struct Opened {
    bool finished = false;
    std::shared_ptr<TimelineNSDocument> document;
    bool alreadyOpen = false;
    std::optional<Error> error;
};

// Runs the event loop until the callback has come, whether that happens inside openDocument or
// later. Pass `display` as true when the test needs the document's window.
Opened open(TimelineDocumentController& controller, const QString& path, bool display = false)
{
    // Shared with the callback, because after a timeout this function returns while the callback
    // may still be waiting to run.
    auto outcome = std::make_shared<Opened>();
    controller.openDocument(path, display,
        [outcome](std::shared_ptr<TimelineNSDocument> document, bool alreadyOpen,
            const std::optional<Error>& error) {
            outcome->document = std::move(document);
            outcome->alreadyOpen = alreadyOpen;
            outcome->error = error;
            outcome->finished = true;
        });
    EXPECT_TRUE(runUntil([outcome] { return outcome->finished; }));
    // The returned copy holds the document as well, so a test that wants the document released has
    // to clear its Opened too.
    return *outcome;
}

class DocumentControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = makeScratchFolder(QStringLiteral("controller"));
        // A key left by an earlier test would open the locked file without a prompt, and it would
        // upset the counts checked below.
        DocumentEncryptionCache::shared().removeAll();
        // Encrypted once per test program: a key derivation is slow.
        static const DCAEncryption key(QStringLiteral("right"), QStringLiteral("the usual"));
        encryption = key;
        DocumentSavingOptions options = DocumentSavingOptions::standard();
        options.containerFormat = DocumentContainerFormat::dcaEncrypted(*encryption);
        // Holds one event, "Secret", and opens with the password "right". "the usual" is the hint
        // the prompt should show.
        locked = writeDocument(QDir(folder).filePath(QStringLiteral("locked.vellumark")),
            *documentWithEvents({ QStringLiteral("Secret") }), options);
        plain = writeDocument(QDir(folder).filePath(QStringLiteral("plain.vellumark")),
            *documentWithEvents({ QStringLiteral("Open") }));
    }

    // The identifier is stored with the file's encryption, so a byte-for-byte copy of the file has
    // the same one. Call this only after SetUp has filled `encryption`.
    DocumentEncryptionCache::Identifier identifier() const
    {
        return encryption->parameters().fileEncryptionIdentifier;
    }

    QString folder;
    QString locked;
    QString plain;
    std::optional<DCAEncryption> encryption;
    ScriptedPromptsScope prompts;
    SharedExamplesScope examples;
    // Declared last and so destroyed first, while the scripted prompts and the saved examples are
    // still in place.
    TimelineDocumentController controller;
};

TEST_F(DocumentControllerTest, AWrongPasswordAsksAgainAndTheRightOneOpensAndHoldsTheKey)
{
    // Answers are taken in order, one for each time the prompt asks: the first try fails and the
    // second opens the file.
    prompts->passwords = { QStringLiteral("wrong"), QStringLiteral("right") };
    const Opened opened = open(controller, locked);
    ASSERT_TRUE(opened.document) << (opened.error ? opened.error->localizedDescription().toStdString() : "");
    EXPECT_EQ(eventTitles(opened.document->ec().doc()), QStringList { QStringLiteral("Secret") });
    ASSERT_EQ(prompts->passwordAsks.size(), 2);
    EXPECT_EQ(prompts->passwordAsks[0].path, locked);
    EXPECT_EQ(prompts->passwordAsks[0].hint, QStringLiteral("the usual"));
    EXPECT_FALSE(prompts->passwordAsks[0].incorrect);
    EXPECT_TRUE(prompts->passwordAsks[1].incorrect) << "the second time shows the wrong-password message";
    // Two questions but one closing, so the same prompt stays up between the tries.
    EXPECT_EQ(prompts->passwordPromptsClosed, 1);
    ASSERT_TRUE(DocumentEncryptionCache::shared().entry(identifier()));
    // One open document uses the key, so it is counted once; the failed try must not add to that.
    EXPECT_EQ(DocumentEncryptionCache::shared().entry(identifier())->refcount, 1);
    EXPECT_EQ(opened.document->encryption(), encryption);
}

TEST_F(DocumentControllerTest, CancellingEndsWithThePasswordErrorAndLeavesNoKeyBehind)
{
    // An answer without a value means that the person cancelled the prompt.
    prompts->passwords = { QStringLiteral("wrong"), std::nullopt };
    const Opened opened = open(controller, locked);
    EXPECT_FALSE(opened.document);
    ASSERT_TRUE(opened.error);
    EXPECT_EQ(opened.error->domain(), QStringLiteral("app.vellumark.error"));
    EXPECT_EQ(opened.error->code(), 2);
    // The parameters carried by the error are what marks it as the password error. The
    // damaged-header test below checks that they are absent.
    EXPECT_TRUE(opened.error->userInfo().contains(QStringLiteral("encryptionParameters")));
    EXPECT_EQ(VellumarkNSErrors::encryptionParameters(*opened.error), encryption->parameters());
    EXPECT_EQ(prompts->passwordPromptsClosed, 1);
    EXPECT_EQ(DocumentEncryptionCache::shared().count(), 0u) << "the wrong key the opening added is gone";
    EXPECT_TRUE(controller.documents().isEmpty());
}

// A damaged encryption header of a file from elsewhere: the opening ends with
// an error the openers show (not the password error, which they leave to the
// prompt), without asking for a password and without a document.
struct DamagedHeaderCase {
    // Names the case in the test's title and in failure messages.
    std::string name;
    // Changes the file's bytes; the header ("#E") starts at `at`.
    std::function<void(QByteArray& bytes, qsizetype at)> damage;
};

// GoogleTest finds this by argument type and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const DamagedHeaderCase& c, std::ostream* os)
{
    *os << c.name;
}

// Writes the lowest byte first, so 0x7FFFFFFF becomes FF FF FF 7F. The four bytes from `at` on
// must already exist, because the array is not made longer.
void putLittleEndian32(QByteArray& bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

// The fixture is already a test class, so the parameter comes in through WithParamInterface and
// not through TestWithParam.
class DamagedEncryptionHeader : public DocumentControllerTest,
                                public ::testing::WithParamInterface<DamagedHeaderCase> { };

TEST_P(DamagedEncryptionHeader, EndsInAnErrorTheUserSeesAndNoDocument)
{
    QByteArray bytes = fileBytes(locked);
    const qsizetype at = bytes.indexOf("#E");
    // The header does not stand at the very start of the file. The comparison also catches -1,
    // which indexOf gives when the mark is missing.
    ASSERT_GT(at, 0);
    // One case overwrites the length of the hint, and that field is there to overwrite only if the
    // header has a hint.
    ASSERT_EQ(bytes.at(at + 3), 1) << "the fixture's header has its hint record";
    GetParam().damage(bytes, at);
    // The damage goes into a new file, so the locked one stays as the fixture wrote it.
    const QString damaged = QDir(folder).filePath(QStringLiteral("damaged.vellumark"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // Right answers are ready although no prompt should come. If one did, it would show up in
    // passwordAsks and the opening might even succeed.
    prompts->passwords = { QStringLiteral("right"), QStringLiteral("right") };

    const Opened opened = open(controller, damaged);
    EXPECT_FALSE(opened.document);
    ASSERT_TRUE(opened.error);
    EXPECT_FALSE(VellumarkNSErrors::encryptionParameters(*opened.error)) << "shown, not left to a prompt";
    EXPECT_FALSE(opened.error->localizedDescription().isEmpty());
    EXPECT_TRUE(prompts->passwordAsks.isEmpty());
    EXPECT_TRUE(controller.documents().isEmpty());
    EXPECT_EQ(DocumentEncryptionCache::shared().count(), 0u);
}

// Offsets count from the "#E" mark: the mode byte is at 2, the rounds at 4 and the length of the
// hint at 44, the last two as 32-bit numbers. Cutting at 20 therefore leaves the mode and the
// rounds readable and ends the file before the hint. Each case changes a single thing, so a
// failure points to one check.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedEncryptionHeader,
    ::testing::Values(
        DamagedHeaderCase {
            "zero_rounds", [](QByteArray& bytes, qsizetype at) { putLittleEndian32(bytes, at + 4, 0); } },
        DamagedHeaderCase { "rounds_above_the_limit",
            [](QByteArray& bytes, qsizetype at) { putLittleEndian32(bytes, at + 4, 0xFFFFFFFFu); } },
        DamagedHeaderCase { "unknown_mode", [](QByteArray& bytes, qsizetype at) { bytes[at + 2] = 2; } },
        DamagedHeaderCase { "hint_longer_than_the_file",
            [](QByteArray& bytes, qsizetype at) { putLittleEndian32(bytes, at + 44, 0x7FFFFFFFu); } },
        DamagedHeaderCase { "cut_inside_the_header", [](QByteArray& bytes, qsizetype at) { bytes.truncate(at + 20); } }),
    [](const ::testing::TestParamInfo<DamagedHeaderCase>& info) { return info.param.name; });

TEST_F(DocumentControllerTest, TheKeyLivesAsLongAsADocumentOfThatFileIsOpen)
{
    const QString copy = QDir(folder).filePath(QStringLiteral("copy.vellumark"));
    // A plain copy keeps the identifier, so the cache treats both files as using the same key.
    ASSERT_TRUE(QFile::copy(locked, copy));
    prompts->passwords = { QStringLiteral("right") };
    Opened first = open(controller, locked);
    ASSERT_TRUE(first.document);
    Opened second = open(controller, copy);
    ASSERT_TRUE(second.document);
    EXPECT_EQ(prompts->passwordAsks.size(), 1) << "the copy shares the file identifier, so no second prompt";
    EXPECT_EQ(DocumentEncryptionCache::shared().entry(identifier())->refcount, 2);

    controller.removeDocument(first.document);
    // The controller and this variable both hold the document. The count drops from 2 to 1 once
    // both have let go, and the same steps for the second document remove the entry.
    first = {};
    EXPECT_EQ(DocumentEncryptionCache::shared().entry(identifier())->refcount, 1);
    controller.removeDocument(second.document);
    second = {};
    EXPECT_FALSE(DocumentEncryptionCache::shared().entry(identifier()));
}

TEST_F(DocumentControllerTest, ASavedEncryptedDocumentReopensWithItsPassword)
{
    prompts->passwords = { QStringLiteral("right") };
    Opened opened = open(controller, locked);
    ASSERT_TRUE(opened.document);
    opened.document->ec().doc().update(QStringLiteral("Rename"), [](TimelineDocument::Mutation& m) {
        // E1 is the event the fixture titled "Secret".
        m.updateEvent(DocumentElementID<Event>(QStringLiteral("E1")), [](Event& event) {
            event.title = RichText::fromMultilineString(QStringLiteral("Still secret"));
        });
    });
    bool saved = false;
    opened.document->saveToURL(
        *opened.document->fileURL(), TimelineNSDocument::SaveOperation::save, [&](const auto& error) {
            EXPECT_FALSE(error);
            saved = true;
        });
    // The save may finish after saveToURL has returned, and the file can be read only once it has.
    ASSERT_TRUE(runUntil([&] { return saved; }));
    // The new title must not stand readable in the file, so the save kept the encryption without
    // being told to.
    EXPECT_FALSE(fileBytes(locked).contains("Still secret"));
    controller.removeDocument(opened.document);
    // While the document lived, its key would stay in the cache and reopening would prove nothing
    // about the password.
    opened = {};

    // The earlier answer has been used up, so the second prompt needs its own.
    prompts->passwords = { QStringLiteral("right") };
    const Opened reopened = open(controller, locked);
    ASSERT_TRUE(reopened.document);
    EXPECT_EQ(eventTitles(reopened.document->ec().doc()), QStringList { QStringLiteral("Still secret") });
}

TEST_F(DocumentControllerTest, OpeningAnOpenFileGivesTheSameDocument)
{
    const Opened first = open(controller, plain);
    const Opened again = open(controller, plain);
    EXPECT_TRUE(again.alreadyOpen);
    // Compares the pointers: the second opening hands back the very same object and does not read
    // the file into another.
    EXPECT_EQ(again.document, first.document);
    EXPECT_EQ(controller.documents().size(), 1);
}

TEST_F(DocumentControllerTest, AnIconPackOpensNoDocument)
{
    const QString pack = QDir(folder).filePath(QStringLiteral("shapes.iconpack"));
    QFile file(pack);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("pack");
    file.close();
    const Opened opened = open(controller, pack);
    EXPECT_FALSE(opened.document);
    // Nothing to show is not a failure here. The file is passed on elsewhere, so the callback
    // reports neither a document nor an error.
    EXPECT_FALSE(opened.error);
    EXPECT_TRUE(controller.documents().isEmpty());
}

TEST_F(DocumentControllerTest, UntitledDocumentsStartFromBasicLightInTheStandardTheme)
{
    const auto first = controller.makeUntitledDocument();
    const auto second = controller.makeUntitledDocument();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->fileURL());
    EXPECT_EQ(first->displayName(), QStringLiteral("Untitled"));
    // The first untitled document has no number, and counting starts with 2 at the next.
    EXPECT_EQ(second->displayName(), QStringLiteral("Untitled 2"));
    EXPECT_TRUE(first->ec().doc().events().isEmpty());
    EXPECT_EQ(first->ec().doc().theme().documentStyle, DocumentTheme::standard().documentStyle);
    EXPECT_FALSE(first->isDocumentEdited());
    // Filling in the starting content must not leave an undo step, or a new document could be
    // undone into something else.
    EXPECT_FALSE(first->undoManager().canUndo());
}

TEST_F(DocumentControllerTest, DocumentsFromTemplatesAndNewAreNumberedInOneSeries)
{
    // The extension makes this a template. The content is written in the same way as for the other
    // documents.
    const QString templatePath = writeDocument(
        QDir(folder).filePath(QStringLiteral("plan.") + Identifiers::templateFileExtension),
        *documentWithEvents({ QStringLiteral("Kick-off") }));
    const Opened first = open(controller, templatePath);
    const auto made = controller.openUntitledDocumentAndDisplay();
    const Opened second = open(controller, templatePath);
    ASSERT_TRUE(first.document && made && second.document);
    // Opening a template makes a new document, so the same path a second time is not a file that
    // is already open.
    EXPECT_FALSE(second.alreadyOpen);
    EXPECT_EQ(first.document->displayName(), QStringLiteral("Untitled"));
    EXPECT_EQ(made->displayName(), QStringLiteral("Untitled 2"));
    EXPECT_EQ(second.document->displayName(), QStringLiteral("Untitled 3"));
    ASSERT_TRUE(made->window());
    // Checks just the beginning, so the window may add more text after the name.
    EXPECT_TRUE(made->window()->windowTitle().startsWith(QStringLiteral("Untitled 2")));
}

TEST(OpenPanel, OffersEveryKindThatOpensFirstAndAllFilesLast)
{
    const QStringList filters = DialogPrompts::openPanelNameFilters();
    // With at least two entries, the first and the last checked below cannot be the same one.
    ASSERT_GE(filters.size(), 2);
    for (const char* pattern : { "*.vellumark", "*.vellumarkt", "*.iconpack", "*.csv" })
        EXPECT_TRUE(filters.first().contains(QLatin1String(pattern))) << pattern;
    EXPECT_EQ(filters.last(), QStringLiteral("All files (*)"));
}

// CSV chosen in the open panel goes to the import, into the window Open was
// chosen in, or into a new document when there is none.
TEST_F(DocumentControllerTest, ACSVFileFromOpenGoesToTheImport)
{
    const QString csv = QDir(folder).filePath(QStringLiteral("rows.csv"));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Title,Start\nLaunch,2020-01-01\n");
    file.close();
    controller.okToPresentOpenPanel = true;
    prompts->filesToOpen = { csv };
    // Looks for the import sheet by object name among the window's children. It accepts a null
    // window, since the document may not have its window yet when the wait begins.
    const auto importSheetOf = [](QWidget* window) {
        return window ? window->findChild<QDialog*>(QStringLiteral("CSVImportViewController")) : nullptr;
    };

    // Null means that Open was chosen without a window, so the rows need a new document to go
    // into.
    controller.openDocumentCommand(nullptr);
    ASSERT_EQ(controller.documents().size(), 1) << "a new document takes the rows";
    const auto made = controller.documents().first();
    ASSERT_TRUE(runUntil([&] { return importSheetOf(made->window()) != nullptr; }));

    const Opened opened = open(controller, plain, true);
    ASSERT_TRUE(opened.document && opened.document->window());
    // Uses the same scripted file again, this time from a window. The count stays at 2: the
    // document made by the first command and the plain one.
    controller.openDocumentCommand(opened.document->window());
    EXPECT_EQ(controller.documents().size(), 2) << "no further document";
    EXPECT_TRUE(runUntil([&] { return importSheetOf(opened.document->window()) != nullptr; }));
    EXPECT_TRUE(prompts->alerts.isEmpty());
}

TEST_F(DocumentControllerTest, RecentDocumentsKeepTheTenNewestAndNeverExamples)
{
    // Starts from an empty list, so that entries from earlier tests cannot shift the comparison.
    controller.clearRecentDocuments();
    int notifications = 0;
    const Subscription observer = NotificationCenter::defaultCenter().addObserver(
        TimelineDocumentController::recentDocumentListUpdatedNotification,
        [&](const Notification&) { ++notifications; });
    QStringList paths;
    for (int index = 0; index < 12; ++index) {
        // Paths are put in front, so `paths` runs from doc11 down to doc0 and has the order
        // expected of the list. No such files exist; noting a path does not need them.
        paths.prepend(QDir(folder).filePath(QStringLiteral("doc%1.vellumark").arg(index)));
        controller.noteNewRecentDocumentURL(paths.first());
    }
    // The first ten are doc11 to doc2, so the two oldest, doc1 and doc0, have dropped out.
    EXPECT_EQ(controller.recentDocumentURLs(), paths.mid(0, 10));
    EXPECT_EQ(notifications, 12);

    // Declares the plain file to be an example for a moment. Noting it must then leave doc11 at
    // the front.
    ExampleDocuments::setShared(
        ExampleDocuments({ { 1, QStringLiteral("Moon"), QStringLiteral("Moon"), plain } }));
    controller.noteNewRecentDocumentURL(plain);
    ExampleDocuments::setShared(examples.saved);
    EXPECT_EQ(controller.recentDocumentURLs().first(), paths.first());

    // paths[5] is doc6, which is already in the list. Noting it again moves it to the front and
    // must not enter it twice.
    controller.noteNewRecentDocumentURL(paths[5]);
    EXPECT_EQ(controller.recentDocumentURLs().first(), paths[5]);
    EXPECT_EQ(controller.recentDocumentURLs().count(paths[5]), 1);

    controller.clearRecentDocuments();
    EXPECT_TRUE(controller.recentDocumentURLs().isEmpty());
}

TEST_F(DocumentControllerTest, OpeningAFileEntersItIntoTheRecentList)
{
    controller.clearRecentDocuments();
    open(controller, plain);
    EXPECT_EQ(controller.recentDocumentURLs(), QStringList { plain });
}

TEST_F(DocumentControllerTest, AnExampleOpensAsAnUntitledCopyUnderItsTitle)
{
    ExampleDocuments::setShared(
        ExampleDocuments({ { 7, QStringLiteral("Moon"), QStringLiteral("Moon Landing"), plain } }));
    // This call takes no callback, so the test waits for the document to appear in the
    // controller's list.
    controller.openExampleDocument(7);
    ASSERT_TRUE(runUntil([&] { return !controller.documents().isEmpty(); }));
    const auto document = controller.documents().first();
    // Without a file of its own, the copy cannot be saved over the example by accident.
    EXPECT_FALSE(document->fileURL());
    EXPECT_EQ(document->displayName(), QStringLiteral("Moon Landing"));
    // The base name "Moon" is remembered apart from the title "Moon Landing", which is what people
    // see.
    EXPECT_EQ(document->ec().bundledExampleBasename(), QStringLiteral("Moon"));
    ASSERT_TRUE(document->window());
    EXPECT_TRUE(document->window()->windowTitle().startsWith(QStringLiteral("Moon Landing")));
}

// The shipped examples, opened as the Examples menu opens them.
class ShippedExampleOpening : public DocumentControllerTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        // The base has to run first, since it makes the scratch folder and clears the key cache.
        DocumentControllerTest::SetUp();
        ExampleDocuments::setShared(ExampleDocuments::fromFolder(
            testDataPath(QStringLiteral("../../src/VellumarkApp/share/vellumark/BundledExamples"))));
    }
    void TearDown() override { ExampleDocuments::setShared(ExampleDocuments()); }
};

// Where the window shows the drawn events and the part of the axis it shows.
struct Shown {
    Rect visible;
    // Has no value until there is a layout with at least one event that has bounds.
    std::optional<Rect> drawn;
};

// Joins the bounds of the positioned events into one rectangle. The layout can still be missing
// just after a window opens, so callers ask again until `drawn` has a value.
Shown shownIn(TimelineNSWindowController& window)
{
    Shown shown { window.timelineView()->visibleBodyRect(), std::nullopt };
    if (const std::shared_ptr<Layout> layout = window.editingContext().wholeLayout()) {
        for (const PositionedEvent& event : layout->allPositionedEvents()) {
            // Events without bounds take up no place and are left out of the union.
            if (!event.intersectionBounds().isNull())
                shown.drawn = shown.drawn ? shown.drawn->unionWith(event.intersectionBounds())
                                          : event.intersectionBounds();
        }
    }
    return shown;
}

// Waits until the window is laid out with everything drawn inside its width,
// spanning most of it (not a sliver), at a magnification whose titles read.
void expectShowsAllOfItself(TimelineNSWindowController& window)
{
    // With 0 to 800 visible, events from 20 to 780 pass. Events from 300 to 500 lie inside too but
    // span 200, less than half of 800, and fail. `drawn` is tested before it is used, and the &&
    // chain depends on that order.
    const auto fitted = [&] {
        const Shown shown = shownIn(window);
        return window.timelineView()->layoutStatus().kind == TimelineView::LayoutStatus::Kind::fullyOperational
            && shown.drawn && shown.visible.minX() <= shown.drawn->minX()
            && shown.drawn->maxX() <= shown.visible.maxX() && shown.drawn->width() > shown.visible.width() / 2;
    };
    // On a timeout this leaves the helper but not the calling test, which carries on with its own
    // checks.
    ASSERT_TRUE(runUntil(fitted)) << "visible " << shownIn(window).visible.minX() << "–"
                                  << shownIn(window).visible.maxX() << ", drawn "
                                  << (shownIn(window).drawn ? shownIn(window).drawn->minX() : 0) << "–"
                                  << (shownIn(window).drawn ? shownIn(window).drawn->maxX() : 0);
    const Shown shown = shownIn(window);
    EXPECT_GT(shown.drawn->width(), shown.visible.width() / 2);
    // The events have to fit through the time scale. Shrinking the whole view below its natural
    // size would also fit them but make the titles hard to read.
    EXPECT_GE(window.timelineView()->magnification(), 1.0);
}

TEST_P(ShippedExampleOpening, ShowsAllOfItselfUneditedAndSavesOnlyToANewPlace)
{
    const std::optional<ExampleDocuments::ExampleDoc> example
        = ExampleDocuments::shared().example(QString::fromUtf8(GetParam()));
    ASSERT_TRUE(example);
    // Read before the opening, so the comparison at the end covers both opening and saving.
    const QByteArray shipped = fileBytes(example->url);
    controller.openExample(*example);
    // The window may come later than the document, so both are waited for. The emptiness check
    // must stand first, because first() needs an entry.
    ASSERT_TRUE(runUntil([&] { return !controller.documents().isEmpty() && controller.documents().first()->window(); }));
    const std::shared_ptr<TimelineNSDocument> document = controller.documents().first();
    TimelineNSWindowController& window = *document->window();
    expectShowsAllOfItself(window);

    // Fitting the view changes what the window shows and must not count as an edit or leave
    // anything to undo.
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(document->undoManager().canUndo());
    EXPECT_FALSE(window.isWindowModified());

    // Save asks where: the example in the resources stays as shipped.
    const QString copy = QDir(folder).filePath(QStringLiteral("mine.vellumark"));
    // Saving is answered by script, first the alert and then the path for the new file. An emptied
    // savePaths proves that the path was asked for.
    prompts->alertAnswers = { 1 };
    prompts->savePaths = { copy };
    bool finished = false;
    document->saveDocument(nullptr, [&](const auto&) { finished = true; });
    // The callback can run while the document still counts as saving, so both conditions are
    // awaited before the files are looked at.
    ASSERT_TRUE(runUntil([&] { return finished && !document->isSaving(); }));
    EXPECT_TRUE(prompts->savePaths.empty()) << "no new place was asked for";
    // From here on the document belongs to the new file, and later saves would go there.
    EXPECT_EQ(document->fileURL(), copy);
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_EQ(fileBytes(example->url), shipped);
}

// A copy of the example opened as any file (File > Open, the command line)
// shows its content through the view the file stores.
TEST_P(ShippedExampleOpening, OpenedAsAFileShowsAllOfItself)
{
    const std::optional<ExampleDocuments::ExampleDoc> example
        = ExampleDocuments::shared().example(QString::fromUtf8(GetParam()));
    ASSERT_TRUE(example);
    const QString copy = QDir(folder).filePath(QStringLiteral("copy.vellumark"));
    ASSERT_TRUE(QFile::copy(example->url, copy));
    const Opened opened = open(controller, copy, true);
    ASSERT_TRUE(opened.document);
    // The copy lies outside the examples' folder, so it is treated as an ordinary document and not
    // as an example.
    EXPECT_FALSE(opened.document->ec().bundledExampleBasename());
    ASSERT_TRUE(opened.document->window());
    expectShowsAllOfItself(*opened.document->window());
    EXPECT_FALSE(opened.document->isDocumentEdited());
}

// GoogleTest allows just letters, digits and underscores in test names, so names with blanks such
// as "Space Race" go through PrintedName.
INSTANTIATE_TEST_SUITE_P(Examples, ShippedExampleOpening,
    ::testing::Values("Ancient Rome", "Family History", "Space Race"), PrintedName {});

// A built-in template opened as the welcome window opens it: a new untitled
// document showing all of its sample content, whatever scale it was kept at.
class ShippedTemplateOpening : public DocumentControllerTest,
                               public ::testing::WithParamInterface<const char*> { };

TEST_P(ShippedTemplateOpening, NewDocumentShowsAllOfItself)
{
    const QString path
        = testDataPath(QStringLiteral("../../src/VellumarkApp/share/vellumark/BundledTemplates/")
            + QString::fromUtf8(GetParam()) + QStringLiteral(".vellumarkt"));
    // Displayed, because the fitting is done by the window and cannot be seen from the document
    // alone.
    const Opened opened = open(controller, path, true);
    ASSERT_TRUE(opened.document) << (opened.error ? opened.error->localizedDescription().toStdString() : "");
    EXPECT_FALSE(opened.document->fileURL());
    ASSERT_TRUE(opened.document->window());
    expectShowsAllOfItself(*opened.document->window());
    EXPECT_FALSE(opened.document->isDocumentEdited());
}

INSTANTIATE_TEST_SUITE_P(Templates, ShippedTemplateOpening,
    ::testing::Values("History", "Presentation", "Project Plan"), PrintedName {});

// A person's own template, stored by Save as Template at the scale, zoom and
// centre its window had: a new document from it opens at that view, unless
// that view shows none of its events.
struct KeptViewCase {
    std::string name;
    // The centre date stored in the template, or no value when it keeps none.
    std::optional<DateValue> centre;
    // Expected day at the centre; none: fitted to all its events.
    std::optional<DateValue> opensAt;
};

void PrintTo(const KeptViewCase& c, std::ostream* os)
{
    *os << c.name;
}

class OwnTemplateOpening : public DocumentControllerTest, public ::testing::WithParamInterface<KeptViewCase> { };

TEST_P(OwnTemplateOpening, OpensAtTheViewItKeeps)
{
    const KeptViewCase& c = GetParam();
    constexpr double scale = 60;
    constexpr double zoom = 1.5;
    // The state a template would carry: scale, zoom and, depending on the case, a centre date.
    RestorableState kept;
    kept.setValue(std::optional(scale), TimeScalePointsRestorableStateKey {});
    kept.setValue(std::optional(zoom), MagnificationRestorableStateKey {});
    kept.setValue(c.centre, CenterDateRestorableStateKey {});
    // An event on the first of each month of 2020: at 60 points a month (the
    // standard design measures in months) wider than the window.
    const std::unique_ptr<TimelineDocument> months
        = TimelineDocument::build([](TimelineDocument::Mutation& m) {
              // January to December is eleven steps of 60 points, 660 in all. A smaller scale
              // could let the year fit into the window, and the check that December lies outside
              // would lose its meaning.
              for (int month = 1; month <= 12; ++month) {
                  Event event = Event::make(DocumentElementID<Event>(QStringLiteral("E%1").arg(month)),
                      std::nullopt, DateValue(2020, month, 1), DateValue(2020, month, 1));
                  event.title = RichText::fromMultilineString(QStringLiteral("Month %1").arg(month));
                  m.addOrReplace(event);
              }
          });
    const QString path = QDir(folder).filePath(QStringLiteral("Mine.vellumarkt"));
    // Writes the view state next to the content, which is how it reaches the new document.
    writeDocumentFile(path, composeDocument(*months, kept, DocumentSavingOptions::standard()));

    const Opened opened = open(controller, path, true);
    ASSERT_TRUE(opened.document) << (opened.error ? opened.error->localizedDescription().toStdString() : "");
    EXPECT_FALSE(opened.document->fileURL());
    ASSERT_TRUE(opened.document->window());
    TimelineNSWindowController& window = *opened.document->window();
    // Without an expected centre the stored view is to be given up, and the window must show the
    // whole year as the shipped templates do.
    if (!c.opensAt) {
        expectShowsAllOfItself(window);
        return;
    }
    // Waits for the layout and nothing more, because the view must not be fitted in this case.
    ASSERT_TRUE(runUntil([&] {
        return window.timelineView()->layoutStatus().kind == TimelineView::LayoutStatus::Kind::fullyOperational;
    }));
    // A fit would come on the next turns of the event loop.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    // Reads the view back through the same keys that wrote it, so what is compared is the state as
    // it would be stored again.
    RestorableState shown;
    window.timelineView()->restorableState(shown);
    EXPECT_EQ(shown.value(CenterDateRestorableStateKey {}), c.opensAt);
    EXPECT_EQ(shown.value(MagnificationRestorableStateKey {}), zoom);
    // A fit would have changed the scale to get the year into the window, so an unchanged 60 shows
    // that none took place.
    EXPECT_EQ(window.editingContext().wholeLayout()->time().timeScalePoints(), scale);
    const Shown seen = shownIn(window);
    ASSERT_TRUE(seen.drawn);
    EXPECT_GT(seen.drawn->maxX(), seen.visible.maxX())
        << "not fitted: the later months lie beyond the window";
    EXPECT_FALSE(opened.document->isDocumentEdited());
}

// February 2020 lies among the events, so that view is kept. Scale and zoom alone do not make a
// position, so the second case is fitted. June 1990 is almost thirty years before the first event,
// so the view would be empty and is fitted as well.
INSTANTIATE_TEST_SUITE_P(Cases, OwnTemplateOpening,
    ::testing::Values(KeptViewCase { "kept_centre", DateValue(2020, 2, 1), DateValue(2020, 2, 1) },
        KeptViewCase { "no_kept_position_is_fitted", std::nullopt, std::nullopt },
        KeptViewCase { "kept_view_shows_no_event_is_fitted", DateValue(1990, 6, 1), std::nullopt }),
    PrintedName {});

TEST_F(DocumentControllerTest, ClosingAnEditedUntitledDocumentAsksAndCancelKeepsIt)
{
    // Autosave is on, yet the question must still come: an untitled document has no file to be
    // saved to.
    Preferences::instance().setAutosave(true);
    const auto document = controller.openUntitledDocumentAndDisplay();
    ASSERT_TRUE(document);
    document->ec().doc().update(QStringLiteral("Add"), [](TimelineDocument::Mutation& m) {
        m.addOrReplace(Event::make(DocumentElementID<Event>(QStringLiteral("*")), std::nullopt,
            DateValue(2000, 1, 1), DateValue(2000, 1, 2)));
    });
    // One answer for each attempt to close: the first keeps the document and the second throws the
    // change away.
    prompts->saveChangesAnswers = { SaveChangesAnswer::cancel, SaveChangesAnswer::dontSave };
    // Starts as true, so that false afterwards proves the callback ran and reported the
    // cancelling. It has to run before closeDocument returns, as there is no wait.
    bool closed = true;
    controller.closeDocument(document, [&](bool result) { closed = result; });
    EXPECT_FALSE(closed);
    EXPECT_EQ(controller.documents().size(), 1);
    controller.closeDocument(document, [&](bool result) { closed = result; });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(controller.documents().isEmpty());
    // The name appears twice, so the second attempt asked again and did not remember the first
    // answer.
    EXPECT_EQ(
        prompts->saveChangesAsked, (QStringList { QStringLiteral("Untitled"), QStringLiteral("Untitled") }));
}

TEST_F(DocumentControllerTest, ClosingAnEditedFileWithAutosaveSavesItWithoutAsking)
{
    Preferences::instance().setAutosave(true);
    Opened opened = open(controller, plain);
    ASSERT_TRUE(opened.document);
    opened.document->ec().doc().update(QStringLiteral("Rename"), [](TimelineDocument::Mutation& m) {
        m.updateEvent(DocumentElementID<Event>(QStringLiteral("E1")),
            [](Event& event) { event.title = RichText::fromMultilineString(QStringLiteral("Closed")); });
    });
    // Starts as false and is waited for, because this time closing includes writing the file.
    bool closed = false;
    controller.closeDocument(opened.document, [&](bool result) { closed = result; });
    ASSERT_TRUE(runUntil([&] { return closed; }));
    EXPECT_TRUE(prompts->saveChangesAsked.isEmpty());
    // Reads the file from disk again, so the check does not rest on the document in memory.
    DocumentReadResult reread = readDocumentFile(plain, DocumentEncryptionCache::shared());
    ASSERT_TRUE(reread.loaded);
    EXPECT_EQ(eventTitles(*reread.loaded->document), QStringList { QStringLiteral("Closed") });
}

} // namespace

