#include <VellumarkCore/clipboard/PasteboardIO.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/icons/IconCollectionViewModel.h>
#include <VellumarkCore/icons/SystemIconStorage.h>

#include <ReZerereImages/VectorImage.h>

#include <Platform/undo/UndoManager.h>

#include "IconTestSupport.h"
#include "support/CaseNames.h"
#include "support/TestEnvironment.h"

#include <QMimeData>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace vellumark {

inline void PrintTo(const IndexPath& path, std::ostream* out)
{
    *out << "[" << path.section << ", " << path.item << "]";
}

namespace VELLUMARK_FILE_SCOPE {

using test::userIcon;
using Op = UserIconEditOp;
using Selection = IconCollectionViewModel::Selection;

QByteArray packBytes(const QString& id, const QString& title, const QStringList& iconTitles, int firstPicture)
{
    nlohmann::json icons = nlohmann::json::array();
    for (const QString& iconTitle : iconTitles)
        icons.push_back({ { "id", iconTitle.toLower().replace(u' ', u'-').toStdString() },
            { "name", iconTitle.toStdString() }, { "svg", test::svgBytes(firstPicture++).toStdString() } });
    return QByteArray::fromStdString(nlohmann::json {
        { "meta", { { "id", id.toStdString() }, { "title", title.toStdString() } } },
        { "icons", icons } }.dump());
}

class IconCollectionViewModelTest : public ::testing::Test {
protected:
    std::shared_ptr<ApplicationSupportSubdirectory> shapes = test::scratchStore();
    std::shared_ptr<ApplicationSupportSubdirectory> packs
        = test::scratchStore(QStringLiteral("icon pack storage directory"));
    std::shared_ptr<IconCollection> collection = makeCollection(false);

    std::shared_ptr<IconCollection> makeCollection(bool queue)
    {
        return std::make_shared<IconCollection>(
            std::make_shared<UserIconStorage>(shapes, ImageCache::shared()), packs, queue);
    }

    void installStars()
    {
        collection->installIconPack(packBytes(QStringLiteral("stars.pack"), QStringLiteral("Stars"),
            { QStringLiteral("Star, red"), QStringLiteral("Star"), QStringLiteral("étoile"),
                QStringLiteral("Moon") },
            200));
    }

    // User icons "A", "B", … at positions 0, 1, …
    QList<PointIcon> addUserIcons(int count)
    {
        QList<Op::PositionedIcon> icons;
        QList<PointIcon> added;
        for (int i = 0; i < count; ++i) {
            added.append(userIcon(100 + i, QString(QChar(u'A' + i))));
            icons.append({ added.last(), -1 });
        }
        collection->applyUserIconEdit(Op::insert(icons));
        return added;
    }

    QStringList userTitles() const
    {
        return test::iconTitles(collection->iconSets().at(IconCollection::userIconSetIndex));
    }

    // A document whose events use the icons, with the icons in its own set,
    // made through the document's edit path.
    std::shared_ptr<const TimelineDocument> documentWith(const QList<PointIcon>& icons) const
    {
        auto document = std::make_shared<TimelineDocument>(collection);
        document->update(QStringLiteral("Use icons"), [&](TimelineDocument::Mutation& m) {
            for (const PointIcon& icon : icons) {
                const auto id = m.addOrReplace(Event::make(
                    DocumentElementID<Event>(), std::nullopt, DateValue(2020, 1, 1), DateValue(2020, 1, 1)));
                m.updateEventStyle(id, [&](EventStyle& style) { style.pointShapeKey = icon.id; });
            }
            m.updateTheme([&](DocumentTheme& theme) {
                theme.documentIconSet = { QStringLiteral("<document>"), QStringLiteral("Document Icons"),
                    false, false, {}, icons };
            });
        });
        return document;
    }

    // The presented sets as "title: icon, icon" lines.
    static QStringList presented(const IconCollectionViewModel& model)
    {
        QStringList lines;
        for (const IconSet& set : model.presentedIconSets())
            if (set.id != IconSet::systemIconSetID)
                lines.append(
                    set.title + QStringLiteral(": ") + test::iconTitles(set).join(QStringLiteral(", ")));
        return lines;
    }
};

TEST_F(IconCollectionViewModelTest, SplitsTheSearchTextIntoWords)
{
    EXPECT_EQ(IconCollectionViewModel::searchTokens(QStringLiteral("red, star!")),
        (QStringList { QStringLiteral("red"), QStringLiteral("star") }));
    EXPECT_EQ(IconCollectionViewModel::searchTokens(QStringLiteral("  ,.;  ")), QStringList {});
    EXPECT_EQ(IconCollectionViewModel::searchTokens(QString()), QStringList {});
    EXPECT_EQ(IconCollectionViewModel::searchTokens(QStringLiteral("Pack 10")),
        (QStringList { QStringLiteral("Pack"), QStringLiteral("10") }));
}

struct FilterCase {
    const char* text;
    const char* stars; // the Stars set as shown, or "" when it is left out
};

void PrintTo(const FilterCase& c, std::ostream* out)
{
    *out << test::caseName(c.text, test::Symbols::spelled);
}

class IconFilters : public IconCollectionViewModelTest, public ::testing::WithParamInterface<FilterCase> { };

TEST_P(IconFilters, KeepIconsWhoseTitlesHoldEveryWord)
{
    installStars();
    const auto model = IconCollectionViewModel::make(collection, nullptr, true);
    model->setFilterString(QString::fromUtf8(GetParam().text));
    model->updatePresentedIconSets();
    const QStringList lines = presented(*model);
    if (*GetParam().stars)
        EXPECT_EQ(lines, QStringList { QString::fromUtf8(GetParam().stars) });
    else
        EXPECT_TRUE(lines.isEmpty()) << lines.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, IconFilters,
    ::testing::Values(FilterCase { "", "Stars: Star, red, Star, étoile, Moon" },
        FilterCase { "   ", "Stars: Star, red, Star, étoile, Moon" },
        FilterCase { "red star", "Stars: Star, red" }, FilterCase { "star red", "Stars: Star, red" },
        FilterCase { "tar", "Stars: Star, red, Star" }, FilterCase { "ETOILE", "Stars: étoile" },
        FilterCase { "sun", "" }),
    test::PrintedName());

TEST_F(IconCollectionViewModelTest, ShowsEmptySetsUnlessToldToOmitThem)
{
    const auto showing = IconCollectionViewModel::make(collection, nullptr, false);
    EXPECT_EQ(test::setTitles(showing->presentedIconSets()),
        (QStringList { QStringLiteral("Vellumark Icons"), QStringLiteral("My Icons") }));
    EXPECT_EQ(showing->allIconSets(), collection->iconSets());
    const auto omitting = IconCollectionViewModel::make(collection, nullptr, true);
    EXPECT_EQ(
        test::setTitles(omitting->presentedIconSets()), QStringList { QStringLiteral("Vellumark Icons") });
}

TEST_F(IconCollectionViewModelTest, FocusesOnOneSetAndForgetsAFocusOnNoSet)
{
    installStars();
    const auto model = IconCollectionViewModel::make(collection, nullptr, true);
    model->setFocusedIconSet(QStringLiteral("no.such"));
    EXPECT_EQ(model->focusedIconSet(), std::nullopt);
    EXPECT_EQ(model->presentedIconSets().size(), 2);

    model->setFocusedIconSet(QStringLiteral("stars.pack"));
    EXPECT_EQ(test::setTitles(model->presentedIconSets()), QStringList { QStringLiteral("Stars") });
    EXPECT_FALSE(model->showsUserIconSet());
    EXPECT_TRUE(model->isInstallableIconPackAt(0));
    EXPECT_FALSE(model->canEditIconSet(0));
    model->setFilterString(QStringLiteral("sun"));
    model->updatePresentedIconSets();
    EXPECT_TRUE(model->presentedIconSets().isEmpty());
    EXPECT_EQ(model->focusedIconSet(), QStringLiteral("stars.pack"));

    model->focusUserIconSet();
    EXPECT_EQ(model->focusedIconSet(), QStringLiteral("<user>"));
    EXPECT_TRUE(model->showsUserIconSet());
}

TEST_F(IconCollectionViewModelTest, ShowsOnlyTheDocumentIconsNoLibrarySetHolds)
{
    const QList<PointIcon> mine = addUserIcons(1);
    const PointIcon own = userIcon(7, QStringLiteral("Own"));
    const PointIcon star = SystemIconStorage::systemIconSet().entries.at(2);
    const auto model = IconCollectionViewModel::make(
        collection, documentWith({ star, own, mine.at(0) }), true, { own.id });
    ASSERT_EQ(model->subjectDocumentIconSet()->entries, QList<PointIcon> { own });
    EXPECT_EQ(test::setTitles(model->allIconSets()).first(), QStringLiteral("Document Icons"));
    EXPECT_EQ(presented(*model).first(), QStringLiteral("Document Icons: Own"));
    // The icon to select lies only in the document's set.
    EXPECT_EQ(model->selection(), Selection { (IndexPath { 0, 0 }) });
    EXPECT_EQ(model->imageLoader(), model->subjectDocument()->imageLoader());

    model->setFocusedIconSet(QStringLiteral("<document>"));
    const auto covered = IconCollectionViewModel::make(collection, documentWith({ star, mine.at(0) }), true);
    EXPECT_EQ(covered->subjectDocumentIconSet(), std::nullopt);
    covered->setFocusedIconSet(QStringLiteral("<document>"));
    EXPECT_EQ(covered->focusedIconSet(), std::nullopt);
    EXPECT_EQ(IconCollectionViewModel::make(collection, nullptr, true)->imageLoader(), ImageCache::shared());
}

TEST_F(IconCollectionViewModelTest, KeepsTheSelectionOnIconsNotOnPlaces)
{
    installStars();
    const auto model = IconCollectionViewModel::make(collection, nullptr, true);
    const IndexPath moon
        = *model->indexPath(PointIconID::inIconPack(QStringLiteral("stars.pack"), QStringLiteral("moon")));
    const IndexPath star
        = *model->indexPath(PointIconID::inIconPack(QStringLiteral("stars.pack"), QStringLiteral("star")));
    model->toggleSelection(moon);
    model->toggleSelection(star);
    model->toggleSelection(star);
    EXPECT_EQ(model->selection(), Selection { moon });

    // Only the Stars set has a match: it moves to the first section.
    model->setFilterString(QStringLiteral("moon"));
    model->updatePresentedIconSets();
    EXPECT_EQ(model->selection(), Selection { (IndexPath { 0, 0 }) });
    model->setFilterString(QStringLiteral("star"));
    model->updatePresentedIconSets();
    EXPECT_TRUE(model->selection().isEmpty());
    model->setFilterString(QString());
    model->updatePresentedIconSets();
    EXPECT_TRUE(model->selection().isEmpty());
}

TEST_F(IconCollectionViewModelTest, LandsDropsInTheUserSet)
{
    installStars();
    addUserIcons(3);
    const auto model = IconCollectionViewModel::make(collection, nullptr, false);
    // Built-in shapes, My Icons (section 1), Stars.
    EXPECT_EQ(model->dropIndexPath({ 0, 5 }), (IndexPath { 1, 0 }));
    EXPECT_EQ(model->dropIndexPath({ 1, 1 }), (IndexPath { 1, 1 }));
    EXPECT_EQ(model->dropIndexPath({ 1, 9 }), (IndexPath { 1, 3 }));
    EXPECT_EQ(model->dropIndexPath({ 2, 0 }), (IndexPath { 1, 3 }));
    EXPECT_TRUE(model->canEditIconSet(1));
    for (const qsizetype section : { qsizetype(-1), qsizetype(3) }) {
        EXPECT_FALSE(model->canEditIconSet(section));
        EXPECT_FALSE(model->isInstallableIconPackAt(section));
    }
    EXPECT_TRUE(model->isInstallableIconPackWithID(QStringLiteral("stars.pack")));
    EXPECT_FALSE(model->isInstallableIconPackWithID(QStringLiteral("<user>")));
    EXPECT_FALSE(model->icon(IndexPath { -1, 0 }));
    EXPECT_FALSE(model->icon(IndexPath { 1, -1 }));
    EXPECT_EQ(model->presentedIcons().size(), 33 + 3 + 4);
    EXPECT_EQ(model->presentedIcons().at(33).presentedAt, (IndexPath { 1, 0 }));

    model->setFocusedIconSet(QStringLiteral("stars.pack"));
    EXPECT_EQ(model->dropIndexPath({ 0, 0 }), std::nullopt);
    EXPECT_EQ(model->insertIcons({ userIcon(1, QStringLiteral("X")) }, std::nullopt), nullptr);
    EXPECT_EQ(model->deleteIcons({ { 0, 0 } }), nullptr);
}

struct MoveCase {
    const char* name;
    QList<qsizetype> sources; // user positions
    qsizetype destination;
    const char* result;
};

void PrintTo(const MoveCase& c, std::ostream* out)
{
    *out << c.name;
}

class IconMoves : public IconCollectionViewModelTest, public ::testing::WithParamInterface<MoveCase> { };

TEST_P(IconMoves, EndAsOneBlockBeforeTheDestination)
{
    addUserIcons(5);
    const auto model = IconCollectionViewModel::make(collection, nullptr, false);
    QList<IndexPath> sources;
    for (const qsizetype source : GetParam().sources)
        sources.append({ 1, source });
    ASSERT_TRUE(model->moveIcons(sources, { 1, GetParam().destination }));
    EXPECT_EQ(userTitles().join(QString()), QString::fromLatin1(GetParam().result));
}

INSTANTIATE_TEST_SUITE_P(Cases, IconMoves,
    ::testing::Values(MoveCase { "up", { 4 }, 1, "AEBCD" }, MoveCase { "down", { 0 }, 3, "BCADE" },
        MoveCase { "before_itself", { 2 }, 2, "ABCDE" }, MoveCase { "to_the_end", { 1 }, 5, "ACDEB" },
        MoveCase { "a_block", { 4, 0 }, 2, "BEACD" }),
    test::PrintedName());

TEST_F(IconCollectionViewModelTest, RefusesMovesThatLeaveTheUserSet)
{
    addUserIcons(2);
    const auto model = IconCollectionViewModel::make(collection, nullptr, false);
    const QString line
        = QStringLiteral("|ERR] tried to move into, or out of, something other than the user library");
    const int before = test::timesLogged(line);
    EXPECT_EQ(model->moveIcons({ { 1, 0 }, { 0, 3 } }, { 1, 1 }), nullptr);
    EXPECT_EQ(model->moveIcons({ { 1, 0 } }, { 0, 1 }), nullptr);
    EXPECT_EQ(test::timesLogged(line), before + 2);
    EXPECT_EQ(model->moveIcons({ { 1, 7 } }, { 1, 0 }), nullptr);
    EXPECT_EQ(userTitles(), (QStringList { QStringLiteral("A"), QStringLiteral("B") }));
}

TEST_F(IconCollectionViewModelTest, InsertsInOrderAtTheEndOrBeforeAnIcon)
{
    addUserIcons(2);
    const auto model = IconCollectionViewModel::make(collection, nullptr, false);
    model->insertIcons({ userIcon(1, QStringLiteral("X")), userIcon(2, QStringLiteral("Y")),
                           userIcon(3, QStringLiteral("Z")) },
        std::nullopt);
    EXPECT_EQ(userTitles().join(QString()), QStringLiteral("ABXYZ"));
    model->updatePresentedIconSets();
    model->insertIcons(
        { userIcon(4, QStringLiteral("P")), userIcon(5, QStringLiteral("Q")) }, IndexPath { 1, 1 });
    EXPECT_EQ(userTitles().join(QString()), QStringLiteral("APQBXYZ"));
    EXPECT_EQ(model->insertIcons({}, IndexPath { 0, 0 }), nullptr);
    EXPECT_NE(model->insertIcons({}, std::nullopt), nullptr);
}

TEST_F(IconCollectionViewModelTest, MakesIconsFromPacksTheUsersOwnSoThatTheyAreKept)
{
    installStars();
    const auto model = IconCollectionViewModel::make(collection, nullptr, false);
    const PointIcon moon
        = *model->icon(PointIconID::inIconPack(QStringLiteral("stars.pack"), QStringLiteral("moon")));
    ASSERT_TRUE(model->insertIcons({ moon }, std::nullopt));
    const IconSet mine = collection->iconSets().at(IconCollection::userIconSetIndex);
    ASSERT_EQ(mine.count(), 1);
    EXPECT_EQ(mine.entries.at(0).id, PointIconID::notInIconPack(moon.shape->id().name));
    EXPECT_EQ(mine.entries.at(0).title, QStringLiteral("Moon"));
    EXPECT_EQ(test::iconTitles(makeCollection(false)->iconSets().at(IconCollection::userIconSetIndex)),
        QStringList { QStringLiteral("Moon") });
}

class PastingIcons : public IconCollectionViewModelTest {
protected:
    static CocoaPasteboard pasteboard(const std::function<void(QMimeData&)>& fill)
    {
        auto data = std::make_unique<QMimeData>();
        fill(*data);
        return CocoaPasteboard::wrapping(std::move(data));
    }

    // A copied selection of one event, as the clipboard writes it under the
    // type, then the further items.
    static CocoaPasteboard copiedEvents(
        const QString& type, const QList<PointIcon>& icons, const QList<PasteboardItem>& further = {})
    {
        const Event event = Event::make(
            DocumentElementID<Event>(QStringLiteral("E1")), std::nullopt, DateValue(2020, 1, 1), DateValue(2020, 1, 1));
        std::optional<QList<PasteboardItem>> items = PasteboardIO::eventPayloadItems(type, { event }, {}, icons, {});
        EXPECT_TRUE(items);
        const CocoaPasteboard board = CocoaPasteboard::newUnique();
        board.write(items.value_or(QList<PasteboardItem> {}) + further);
        return board;
    }
};

TEST_F(PastingIcons, TitlesPicturesByTheirFilesOrCallsThemCustom)
{
    const auto model = IconCollectionViewModel::make(collection, nullptr, false);
    const QString folder = test::makeScratchFolder(QStringLiteral("paste"));
    test::writeFile(folder + QStringLiteral("/Rocket.svg"), test::svgBytes(70));
    ASSERT_TRUE(model->pasteIcons(pasteboard([&](QMimeData& data) {
        data.setUrls({ QUrl::fromLocalFile(folder + QStringLiteral("/Rocket.svg")) });
    }),
        std::nullopt));
    ASSERT_TRUE(model->pasteIcons(pasteboard([&](QMimeData& data) {
        data.setData(QStringLiteral("image/svg+xml"), test::svgBytes(71));
    }),
        std::nullopt));
    EXPECT_EQ(userTitles(), (QStringList { QStringLiteral("Rocket"), QStringLiteral("Custom Icon") }));
    EXPECT_EQ(collection->iconSets().at(1).entries.at(0).id,
        PointIconID::notInIconPack(VectorImage::makeID(test::svgBytes(70)).name));
}

TEST_F(PastingIcons, TakesTheIconsOfCopiedEventsAndFallsBackToPictures)
{
    const PointIcon copied { PointIconID::inIconPack(QStringLiteral("gone.pack"), QStringLiteral("leaf")),
        QStringLiteral("Leaf"), test::picture(80) };
    const PasteboardItem svg { { { QStringLiteral("public.svg-image"), test::svgBytes(82) } } };
    const auto model = IconCollectionViewModel::make(collection, nullptr, false);

    model->pasteIcons(copiedEvents(eventsPasteboardTypeIdentifier, { copied }), std::nullopt);
    model->pasteIcons(copiedEvents(eventsPasteboardTypeIdentifier, {}, { svg }), std::nullopt);
    model->pasteIcons(copiedEvents(attachmentsPasteboardTypeIdentifier, { copied }), std::nullopt);
    // The pack's icon became the user's own (once); the second paste fell back to its picture.
    EXPECT_EQ(userTitles(), (QStringList { QStringLiteral("Leaf"), QStringLiteral("Custom Icon") }));
    EXPECT_EQ(test::iconTitles(makeCollection(false)->iconSets().at(IconCollection::userIconSetIndex)),
        (QStringList { QStringLiteral("Leaf"), QStringLiteral("Custom Icon") }));
}

TEST_F(IconCollectionViewModelTest, DeletesOnlyInTheUserSetAndUndoesThroughTheUndoManager)
{
    addUserIcons(3);
    const auto model = IconCollectionViewModel::make(collection, nullptr, false);
    EXPECT_EQ(model->deleteIcons({ { 0, 0 }, { 0, 1 } }), nullptr);

    UndoManager undoManager;
    std::function<void(const IconCollectionViewModel::UndoToken&)> registerToken;
    registerToken = [&](const IconCollectionViewModel::UndoToken& token) {
        undoManager.registerUndo([&, token] { registerToken(model->performUndo(token)); });
        undoManager.setActionName(QStringLiteral("Delete Icons"));
    };
    registerToken(model->deleteIcons({ { 1, 0 }, { 0, 2 }, { 1, 2 } }));
    EXPECT_EQ(userTitles(), QStringList { QStringLiteral("B") });
    EXPECT_EQ(undoManager.undoMenuItemTitle(), QStringLiteral("Undo Delete Icons"));

    undoManager.undo();
    EXPECT_EQ(userTitles(), (QStringList { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") }));
    EXPECT_EQ(undoManager.redoMenuItemTitle(), QStringLiteral("Redo Delete Icons"));
    undoManager.redo();
    EXPECT_EQ(userTitles(), QStringList { QStringLiteral("B") });
}

TEST_F(IconCollectionViewModelTest, RenamesAndImportsThroughTheCollection)
{
    const QList<PointIcon> added = addUserIcons(1);
    const auto model = IconCollectionViewModel::make(collection, nullptr, false);
    const auto undo = model->renameIcon(added.at(0).id, QStringLiteral("Renamed"));
    EXPECT_EQ(undo->op(), Op::rename(added.at(0).id, QStringLiteral("A")));
    model->importLoadedIcons({ { QUrl::fromLocalFile(QStringLiteral("/x/first.svg")), test::svgBytes(90) },
        { QUrl::fromLocalFile(QStringLiteral("/x/second.svg")), test::svgBytes(91) } });
    EXPECT_EQ(userTitles(),
        (QStringList { QStringLiteral("second"), QStringLiteral("first"), QStringLiteral("Renamed") }));
    const QString folder = test::makeScratchFolder(QStringLiteral("import"));
    test::writeFile(folder + QStringLiteral("/third.svg"), test::svgBytes(92));
    model->importIcons({ QUrl::fromLocalFile(folder + QStringLiteral("/third.svg")) });
    EXPECT_EQ(userTitles().first(), QStringLiteral("third"));
}

TEST_F(IconCollectionViewModelTest, RefreshesAfterTheSearchTextSettlesAndWhenTheCollectionChanges)
{
    installStars();
    const auto model = IconCollectionViewModel::make(collection, nullptr, true);
    test::runEventLoopFor(250);
    int refreshes = 0;
    const Subscription counting
        = model->presentedIconSetsPublisher().subscribe([&](const QList<IconSet>&) { ++refreshes; });
    refreshes = 0;

    model->setFilterString(QStringLiteral("m"));
    model->setFilterString(QStringLiteral("mo"));
    model->setFilterString(QStringLiteral("moon"));
    test::runEventLoopFor(100);
    EXPECT_EQ(refreshes, 0);
    ASSERT_TRUE(test::runEventLoopUntil([&] { return refreshes > 0; }));
    test::runEventLoopFor(50);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(presented(*model), QStringList { QStringLiteral("Stars: Moon") });

    refreshes = 0;
    collection->installIconPack(packBytes(
        QStringLiteral("more.moons"), QStringLiteral("More Moons"), { QStringLiteral("Half Moon") }, 300));
    EXPECT_EQ(refreshes, 0);
    ASSERT_TRUE(test::runEventLoopUntil([&] { return refreshes > 0; }));
    EXPECT_EQ(presented(*model),
        (QStringList { QStringLiteral("More Moons: Half Moon"), QStringLiteral("Stars: Moon") }));
}

TEST_F(IconCollectionViewModelTest, FollowsTheCollectionsQueueAndUndoesEditsStillWaiting)
{
    collection = makeCollection(true);
    const auto model = IconCollectionViewModel::make(collection, nullptr, false);
    EXPECT_TRUE(model->anyAsyncEditJobs());
    ASSERT_TRUE(test::runEventLoopUntil([&] { return !model->anyAsyncEditJobs(); }));

    const auto insert = model->insertIcons({ userIcon(1, QStringLiteral("One")) }, std::nullopt);
    EXPECT_TRUE(model->anyAsyncEditJobs());
    // Undone before the insertion has run: the undo waits for it.
    const auto redo = model->performUndo(insert);
    ASSERT_TRUE(test::runEventLoopUntil([&] { return !model->anyAsyncEditJobs(); }));
    EXPECT_TRUE(userTitles().isEmpty());
    model->performUndo(redo);
    ASSERT_TRUE(test::runEventLoopUntil([&] { return !model->anyAsyncEditJobs(); }));
    EXPECT_EQ(userTitles(), QStringList { QStringLiteral("One") });
    ASSERT_TRUE(test::runEventLoopUntil([&] { return model->presentedIconSets().at(1).count() == 1; }));
}

} // namespace
} // namespace vellumark
