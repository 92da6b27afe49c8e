#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/document/TimelineNSDocument.h>
#include <VellumarkApp/icons/IconCollectionManagementVC.h>
#include <VellumarkApp/icons/IconCollectionManagementWindowController.h>
#include <VellumarkApp/icons/IconSetSourceListVC.h>
#include <VellumarkApp/pickers/IconPickingVC.h>
#include <VellumarkApp/pickers/PointShapePicker.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/icons/IconCollection.h>

#include "IconWindowTestSupport.h"

#include <QScrollBar>
#include <QTest>

namespace vellumark {

namespace {

// The whole road: a pack file opened like a document lands in the library
// window after the question, and its icons are then offered by the point
// events' icon picker.
TEST(IconLibraryEndToEnd, AnOpenedPackIsInstalledSelectedAndOfferedByThePicker)
{
    test::ScriptedPromptsScope prompts;
    // The application's own collection: without the pack of an earlier run.
    IconCollection::shared()->deleteIconSet(QStringLiteral("test.comets"));
    prompts->alertAnswers = { 0 };
    TimelineDocumentController controller;
    const QString path = test::writeScratchFile(QStringLiteral("comets.iconpack"),
        test::iconPackBytes(QStringLiteral("test.comets"), QStringLiteral("Comets"),
            { QStringLiteral("Comet"), QStringLiteral("Meteor") }));
    int completions = 0;
    controller.openDocument(path, true,
        [&](const std::shared_ptr<TimelineNSDocument>& document, bool, const std::optional<Error>& error) {
            EXPECT_FALSE(document);
            EXPECT_FALSE(error);
            ++completions;
        });
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(IconCollectionManagementWindowController::exists());
    IconCollectionManagementWindowController& window = IconCollectionManagementWindowController::shared();
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(prompts->alerts.size(), 1);
    EXPECT_EQ(prompts->alerts.first().message, QStringLiteral("Install the icon pack “Comets”?"));
    IconCollectionManagementVC& library = *window.contentViewController();
    EXPECT_EQ(library.viewModel()->focusedIconSet(), QStringLiteral("test.comets"));
    ASSERT_TRUE(test::processEventsUntil([&] {
        const QList<QListWidgetItem*> rows = library.sourceList()->selectedItems();
        return !rows.isEmpty() && rows.first()->text() == QStringLiteral("Comets");
    }));

    // Opened again: already installed, and selected.
    prompts->alertAnswers = { 0 };
    library.viewModel()->setFocusedIconSet(QStringLiteral("<user>"));
    controller.openDocument(path, true, {});
    ASSERT_EQ(prompts->alerts.size(), 2);
    EXPECT_EQ(prompts->alerts.last().message, QStringLiteral("The icon pack “Comets” is already installed."));
    EXPECT_EQ(library.viewModel()->focusedIconSet(), QStringLiteral("test.comets"));

    // The point-shape picker offers the pack; a click picks its icon.
    auto ec = EditingContext::create(true);
    PointShapePicker picker(ec);
    picker.resize(160, 30);
    picker.show();
    int sent = 0;
    picker.setAction([&](PickerControlWithPopover&) { ++sent; });
    picker.click();
    auto* content = qobject_cast<IconPickingVC*>(picker.popoverContent());
    ASSERT_TRUE(content);
    const PointShapeCollectionView& grid = *content->iconsVC()->collectionView();
    ASSERT_TRUE(test::processEventsUntil([&] {
        return std::any_of(grid.sections().cbegin(), grid.sections().cend(),
            [](const auto& section) { return section.title == QStringLiteral("Comets"); });
    }));
    qsizetype comets = 0;
    while (grid.sections().at(comets).title != QStringLiteral("Comets"))
        ++comets;
    const IndexPath meteor { comets, 1 };
    const_cast<QScrollBar*>(grid.verticalScrollBar())->setValue(int(grid.itemRect(meteor).top()) - 40);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
        grid.itemRect(meteor).center().toPoint() - QPoint(0, grid.verticalScrollBar()->value()));
    EXPECT_EQ(sent, 1);
    EXPECT_FALSE(picker.popover());
    ASSERT_TRUE(picker.value().value());
    EXPECT_EQ(*picker.value().value(), grid.sections().at(comets).icons.at(1).id);
    window.close();
}

} // namespace
} // namespace vellumark
