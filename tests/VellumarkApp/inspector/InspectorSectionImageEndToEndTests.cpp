/*
 * Works the inspector inside a full document window: it selects elements, types and clicks in
 * their rows, and checks the name of each undo step along with what the document then holds. The
 * first test edits a section and a picture, then saves, closes and reads the document back from
 * its file; the second gives two events a custom property and clears it again. Rows are found by
 * module ID and title, and only after the selection that brings their module into the column.
 * Return commits what was typed, so each check of the document follows that key.
 */
#include "VellumarkApp/inspector/InspectorTestSupport.h"
#include "VellumarkApp/window/WindowTestSupport.h"
#include "VellumarkCore/editing/SelectionTestSupport.h"

#include <VellumarkApp/inspector/InspectorModuleVC.h>
#include <VellumarkApp/inspector/InspectorNumberItemVC.h>
#include <VellumarkApp/inspector/InspectorRectSizeItemVC.h>
#include <VellumarkApp/inspector/InspectorStringItemVC.h>
#include <VellumarkApp/inspector/InspectorSwitchItemVC.h>
#include <VellumarkApp/inspector/InspectorTagListItemVC.h>
#include <VellumarkApp/window/InspectorContainerViewController.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <ReZerereImages/BitmapImage.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

using ObjectID = DocumentElementID<EmbeddedObject>;

// Keeps the order of the column, so comparing the result checks the order of the modules as well
// as their presence.
QStringList shownModuleIDs(InspectorVC* column)
{
    QStringList ids;
    for (InspectorModuleVC* panel : column->realizedModules())
        ids.append(panel->moduleID());
    return ids;
}

// Two events, a section and a 100 by 50 picture shown 40 points wide.
std::unique_ptr<TimelineDocument> sectionAndImageFixture()
{
    // The picture is anchored to the first event, which relies on this helper giving that event
    // the ID E1.
    std::unique_ptr<TimelineDocument> fixture = documentWithEvents({ QStringLiteral("Alpha"), QStringLiteral("Beta") });
    fixture->update(QStringLiteral("content"), [](TimelineDocument::Mutation& m) {
        Section harbour;
        harbour.id = DocumentElementID<Section>(QStringLiteral("S1"));
        harbour.title = RichText::fromString(QStringLiteral("Harbour"));
        m.addOrReplace(harbour);
        QImage pixels(100, 50, QImage::Format_ARGB32);
        pixels.fill(QColor(0, 160, 0));
        EmbeddedObject picture;
        picture.id = ObjectID(QStringLiteral("O1"));
        picture.anchor = { DocumentElementID<Event>(QStringLiteral("E1")), EmbeddedObject::PositionInEvent::start };
        // Only the width is set. The height comes from the pixels: 40 * 50 / 100 = 20.
        picture.width = 40;
        picture.image = std::make_shared<const BitmapImage>(
            ImageID(QStringLiteral("green.png"), false), pixels, ImageOrientation::up);
        m.addOrReplace(picture);
    });
    return fixture;
}

// A section renamed and tagged and an image resized from the inspector,
// each one named undo step; saved and read back.
TEST(InspectorEndToEnd, ASectionAndAnImageEditedFromTheirGroups)
{
    // Declared first so that it is destroyed last, after the controller and the document.
    ScriptedPromptsScope prompts;
    Preferences::shared().setReduceMotion(true);
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document
        = openFixture(controller, *sectionAndImageFixture(), QStringLiteral("inspector-section-image"));
    ASSERT_TRUE(document);
    // Copied now because the document is released before the file is opened again. The unchecked
    // dereference relies on the fixture having been opened from a file.
    const QString path = *document->fileURL();
    TimelineNSWindowController* window = document->window();
    ASSERT_TRUE(window->performCommand(QStringLiteral("toggleInspector:")));
    InspectorVC* column = window->inspectorViewController()->inspector();

    document->ec().setSel(selectionOf({ sec("S1") }));
    auto* title = dynamic_cast<InspectorStringItemVC*>(
        rowTitled(column, QStringLiteral("SectionPropertiesModule"), QStringLiteral("Title")));
    ASSERT_TRUE(title);
    // A lone selected section brings in these five modules, in this order.
    EXPECT_EQ(shownModuleIDs(column),
        (QStringList { QStringLiteral("SectionPropertiesModule"), QStringLiteral("SectionDescriptionModule"),
            QStringLiteral("SectionHeadingStyleModule"), QStringLiteral("SectionBodyStyleModule"),
            QStringLiteral("SectionEventStyleOverrideModule") }));
    EXPECT_EQ(title->field()->text(), QStringLiteral("Harbour"));
    title->field()->setFocus();
    // With the old text selected, the typing replaces "Harbour"; otherwise "Quay" would be added
    // to it.
    title->field()->selectAll();
    QTest::keyClicks(title->field(), QStringLiteral("Quay"));
    QTest::keyClick(title->field(), Qt::Key_Return);
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Change Section Title"));

    auto* tags = dynamic_cast<InspectorTagListItemVC*>(
        rowTitled(column, QStringLiteral("SectionPropertiesModule"), QStringLiteral("Tags")));
    ASSERT_TRUE(tags);
    tags->field()->setFocus();
    // The fixture's section has no tags, so there is nothing to select and replace first.
    QTest::keyClicks(tags->field(), QStringLiteral("port"));
    QTest::keyClick(tags->field(), Qt::Key_Return);
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Change Section Tags"));

    // Standard Colors on brings the three colours in.
    auto* standard = dynamic_cast<InspectorSwitchItemVC*>(
        rowTitled(column, QStringLiteral("SectionEventStyleOverrideModule"), QStringLiteral("Standard Colors")));
    ASSERT_TRUE(standard);
    QTest::mouseClick(standard->field(), Qt::LeftButton);
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Change Standard Colors"));
    // The row is looked up anew because it appears only once the switch is on.
    EXPECT_TRUE(rowTitled(column, QStringLiteral("SectionEventStyleOverrideModule"), QStringLiteral("Event Titles")));

    // Selecting the picture puts other modules in the column, so the section rows found above are
    // not used after this.
    document->ec().setSel(selectionOf({ img("O1") }));
    auto* size = dynamic_cast<InspectorRectSizeItemVC*>(
        rowTitled(column, QStringLiteral("ImageDisplayModule"), QStringLiteral("Size")));
    ASSERT_TRUE(size);
    // The row shows the laid-out size, 40 wide and 20 high, although the document stores the width
    // alone.
    EXPECT_EQ(size->value(), SelectionAttributeValue<QSizeF>::commonValue(QSizeF(40, 20)));
    size->widthField()->setFocus();
    size->widthField()->selectAll();
    QTest::keyClicks(size->widthField(), QStringLiteral("80"));
    QTest::keyClick(size->widthField(), Qt::Key_Return);
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Change Size"));
    // The new width is in the document as soon as Return is handled, while the height shown in the
    // row has to wait for layout.
    EXPECT_EQ(document->ec().doc().embeddedObjects().lookup(ObjectID(QStringLiteral("O1")))->width, 80);
    // The laid-out height follows the picture's own ratio.
    EXPECT_TRUE(runUntil([&] {
        // The new height is 80 * 50 / 100 = 40. The row pointer dates from before the edit, so the
        // update has to keep the row and change its value; waiting until no update is pending
        // avoids reading an old size.
        return !column->isUpdatePending()
            && size->value() == SelectionAttributeValue<QSizeF>::commonValue(QSizeF(80, 40));
    }));

    ASSERT_TRUE(window->performCommand(QStringLiteral("saveDocument:")));
    // Saving goes on after the command returns, so the window is closed only when it has finished.
    ASSERT_TRUE(runUntil([&] { return !document->isSaving(); }));
    ASSERT_TRUE(window->performCommand(QStringLiteral("performClose:")));
    // The controller must have let go of the document before it is opened again, so that the
    // checks below read the file and not the copy in memory.
    ASSERT_TRUE(runUntil([&] { return controller.documents().isEmpty(); }));
    document.reset();

    std::shared_ptr<TimelineNSDocument> reopened = openInWindow(controller, path);
    ASSERT_TRUE(reopened);
    // Refers into the reopened document, so that document must stay alive until the last check.
    const TimelineDocument& read = reopened->ec().doc();
    const std::optional<Section> section = read.sections().lookup(DocumentElementID<Section>(QStringLiteral("S1")));
    ASSERT_TRUE(section);
    EXPECT_EQ(section->title.string(), QStringLiteral("Quay"));
    EXPECT_EQ(section->tags, QSet<QString> { QStringLiteral("port") });
    // The Standard Colors switch is kept in the theme's style for this section, not in the section
    // itself.
    EXPECT_TRUE(read.theme().sectionStyle(section->id).preferCommonEventColors);
    EXPECT_EQ(read.embeddedObjects().lookup(ObjectID(QStringLiteral("O1")))->width, 80);
    Preferences::shared().setReduceMotion(false);
}

// The document's custom properties are fields of the Event group, in
// schema order; a typed value is one named step, a cleared one is removed.
TEST(InspectorEndToEnd, CustomPropertiesOfTheSelectedEvents)
{
    ScriptedPromptsScope prompts;
    Preferences::shared().setReduceMotion(true);
    TimelineDocumentController controller;
    std::unique_ptr<TimelineDocument> fixture = documentWithEvents({ QStringLiteral("Alpha"), QStringLiteral("Beta") });
    using DefinitionID = DocumentElementID<CustomPropertyDef>;
    fixture->update(QStringLiteral("schema"), [](TimelineDocument::Mutation& m) {
        // Venue is added first but has the order number 2, and Cost has 1. Finding Cost on top
        // therefore shows that the rows follow that number and not the order of adding.
        m.addOrReplace(CustomPropertyDef { DefinitionID(QStringLiteral("P-venue")), 2, QStringLiteral("Venue"), {} });
        m.addOrReplace(CustomPropertyDef {
            DefinitionID(QStringLiteral("P-cost")), 1, QStringLiteral("Cost"), CustomPropertyType::number(2, 0) });
    });
    std::shared_ptr<TimelineNSDocument> document
        = openFixture(controller, *fixture, QStringLiteral("inspector-custom-properties"));
    ASSERT_TRUE(document);
    TimelineNSWindowController* window = document->window();
    ASSERT_TRUE(window->performCommand(QStringLiteral("toggleInspector:")));
    InspectorVC* column = window->inspectorViewController()->inspector();
    // Both events are selected, so one typed value has to reach each of them.
    document->ec().setSel(selectionOf({ ev("E1"), ev("E2") }));

    auto* venue = dynamic_cast<InspectorStringItemVC*>(
        rowTitled(column, QStringLiteral("EventCustomPropertiesModule"), QStringLiteral("Venue")));
    ASSERT_TRUE(venue);
    auto* cost = dynamic_cast<InspectorNumberItemVC*>(
        rowTitled(column, QStringLiteral("EventCustomPropertiesModule"), QStringLiteral("Cost")));
    ASSERT_TRUE(cost);
    // The step comes from the property's type: number(2, 0) in the schema gives 0.01.
    EXPECT_EQ(cost->params().step, 0.01);
    for (InspectorModuleVC* panel : column->realizedModules()) {
        if (panel->moduleID() == QStringLiteral("EventCustomPropertiesModule")) {
            // One row for each of the two definitions, present even though neither event has a
            // value yet.
            ASSERT_EQ(panel->realizedItems().size(), 2);
            EXPECT_EQ(panel->realizedItems().first().item.title(), QStringLiteral("Cost"));
        }
    }
    venue->field()->setFocus();
    QTest::keyClicks(venue->field(), QStringLiteral("Town hall"));
    QTest::keyClick(venue->field(), Qt::Key_Return);
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Change Venue"));
    // Looks the event up in the current document on each call, so it sees the latest edit. The
    // event must exist, as the lookup is dereferenced unchecked; a property without a value gives
    // nullopt.
    const auto venueOf = [&](const char* event) {
        return document->ec().doc().events().lookup(DocumentElementID<Event>(QString::fromUtf8(event)))
            ->customProperties.string(DefinitionID(QStringLiteral("P-venue")));
    };
    EXPECT_EQ(venueOf("E2"), QStringLiteral("Town hall"));
    venue->field()->selectAll();
    // Backspace empties the selected text and Return commits it. An empty field removes the
    // property from both events, so nullopt is expected and not an empty string.
    QTest::keyClick(venue->field(), Qt::Key_Backspace);
    QTest::keyClick(venue->field(), Qt::Key_Return);
    EXPECT_EQ(venueOf("E1"), std::nullopt);
    EXPECT_EQ(venueOf("E2"), std::nullopt);
    Preferences::shared().setReduceMotion(false);
}

} // namespace
} // namespace vellumark
