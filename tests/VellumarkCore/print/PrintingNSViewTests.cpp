/*
 * Checks the view that prints a layout: which layers the options leave in, how the page range is
 * worked out, and what ends up in a PDF. knowsPageRange has to come first, as it scales the view's
 * own printLayout and stores the pagination from which the pages' rectangles are taken. printPages
 * does the whole run for a paged device and leaves that pagination in the view, where the tests
 * read its rows and columns. The PDF tests read the file back with poppler's command line tools
 * and are skipped where the tool they look for is not installed.
 */
#include "VellumarkCore/render/RenderFixture.h"
#include "support/LogProbe.h"

#include <VellumarkCore/render/PrintInfo.h>
#include <VellumarkCore/render/PrintingNSView.h>

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

// Twelve overlapping spans titled e0 … e11, from January into March.
std::shared_ptr<Layout> printedLayout(double pointsPerMonth = 1000)
{
    return drawnLayout(
        [](TimelineDocument::Mutation& m) {
            for (int i = 0; i < 12; ++i)
                m.addOrReplace(titledEvent(QStringLiteral("e%1").arg(i), jan(2 + i), DateValue(2020, 3, 25)));
        },
        pointsPerMonth);
}

// A tool that cannot start, runs longer than 60 seconds or reports an error gives an empty string.
// The caller's checks on the text then fail, instead of the test hanging.
QString runTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Print options with the raw value of the content that should remain. Starting from 1023, dropping
// the gridlines takes away 6 (1017), dropping the background as well takes another 17 (1000), and
// leaving out clipped labels takes 64 more (936).
struct ContentCase {
    const char* name;
    bool background;
    bool gridlines;
    bool excludeClipped;
    int expected;
};

void PrintTo(const ContentCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrintedContent : public ::testing::TestWithParam<ContentCase> { };

TEST_P(PrintedContent, OptionsRemoveTheirLayers)
{
    const ContentCase& c = GetParam();
    PrintInfo info;
    info.setValue(PrintInfo::printBackgroundKey, c.background);
    info.setValue(PrintInfo::printGridlinesKey, c.gridlines);
    EXPECT_EQ(PrintingNSView::printedContent(info, c.excludeClipped).rawValue, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Options, PrintedContent,
    ::testing::Values(ContentCase { "everything", true, true, false, 1023 },
        ContentCase { "no_background_no_gridlines", false, false, false, 1000 },
        ContentCase { "also_without_clipped_labels", false, false, true, 936 },
        ContentCase { "no_gridlines", true, false, false, 1017 }),
    [](const auto& info) { return std::string(info.param.name); });

// The margins add up to 900 points, which uses up the height of the default paper. The failed
// request must leave pagination empty, so there is no page to draw from. A null print info is the
// other way to get no range, and it has an error line of its own.
TEST(PrintingNSView, MarginsLeavingNoPrintableHeightGiveNoPageRange)
{
    const auto layout = printedLayout();
    PrintingNSView view(*layout);
    PrintInfo info;
    info.topMargin = 500;
    info.bottomMargin = 400;
    const QString line = QStringLiteral("|ERR] pagination: computed page heights were nonpositive");
    const int before = timesLogged(line);
    EXPECT_EQ(view.knowsPageRange(&info), std::nullopt);
    EXPECT_EQ(timesLogged(line) - before, 1);
    EXPECT_FALSE(view.pagination.has_value());
    EXPECT_EQ(view.knowsPageRange(nullptr), std::nullopt);
    EXPECT_GE(timesLogged(QStringLiteral("|ERR] pagination: no current print info")), 1);
}

// The first request fits everything on one page by shrinking the time scale of printLayout. The
// second asks for no fitting and must return to the scale and index unit remembered from the
// document. If each request went on from the previous result, the print would shrink further each
// time the range was asked for.
TEST(PrintingNSView, EachPageRangeRequestStartsFromTheDocumentsTimeScale)
{
    const auto layout = printedLayout();
    PrintingNSView view(*layout);
    PrintInfo info;
    info.setValue(PrintInfo::pageFittingKey, PageFittingInstructions { 1, 1 });
    info.setValue(PrintInfo::autoTimeScalingKey, true);
    ASSERT_EQ(view.knowsPageRange(&info), 1);
    EXPECT_LT(view.printLayout->time().timeScalePoints(), view.documentTimeScalePoints);
    // knowsPageRange also writes to the print info it is given, which is why it takes a pointer.
    EXPECT_EQ(info.horizontalPagination, PrintInfo::PaginationMode::clip);
    EXPECT_EQ(view.frame, view.pagination->frame);

    // Automatic time scaling stays switched on, but without page counts there is nothing to fit
    // to.
    info.setValue(PrintInfo::pageFittingKey, PageFittingInstructions {});
    const std::optional<int> pages = view.knowsPageRange(&info);
    ASSERT_TRUE(pages);
    EXPECT_GT(*pages, 1);
    EXPECT_EQ(view.printLayout->time().timeScalePoints(), view.documentTimeScalePoints);
    EXPECT_EQ(view.printLayout->time().config(), view.documentIndexConfig);
    // Page numbers start at 1, so page 1 is pages[0]. Both 0 and the number after the last page
    // give a null rect.
    EXPECT_EQ(view.rectForPage(1), view.pagination->pages.first().frame);
    EXPECT_TRUE(view.rectForPage(0).isNull());
    EXPECT_TRUE(view.rectForPage(*pages + 1).isNull());
    // The document's own layout is never touched.
    EXPECT_EQ(layout->time().timeScalePoints(), 1000);
}

TEST(PrintingNSView, AnUnknownRectDrawsNothing)
{
    const auto layout = printedLayout();
    PrintingNSView view(*layout);
    PrintInfo info;
    ASSERT_TRUE(view.knowsPageRange(&info));
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QString line = QStringLiteral("|LOG] requested page unknown");
    const int before = timesLogged(line);
    // This rect is not the frame of a page, so drawRect logs it and leaves the painter alone, and
    // the white fill shows through.
    view.drawRect(Rect(1, 1, 50, 50), &painter, &info);
    EXPECT_EQ(timesLogged(line) - before, 1);
    painter.end();
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255));
}

TEST(PrintingNSView, PrintsEveryPageIntoAPdfWithTheTitles)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    const auto layout = printedLayout(300);
    PrintingNSView view(*layout);
    PrintInfo info;
    info.paperName = QStringLiteral("A5");
    info.paperSize = { 420, 595 };
    info.applyMarginRule();
    info.setValue(PrintInfo::timeIndexOnEachPageKey, true);

    QTemporaryDir dir;
    // Setting the variable writes the PDF to a fixed path where it can be looked at afterwards.
    // Otherwise it goes away with the temporary directory.
    const QString path = qEnvironmentVariableIsSet("VELLUMARK_KEEP_PRINT")
        ? QStringLiteral("/tmp/printed56.pdf")
        : dir.filePath(QStringLiteral("printed.pdf"));
    std::optional<int> printed;
    {
        // The writer lives in its own block so that it is destroyed before the tools open the
        // file.
        QPdfWriter writer(path);
        writer.setResolution(300);
        writer.setTitle(QStringLiteral("Printed"));
        info.applyTo(writer);
        printed = printPages(view, info, writer);
    }
    ASSERT_TRUE(printed);
    ASSERT_GT(*printed, 1);
    const QString pdfinfo = runTool(QStringLiteral("pdfinfo"), { path });
    // The line end in the pattern keeps a count of 3 from matching 30.
    EXPECT_TRUE(pdfinfo.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(*printed))))
        << pdfinfo.toStdString();
    EXPECT_TRUE(pdfinfo.contains(QStringLiteral("420 x 595 pts"))) << pdfinfo.toStdString();
    const QString text
        = runTool(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), path, QStringLiteral("-") });
    // The word boundaries keep e1 from being found in e10 or e11.
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\be%1\\b").arg(i)))) << "e" << i;
    // The index is repeated on the pages of the second row too.
    const QStringList pages = text.split(QLatin1Char('\f'));
    ASSERT_GE(view.pagination->rows, 2);
    EXPECT_GE(text.count(QStringLiteral("Feb")), 2) << text.toStdString();
    // pdftotext ends each page with a form feed, so entry n of the split text is page n, counted
    // from 0. Pages are printed row by row, which puts the second row at cols to 2 * cols - 1. A
    // month on one page of that row is enough, since a narrow slice of the axis may have no label
    // in it.
    const int cols = view.pagination->cols;
    bool secondRowHasMonth = false;
    for (int col = 0; col < cols; ++col)
        secondRowHasMonth = secondRowHasMonth
            || pages.value(cols + col).contains(QRegularExpression(QStringLiteral("Jan|Feb|Mar")));
    EXPECT_TRUE(secondRowHasMonth) << text.toStdString();
}

// A section taller than a page: with its headers repeated, the pages below
// its header carry it too.
TEST(PrintingNSView, RepeatedSectionHeadersReachEveryRowOfPages)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    const auto layout = drawnLayout(
        [](TimelineDocument::Mutation& m) {
            m.addOrReplace(titledSection(QStringLiteral("Chronicle")));
            // The starts repeat over twenty days and the end is the same for all, so the forty
            // events overlap and need forty tracks, enough to run past the bottom of an A5 page.
            for (int i = 0; i < 40; ++i)
                m.addOrReplace(titledEvent(QStringLiteral("e%1").arg(i), jan(2 + i % 20), DateValue(2020, 3, 25),
                    QStringLiteral("Chronicle")));
        },
        300);
    PrintingNSView view(*layout);
    PrintInfo info;
    info.paperName = QStringLiteral("A5");
    info.paperSize = { 420, 595 };
    info.applyMarginRule();
    // This option also repeats section headers that lie across the top, as the one here does.
    info.setValue(PrintInfo::leftPanelOnEachPageKey, true);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("headers.pdf"));
    std::optional<int> printed;
    {
        QPdfWriter writer(path);
        writer.setResolution(300);
        info.applyTo(writer);
        printed = printPages(view, info, writer);
    }
    ASSERT_TRUE(printed);
    ASSERT_GE(view.pagination->rows, 2);
    const QStringList pages
        = runTool(QStringLiteral("pdftotext"), { path, QStringLiteral("-") }).split(QLatin1Char('\f'));
    // The title must be on each page and not just on one page of each row. An index past the end
    // of the list would read as empty text and fail here.
    for (int page = 0; page < *printed; ++page)
        EXPECT_TRUE(pages.value(page).contains(QStringLiteral("Chronicle"))) << "page " << page + 1;
}

} // namespace
} // namespace vellumark::test
