/*
 * Operates the inspector rows for fonts, flag sets and locales as a user would, with key presses,
 * clicks and list entries, and checks what the widgets show as well as what they hand on. The font
 * tests use a real editing context: a change goes from the widget into the document, and the
 * selection published afterwards brings the new state back to the widget. They therefore read the
 * document straight after a change but run the event loop before reading the widget. The flag-set
 * and locale tests have no document; a callback on the view stands in for it and can throw to
 * refuse a change.
 */
#include "VellumarkCore/editing/EditingContextTestSupport.h"

#include "support/EventLoop.h"
#include "support/QStringPrinting.h"

#include <VellumarkApp/inspector/InspectorFlagSetItemVC.h>
#include <VellumarkApp/inspector/InspectorFontItemVC.h>
#include <VellumarkApp/inspector/InspectorLocaleItemVC.h>
#include <VellumarkApp/locale/LocaleChooserVC.h>
#include <VellumarkApp/popovers/ErrorPopoverManager.h>

#include <VellumarkCore/locale/LocaleNames.h>
#include <VellumarkCore/styles/StyleOptions.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

// The popover manager is shared by the whole process, so a test that provokes an error hides its
// popover before going on. Without a popover for the window this does nothing.
void hideTimelineViewPopover(QWidget& window)
{
    if (QFrame* popover = ErrorPopoverManager::shared().popover(&window))
        popover->hide();
}

// A shown font view over a document whose one event is selected.
struct FontViewWindow {
    // Declared before the window so that it is destroyed after the window and the view inside it.
    std::shared_ptr<EditingContext> ec
        = contextWith({ { pointEvent("E1", 3, 1, RichText::fromString(QStringLiteral("Alpha"))) },
            { pointEvent("E2", 3, 5, RichText::fromString(QStringLiteral("Beta"))) } });
    QWidget window;
    // Owned by the window once the layout has taken it in, so nothing here deletes it.
    InspectorFontItemVC* view = nullptr;

    FontViewWindow()
    {
        // The selection is in place before the view is made, so the view starts out with E1's
        // font.
        Selection one;
        one.select(Selection::SelectedItem::event(eventID("E1")));
        ec->setSel(one);
        view = new InspectorFontItemVC(ec);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        layout->addWidget(new QLineEdit);
        window.show();
    }
    void typeSize(const QString& text)
    {
        // With everything selected, one Backspace empties the field whatever it showed, so the
        // typed text replaces the old size instead of joining it. The tests read the document
        // right after this call, so the commit has to happen within the Return key press.
        view->sizeField()->setFocus();
        view->sizeField()->selectAll();
        QTest::keyClick(view->sizeField(), Qt::Key_Backspace);
        QTest::keyClicks(view->sizeField(), text);
        QTest::keyClick(view->sizeField(), Qt::Key_Return);
    }
    // The size the selected title has now.
    SelectionAttributeValue<double> storedSize() const
    {
        // Read anew from the context on each call, so the answer comes from the document and not
        // from anything the view shows or keeps.
        FontSelection fresh;
        fresh.refresh(*ec);
        return fresh.selectedFont.size;
    }
};

// One typed text with the size it should leave in the document. The name becomes part of the
// test's name, so it must be unique in the suite and hold only letters, digits or underscores.
struct SizeCase {
    const char* name;
    QString typed;
    // None: nothing is committed.
    std::optional<double> stored;
};

class FontSizeEntry : public ::testing::TestWithParam<SizeCase> { };

TEST_P(FontSizeEntry, IsHeldToTheAllowedSizes)
{
    const SizeCase& c = GetParam();
    FontViewWindow shown;
    // An entry that is dropped must leave exactly this size, so it is read before the typing.
    const SelectionAttributeValue<double> before = shown.storedSize();
    ASSERT_TRUE(before.isCommonValue());
    // Made before the typing so that it holds what the typing commits: one intent for a stored
    // size, none for a dropped one.
    IntentLog log(*shown.ec);
    shown.typeSize(c.typed);
    if (!c.stored) {
        EXPECT_EQ(shown.storedSize(), before);
        EXPECT_TRUE(log.intents.isEmpty());
        return;
    }
    EXPECT_EQ(shown.storedSize(), SelectionAttributeValue<double>::commonValue(*c.stored));
    EXPECT_EQ(log.intents, QStringList { QStringLiteral("Change Font Size") });
    // The published selection shows what was stored.
    EXPECT_TRUE(test::processEventsUntil(
        [&] { return shown.view->sizeField()->text() == QString::number(*c.stored); }));
}

// Sizes outside the range go to the nearest bound: 250 is stored as 100 and 2 as 3, and the field
// then shows the stored number instead of the typed one. Zero is not raised to 3 but dropped, so
// the document and the intent log stay as they were.
INSTANTIATE_TEST_SUITE_P(InspectorFontItemVC, FontSizeEntry,
    ::testing::Values(SizeCase { "TooLargeIsTheLargest", QStringLiteral("250"), 100 },
        SizeCase { "TooSmallIsTheSmallest", QStringLiteral("2"), 3 },
        SizeCase { "ZeroIsNothing", QStringLiteral("0"), std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InspectorFontItemVC, ControlsStayOffWhileReadOnlyAndDifferingSizesShowNoSize)
{
    FontViewWindow shown;
    EXPECT_TRUE(shown.view->familyPicker()->isEnabled());
    EXPECT_TRUE(shown.view->sizeField()->isEnabled());
    shown.view->setEditable(false);
    const QList<QWidget*> controls { shown.view->familyPicker(), shown.view->facePicker(),
        shown.view->sizeField(), shown.view->stepUpButton(), shown.view->stepDownButton() };
    for (QWidget* control : controls)
        EXPECT_FALSE(control->isEnabled());

    // Two titles of different sizes: a newly published selection keeps the
    // controls off, and shows no common size.
    shown.view->setEditable(true);
    // Only E1 is selected, so only E1 becomes 30. E2 keeps its own size, which makes the selection
    // of both titles a mixed one.
    shown.typeSize(QStringLiteral("30"));
    ASSERT_EQ(shown.storedSize(), SelectionAttributeValue<double>::commonValue(30));
    shown.view->setEditable(false);
    Selection both;
    both.select(Selection::SelectedItem::event(eventID("E1")));
    both.add(Selection::SelectedItem::event(eventID("E2")));
    shown.ec->setSel(both);
    // The emptied size field is the sign that the new selection has reached the view. Checked any
    // earlier, the controls would only show the state that setEditable left.
    ASSERT_TRUE(test::processEventsUntil([&] { return shown.view->sizeField()->text().isEmpty(); }));
    for (QWidget* control : controls)
        EXPECT_FALSE(control->isEnabled());
    EXPECT_TRUE(shown.view->sizeField()->text().isEmpty());
    // Two different sizes give the stepper no common one to take; it reads 12 here, not E1's 30.
    EXPECT_EQ(shown.view->stepperValue(), 12);

    // Editable again: a size typed for both titles is stored for both.
    shown.view->setEditable(true);
    EXPECT_TRUE(shown.view->sizeField()->isEnabled());
    shown.typeSize(QStringLiteral("14"));
    EXPECT_EQ(shown.storedSize(), SelectionAttributeValue<double>::commonValue(14));
}

// The face list names the face the title is drawn in, and a face chosen
// there is the one stored: with DejaVu Sans, whose "Oblique" sorts beside
// its regular "Book", a regular title reads "Book" and can go to "Oblique"
// and back.
TEST(InspectorFontItemVC, TheFaceListNamesTheDrawnFaceAndChoosingOneStoresIt)
{
    const QString family = QStringLiteral("DejaVu Sans");
    // The face names come from the installed font itself, so "Book" and "Oblique" can only be
    // expected where this family exists.
    if (!FontSelection::availableFontFamilies().contains(family))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    FontViewWindow shown;
    // The font goes straight into the document, past the view and before the log is made, so the
    // log below counts just the two faces chosen from the list.
    shown.ec->doc().update(QStringLiteral("Set Font"), [&](const TimelineDocument::Mutation& m) {
        m.updateEvent(eventID("E1"), [&](Event& event) {
            event.title = RichText::fromString(QStringLiteral("Alpha"), Font::withFamily(family, 12));
        });
    });
    QComboBox* faces = shown.view->facePicker();
    ASSERT_TRUE(test::processEventsUntil([&] { return faces->currentText() == QStringLiteral("Book"); }))
        << faces->currentText().toStdString();
    // firstFont is optional; a default Font takes its place when there is none, so no empty value
    // is dereferenced.
    const auto storedFont = [&] {
        FontSelection fresh;
        fresh.refresh(*shown.ec);
        return fresh.selectedFont.firstFont.value_or(Font());
    };
    // A failed assertion in here leaves only the lambda; the test itself runs on to its next
    // check.
    const auto choose = [&](const QString& face) {
        const int index = faces->findText(face);
        ASSERT_GE(index, 0) << face.toStdString();
        faces->setCurrentIndex(index);
        // Qt emits `activated` for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand to make this count as one.
        Q_EMIT faces->activated(index);
    };
    IntentLog log(*shown.ec);

    choose(QStringLiteral("Oblique"));
    EXPECT_TRUE(storedFont().isItalic());
    EXPECT_FALSE(storedFont().isBold());
    EXPECT_TRUE(test::processEventsUntil([&] { return faces->currentText() == QStringLiteral("Oblique"); }));
    choose(QStringLiteral("Book"));
    // Going back has to restore the whole font, family and size 12 included, with nothing left
    // over from the italic one.
    EXPECT_EQ(storedFont(), Font::withFamily(family, 12));
    EXPECT_TRUE(test::processEventsUntil([&] { return faces->currentText() == QStringLiteral("Book"); }));
    EXPECT_EQ(log.intents, (QStringList { QStringLiteral("Change Font"), QStringLiteral("Change Font") }));
}

using Line = TimeIndexHorizontalLineStyle;
using Lines = FlagSet<Line>;

// A shown flag-set view of the header borders whose commits may be refused.
struct FlagSetWindow {
    QWidget window;
    InspectorFlagSetItemVC<Line>* view;
    QList<Lines> commits;
    bool refuse = false;

    // Both branches are spelled out as std::function because the conditional needs one common
    // type. The empty function means no images, and the buttons then carry their titles as text.
    explicit FlagSetWindow(bool withImages)
        : view(
            new InspectorFlagSetItemVC<Line>(FlagSetItem<Line>::offeredFlags(), &FlagSetItem<Line>::flagTitle,
                withImages ? std::function<QIcon(const Line&)>([](const Line&) {
                    QPixmap image(8, 8);
                    image.fill(Qt::black);
                    return QIcon(image);
                })
                           : std::function<QIcon(const Line&)>()))
    {
        (new QVBoxLayout(&window))->addWidget(view);
        view->onUserChange = [this](SingleEditableValueInspectorItemVC<Lines>& vc) {
            // Thrown before the append, so a refused change never gets into `commits`.
            if (refuse)
                throw std::runtime_error("Borders are locked");
            // The value is dereferenced unchecked: after a click the view must hold one common
            // set, even when it showed mixed flags before.
            commits.append(*vc.value().value());
        };
        window.show();
    }
    // One entry for each button in the order top, middle, bottom.
    QList<bool> states() const { return view->field()->checkedStates(); }
};

TEST(InspectorFlagSetItemVC, ImagesCarryTheTitlesAsToolTipsTextOtherwise)
{
    FlagSetWindow images(true);
    FlagSetWindow texts(false);
    ASSERT_EQ(images.view->field()->buttons().size(), 3);
    const QAbstractButton* top = images.view->field()->buttons().first();
    EXPECT_TRUE(top->text().isEmpty());
    EXPECT_FALSE(top->icon().isNull());
    EXPECT_EQ(top->toolTip(), FlagSetItem<Line>::flagTitle(Line::top));
    EXPECT_EQ(texts.view->field()->buttons().first()->text(), FlagSetItem<Line>::flagTitle(Line::top));
}

TEST(InspectorFlagSetItemVC, AClickOnMixedFlagsCommitsTheSegmentsThenOnARefusalShowsTheDocumentsFlags)
{
    FlagSetWindow shown(false);
    // Mixed flags show as three unpressed segments, yet the row stays enabled. A click on the
    // second one commits the set the segments then show, exactly {middle}.
    shown.view->setValue(SelectionAttributeValue<Lines>::multipleValues());
    EXPECT_EQ(shown.states(), (QList<bool> { false, false, false }));
    EXPECT_TRUE(shown.view->field()->isEnabled());
    QTest::mouseClick(shown.view->field()->buttons()[1], Qt::LeftButton);
    EXPECT_EQ(shown.commits, QList<Lines> { Lines { Line::middle } });

    shown.view->setValue(SelectionAttributeValue<Lines>::commonValue(Lines { Line::top, Line::bottom }));
    EXPECT_EQ(shown.states(), (QList<bool> { true, false, true }));
    shown.refuse = true;
    // Unpressing the first segment would leave {bottom}. The callback throws, so the view returns
    // to {top, bottom}, in its segments and in value() alike.
    QTest::mouseClick(shown.view->field()->buttons()[0], Qt::LeftButton);
    EXPECT_EQ(shown.states(), (QList<bool> { true, false, true }));
    EXPECT_EQ(
        shown.view->value(), SelectionAttributeValue<Lines>::commonValue(Lines { Line::top, Line::bottom }));
    // The exception does not come out of the click; it ends up as a popover on the window that
    // holds the view.
    QFrame* popover = ErrorPopoverManager::shared().popover(&shown.window);
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    hideTimelineViewPopover(shown.window);

    shown.view->setEditable(false);
    EXPECT_FALSE(shown.view->field()->isEnabled());
}

TEST(InspectorLocaleItemVC, NamesTheChoiceAndARefusalBringsThePreviousNameBack)
{
    QWidget window;
    auto* view = new InspectorLocaleItemVC;
    (new QVBoxLayout(&window))->addWidget(view);
    QList<LocaleChoice> chosen;
    bool refuse = false;
    view->onUserChange = [&](SingleEditableValueInspectorItemVC<LocaleChoice>& vc) {
        if (refuse)
            throw std::runtime_error("Not that language");
        chosen.append(*vc.value().value());
    };
    window.show();

    view->setValue(SelectionAttributeValue<LocaleChoice>::commonValue(LocaleChoice::useSystemSettings()));
    EXPECT_EQ(view->label()->text(), QStringLiteral("System"));
    EXPECT_TRUE(view->button()->isEnabled());

    // Worked out for the current locale instead of written down, so the test does not depend on
    // the language of the machine.
    const QString german = localeDisplayName(QStringLiteral("de_DE"), Locale::current()).value_or(QString());
    view->applyChosenLocale(LocaleChoice::use(QStringLiteral("de_DE")));
    EXPECT_EQ(chosen, QList { LocaleChoice::use(QStringLiteral("de_DE")) });
    EXPECT_EQ(view->label()->text(), german);
    // Makes sure that the label was compared with a readable name and not with the bare
    // identifier.
    EXPECT_NE(german, QStringLiteral("de_DE"));

    refuse = true;
    // The callback throws before it appends, so fr_FR is not recorded and the view falls back to
    // de_DE.
    view->applyChosenLocale(LocaleChoice::use(QStringLiteral("fr_FR")));
    EXPECT_EQ(view->label()->text(), german);
    EXPECT_EQ(view->value(),
        SelectionAttributeValue<LocaleChoice>::commonValue(LocaleChoice::use(QStringLiteral("de_DE"))));
    QFrame* popover = ErrorPopoverManager::shared().popover(&window);
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    hideTimelineViewPopover(window);

    // The button opens the chooser sheet; cancelling it changes nothing.
    view->button()->click();
    LocaleChooserVC* chooser = nullptr;
    // The view gives no access to the sheet, so it is searched for among the top-level widgets
    // until a visible one turns up.
    ASSERT_TRUE(test::processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* sheet = qobject_cast<LocaleChooserVC*>(widget); sheet && sheet->isVisible())
                chooser = sheet;
        }
        return chooser != nullptr;
    }));
    // The sheet opens on the view's present value, de_DE, which is a specific locale and not the
    // system choice.
    EXPECT_TRUE(chooser->radioSpecific()->isChecked());
    chooser->cancel();
    // Still the one accepted de_DE: neither the refused fr_FR nor the cancelled sheet has added an
    // entry.
    EXPECT_EQ(chosen.size(), 1);
    EXPECT_EQ(view->label()->text(), german);

    // Cut short, the whole name is the tool tip.
    view->label()->resize(12, view->label()->height());
    // Rendering the label makes it paint at its new width of 12 at once, so the tool tip can be
    // checked without running the event loop.
    view->label()->grab();
    EXPECT_EQ(view->label()->toolTip(), german);

    // Mixed locales turn the button off, unlike mixed flags, which leave their row enabled.
    view->setValue(SelectionAttributeValue<LocaleChoice>::multipleValues());
    EXPECT_TRUE(view->label()->text().isEmpty());
    EXPECT_FALSE(view->button()->isEnabled());
    view->setValue(SelectionAttributeValue<LocaleChoice>::commonValue(LocaleChoice::useSystemSettings()));
    // A common value by itself enables the button, as at the start of this test, so here it is the
    // read-only state that turns it off.
    view->setEditable(false);
    EXPECT_FALSE(view->button()->isEnabled());
}

} // namespace
} // namespace vellumark
