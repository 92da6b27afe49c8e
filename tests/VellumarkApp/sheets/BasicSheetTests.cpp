/*
 * Checks what BasicSheetVC builds round a BasicSheet: the button row, the Return and Escape keys,
 * the minimum size and the closing sequence. ProbeSheet gives answers that a test sets beforehand
 * and writes its callbacks to a log the test owns, so the order of calls can be compared as a list
 * of words. A table covers the button combinations, and single tests cover a refused primary
 * action and one-sided minimum sizes. The last two tests put a report sheet in the same frame and
 * look at its size, text and formatting.
 */
#include <VellumarkApp/sheets/BasicSheetVC.h>
#include <VellumarkApp/sheets/RichTextReportSheet.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace vellumark;

namespace VELLUMARK_FILE_SCOPE {

// A sheet whose answers the test sets; it records what ran.
struct ProbeSheet final : BasicSheet {
    // No title means no button. It also decides the dismiss button's title, which is "Close"
    // without a primary action and "Cancel" with one.
    std::optional<QString> primary;
    bool primaryDefault = true;
    std::optional<QString> secondary;
    // True lets the sheet close after the action; false keeps it open.
    bool primaryAnswer = true;
    // Zero leaves a dimension unconstrained.
    QSizeF minimum { 0, 0 };
    // Not owned. The callbacks use it without a check, so a test must set it before the sheet can
    // close or act, and the list must outlive the sheet.
    QStringList* log = nullptr;

    QWidget* makeContentView() override { return new QLabel(QStringLiteral("content")); }
    std::optional<QString> primaryActionTitle() const override { return primary; }
    bool primaryActionIsDefault() const override { return primaryDefault; }
    bool performPrimaryAction(EditingHost&) override
    {
        log->append(QStringLiteral("primary"));
        return primaryAnswer;
    }
    std::optional<QString> secondaryActionTitle() const override { return secondary; }
    bool performSecondaryAction(EditingHost&) override
    {
        log->append(QStringLiteral("secondary"));
        return true;
    }
    void sheetDidDisappear() override { log->append(QStringLiteral("disappeared")); }
    QSizeF minimumContentSize() const override { return minimum; }
};

// One combination of actions with the dismiss title and the effect of Return it must lead to.
struct RowCase {
    const char* name;
    std::optional<QString> primary;
    bool primaryDefault;
    std::optional<QString> secondary;
    QString dismissTitle;
    // What Return does: "close", "primary" or "nothing".
    QString onReturn;
};

class SheetRows : public ::testing::TestWithParam<RowCase> { };

TEST_P(SheetRows, ButtonsAndKeys)
{
    const RowCase& c = GetParam();
    QStringList log;
    auto probe = std::make_unique<ProbeSheet>();
    probe->primary = c.primary;
    probe->primaryDefault = c.primaryDefault;
    probe->secondary = c.secondary;
    probe->log = &log;
    // The probe moves into the sheet here, so its answers have to be set before this line.
    BasicSheetVC sheet(std::move(probe));
    sheet.show();
    // The geometry checks need a laid-out window, so the test waits until it is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet, 30000));

    EXPECT_EQ(sheet.dismissButton()->text(), c.dismissTitle);
    EXPECT_EQ(sheet.primaryButton() != nullptr, c.primary.has_value());
    EXPECT_EQ(sheet.secondaryButton() != nullptr, c.secondary.has_value());
    // The row: secondary at the left, dismiss and primary at the right.
    const int right = sheet.width() - 20;
    QPushButton* rightmost = sheet.primaryButton() ? sheet.primaryButton() : sheet.dismissButton();
    // QRect::right() is the last pixel inside, hence the + 1. In a sheet 400 wide, a button at 300
    // with width 80 has right() 379 and ends at 380, which is 400 less the margin of 20.
    EXPECT_EQ(rightmost->geometry().right() + 1, right);
    if (sheet.primaryButton()) {
        // The same pixel rule gives the gap: if dismiss has right() 291 and primary starts at 300,
        // the gap is 300 - 291 - 1 = 8.
        EXPECT_EQ(
            sheet.primaryButton()->geometry().left() - sheet.dismissButton()->geometry().right() - 1, 8);
        EXPECT_GE(sheet.primaryButton()->width(), sheet.dismissButton()->width());
    }
    if (sheet.secondaryButton()) {
        EXPECT_EQ(sheet.secondaryButton()->geometry().left(), 20);
        // The secondary button stands apart from the pair on the right; the gap may grow with the
        // sheet but not fall below 40.
        EXPECT_GE(
            sheet.dismissButton()->geometry().left() - sheet.secondaryButton()->geometry().right() - 1, 40);
    }

    // Sent to the sheet and not to a button, so the sheet has to find the default button itself.
    QTest::keyClick(&sheet, Qt::Key_Return);
    if (c.onReturn == u"close") {
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_EQ(log, QStringList { QStringLiteral("disappeared") });
    } else if (c.onReturn == u"primary") {
        EXPECT_FALSE(sheet.isVisible());
        // The action must run before the sheet reports that it has gone.
        EXPECT_EQ(log, (QStringList { QStringLiteral("primary"), QStringLiteral("disappeared") }));
    } else {
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_TRUE(log.isEmpty());
        // Return did nothing, so the sheet is still open for Escape, which must close it without
        // running the primary action.
        QTest::keyClick(&sheet, Qt::Key_Escape);
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_EQ(log, QStringList { QStringLiteral("disappeared") });
    }
}

// In the non_default_primary case Return must not fall back to Cancel either: the sheet stays open
// and the log stays empty.
INSTANTIATE_TEST_SUITE_P(Cases, SheetRows,
    ::testing::Values(RowCase { "close_only", std::nullopt, true, std::nullopt, QStringLiteral("Close"),
                          QStringLiteral("close") },
        RowCase { "cancel_and_default_primary", QStringLiteral("Go"), true, std::nullopt,
            QStringLiteral("Cancel"), QStringLiteral("primary") },
        RowCase { "non_default_primary", QStringLiteral("Go"), false, std::nullopt, QStringLiteral("Cancel"),
            QStringLiteral("nothing") },
        RowCase { "with_secondary", QStringLiteral("Set Link"), true, QStringLiteral("Remove Link"),
            QStringLiteral("Cancel"), QStringLiteral("primary") }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BasicSheet, APrimaryActionAnsweringFalseKeepsTheSheet)
{
    QStringList log;
    auto probe = std::make_unique<ProbeSheet>();
    probe->primary = QStringLiteral("Go");
    probe->primaryAnswer = false;
    probe->log = &log;
    BasicSheetVC sheet(std::move(probe));
    sheet.show();
    sheet.primaryButton()->click();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(log, QStringList { QStringLiteral("primary") });
    // Dismissing does not ask the primary action again; the log gains only the "disappeared"
    // entry.
    sheet.dismissButton()->click();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(log, (QStringList { QStringLiteral("primary"), QStringLiteral("disappeared") }));
}

// The sheets are never shown, so the minimum must already be in place after construction. A width
// of 300 with height 0 leaves the height at Qt's own minimum of 0.
TEST(BasicSheet, MinimumSizeConstrainsOnlyThePositiveDimensions)
{
    QStringList log;
    auto wide = std::make_unique<ProbeSheet>();
    wide->minimum = { 300, 0 };
    wide->log = &log;
    BasicSheetVC widened(std::move(wide));
    EXPECT_EQ(widened.minimumWidth(), 300);
    EXPECT_EQ(widened.minimumHeight(), 0);

    auto none = std::make_unique<ProbeSheet>();
    none->log = &log;
    BasicSheetVC plain(std::move(none));
    EXPECT_EQ(plain.minimumWidth(), 0);
    EXPECT_EQ(plain.minimumHeight(), 0);
}

TEST(BasicSheet, ReportSheetIsAtLeast500By400AndReadOnly)
{
    BasicSheetVC sheet(std::make_unique<RichTextReportSheet>(
        RichText::fromMultilineString(QStringLiteral("Imported 3 rows\nSkipped 1"))));
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet, 30000));
    EXPECT_GE(sheet.width(), 500);
    EXPECT_GE(sheet.height(), 400);
    EXPECT_EQ(sheet.dismissButton()->text(), QStringLiteral("Close"));
    auto* text = sheet.findChild<QTextEdit*>(QStringLiteral("reportText"));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Imported 3 rows\nSkipped 1"));
    text->setFocus();
    // The keys go straight to the focused text view, so the unchanged text shows that it refuses
    // typing.
    QTest::keyClicks(text, QStringLiteral("xyz"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Imported 3 rows\nSkipped 1"));
}

TEST(BasicSheet, ReportSheetShowsTheTextsFontsAndLinks)
{
    const Font mono = Font::withFamily(QStringLiteral("Monospace"), 11);
    // The trailing newline opens a second, empty paragraph, which the following appends fill. Only
    // the text made here is given the Monospace font.
    RichText report = RichText::fromMultilineString(QStringLiteral("Log\n"), mono);
    report.appendInParagraph(QStringLiteral("bold"), { RichText::InlineAttribute::bold() });
    report.appendInParagraph(QStringLiteral(" see "), {});
    report.appendInParagraph(QStringLiteral("site"),
        { RichText::InlineAttribute::link(QUrl(QStringLiteral("https://example.com/"))) });
    BasicSheetVC sheet(std::make_unique<RichTextReportSheet>(report));
    auto* text = sheet.findChild<QTextEdit*>(QStringLiteral("reportText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Log\nbold see site"));
    QTextCursor cursor(text->document());
    // QTextCursor::charFormat() describes the character before the position. In "Log\nbold see
    // site" position 1 therefore reads the L, 6 the o of "bold" and 16 the t of "site".
    cursor.setPosition(1);
    EXPECT_EQ(cursor.charFormat().font().family(), QFont(QStringLiteral("Monospace")).family());
    cursor.setPosition(6);
    EXPECT_TRUE(cursor.charFormat().font().bold());
    cursor.setPosition(16);
    EXPECT_EQ(cursor.charFormat().anchorHref(), QStringLiteral("https://example.com/"));
}

} // namespace
