/*
 * The free functions turn short titles into pack JSON or into files on disk, and the fixture feeds
 * such input to one collection built over two scratch stores. Edits go in through that collection,
 * and a test then compares them with what a view model presents or with the titles of the user
 * set. A further collection from makeCollection works on the same two stores as the first.
 */
#pragma once

// A scratch icon collection (its own folders, no queue), pack files, and
// prompts answered from a script, for the icon windows' tests.

#include <VellumarkCore/icons/IconCollection.h>
#include <VellumarkCore/icons/IconCollectionViewModel.h>

#include "VellumarkApp/AppTestSupport.h"
#include "VellumarkCore/icons/IconTestSupport.h"
#include "support/TestEnvironment.h"

#include <QImage>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace vellumark::test {

// The picture number rises by one per icon, so three titles from the default take pictures 500,
// 501 and 502. Packs built with the same firstPicture repeat each other's pictures.
inline QByteArray iconPackBytes(const QString& id, const QString& title, const QStringList& iconTitles,
    qint64 build = 0, int firstPicture = 500)
{
    // An explicit array, because a default json value is null and an empty title list would then
    // be written as null instead of [].
    nlohmann::json icons = nlohmann::json::array();
    // The id comes from the title: "Big Star" gives "big-star". Titles that differ only in case
    // would share an id.
    for (const QString& iconTitle : iconTitles)
        icons.push_back({ { "id", iconTitle.toLower().replace(u' ', u'-').toStdString() },
            { "name", iconTitle.toStdString() }, { "svg", svgBytes(firstPicture++).toStdString() } });
    return QByteArray::fromStdString(nlohmann::json { { "format", "iconpack/1" },
        { "meta", { { "id", id.toStdString() }, { "title", title.toStdString() }, { "build", build } } },
        { "icons", icons } }.dump());
}

inline QString writeScratchFile(const QString& name, const QByteArray& bytes)
{
    const QString path = makeScratchFolder(QStringLiteral("iconfiles")) + u'/' + name;
    writeFile(path, bytes);
    return path;
}

// A small PNG of its own colour.
inline QString writePNG(const QString& name, int shade)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    // The shade has to lie between 0 and 200 for the red and blue parts to stay in range; 50 gives
    // (50, 40, 150).
    image.fill(QColor(shade, 40, 200 - shade));
    const QString path = makeScratchFolder(QStringLiteral("pngs")) + u'/' + name;
    // EXPECT and not ASSERT, since a fatal assertion needs a function that returns void.
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

class IconWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prompts = std::make_shared<ScriptedPrompts>();
        AppPrompts::install(prompts);
    }
    // The prompts are installed for the whole process, so the script has to be taken out before
    // the next test.
    void TearDown() override { AppPrompts::install(nullptr); }

    std::shared_ptr<IconCollection> makeCollection(bool queue = false)
    {
        return std::make_shared<IconCollection>(
            std::make_shared<UserIconStorage>(shapes, ImageCache::shared()), packs, queue);
    }

    // User icons "A", "B", … at positions 0, 1, …
    void addUserIcons(int count)
    {
        QList<UserIconEditOp::PositionedIcon> icons;
        // The letters last for 26 icons; beyond "Z" the titles go on with the characters that
        // follow it.
        for (int i = 0; i < count; ++i)
            icons.append({ userIcon(100 + i, QString(QChar(u'A' + i))), -1 });
        collection->applyUserIconEdit(UserIconEditOp::insert(icons));
    }

    void installPack(const QString& id, const QString& title, const QStringList& iconTitles)
    {
        collection->installIconPack(iconPackBytes(id, title, iconTitles));
    }

    // Whether the model presents what the collection holds now (it
    // refreshes on a later turn of the event loop); without a filter.
    bool modelCaughtUp(const IconCollectionViewModel& model) const
    {
        // Kept in a local so that the search and the comparison with cend() work on one list.
        const QList<IconSet> sets = collection->iconSets();
        for (const IconSet& shown : model.presentedIconSets()) {
            const auto set = std::find_if(
                sets.cbegin(), sets.cend(), [&](const IconSet& candidate) { return candidate.id == shown.id; });
            if (set == sets.cend() || set->entries != shown.entries)
                return false;
        }
        return true;
    }

    QStringList userTitles() const
    {
        return iconTitles(collection->iconSets().at(IconCollection::userIconSetIndex));
    }

    std::shared_ptr<ApplicationSupportSubdirectory> shapes = scratchStore();
    std::shared_ptr<ApplicationSupportSubdirectory> packs
        = scratchStore(QStringLiteral("icon pack storage directory"));
    // Has to stay below shapes and packs: members are initialised in order of declaration, and
    // makeCollection() reads both.
    std::shared_ptr<IconCollection> collection = makeCollection();
    std::shared_ptr<ScriptedPrompts> prompts;
};

} // namespace vellumark::test
