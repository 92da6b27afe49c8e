/*
 * Checks the widgets of the details panels by building them from plain summary values and looking
 * children up by object name. A view description such as EventDetailsView holds only data;
 * makeWidget or makeLayout turns it into a widget tree that the test then owns. Most tests need no
 * document; the section details are the exception, as they take a snapshot from an editing
 * context. The names, row order and texts checked here are therefore what a change to those
 * builders must keep.
 */
#include <VellumarkCoreUI/controls/ColorBorderedView.h>
#include <VellumarkCoreUI/details/DateSummaryView.h>
#include <VellumarkCoreUI/details/DetailsPanelRows.h>
#include <VellumarkCoreUI/details/DetailsText.h>
#include <VellumarkCoreUI/details/EventDetailsView.h>
#include <VellumarkCoreUI/details/LineLimitedLabel.h>
#include <VellumarkCoreUI/details/SectionDetailsView.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>

#include "support/CaseNames.h"
#include "support/QStringPrinting.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace Qt::StringLiterals;

namespace VELLUMARK_FILE_SCOPE {

// Counts and numbers in US English: the system locale is read from the
// environment on first use, before the application starts.
const bool usEnglish = [] {
    // LC_ALL overrides LANG and the single LC_ variables, so the grouping in "1,234" does not
    // depend on the machine. The constant exists only to run this during static initialization.
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("LANG", "en_US.UTF-8");
    qputenv("LANGUAGE", "en_US");
    return true;
}();

using SectionID = DocumentElementID<Section>;

// Gives the text a reader would see. Text in any format but plain goes through a QTextDocument,
// which drops the tags and resolves entities.
QString plainText(const QLabel* label)
{
    if (label->textFormat() == Qt::PlainText)
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// The direct widgets of a stack, top to bottom.
QList<QWidget*> rowsOf(const QWidget* stack)
{
    // Spacers and nested layouts have no widget and are skipped, so the counts below are of real
    // rows only. The stack must have a layout.
    QList<QWidget*> rows;
    for (int i = 0; i < stack->layout()->count(); ++i) {
        if (QWidget* widget = stack->layout()->itemAt(i)->widget())
            rows.append(widget);
    }
    return rows;
}

// The title also serves as the identifier, so two summaries with the same title are the same
// event.
EventMiniSummary mini(const QString& title, std::optional<SectionPath> path = std::nullopt)
{
    EventMiniSummary summary;
    summary.id = DocumentElementID<Event>(title);
    summary.hyperlinkedTitle = HyperlinkedText(title);
    summary.dateRangeStr = QStringLiteral("June 18, 1815");
    summary.graphicColor = Color::sRGB(1, 0, 0, 1);
    summary.sectionPath = std::move(path);
    return summary;
}

// The title is derived from the identifier: "S" becomes "Title S". The colour is automatic unless
// a test gives one.
SectionPath::Entry entry(const char* id, ColorChoice color = ColorChoice::automatic())
{
    return { SectionID(QString::fromLatin1(id)), QStringLiteral("Title ") + QString::fromLatin1(id), color };
}

// --- The information line of a section.

struct InformationCase {
    std::string name;
    std::int64_t subsections;
    std::int64_t events;
    std::optional<QString> range;
    QString expected;
};

void PrintTo(const InformationCase& c, std::ostream* os)
{
    *os << c.name;
}

class SectionInformationLine : public ::testing::TestWithParam<InformationCase> { };

// Events and range appear only together: three events without a range, or a range without events,
// leave both out. Subsections are named whenever there are some, so one subsection and four events
// without a range give "Section with 1 subsection". Counts are grouped, and 1 takes the singular.
TEST_P(SectionInformationLine, NamesWhatIsKnown)
{
    const InformationCase& c = GetParam();
    EXPECT_EQ(SectionDetailsView::informationLine(c.subsections, c.events, c.range), c.expected);
}

// Written with an en dash, which the expected lines repeat.
const QString range = QStringLiteral("1900 – 1910");

INSTANTIATE_TEST_SUITE_P(Table, SectionInformationLine,
    ::testing::Values(InformationCase { "empty", 0, 0, range, QStringLiteral("Section") },
        InformationCase { "events_without_range", 0, 3, std::nullopt, QStringLiteral("Section") },
        InformationCase { "one_event", 0, 1, range, QStringLiteral("Section with 1 event, 1900 – 1910") },
        InformationCase { "three_events", 0, 3, range, QStringLiteral("Section with 3 events, 1900 – 1910") },
        InformationCase { "subsections_only", 2, 0, range, QStringLiteral("Section with 2 subsections") },
        InformationCase {
            "one_subsection_no_range", 1, 4, std::nullopt, QStringLiteral("Section with 1 subsection") },
        InformationCase {
            "all", 2, 5, range, QStringLiteral("Section with 2 subsections, 5 events, 1900 – 1910") },
        InformationCase {
            "grouped_count", 0, 1234, range, QStringLiteral("Section with 1,234 events, 1900 – 1910") }),
    test::PrintedName {});

// --- Which of the two layouts is kept.

struct WidthCase {
    std::string name;
    int room;
    int expected;
};

void PrintTo(const WidthCase& c, std::ostream* os)
{
    *os << c.name;
}

class DetailsLayoutWidth : public ::testing::TestWithParam<WidthCase> { };

// The wide layout needs its full 576 points, so 575 already falls back to 320. The narrow width is
// also the floor: a room of 200 still gets 320.
TEST_P(DetailsLayoutWidth, WideWhenItsContentFits)
{
    EXPECT_EQ(chooseDetailsLayoutWidth(detailsWideWidth, GetParam().room), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, DetailsLayoutWidth,
    ::testing::Values(WidthCase { "room_576", 576, 576 }, WidthCase { "room_575", 575, 320 },
        WidthCase { "room_200", 200, 320 }, WidthCase { "room_2000", 2000, 576 }),
    test::PrintedName {});

TEST(EventDetails, TheNarrowLayoutMakesBoxDescriptionAndGridNarrow)
{
    EventSummary summary;
    summary.miniSummary = mini(QStringLiteral("Waterloo"));
    summary.description = AttributedString(QStringLiteral("A battle."));
    CustomPropertyDef cost { DocumentElementID<CustomPropertyDef>(QStringLiteral("P1")), 0,
        QStringLiteral("Cost"), CustomPropertyType::number(2) };
    summary.customProperties = { { cost, CustomPropertyValue(3.0) } };
    // The insets are not taken off the room: 600 less twice 16 would be 568, too little for the
    // wide layout, yet 576 is expected. Box, description and grid must all take the chosen width,
    // or their edges would not line up.
    for (const auto& [room, width] : { std::pair(600, 576), std::pair(500, 320) }) {
        std::unique_ptr<QWidget> view(EventDetailsView { summary }.makeWidget(room));
        view->show();
        EXPECT_EQ(view->objectName(), QStringLiteral("EventDetailsView"));
        const QWidget* content = view->findChild<QWidget*>(QStringLiteral("detailsLayout"));
        ASSERT_TRUE(content);
        EXPECT_EQ(content->property("layoutWidth").toInt(), width);
        EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("EventMiniSummaryView"))->width(), width);
        EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("DetailsPanelDescriptionView"))->width(), width);
        EXPECT_EQ(
            view->findChild<QWidget*>(QStringLiteral("DetailsPanelCustomPropertiesView"))->width(), width);
        // Inset by 16 points all round.
        EXPECT_EQ(content->geometry().topLeft(), QPoint(16, 16));
    }
}

TEST(EventDetails, AnEventWithNothingMoreShowsItsBoxAndAnEmptyGrid)
{
    EventSummary summary;
    summary.miniSummary = mini(QStringLiteral("Alone"));
    // makeLayout builds the stack for a given width directly, without the choice of layout or the
    // inset that makeWidget adds.
    std::unique_ptr<QWidget> view(EventDetailsView { summary }.makeLayout(320));
    const QList<QWidget*> rows = rowsOf(view.get());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->objectName(), QStringLiteral("EventMiniSummaryView"));
    EXPECT_EQ(rows[1]->objectName(), QStringLiteral("DetailsPanelCustomPropertiesView"));
    // The grid keeps its row even without properties, so its height is capped at 0 to take up no
    // room.
    EXPECT_EQ(rows[1]->maximumHeight(), 0);
}

TEST(EventDetails, TheRowsComeInOrderWhenPresent)
{
    EventSummary summary;
    // The containing section row appears only because the summary carries a path; the custom
    // property grid is there although no properties are set.
    summary.miniSummary = mini(QStringLiteral("Full"), SectionPath { { entry("S1") } });
    summary.description = AttributedString(QStringLiteral("Text"));
    summary.tags = { QStringLiteral("beta"), QStringLiteral("alpha") };
    std::unique_ptr<QWidget> view(EventDetailsView { summary }.makeLayout(576));
    QStringList names;
    for (const QWidget* row : rowsOf(view.get()))
        names.append(row->objectName());
    EXPECT_EQ(names,
        (QStringList { u"EventMiniSummaryView"_s, u"DetailsPanelDescriptionView"_s,
            u"DetailsPanelCustomPropertiesView"_s, u"DetailsPanelTagsView"_s,
            u"DetailsPanelContainingSectionView"_s }));
    // Tags keep the order they are given in.
    QStringList chips;
    for (const QLabel* chip : view->findChildren<QLabel*>(QStringLiteral("tag")))
        chips.append(chip->text());
    EXPECT_EQ(chips, (QStringList { u"beta"_s, u"alpha"_s }));
}

TEST(EventDetails, ALinkedTitleRunKeepsItsLinkUnderlined)
{
    EventMiniSummary summary = mini(QStringLiteral("x"));
    // Two runs, of which only the second is linked, so the title mixes plain and linked text.
    summary.hyperlinkedTitle = HyperlinkedText({ HyperlinkedText::Run::plain(QStringLiteral("See ")),
        HyperlinkedText::Run::linked(
            QStringLiteral("here"), QUrl(QStringLiteral("https://example.org/a"))) });
    std::unique_ptr<QWidget> box(EventMiniSummaryView { summary }.makeWidget(320));
    const auto* title = box->findChild<QLabel*>(QStringLiteral("eventTitle"));
    ASSERT_TRUE(title);
    // The tag is matched only up to the address, which leaves room for further attributes such as
    // a style.
    EXPECT_TRUE(title->text().contains(u"<a href=\"https://example.org/a\""_s));
    EXPECT_TRUE(title->text().contains(u"underline"_s));
    EXPECT_EQ(plainText(title), QStringLiteral("See here"));
}

// --- Rows.

TEST(SectionPathRows, InnermostFirstThenOutward)
{
    // The path is given from the outermost section inward, and the rows reverse it: A, B, C is
    // shown as C, B, A.
    std::unique_ptr<QWidget> view(sectionPathView(SectionPath { { entry("A"), entry("B"), entry("C") } }));
    const QList<QWidget*> rows = rowsOf(view.get());
    ASSERT_EQ(rows.size(), 3);
    // findChild searches only below a widget. The innermost section is the row itself, so its own
    // name is checked; the outer ones sit inside a row that begins with "in:".
    EXPECT_EQ(rows[0]->objectName(), QStringLiteral("C"));
    EXPECT_TRUE(rows[1]->findChild<QWidget*>(QStringLiteral("B")));
    EXPECT_TRUE(rows[2]->findChild<QWidget*>(QStringLiteral("A")));
    EXPECT_EQ(rows[2]->findChild<QLabel*>()->text(), QStringLiteral("in:"));

    std::unique_ptr<QWidget> single(sectionPathView(SectionPath { { entry("A") } }));
    EXPECT_EQ(rowsOf(single.get()).size(), 1);
    // A single label in the whole view means that a lone section gets no "in:".
    EXPECT_TRUE(single->findChildren<QLabel*>(QString()).size() == 1);
}

TEST(SectionPathRows, AutomaticColoursAreSecondaryExplicitOnesKept)
{
    // Only the inner section has a colour of its own; the outer one has to fall back to the
    // palette's secondary label colour.
    const ColorChoice red = ColorChoice::color(Color::sRGB(1, 0, 0, 1));
    std::unique_ptr<QWidget> view(sectionPathView(SectionPath { { entry("A"), entry("B", red) } }));
    EXPECT_EQ(view->findChild<ColorBorderedView*>(QStringLiteral("B"))->color(), QColor(255, 0, 0));
    EXPECT_EQ(view->findChild<ColorBorderedView*>(QStringLiteral("A"))->color(),
        secondaryLabelColor(QApplication::palette()));
}

// A null result is how these builders say that there is nothing to show, so callers must check
// before adding the row. A description that is present but empty counts as nothing too.
TEST(DetailsRows, EmptyRowsAreNoViews)
{
    EXPECT_EQ(detailsPanelContainingSectionView(std::nullopt), nullptr);
    EXPECT_EQ(detailsPanelDescriptionView(std::nullopt, 320), nullptr);
    EXPECT_EQ(detailsPanelDescriptionView(AttributedString(), 320), nullptr);
    EXPECT_EQ(detailsPanelTagsView({}), nullptr);
}

// A description that fits shows whole without a scroll bar, also once it
// takes the larger font of the panel it is put in; a longer one scrolls with
// a scroll bar of the area's full height.
TEST(DetailsRows, OnlyADescriptionTallerThanTheLimitScrolls)
{
    QWidget panel;
    QFont large = panel.font();
    large.setPointSizeF(large.pointSizeF() * 2);
    // Both descriptions are made before they join the panel, with the default font. They take the
    // doubled font on being added, so a height worked out only at creation would be too small.
    panel.setFont(large);
    auto* layout = new QVBoxLayout(&panel);
    QWidget* fits
        = detailsPanelDescriptionView(AttributedString(u"Harbour wall\nNorth quay\nLighthouse"_s), 320);
    // Sixty lines go well beyond the height limit, while the three above stay within it.
    QStringList many;
    for (int i = 1; i <= 60; ++i)
        many.append(QStringLiteral("line %1").arg(i));
    QWidget* scrolls = detailsPanelDescriptionView(AttributedString(many.join(u'\n')), 320);
    layout->addWidget(fits);
    layout->addWidget(scrolls);
    // Scroll bar visibility and final heights can be read only once the panel is shown and laid
    // out.
    panel.show();

    auto* fitting = dynamic_cast<QScrollArea*>(fits);
    ASSERT_TRUE(fitting);
    EXPECT_FALSE(fitting->verticalScrollBar()->isVisible());
    EXPECT_GE(fitting->height(), fitting->widget()->heightForWidth(320));
    // Heights are whole pixels, so this asks for at least three lines of the large font, and so
    // proves that the height followed the font.
    EXPECT_GT(fitting->height(), 3 * QFontMetrics(large).lineSpacing() - 1);
    auto* scrolling = dynamic_cast<QScrollArea*>(scrolls);
    ASSERT_TRUE(scrolling);
    EXPECT_TRUE(scrolling->verticalScrollBar()->isVisible());
    EXPECT_EQ(scrolling->verticalScrollBar()->height(), scrolling->height());
    // The scroll bar takes its room from the 320 points and does not widen the area.
    EXPECT_EQ(scrolling->width(), 320);
}

TEST(DetailsRows, NumbersShowTheirFractionDigitsInTheLocale)
{
    // The 2 is the number of fraction digits: 3.0 is padded to 3.00, and 1234.5 becomes 1,234.50
    // with a grouping comma.
    const CustomPropertyDef cost { DocumentElementID<CustomPropertyDef>(QStringLiteral("P1")), 0,
        QStringLiteral("Cost"), CustomPropertyType::number(2) };
    std::unique_ptr<QWidget> grid(detailsPanelCustomPropertiesView(
        { { cost, CustomPropertyValue(3.0) }, { cost, CustomPropertyValue(1234.5) } }, 320));
    QStringList shown;
    // The full text is read because what the label displays may be shortened to fit.
    for (QLabel* value : grid->findChildren<QLabel*>(QStringLiteral("propertyValue")))
        shown.append(dynamic_cast<LineLimitedLabel*>(value)->fullText().string());
    EXPECT_EQ(shown, (QStringList { u"3.00"_s, u"1,234.50"_s }));
}

TEST(DetailsRows, LongTextsStopAtFiveLinesWithAnEllipsis)
{
    QStringList lines;
    for (int i = 1; i <= 8; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    LineLimitedLabel label(AttributedString(lines.join(u'\n')), 5);
    label.resize(300, 200);
    label.show();
    EXPECT_EQ(plainText(&label), QStringLiteral("line 1\nline 2\nline 3\nline 4\nline 5…"));
    // Within the limit nothing is cut.
    LineLimitedLabel shortLabel(AttributedString(QStringLiteral("one\ntwo")), 5);
    // keptLength counts characters, including the line break: 3 + 1 + 3 is 7, the whole text.
    EXPECT_EQ(shortLabel.keptLength(300), 7);
}

TEST(DetailsRows, ElisionKeepsTheLinksOfWhatIsKept)
{
    AttributedString text(QStringLiteral("Start "));
    text.append(QStringLiteral("link"),
        AttributeDictionary { { AttributeKey::link, QUrl(u"https://example.org"_s) } });
    // The empty attributes end the link here, so the long tail is plain text.
    text.append(QStringLiteral(" and a great deal more text after it that cannot fit"), {});
    // The width given below is measured in the label's own font to reach just past the link, so
    // the cut falls in the plain tail whatever font the machine has.
    LineLimitedLabel label(text, 1);
    const QString html
        = label.elidedText(QFontMetrics(label.font()).horizontalAdvance(u"Start link and a"_s));
    EXPECT_TRUE(html.contains(u"href=\"https://example.org\""_s));
    // The ellipsis must be the very last character of the markup, with no closing tag after it.
    EXPECT_TRUE(html.endsWith(QChar(0x2026)));
}

// --- Section details from a document.

class SectionDetails : public ::testing::Test {
protected:
    // Builds a document with one collapsed section and three events that name it as their section.
    // The tags differ in case and are out of order, so the snapshot test can see how they are
    // sorted.
    void SetUp() override
    {
        std::shared_ptr<TimelineDocument> doc = TimelineDocument::build([](TimelineDocument::Mutation& m) {
            Section section;
            section.id = SectionID(QStringLiteral("S1"));
            section.title = RichText::fromString(QStringLiteral("Campaign"));
            section.tags = { QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("a") };
            section.state = Section::State::collapsed;
            m.addOrReplace(section);
            for (const char* id : { "E1", "E2", "E3" })
                m.addOrReplace(Event::make(DocumentElementID<Event>(QString::fromLatin1(id)), section.id,
                    DateValue(1815, 6, 16), DateValue(1815, 6, 19)));
        });
        ec = EditingContext::forDocument(doc);
    }
    std::shared_ptr<EditingContext> ec;
};

TEST_F(SectionDetails, ASnapshotOfTheSection)
{
    // make copies what the view needs into the result, so the widget is built later without the
    // context. An identifier the document does not hold gives no value, as the last check shows.
    const std::optional<SectionDetailsView> details = SectionDetailsView::make(SectionID(u"S1"_s), *ec);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->title.string(), QStringLiteral("Campaign"));
    EXPECT_EQ(details->eventCount, 3);
    EXPECT_EQ(details->subsectionCount, 0);
    EXPECT_TRUE(details->dateRangeStr);
    // The order is by character code: capital B comes before a and b. Tags that differ only in
    // case are both kept.
    EXPECT_EQ(details->tags, (QStringList { u"B"_s, u"a"_s, u"b"_s }));
    EXPECT_FALSE(details->desc);
    std::unique_ptr<QWidget> view(details->makeWidget(1000));
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("stateMarker"))->text(), QStringLiteral("(collapsed)"));
    // The closing comma shows that a date range follows, without fixing how the range is written.
    EXPECT_TRUE(view->findChild<QLabel*>(QStringLiteral("sectionInformation"))
                    ->text()
                    .startsWith(u"Section with 3 events, "_s));
    EXPECT_FALSE(SectionDetailsView::make(SectionID(u"gone"_s), *ec));
}

TEST(SectionStateMarker, OnlyForCollapsedAndHidden)
{
    // The normal state yields an empty text, so a title needs a marker only in the other two
    // states.
    EXPECT_EQ(SectionDetailsView::stateMarker(Section::State::normal), QString());
    EXPECT_EQ(SectionDetailsView::stateMarker(Section::State::collapsed), QStringLiteral("(collapsed)"));
    EXPECT_EQ(SectionDetailsView::stateMarker(Section::State::hidden), QStringLiteral("(hidden)"));
}

// --- Image details.

TEST(ImageDetails, HeadingSourceRightsThenTheEvent)
{
    // Without metadata the heading falls back to "Image", and the source and rights rows are left
    // out. What remains is the heading and the event.
    std::unique_ptr<QWidget> bare(ImageDetailsView { ImageMetadata(), mini(u"Event"_s) }.makeWidget());
    QStringList names;
    for (const QWidget* row : rowsOf(bare.get()))
        names.append(row->objectName());
    EXPECT_EQ(names.size(), 2);
    EXPECT_EQ(bare->findChild<QLabel*>(QStringLiteral("imageHeading"))->text(), QStringLiteral("Image"));
    EXPECT_FALSE(bare->findChild<QLabel*>(QStringLiteral("imageSource")));

    std::unique_ptr<QWidget> full(
        ImageDetailsView { ImageMetadata { u"A map"_s, u"Archive"_s, u"Public domain"_s }, mini(u"Event"_s) }
            .makeWidget());
    QStringList texts;
    for (const QWidget* row : rowsOf(full.get())) {
        // Collects only rows that are labels themselves. The event's box is no label, which is why
        // there are three texts but four rows.
        if (const auto* label = qobject_cast<const QLabel*>(row))
            texts.append(label->text());
    }
    EXPECT_EQ(texts, (QStringList { u"A map"_s, u"Source: Archive"_s, u"Copyright: Public domain"_s }));
    EXPECT_EQ(rowsOf(full.get()).size(), 4);
}

// --- Summary trees.

TEST(SummaryTree, SectionsHoldTheirEvents)
{
    // The inner tree belongs to the section node, so its two events must end up inside the
    // section's box and not as rows of their own beside "One".
    EventSummaryTree inner;
    inner.children
        = { EventSummaryTree::Node::event(mini(u"Two"_s)), EventSummaryTree::Node::event(mini(u"Three"_s)) };
    EventSummaryTree tree;
    tree.children = { EventSummaryTree::Node::event(mini(u"One"_s)),
        EventSummaryTree::Node::section(entry("S"), inner) };
    std::unique_ptr<QWidget> view(EventSummaryTreeView { tree }.makeWidget());
    const QList<QWidget*> rows = rowsOf(view.get());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->objectName(), QStringLiteral("EventMiniSummaryView"));
    EXPECT_EQ(rows[1]->objectName(), QStringLiteral("sectionBox"));
    EXPECT_EQ(rows[1]->findChild<QLabel*>(QStringLiteral("sectionTitle"))->text(),
        QStringLiteral("Section: Title S"));
    // findChildren searches the whole box, so the events are counted however deeply they are
    // nested.
    EXPECT_EQ(rows[1]->findChildren<QWidget*>(QStringLiteral("EventMiniSummaryView")).size(), 2);
}

TEST(DateSummary, TheDayOverItsEvents)
{
    DateSummary summary;
    summary.dateStr = QStringLiteral("June 18, 1815");
    std::unique_ptr<QWidget> empty(dateSummaryView(summary));
    EXPECT_EQ(empty->findChild<QLabel*>(QStringLiteral("dateSummaryDate"))->text(),
        QStringLiteral("June 18, 1815"));
    // A day without events shows its date alone, with no tree view at all.
    EXPECT_FALSE(empty->findChild<QWidget*>(QStringLiteral("EventSummaryTreeView")));
    summary.onThisDate = EventSummaryTree(QList<EventMiniSummary> { mini(u"Waterloo"_s) });
    std::unique_ptr<QWidget> full(dateSummaryView(summary));
    EXPECT_EQ(full->findChildren<QWidget*>(QStringLiteral("EventMiniSummaryView")).size(), 1);
}

// A text with characters that must leave no mark. The name becomes part of the test's name.
struct StrayGlyphCase {
    const char* name;
    QString text;
};

class DescriptionEnd : public testing::TestWithParam<StrayGlyphCase> { };

// A description that ends in a separator or holds an attachment's
// placeholder looks exactly like the same words alone: nothing is drawn for
// those characters.
TEST_P(DescriptionEnd, DrawsNoGlyphForSeparatorsOrAttachments)
{
    const QString words = QStringLiteral("Charted the coast");
    // Builds each label with the same limit and size, so two images can differ only through the
    // text. The comparison is pixel by pixel, and plain is compared with plain and rich with rich
    // because the two ways of drawing need not match each other.
    const auto drawn = [](const QString& text, bool rich) {
        AttributedString attributed(text);
        // Any attribute makes the label draw rich text.
        if (rich)
            attributed = AttributedString(text, AttributeDictionary { { AttributeKey::underlineStyle, qint64(0) } });
        LineLimitedLabel label(attributed, 0);
        label.resize(300, 60);
        return label.grab().toImage();
    };
    EXPECT_EQ(drawn(GetParam().text, false), drawn(words, false)) << "plain";
    EXPECT_EQ(drawn(GetParam().text, true), drawn(words, true)) << "rich";
}

// GoogleTest allows only letters, digits and underscores in these names and wants them unique
// within the suite. The frame marks stand on both sides of the words, so that case also covers
// characters at the start.
INSTANTIATE_TEST_SUITE_P(DetailsRows, DescriptionEnd,
    testing::Values(StrayGlyphCase { "ParagraphSeparator", QStringLiteral("Charted the coast\u2029") },
        StrayGlyphCase { "LineSeparator", QStringLiteral("Charted the coast\u2028") },
        StrayGlyphCase { "TrailingNewline", QStringLiteral("Charted the coast\n") },
        StrayGlyphCase { "Attachment", QStringLiteral("Charted the coast\uFFFC") },
        StrayGlyphCase { "FrameMarks", QStringLiteral("\uFDD0Charted the coast\uFDD1") }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
