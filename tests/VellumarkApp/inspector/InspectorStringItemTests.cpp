/*
 * Tests the two forms of the string view: the field that edits a text and the label that only
 * displays one. For the field, typing changes just the shown text; Return or leaving the field
 * sends it to onUserChange, and a callback that throws keeps the focus and the typed text until
 * Escape restores the held value. The display form is made and updated through the binding
 * registered for StringDisplayItem, as its tests check how an item's wrap setting and selection
 * state reach the label. The table at the end checks that a text fits a narrow row, by being cut
 * or wrapped.
 */
#include "VellumarkInspector/model/InspectorTestSupport.h"
#include "support/EventLoop.h"
#include "support/QStringPrinting.h"

#include <VellumarkApp/inspector/InspectorItemViews.h>
#include <VellumarkApp/inspector/InspectorStringItemVC.h>
#include <VellumarkApp/popovers/ErrorPopoverManager.h>

#include <VellumarkInspector/kinds/ValueItems.h>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using TextValue = SelectionAttributeValue<QString>;

// A window with an editable string view and a second field to move the
// focus to; the commits are recorded, and the next may be refused.
class StringView : public ::testing::Test {
protected:
    // The window owns the view and the second field through its layout. The wait for activation is
    // asserted, because without an active window the focus changes that these tests rely on would
    // not take place.
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        view = new InspectorStringItemVC(false);
        other = new QLineEdit;
        layout->addWidget(view);
        layout->addWidget(other);
        view->onUserChange = [this](SingleEditableValueInspectorItemVC<QString>& vc) {
            // refuse is read at the time of the commit, so a test can switch it on after setting a
            // value. A refused text is not recorded.
            if (refuse)
                throw std::runtime_error("Names must be short");
            commits.append(*vc.value().value());
        };
        window.show();
        window.activateWindow();
        ASSERT_TRUE(test::processEventsUntil([&] { return window.isActiveWindow(); }));
    }
    // Replaces the text, since the first key overwrites the selection, but does not commit; the
    // caller then presses a key or moves the focus.
    void focusAndType(const QString& text)
    {
        view->field()->setFocus();
        view->field()->selectAll();
        QTest::keyClicks(view->field(), text);
    }

    QWidget window;
    InspectorStringItemVC* view = nullptr;
    QLineEdit* other = nullptr;
    QStringList commits;
    bool refuse = false;
};

TEST_F(StringView, ShowsEachStateOfTheSelection)
{
    view->setValue(TextValue::commonValue(QStringLiteral("Voyages")));
    EXPECT_EQ(view->field()->text(), QStringLiteral("Voyages"));
    EXPECT_TRUE(view->field()->placeholderText().isEmpty());
    view->setValue(TextValue::multipleValues());
    // The words stand in the placeholder and the text stays empty, so typing starts from nothing
    // and the words cannot be committed as a value.
    EXPECT_TRUE(view->field()->text().isEmpty());
    EXPECT_EQ(view->field()->placeholderText(), QStringLiteral("multiple values"));
    EXPECT_TRUE(view->field()->isEnabled());
    view->setValue(TextValue::noSelection());
    EXPECT_FALSE(view->field()->isEnabled());
}

// A long text shows from its start while the field is not focused: when
// set, and when the focus leaves after typing at its end.
TEST_F(StringView, AnUnfocusedFieldShowsTheStartOfALongText)
{
    const QString longText = QStringLiteral("The long voyage of the survey ship along the northern coast, ")
        + QStringLiteral("with every harbour charted and every sounding written down");
    view->setValue(TextValue::commonValue(longText));
    // A line edit scrolls to keep its cursor visible, so a cursor at 0 means that the start of the
    // text is shown.
    EXPECT_EQ(view->field()->cursorPosition(), 0);

    view->field()->setFocus();
    // Moves the cursor to the end without selecting, so the typed word is added to the text and
    // scrolls the field.
    view->field()->end(false);
    QTest::keyClicks(view->field(), QStringLiteral(" twice"));
    EXPECT_GT(view->field()->cursorPosition(), 0);
    // Leaving does two things: it commits the typed text and takes the cursor back to the start.
    // The wait allows the second to happen later, from the event loop.
    other->setFocus();
    ASSERT_TRUE(test::processEventsUntil([&] { return view->field()->cursorPosition() == 0; }));
    EXPECT_EQ(commits, QStringList { longText + QStringLiteral(" twice") });
}

TEST_F(StringView, ReturnCommitsEscapeRestoresNothingPerKeystroke)
{
    view->setValue(TextValue::commonValue(QStringLiteral("Voyages")));
    focusAndType(QStringLiteral("Maps"));
    // Typing alone must not commit, or a single rename would send one change for each letter.
    EXPECT_TRUE(commits.isEmpty());
    // Escape drops the typed text but keeps the focus. The next key gives "Voyages!", which shows
    // that the cursor is back at the end and that nothing stays selected.
    QTest::keyClick(view->field(), Qt::Key_Escape);
    EXPECT_EQ(view->field()->text(), QStringLiteral("Voyages"));
    EXPECT_TRUE(view->field()->hasFocus());
    QTest::keyClicks(view->field(), QStringLiteral("!"));
    QTest::keyClick(view->field(), Qt::Key_Return);
    EXPECT_EQ(commits, QStringList { QStringLiteral("Voyages!") });
    EXPECT_EQ(view->value(), TextValue::commonValue(QStringLiteral("Voyages!")));
    // Leaving after the commit does not send it again; leaving after typing does.
    other->setFocus();
    EXPECT_EQ(commits.size(), 1);
    focusAndType(QStringLiteral("Charts"));
    other->setFocus();
    EXPECT_EQ(commits, (QStringList { QStringLiteral("Voyages!"), QStringLiteral("Charts") }));
}

TEST_F(StringView, TextTypedOverMultipleValuesIsCommittedAnEmptyFieldIsNot)
{
    view->setValue(TextValue::multipleValues());
    view->field()->setFocus();
    // Return on the untouched field must send nothing, or it would replace several different texts
    // with an empty one.
    QTest::keyClick(view->field(), Qt::Key_Return);
    EXPECT_TRUE(commits.isEmpty());
    QTest::keyClicks(view->field(), QStringLiteral("Shared"));
    QTest::keyClick(view->field(), Qt::Key_Return);
    EXPECT_EQ(commits, QStringList { QStringLiteral("Shared") });
}

TEST_F(StringView, ARefusalShowsTheErrorKeepsTheTextAndHoldsTheValue)
{
    view->setValue(TextValue::commonValue(QStringLiteral("Voyages")));
    refuse = true;
    focusAndType(QStringLiteral("A very long name"));
    QTest::keyClick(view->field(), Qt::Key_Return);
    QFrame* popover = ErrorPopoverManager::shared().popover(&window);
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    EXPECT_EQ(view->field()->text(), QStringLiteral("A very long name"));
    EXPECT_EQ(view->value(), TextValue::commonValue(QStringLiteral("Voyages")));
    // refuse is still set, so this second attempt fails as well; false tells the caller that an
    // edit is still pending.
    EXPECT_FALSE(view->commitPendingEdits());
    // Tab cannot leave either; Escape brings the held value back.
    QTest::keyClick(view->field(), Qt::Key_Tab);
    EXPECT_TRUE(view->field()->hasFocus());
    QTest::keyClick(view->field(), Qt::Key_Escape);
    // Escape ends the refused edit, so its error goes away with the text.
    EXPECT_FALSE(popover->isVisible());
    EXPECT_EQ(view->field()->text(), QStringLiteral("Voyages"));
}

TEST(StringDisplayView, ShowsTheItemReadOnlyAndWrapsAsAsked)
{
    const InspectorItemViewBinding* binding = InspectorItemViews::bindingFor(typeid(StringDisplayItem));
    ASSERT_TRUE(binding);
    const AnyInspectorItem item(QString(),
        StringDisplayItem {
            QStringLiteral("Created"), false, TextValue::commonValue(QStringLiteral("Tuesday")) });
    // Declared before the view and therefore destroyed after it, so the environment outlives the
    // view made with it.
    test::RecordingEnvironment env(test::contextWith({}));
    std::unique_ptr<InspectorItemVC> vc(binding->make(item, env));
    auto* view = dynamic_cast<InspectorStringItemVC*>(vc.get());
    ASSERT_TRUE(view && view->label());
    // The display form has a label and no field; the editable form above is used through field().
    EXPECT_FALSE(view->field());
    EXPECT_EQ(view->label()->text(), QStringLiteral("Tuesday"));
    EXPECT_FALSE(view->label()->wordWrap());
    EXPECT_EQ(view->label()->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(view->label()->textInteractionFlags() & Qt::TextSelectableByMouse);
    // Updates the same view in place, so the label has to take over the new wrap setting as well
    // as the new text.
    binding->update(*vc,
        AnyInspectorItem(
            QString(), StringDisplayItem { QStringLiteral("Created"), true, TextValue::multipleValues() }),
        true, env);
    EXPECT_TRUE(view->label()->wordWrap());
    EXPECT_EQ(view->label()->text(), QStringLiteral("multiple values")) << "as the fields' placeholder reads";
    EXPECT_TRUE(view->label()->isEnabled());
    binding->update(*vc,
        AnyInspectorItem(
            QString(), StringDisplayItem { QStringLiteral("Created"), true, TextValue::noSelection() }),
        true, env);
    // No selection leaves the label empty and disabled, whereas multiple values keep it enabled
    // with the placeholder words.
    EXPECT_TRUE(view->label()->text().isEmpty());
    EXPECT_FALSE(view->label()->isEnabled());
}

struct DisplayTextCase {
    const char* name;
    QString text;
    bool canWrap;
    // Shown cut at its end with an ellipsis.
    bool cut;
    // Expected answer to whether the label is at least two text lines high.
    bool severalLines;
};

void PrintTo(const DisplayTextCase& c, std::ostream* os)
{
    *os << c.name;
}

const QString voyage
    = QStringLiteral("The long voyage of the survey ship along the northern coast, with every ")
    + QStringLiteral("harbour charted and every sounding written down in the captain's own hand");

class StringDisplayText : public ::testing::TestWithParam<DisplayTextCase> { };

// In a row 138 points wide: a text on one line is cut at its end to the row,
// and however long it is it asks the column for no more than the least width
// of the row; a wrapping text shows whole.
TEST_P(StringDisplayText, FitsTheRowWithoutWideningIt)
{
    const DisplayTextCase& c = GetParam();
    const InspectorItemViewBinding* binding = InspectorItemViews::bindingFor(typeid(StringDisplayItem));
    ASSERT_TRUE(binding);
    test::RecordingEnvironment env(test::contextWith({}));
    QWidget row;
    auto* layout = new QVBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    // make returns a plain pointer; adding the view to the row's layout makes it a child of the
    // row, which then deletes it.
    InspectorItemVC* vc = binding->make(
        AnyInspectorItem(QString(),
            StringDisplayItem { QStringLiteral("Unit 1"), c.canWrap, TextValue::commonValue(c.text) }),
        env);
    layout->addWidget(vc);
    // The stretch takes the spare height of the 400-point row, so that the label's height follows
    // from its text. The check on the number of lines needs that.
    layout->addStretch(1);
    auto* view = dynamic_cast<InspectorStringItemVC*>(vc);
    ASSERT_TRUE(view && view->label());
    // Checked before the row gets its size, because it is the view's wish that would widen a
    // column, whatever width it is given later.
    if (!c.canWrap) {
        EXPECT_LE(vc->sizeHint().width(), 100);
        EXPECT_LE(vc->minimumSizeHint().width(), 100);
    }
    row.resize(138, 400);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    ASSERT_TRUE(test::processEventsUntil([&] { return vc->width() == 138; })) << vc->width();

    const QLabel& label = *view->label();
    const QString shown = label.text();
    // A wrapping text is laid out over lines within the row, and no word
    // reaches past it.
    EXPECT_LE(label.width(), 138);
    // On one line the whole shown text has to fit, so it is measured in full; when wrapping, only
    // single words can reach past the edge.
    for (const QString& word : shown.split(QLatin1Char(' ')))
        EXPECT_LE(
            label.fontMetrics().horizontalAdvance(c.canWrap ? word : shown), label.contentsRect().width())
            << word.toStdString();
    if (c.cut) {
        ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        // Without the ellipsis, the rest must be the beginning of the original text. The length
        // check below rules out a label cut down to almost nothing.
        EXPECT_TRUE(c.text.startsWith(shown.chopped(1))) << shown.toStdString();
        EXPECT_GT(shown.size(), 10);
    } else {
        EXPECT_EQ(shown, c.text);
    }
    EXPECT_EQ(label.height() >= 2 * label.fontMetrics().height(), c.severalLines) << label.height();

    // A new value is fitted too.
    binding->update(*vc,
        AnyInspectorItem(QString(),
            StringDisplayItem {
                QStringLiteral("Unit 1"), c.canWrap, TextValue::commonValue(voyage + c.text) }),
        true, env);
    // The new text is long in all four cases. "Week" was whole before and is now cut, since it may
    // not wrap; the long wrapped text still shows whole. The long word joins the last word of the
    // new text, which makes it longer still, so it stays cut.
    EXPECT_EQ(label.text().endsWith(QChar(0x2026)), !c.canWrap || c.cut);
}

INSTANTIATE_TEST_SUITE_P(Table, StringDisplayText,
    ::testing::Values(DisplayTextCase { "long_on_one_line", voyage, false, true, false },
        DisplayTextCase { "long_wrapped", voyage, true, false, true },
        DisplayTextCase { "short_on_one_line", QStringLiteral("Week"), false, false, false },
        // A section's title as the event's "Section" row shows it: no word
        // break to wrap at, so it is cut where the row ends.
        DisplayTextCase { "one_long_word_wrapped",
            QStringLiteral("Pneumonoultramicroscopicsilicovolcanoconiosis"), true, true, false }),
    [](const ::testing::TestParamInfo<DisplayTextCase>& info) { return std::string(info.param.name); });

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
