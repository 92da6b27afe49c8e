/*
 * Checks the sheet that exports a timeline as PNG or PDF: how its controls configure pngGen, how
 * the preview follows, and how the result reaches the clipboard or a file. Tests that set a
 * control from code call handleControlChange themselves, then read back pngGen and the fields.
 * Previews are numbered, and the shown one is current when its number equals
 * previewUpdateSequenceNumber. The last format is kept in the user defaults, which the fixture
 * clears before and after each test. Presenters replace the save dialog and the error message.
 */
#include "VellumarkApp/AppTestSupport.h"

#include <VellumarkApp/pickers/DisclosableDatePicker.h>
#include <VellumarkApp/print/PNGExportVC.h>

#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <Platform/defaults/UserDefaults.h>
#include <Platform/errors/Error.h>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGraphicsEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

using Region = PrerenderedOutput::RegionToRender;

// Takes over the document and performs the layout before returning, so the sheets built on it
// start from a finished layout.
std::shared_ptr<Layout> laidOut(std::unique_ptr<TimelineDocument> document)
{
    auto layout = std::make_shared<Layout>(std::shared_ptr<TimelineDocument>(std::move(document)));
    layout->performLayout();
    return layout;
}

// The two events overlap, and the whole document runs from the start of the first, 5 January 2020,
// to the end of the second, 10 April.
std::shared_ptr<Layout> spansLayout()
{
    return laidOut(TimelineDocument::build([](TimelineDocument::Mutation& m) {
        m.addOrReplace(Event::make(DocumentElementID<Event>(QStringLiteral("a")), std::nullopt,
            DateValue(2020, 1, 5), DateValue(2020, 3, 1)));
        m.addOrReplace(Event::make(DocumentElementID<Event>(QStringLiteral("b")), std::nullopt,
            DateValue(2020, 2, 1), DateValue(2020, 4, 10)));
    }));
}

// Members are destroyed in reverse order, so the sheet goes first, while the layout and window
// passed to its constructor still exist. Keep the sheet last.
struct ExportFixture : ::testing::Test {
    QWidget window;
    std::shared_ptr<Layout> layout = spansLayout();
    std::unique_ptr<PNGExportVC> sheet;

    void SetUp() override
    {
        // Must come before the sheet is made, because its constructor reads the remembered format
        // from this key.
        UserDefaults::standard().removeObject(PNGExportVC::lastExportFormatKey);
        window.resize(800, 600);
        window.show();
        sheet
            = std::make_unique<PNGExportVC>(*layout, QStringLiteral("Plan"), Rect(100, 0, 300, 100), &window);
    }
    // The defaults outlast a single test, so a format left here would decide how a later sheet
    // starts.
    void TearDown() override { UserDefaults::standard().removeObject(PNGExportVC::lastExportFormatKey); }

    // QLineEdit::setText does not emit the signals of user editing, so the handler is called by
    // hand.
    void enter(QLineEdit* field, const QString& text)
    {
        field->setText(text);
        sheet->handleControlChange(field);
    }
    // Lets the event loop run until the newest preview has arrived. Equal numbers are needed
    // because each request raises the sequence number, and a preview that is merely present may
    // belong to an earlier state.
    bool latestPreviewShown()
    {
        return runUntil([&] { return sheet->shownPreviewNumber() == sheet->previewUpdateSequenceNumber; });
    }
    // Formats with the sheet's own formatter, so expected texts need no fixed date format.
    QString day(DateValue value, DateValueRole role) const
    {
        return sheet->dateValueFormatter.string(value, role);
    }
};

TEST_F(ExportFixture, ANewPNGExportFitsTheDefaultCanvasAndShowsItsPreview)
{
    EXPECT_EQ(sheet->exportFormat, PNGExportVC::ExportFormat::png);
    EXPECT_TRUE(sheet->exportEntireDocumentCheck->isChecked());
    // The date fields are filled in even while the whole document is exported, but they cannot be
    // edited.
    EXPECT_FALSE(sheet->startDateField->isEnabled());
    const int width = sheet->pixelWidthField->text().toInt();
    const int height = sheet->pixelHeightField->text().toInt();
    EXPECT_LE(width, 4096);
    EXPECT_LE(height, 4096);
    // The canvas is scaled until one side is exactly 4096 pixels; the other follows from the shape
    // of the layout.
    EXPECT_TRUE(width == 4096 || height == 4096) << width << " x " << height;
    EXPECT_EQ(sheet->startDateField->text(), day(DateValue(2020, 1, 5), DateValueRole::startOfSpan));
    EXPECT_EQ(sheet->endDateField->text(), day(DateValue(2020, 4, 10), DateValueRole::endOfSpan));
    ASSERT_TRUE(latestPreviewShown());
    EXPECT_EQ(sheet->previewImage().width(), width);
    // The count is optional, so it is checked before the next line dereferences it.
    ASSERT_TRUE(sheet->shownByteCount());
    EXPECT_EQ(sheet->calculatedFileSizeDisplay->text(), PNGExportVC::byteCountText(*sheet->shownByteCount()));
    // The effect is the preview's shadow, which stays on as long as the background is not
    // transparent.
    EXPECT_TRUE(sheet->preview->graphicsEffect()->isEnabled());
}

struct WidthCase {
    const char* name;
    const char* typed;
    int expectedPixels; // 0: unchanged
    // True where the entry is ignored and left standing in the field; false where the field is
    // rewritten with the accepted width.
    bool keepsTypedText;
};

// googletest finds this through the argument's namespace and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const WidthCase& c, std::ostream* os)
{
    *os << c.name;
}

class PixelWidth : public ExportFixture, public ::testing::WithParamInterface<WidthCase> { };

TEST_P(PixelWidth, TypedWidthsAreLimitedAndTinyOnesIgnored)
{
    // The width in pixels is the canvas width times the pixel scale. It is read before the entry,
    // for the cases in which nothing may change.
    const double canvasBefore = sheet->pngGen.canvasSize.width * sheet->pngGen.pixelScale;
    enter(sheet->pixelWidthField, QString::fromLatin1(GetParam().typed));
    const double expected = GetParam().expectedPixels ? GetParam().expectedPixels : canvasBefore;
    EXPECT_DOUBLE_EQ(sheet->pngGen.canvasSize.width * sheet->pngGen.pixelScale, expected);
    if (GetParam().keepsTypedText)
        EXPECT_EQ(sheet->pixelWidthField->text(), QString::fromLatin1(GetParam().typed));
    else
        EXPECT_EQ(sheet->pixelWidthField->text(), QString::number(sheet->pngGen.pixelWidth()));
}

// A typed width may exceed the 4096 of the default canvas, but is cut at 10000. Entries of 0 and 1
// change nothing.
INSTANTIATE_TEST_SUITE_P(Widths, PixelWidth,
    ::testing::Values(WidthCase { "above_maximum", "20000", 10000, false },
        WidthCase { "zero", "0", 0, true }, WidthCase { "one", "1", 0, true },
        WidthCase { "smaller", "1000", 1000, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportFixture, PDFClearsTheCanvasAndPNGComesBackWithTheDefaultOne)
{
    // Gives the canvas a width other than the default, so that the end of the test can show that
    // 1000 is not restored.
    enter(sheet->pixelWidthField, QStringLiteral("1000"));
    // Changing the index from code is followed by the handler call, as with the text fields. Index
    // 0 is PNG and 1 is PDF; the numbers stored in the defaults differ, with 1 for PDF and 2 for
    // PNG.
    sheet->exportFormatPicker->setCurrentIndex(1);
    sheet->handleControlChange(sheet->exportFormatPicker);
    EXPECT_EQ(sheet->exportFormat, PNGExportVC::ExportFormat::pdf);
    EXPECT_TRUE(sheet->pngGen.isCanvasAuto());
    // The sheet itself is not opened here, so isVisible would be false for each control; isHidden
    // tells whether this one was hidden.
    EXPECT_TRUE(sheet->pixelWidthField->isHidden());
    EXPECT_TRUE(sheet->transparentBackgroundCheck->isHidden());
    ASSERT_TRUE(latestPreviewShown());
    EXPECT_TRUE(sheet->preview->graphicsEffect()->isEnabled());

    sheet->exportFormatPicker->setCurrentIndex(0);
    sheet->handleControlChange(sheet->exportFormatPicker);
    EXPECT_FALSE(sheet->pixelWidthField->isHidden());
    EXPECT_TRUE(sheet->pngGen.pixelWidth() == 4096 || sheet->pngGen.pixelHeight() == 4096);
}

TEST_F(ExportFixture, ATransparentPNGPreviewHasNoShadow)
{
    // A click sends the check box's own signals, so no handler call is needed.
    sheet->transparentBackgroundCheck->click();
    EXPECT_TRUE(sheet->pngGen.transparentBackground);
    ASSERT_TRUE(latestPreviewShown());
    EXPECT_FALSE(sheet->preview->graphicsEffect()->isEnabled());
    EXPECT_TRUE(sheet->previewImage().hasAlphaChannel());
}

TEST_F(ExportFixture, DateRangeEntriesOutOfOrderOrUnreadableAreReplaced)
{
    sheet->exportDateRangeCheck->click();
    const auto* range = std::get_if<Region::DateRange>(&sheet->pngGen.regionToRender().value);
    ASSERT_TRUE(range);
    EXPECT_TRUE(sheet->startDateField->isEnabled());
    // Copied now, because the entries below change the region that the pointer looks into.
    const DateValue start = range->start;
    const DateValue end = range->end;
    const QString endText = sheet->endDateField->text();

    // This end lies before the start, so the field goes back to its earlier text, as it does for
    // text that is no date.
    enter(sheet->endDateField, QStringLiteral("1999-01-01"));
    EXPECT_EQ(sheet->endDateField->text(), endText);
    enter(sheet->endDateField, QStringLiteral("no such day"));
    EXPECT_EQ(sheet->endDateField->text(), endText);
    // A start on the end day is refused.
    enter(sheet->startDateField, day(end, DateValueRole::startOfSpan));
    EXPECT_EQ(std::get<Region::DateRange>(sheet->pngGen.regionToRender().value).start, start);

    enter(sheet->startDateField, QStringLiteral("2020-02-01"));
    EXPECT_EQ(std::get<Region::DateRange>(sheet->pngGen.regionToRender().value).start, DateValue(2020, 2, 1));
    // A picked start after the end is taken as it is.
    sheet->pickedStartDate(DateValue(2021, 1, 1));
    EXPECT_EQ(std::get<Region::DateRange>(sheet->pngGen.regionToRender().value).start, DateValue(2021, 1, 1));
}

TEST_F(ExportFixture, TheEndPickerSetsTheDayAfterThePickedOne)
{
    sheet->exportDateRangeCheck->click();
    ASSERT_TRUE(sheet->endPickerButton->isEnabled());
    sheet->endPickerButton->click();
    // The content exists only while the popover is open, so it is fetched after the click.
    auto* content = qobject_cast<PoppedOverDatePickerViewController*>(sheet->endPicker->popoverContent());
    ASSERT_TRUE(content);
    const DateValue end = std::get<Region::DateRange>(sheet->pngGen.regionToRender().value).end;
    EXPECT_EQ(content->datePicker->selectedDate(), calendarDayForDateValue(end));

    Q_EMIT content->datePicker->clicked(QDate(2030, 12, 31));
    // 31 December 2030 was picked and the end becomes 1 January 2031, since an end of span is
    // handed over as the following day.
    EXPECT_EQ(std::get<Region::DateRange>(sheet->pngGen.regionToRender().value).end, DateValue(2031, 1, 1));
    EXPECT_FALSE(sheet->endPicker->isPopoverOpen());
}

TEST_F(ExportFixture, TheVisibleRegionShowsItsDaysAndSeedsTheDateRange)
{
    sheet->exportVisibleRegionCheck->click();
    // The rectangle is the one SetUp passed to the constructor.
    EXPECT_EQ(sheet->pngGen.regionToRender(), Region::bodyRect(Rect(100, 0, 300, 100)));
    EXPECT_FALSE(sheet->startDateField->isEnabled());
    const QString start = sheet->startDateField->text();
    const QString end = sheet->endDateField->text();
    // Switching to a date range keeps the days of the visible region as its starting values and
    // does not go back to those of the whole document.
    sheet->exportDateRangeCheck->click();
    EXPECT_EQ(sheet->startDateField->text(), start);
    EXPECT_EQ(sheet->endDateField->text(), end);
}

// With no events there is no first or last date to take, so the range falls back to a single day,
// from today to tomorrow.
TEST(PNGExport, ADocumentWithoutEventsOffersTodayAndTheNextDay)
{
    const auto layout = laidOut(TimelineDocument::build([](TimelineDocument::Mutation&) {}));
    QWidget window;
    PNGExportVC sheet(*layout, QStringLiteral("Empty"), Rect(0, 0, 100, 100), &window);
    // Today is taken from the document's time context on both sides of the comparison, not from
    // the clock.
    const TimeContext& context = layout->document().timeContext();
    EXPECT_EQ(sheet.documentStartDate, context.today);
    EXPECT_EQ(sheet.documentEndDate, context.add(1, TimeUnit::day, context.today));
    EXPECT_EQ(sheet.startDateField->text(),
        sheet.dateValueFormatter.string(context.today, DateValueRole::startOfSpan));
}

struct RememberedCase {
    const char* name;
    // An empty value means that the key is removed, not that something is stored.
    std::optional<int> stored;
    PNGExportVC::ExportFormat expected;
};

void PrintTo(const RememberedCase& c, std::ostream* os)
{
    *os << c.name;
}

// Does not build on ExportFixture, whose SetUp clears the key and makes a sheet at once; here the
// stored value has to be in place before the sheet exists.
class RememberedFormat : public ::testing::TestWithParam<RememberedCase> { };

TEST_P(RememberedFormat, OnlyOneAndTwoMeanAFormat)
{
    UserDefaults& defaults = UserDefaults::standard();
    if (GetParam().stored)
        defaults.setObject(*GetParam().stored, PNGExportVC::lastExportFormatKey);
    else
        defaults.removeObject(PNGExportVC::lastExportFormatKey);
    const auto layout = spansLayout();
    QWidget window;
    PNGExportVC sheet(*layout, QStringLiteral("Plan"), Rect(0, 0, 100, 100), &window);
    EXPECT_EQ(sheet.exportFormat, GetParam().expected);
    defaults.removeObject(PNGExportVC::lastExportFormatKey);
}

// 1 means PDF and 2 means PNG. The numbers just outside, 0 and 3, and a missing key lead to PNG.
INSTANTIATE_TEST_SUITE_P(Stored, RememberedFormat,
    ::testing::Values(RememberedCase { "pdf", 1, PNGExportVC::ExportFormat::pdf },
        RememberedCase { "png", 2, PNGExportVC::ExportFormat::png },
        RememberedCase { "zero", 0, PNGExportVC::ExportFormat::png },
        RememberedCase { "three", 3, PNGExportVC::ExportFormat::png },
        RememberedCase { "missing", std::nullopt, PNGExportVC::ExportFormat::png }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportFixture, CopyingPutsTheExportOnTheClipboardAndAChangeHidesTheConfirmation)
{
    enter(sheet->pixelWidthField, QStringLiteral("400"));
    sheet->copyToPasteboard();
    EXPECT_FALSE(sheet->copiedToPasteboardIndicator->isHidden());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    // Decodes the bytes from the clipboard, so the width checked is that of the real image and not
    // a setting.
    const QImage copied = QImage::fromData(data->data(QStringLiteral("image/png")), "PNG");
    EXPECT_EQ(copied.width(), 400);
    // Copying also remembers the format, here 2 for PNG.
    EXPECT_EQ(UserDefaults::standard().objectForKey(PNGExportVC::lastExportFormatKey).toInt(), 2);

    // The confirmation speaks of the previous export, so changing a setting has to take it away.
    sheet->transparentBackgroundCheck->click();
    EXPECT_TRUE(sheet->copiedToPasteboardIndicator->isHidden());

    sheet->exportFormatPicker->setCurrentIndex(1);
    sheet->handleControlChange(sheet->exportFormatPicker);
    sheet->copyToPasteboard();
    // The clipboard is asked for its data again, since the second copy replaced the first. A PDF
    // file begins with these four characters.
    EXPECT_TRUE(
        QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("application/pdf")).startsWith("%PDF"));
    EXPECT_EQ(UserDefaults::standard().objectForKey(PNGExportVC::lastExportFormatKey).toInt(), 1);
}

TEST_F(ExportFixture, SavingWritesTheChosenFileAndAFailureBringsTheSheetBack)
{
    QTemporaryDir dir;
    QStringList asked;
    QStringList errors;
    // Captured by reference in the function below, so assigning it later changes what the next
    // save gets: a good path, a path that fails, then none.
    std::optional<QString> answer = dir.filePath(QStringLiteral("plan.png"));
    sheet->presenters.chooseSavePath = [&](QWidget*, PNGExportVC::ExportFormat, const QString& name) {
        asked.append(name);
        return answer;
    };
    sheet->presenters.presentError
        = [&](QWidget*, const Error& error) { errors.append(error.localizedDescription()); };
    sheet->open();
    enter(sheet->pixelWidthField, QStringLiteral("300"));
    sheet->saveToFile();
    // The suggested name is the document's name without an extension.
    EXPECT_EQ(asked, QStringList { QStringLiteral("Plan") });
    const QImage written(dir.filePath(QStringLiteral("plan.png")));
    EXPECT_EQ(written.width(), 300);
    // The resolution is written into the PNG itself, so it can be read back from the file.
    EXPECT_EQ(written.dotsPerMeterX(), PrerenderedOutput::pngDotsPerMeter);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(sheet->isVisible());

    // The folder does not exist, so writing must fail.
    answer = dir.filePath(QStringLiteral("missing-folder/plan.png"));
    sheet->open();
    sheet->saveToFile();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(sheet->isVisible()) << "the sheet comes back after a failed save";
    // The settings survive the failed save, so the user need not enter the width again.
    EXPECT_EQ(sheet->pngGen.pixelWidth(), 300);

    // An empty answer stands for a cancelled dialog. Unlike a failure, it closes the sheet and
    // reports no error.
    answer = std::nullopt;
    sheet->exportFormatPicker->setCurrentIndex(1);
    sheet->handleControlChange(sheet->exportFormatPicker);
    sheet->saveToFile();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(UserDefaults::standard().objectForKey(PNGExportVC::lastExportFormatKey).toInt(), 1)
        << "a cancelled save still remembers the format";
}

// A chosen path that is no regular file is refused before anything is
// rendered, in the words of opening one, and the sheet comes back; a
// regular file there is replaced (above).
TEST_F(ExportFixture, SavingOverANamedPipeIsRefusedAndTheSheetComesBack)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("plan.png"));
    // Only the kind of file differs here; the name is an ordinary one for a PNG.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    QStringList errors;
    sheet->presenters.chooseSavePath
        = [&](QWidget*, PNGExportVC::ExportFormat, const QString&) { return std::optional<QString>(pipe); };
    sheet->presenters.presentError
        = [&](QWidget*, const Error& error) { errors.append(error.localizedDescription()); };
    sheet->open();
    // Opening a pipe for writing normally waits until something reads from it, so a save that got
    // that far could hang here.
    sheet->saveToFile();
    EXPECT_EQ(errors,
        QStringList {
            QStringLiteral("The file \u201Cplan.png\u201D couldn\u2019t be saved: it is a named pipe, not a "
                           "regular file.") });
    EXPECT_TRUE(sheet->isVisible());
    // The word struct is needed because stat is also the name of a function.
    struct stat status { };
    // lstat looks at the path itself without following links, which shows that the pipe is still
    // there and was not replaced by a file.
    ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST_F(ExportFixture, OnlyTheNewestPreviewIsShown)
{
    // The event loop does not run between the entries, so the previews for the earlier widths can
    // still be under way when 900 is asked for.
    for (int width : { 600, 700, 800, 900 })
        enter(sheet->pixelWidthField, QString::number(width));
    ASSERT_TRUE(latestPreviewShown());
    // Waiting for the jobs and then processing events gives late results their chance to arrive. A
    // preview of 600, 700 or 800 must not replace the one of 900.
    sheet->waitForPreviewJobs();
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->previewImage().width(), 900);
    EXPECT_EQ(sheet->shownPreviewNumber(), sheet->previewUpdateSequenceNumber);
}

// Units go by 1000. 12400 bytes are 12.4 KB and shown without decimals, 1250000 are 1.25 MB and
// rounded to one decimal as 1.3, and zero has wording of its own.
TEST(PNGExport, ByteCountsInDecimalUnits)
{
    EXPECT_EQ(PNGExportVC::byteCountText(0), QStringLiteral("Zero KB"));
    EXPECT_EQ(PNGExportVC::byteCountText(999), QStringLiteral("999 bytes"));
    EXPECT_EQ(PNGExportVC::byteCountText(12400), QStringLiteral("12 KB"));
    EXPECT_EQ(PNGExportVC::byteCountText(1250000), QStringLiteral("1.3 MB"));
}

// Folder and extension are dropped. Without a path, or when nothing is left before the extension,
// the application's name is used.
TEST(PNGExport, DocumentNames)
{
    EXPECT_EQ(exportDocumentName(QStringLiteral("/tmp/My Plan.vellumark")), QStringLiteral("My Plan"));
    EXPECT_EQ(exportDocumentName(std::nullopt), QStringLiteral("Vellumark"));
    EXPECT_EQ(exportDocumentName(QStringLiteral("/tmp/.vellumark")), QStringLiteral("Vellumark"));
}

} // namespace
} // namespace vellumark::test
