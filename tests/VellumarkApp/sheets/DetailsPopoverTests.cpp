/*
 * Opens detail popovers over a plain widget and checks what they show and which ones the
 * controller still lists. The fixture builds a document with two events and a controller on it.
 * Tests ask for a popover by item and then look up labels by object name inside the popover found
 * in the controller's list. That list keeps the order of opening, and the tests index into it.
 */
#include <VellumarkApp/popovers/DetailsPopoverController.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/elements/EmbeddedObject.h>

#include "support/QStringPrinting.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace vellumark;

namespace VELLUMARK_FILE_SCOPE {

using EventID = DocumentElementID<Event>;

class DetailsPopovers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both events have the same dates, so the identifier at the end of the title is what tells
        // their popovers apart.
        std::shared_ptr<TimelineDocument> doc = TimelineDocument::build([](TimelineDocument::Mutation& m) {
            for (const char* id : { "E1", "E2" }) {
                Event event = Event::make(EventID(QString::fromLatin1(id)), std::nullopt,
                    DateValue(1815, 3, 1), DateValue(1815, 6, 19));
                event.title = RichText::fromString(QStringLiteral("Hundred Days ") + QString::fromLatin1(id));
                m.addOrReplace(event);
            }
        });
        ec = EditingContext::forDocument(doc);
        controller = std::make_unique<DetailsPopoverController>(ec);
        view.resize(400, 300);
        view.show();
        // Popovers are placed against this widget, so the tests start only once it is really on
        // screen. The long limit is for slow machines and costs nothing when the window appears at
        // once.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 30000));
    }
    // Builds a reference from the identifier alone, without looking it up, so it can also name an
    // event that does not exist.
    Selection::SelectedItem event(const char* id) const
    {
        return Selection::SelectedItem::event(EventID(QString::fromLatin1(id)));
    }

    std::shared_ptr<EditingContext> ec;
    std::unique_ptr<DetailsPopoverController> controller;
    QWidget view;
};

TEST_F(DetailsPopovers, AnEventShowsItsTitle)
{
    controller->showPopover(event("E1"), &view, QRect(10, 10, 40, 20), true);
    ASSERT_EQ(controller->popovers().size(), 1);
    // The last argument of showPopover comes back as the sticky flag of the entry.
    EXPECT_TRUE(controller->popovers()[0].sticky);
    Popover* popover = controller->popovers()[0].popover;
    ASSERT_TRUE(popover->findChild<QWidget*>(QStringLiteral("EventDetailsView")));
    auto* title = popover->findChild<QLabel*>(QStringLiteral("eventTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Hundred Days E1"));
}

TEST_F(DetailsPopovers, SectionsAndImagesShowTheirOwnDetails)
{
    ec->doc().update(QStringLiteral("Setup"), [](TimelineDocument::Mutation& m) {
        Section section;
        section.id = DocumentElementID<Section>(QStringLiteral("S1"));
        section.title = RichText::fromString(QStringLiteral("Campaign"));
        m.addOrReplace(section);
        EmbeddedObject image;
        image.id = DocumentElementID<EmbeddedObject>(QStringLiteral("I1"));
        // The image hangs on E2, so its popover shows the title of that event below its own
        // heading. The heading is the alternative text.
        image.anchor.event = EventID(QStringLiteral("E2"));
        image.imageMeta.altText = QStringLiteral("A map");
        m.addOrReplace(image);
    });
    controller->showPopover(
        Selection::SelectedItem::section(DocumentElementID<Section>(QStringLiteral("S1"))), &view,
        QRect(10, 10, 40, 20), false);
    controller->showPopover(
        Selection::SelectedItem::embeddedObject(DocumentElementID<EmbeddedObject>(QStringLiteral("I1"))),
        &view, QRect(10, 10, 40, 20), false);
    ASSERT_EQ(controller->popovers().size(), 2);
    EXPECT_EQ(
        controller->popovers()[0].popover->findChild<QLabel*>(QStringLiteral("sectionInformation"))->text(),
        QStringLiteral("Section"));
    Popover* image = controller->popovers()[1].popover;
    EXPECT_EQ(image->findChild<QLabel*>(QStringLiteral("imageHeading"))->text(), QStringLiteral("A map"));
    EXPECT_EQ(
        image->findChild<QLabel*>(QStringLiteral("eventTitle"))->text(), QStringLiteral("Hundred Days E2"));
}

TEST_F(DetailsPopovers, AMissingItemShowsNothing)
{
    // Neither the event nor the image is in the document. No entry may be added for them, not even
    // an empty one.
    controller->showPopover(event("gone"), &view, QRect(10, 10, 40, 20), false);
    controller->showPopover(
        Selection::SelectedItem::embeddedObject(DocumentElementID<EmbeddedObject>(QStringLiteral("I9"))),
        &view, QRect(10, 10, 40, 20), false);
    EXPECT_TRUE(controller->popovers().isEmpty());
}

TEST_F(DetailsPopovers, ClosingOneLeavesTheOthersEntry)
{
    controller->showPopover(event("E1"), &view, QRect(10, 10, 40, 20), false);
    controller->showPopover(event("E2"), &view, QRect(60, 10, 40, 20), true);
    ASSERT_EQ(controller->popovers().size(), 2);
    // Popups close one at a time, the latest first.
    controller->closePopover(controller->popovers()[1].popover);
    ASSERT_EQ(controller->popovers().size(), 1);
    EXPECT_FALSE(controller->popovers()[0].sticky);
}

} // namespace
