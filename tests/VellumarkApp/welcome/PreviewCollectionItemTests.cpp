/*
 * Checks the tile that previews a document, example or template: how its things compare and hash,
 * which menu commands each kind offers, how previews are rendered in the background and cached,
 * and how template commands act. Case tables drive the comparison, menu and unreadable-file tests.
 * A rendering test gives an item its thing and a context of thread pool and cache, starts
 * generation, then drains the pool through the event loop before looking at the picture. Template
 * tests change the shared library and preferences, so templates are reset around each test of the
 * fixture.
 */
#include "VellumarkApp/welcome/WelcomeTestSupport.h"

#include <VellumarkApp/welcome/AppImageAssets.h>
#include <VellumarkApp/welcome/PreviewCollectionItem.h>

#include "support/CaseNames.h"
#include "support/LogProbe.h"
#include "support/NamedPipe.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

using Thing = PreviewCollectionItem::ThingToPreview;

// No test starts a preview for this example, so nothing has to exist at its path.
const ExampleDocuments::ExampleDoc moon { 2, QStringLiteral("Moon"), QStringLiteral("Moon"),
    QStringLiteral("/x/Moon.vellumark") };

// One pair of things and whether they must compare equal.
struct SamenessCase {
    const char* name;
    Thing a;
    Thing b;
    bool equal;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct. It makes a failure show the case name instead of the raw bytes.
void PrintTo(const SamenessCase& c, std::ostream* os)
{
    *os << c.name;
}

class ThingSameness : public ::testing::TestWithParam<SamenessCase> { };

TEST_P(ThingSameness, EqualThingsHashAlike)
{
    const SamenessCase& c = GetParam();
    EXPECT_EQ(c.a == c.b, c.equal);
    // Unequal things may still share a hash, so only equal pairs are held to the same value. A
    // hash that took in a field ignored by the comparison would break lookups in the preview
    // cache, which is keyed by these things.
    if (c.equal) {
        EXPECT_EQ(qHash(c.a), qHash(c.b));
    }
}

// Each unequal pair differs in one respect. For example, example_other_tag keeps the names and the
// url and changes only the tag from 2 to 3, while the last case uses one path for two kinds of
// thing.
INSTANTIATE_TEST_SUITE_P(Cases, ThingSameness,
    ::testing::Values(SamenessCase { "same_url", Thing::regularDocument("/a.vellumark"),
                          Thing::regularDocument("/a.vellumark"), true },
        SamenessCase { "other_url", Thing::regularDocument("/a.vellumark"),
            Thing::regularDocument("/b.vellumark"), false },
        SamenessCase { "same_example", Thing::exampleDocument(moon), Thing::exampleDocument(moon), true },
        SamenessCase { "example_other_tag", Thing::exampleDocument(moon),
            Thing::exampleDocument({ 3, moon.basename, moon.title, moon.url }), false },
        SamenessCase { "template_same_kind_and_name", Thing::documentTemplate(DocumentTemplate::user("Plan")),
            Thing::documentTemplate(DocumentTemplate::user("Plan")), true },
        SamenessCase { "template_builtin_vs_user", Thing::documentTemplate(DocumentTemplate::builtIn("Plan")),
            Thing::documentTemplate(DocumentTemplate::user("Plan")), false },
        SamenessCase { "document_vs_example_of_same_file", Thing::regularDocument(moon.url),
            Thing::exampleDocument(moon), false }),
    PrintedName {});

// The expected titles are in menu order, with "-" standing for a separator.
struct MenuCase {
    const char* name;
    Thing thing;
    QStringList titles;
};
void PrintTo(const MenuCase& c, std::ostream* os)
{
    *os << c.name;
}

class PreviewItemMenu : public ::testing::TestWithParam<MenuCase> { };

TEST_P(PreviewItemMenu, OffersTheCommandsOfItsThing)
{
    PreviewCollectionItem item;
    item.thingToPreview = GetParam().thing;
    // The caller owns the menu. A null menu leaves the list empty, so the example case passes with
    // either no menu or one without actions.
    std::unique_ptr<QMenu> menu(item.makeContextMenu());
    QStringList titles;
    if (menu)
        for (QAction* action : menu->actions())
            titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(titles, GetParam().titles);
}

INSTANTIATE_TEST_SUITE_P(Cases, PreviewItemMenu,
    ::testing::Values(
        MenuCase { "recent_document", Thing::regularDocument("/a.vellumark"), { "Reveal in Finder" } },
        MenuCase { "example_has_none", Thing::exampleDocument(moon), {} },
        MenuCase { "builtin_template", Thing::documentTemplate(DocumentTemplate::builtIn("Basic Light")),
            { "Make Default" } },
        MenuCase { "user_template", Thing::documentTemplate(DocumentTemplate::user("Trip")),
            { "Make Default", "-", "Reveal in Finder", "Move to Trash" } }),
    PrintedName {});

class PreviewItemTest : public ::testing::Test {
protected:
    void SetUp() override { resetTemplates(); }
    void TearDown() override { resetTemplates(); }

    // Each call makes a fresh pool and an empty cache, both behind shared pointers, so items given
    // the same context share them. The single thread lets one blocking task hold back everything
    // queued after it.
    PreviewCollectionItem::PreviewGenerationContext context()
    {
        auto pool = std::make_shared<QThreadPool>();
        pool->setMaxThreadCount(1);
        return { pool, std::make_shared<QHash<Thing, PreviewCollectionItem::PreviewInfo>>() };
    }
    // A zero timeout only asks whether the pool is idle, so the event loop can run between polls.
    // A failed assertion here returns from this helper alone, and the calling test goes on.
    static void drain(const PreviewCollectionItem::PreviewGenerationContext& context)
    {
        // Workers hand results over through the event loop.
        ASSERT_TRUE(runUntil([&] { return context.queue->waitForDone(0); }));
    }
};

TEST_F(PreviewItemTest, RendersADocumentAndCachesItsPreview)
{
    const QString path
        = writeDocument(QDir(makeScratchFolder()).filePath("a.vellumark"), *documentWithEvents({ "Launch" }));
    const auto ctx = context();
    PreviewCollectionItem item;
    item.thingToPreview = Thing::regularDocument(path);
    item.generationContext = ctx;
    item.updateContents();
    item.startPreviewGeneration();
    drain(ctx);
    ASSERT_FALSE(item.previewImage().isNull());
    EXPECT_EQ(item.previewImage().size(), QSize(400, 300));
    EXPECT_EQ(item.title(), QStringLiteral("a"));
    EXPECT_TRUE(ctx.cache->contains(Thing::regularDocument(path)));

    // A second item of the thing shows the cached preview at once.
    PreviewCollectionItem again;
    again.thingToPreview = Thing::regularDocument(path);
    again.generationContext = ctx;
    // No drain follows, so the picture must be set before this call returns; a newly queued render
    // would not have been delivered by then.
    again.startPreviewGeneration();
    EXPECT_EQ(again.previewImage(), item.previewImage());
}

TEST_F(PreviewItemTest, AnEncryptedRecentDocumentShowsTheLockedPictureAndLogsOnce)
{
    DCAEncryption key(QStringLiteral("secret"), QString());
    DocumentSavingOptions options = DocumentSavingOptions::standard();
    options.containerFormat = DocumentContainerFormat::dcaEncrypted(key);
    const QString path = writeDocument(
        QDir(makeScratchFolder()).filePath("locked.vellumark"), *documentWithEvents({ "X" }), options);
    const auto ctx = context();
    PreviewCollectionItem item;
    item.thingToPreview = Thing::regularDocument(path);
    item.generationContext = ctx;
    item.startPreviewGeneration();
    drain(ctx);
    EXPECT_EQ(item.previewImage(), appImageAsset(QStringLiteral("Icon-Locked-Document"), 96));
    // The path is part of the counted text, which keeps failures of other files out of the count.
    EXPECT_EQ(timesLogged(QStringLiteral("failed to load preview for regularDocument(") + path
                  + QStringLiteral("): The document is encrypted.")),
        1);
    // The locked picture is not stored as if it were a preview, so a later item finds no entry for
    // this document.
    EXPECT_TRUE(ctx.cache->isEmpty());
}

// A recent document that is no longer a readable regular file shows the bad
// picture. A named pipe or a device is refused without reading it: a pipe
// would hold the preview thread until a writer came, /dev/zero for good.
struct UnreadableRecent {
    const char* name;
    // Makes the thing at the path.
    std::function<bool(const QString& path)> make;
};
void PrintTo(const UnreadableRecent& c, std::ostream* os)
{
    *os << c.name;
}

// The second base adds only the parameter. TestWithParam would bring in another Test base beside
// the one from the fixture.
class UnreadableRecentPreview : public PreviewItemTest,
                                public ::testing::WithParamInterface<UnreadableRecent> { };

TEST_P(UnreadableRecentPreview, ShowsTheBadPictureWithoutWaiting)
{
    const QString path = makeScratchFolder() + QStringLiteral("/recent.vellumark");
    ASSERT_TRUE(GetParam().make(path));
    const auto ctx = context();
    PreviewCollectionItem item;
    item.thingToPreview = Thing::regularDocument(path);
    item.generationContext = ctx;
    const auto startedAt = std::chrono::steady_clock::now();
    {
        // The writer is given the same ten seconds as the limit below, so a preview that waited
        // for it would fail the time check. Its scope closes before the clock is read, so its
        // teardown counts too.
        const LatePipeWriter writer(path, std::chrono::seconds(10));
        item.startPreviewGeneration();
        drain(ctx);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - startedAt, std::chrono::seconds(10)) << "the preview waited";
    EXPECT_EQ(item.previewImage(), appImageAsset(QStringLiteral("Icon-Bad-Document"), 96));
}

// The "missing" case creates nothing and returns true so that the setup assertion holds. The
// device is reached through a link, so the refusal has to look at the target and not at the link
// itself.
INSTANTIATE_TEST_SUITE_P(Files, UnreadableRecentPreview,
    ::testing::Values(UnreadableRecent { "missing", [](const QString&) { return true; } },
        UnreadableRecent { "named_pipe", &makeNamedPipe },
        UnreadableRecent { "link_to_a_device",
            [](const QString& path) { return QFile::link(QStringLiteral("/dev/zero"), path); } },
        UnreadableRecent { "folder", [](const QString& path) { return QDir().mkpath(path); } }),
    PrintedName {});

TEST_F(PreviewItemTest, ALatePreviewIsDroppedOnAReusedItem)
{
    const QString path
        = writeDocument(QDir(makeScratchFolder()).filePath("a.vellumark"), *documentWithEvents({ "A" }));
    const auto ctx = context();
    // Hold the one worker until the item shows something else.
    QSemaphore release;
    // The preview queued next cannot start while this task occupies the only thread. The lambda
    // refers to the local semaphore, so it must be released and the pool drained before the test
    // ends.
    ctx.queue->start([&release] { release.acquire(); });
    PreviewCollectionItem item;
    item.thingToPreview = Thing::regularDocument(path);
    item.generationContext = ctx;
    item.startPreviewGeneration();

    // The item changes its thing while the first job is still pending. No generation is started
    // for the new thing, so any picture found later could only come from the old one.
    item.prepareForReuse();
    item.thingToPreview = Thing::exampleDocument(moon);
    release.release();
    drain(ctx);
    EXPECT_TRUE(item.previewImage().isNull());
    EXPECT_FALSE(ctx.cache->contains(Thing::regularDocument(path)));
}

TEST_F(PreviewItemTest, TheDefaultTemplateIsBoldWithItsNote)
{
    addUserTemplate(QStringLiteral("Trip"));
    PreviewCollectionItem item;
    item.thingToPreview = Thing::documentTemplate(DocumentTemplate::user("Trip"));
    item.updateContents();
    EXPECT_FALSE(item.titleIsBold());
    EXPECT_FALSE(item.noteVisible());

    item.makeDefault();
    EXPECT_EQ(Preferences::instance().defaultDocumentTemplate(), QStringLiteral("Trip"));
    // Weight and note are checked after a second update, so the test does not require makeDefault
    // to refresh the item itself.
    item.updateContents();
    EXPECT_TRUE(item.titleIsBold());
    EXPECT_EQ(item.note(), QStringLiteral("Default for new documents"));
}

TEST_F(PreviewItemTest, MoveToTrashAsksAndDeletesOnlyWhenConfirmed)
{
    addUserTemplate(QStringLiteral("Trip"));
    ScriptedPromptsScope prompts;
    PreviewCollectionItem item;
    item.thingToPreview = Thing::documentTemplate(DocumentTemplate::user("Trip"));
    // Answers are button positions: with "Move to Trash" at 0 and "Cancel" at 1, this answer
    // cancels and the template must survive. The 0 given later confirms and deletes it.
    prompts->alertAnswers = { 1 };
    item.moveToTrash();
    ASSERT_EQ(prompts->alerts.size(), 1);
    EXPECT_EQ(prompts->alerts[0].message, QStringLiteral("Move template Trip to the Trash?"));
    EXPECT_EQ(prompts->alerts[0].buttons, (QStringList { "Move to Trash", "Cancel" }));
    EXPECT_TRUE(DocumentTemplateLibrary::shared().exists(DocumentTemplate::user("Trip")));

    prompts->alertAnswers = { 0 };
    item.moveToTrash();
    EXPECT_FALSE(DocumentTemplateLibrary::shared().exists(DocumentTemplate::user("Trip")));
}

TEST_F(PreviewItemTest, TheDefaultTemplateIsRefusedWithoutAskingToConfirm)
{
    addUserTemplate(QStringLiteral("Trip"));
    Preferences::instance().setDefaultDocumentTemplate(QStringLiteral("Trip"));
    ScriptedPromptsScope prompts;
    PreviewCollectionItem item;
    item.thingToPreview = Thing::documentTemplate(DocumentTemplate::user("Trip"));
    // Answer 0 would confirm the deletion if that question were asked. A single alert with only
    // "OK", and a template that still exists, show that the refusal came first.
    prompts->alertAnswers = { 0 };
    item.moveToTrash();
    ASSERT_EQ(prompts->alerts.size(), 1);
    EXPECT_EQ(prompts->alerts[0].message,
        InputError(InputError::ErrorType::Case::cantDeleteDefaultTemplate).errorDescription());
    EXPECT_EQ(prompts->alerts[0].buttons, QStringList { "OK" });
    EXPECT_TRUE(DocumentTemplateLibrary::shared().exists(DocumentTemplate::user("Trip")));
}

} // namespace
