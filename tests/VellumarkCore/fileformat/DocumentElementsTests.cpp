/*
 * Pins down how timeline XML is read and written, mostly with hand-written fragments. Reading
 * tests wrap a fragment in a full document, run it through the loader and get back the outcome,
 * the problem reports and the file's metadata together; the document in that bundle exists only
 * after a successful load, so these tests assert success before touching it. Writing tests run a
 * saver and compare its text, and some feed that text back in to prove a round trip. The tag set
 * cache is also driven directly, to get past the number of sets it keeps.
 */
#include <VellumarkCore/dates/DateFormula.h>
#include <VellumarkCore/document/RestorableStateKeys.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/fileformat/ContentIO.h>
#include <VellumarkCore/fileformat/DocumentLoader.h>
#include <VellumarkCore/fileformat/DocumentNamespaces.h>
#include <VellumarkCore/fileformat/DocumentSaver.h>
#include <VellumarkCore/fileformat/EventIO.h>
#include <VellumarkCore/fileformat/TimelineIO.h>

#include "support/CaseNames.h"
#include "support/LogProbe.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;

// Receives the loader's problem reports and keeps them in the order they arrive, so a test can
// check how many there were as well as their wording.
struct Problems {
    QStringList reports;
    bool anyUnrepairedErrors = false;
    void reportProblem(const QString& text) { reports.append(text); }
};

// All that one load attempt gave. It owns the document through the result, so references from
// document() last only as long as this object.
struct Read {
    DocumentLoadResult<std::pair<std::unique_ptr<TimelineDocument>, RestorableState>> result;
    QStringList reports;
    BasicFileMetadata metadata;

    // Needs a successful load: result.value is dereferenced without a check, which is why callers
    // first assert that the kind is success.
    TimelineDocument& document() const { return *result.value->first; }
};

// A document file around the given children of "timeline".
QByteArray file(const QString& children, const QString& version = u"4.2"_s)
{
    // Both arguments are pasted in unescaped, so they must already be valid XML. The default
    // namespace on the root applies to unprefixed children too, and the dc prefix is declared here
    // so that fragments such as <dc:author/> parse.
    return (u"<?xml version=\"1.0\"?>\n<timeline version=\""_s + version
        + u"\" xmlns=\"https://marrowby.com/xmlns/timeline/v1\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"_s
        + children + u"</timeline>\n"_s)
        .toUtf8();
}

// For fragments that belong inside the content element, such as events and sections; the version
// is then the default 4.2.
QByteArray content(const QString& elements)
{
    return file(u"<content>"_s + elements + u"</content>"_s);
}

// Loads the bytes and gathers the outcome whether or not the load worked, leaving the judgement to
// the caller.
Read read(const QByteArray& xml)
{
    Problems problems;
    // The first function picks a reader from the root element's namespace and name; the second
    // takes the finished document and the display state out of that reader once the load has
    // worked.
    DocumentLoader<std::pair<std::unique_ptr<TimelineDocument>, RestorableState>, TimelineDocumentReader>
        loader(
            xml, problems,
            [](const QString& ns, const QString& name) { return TimelineDocumentReader::make(ns, name); },
            [](TimelineDocumentReader& reader) {
                return std::pair(reader.takeDocument(), reader.savedDisplayState());
            });
    auto result = loader.parse();
    // The metadata is asked of the loader itself, after parse() has run, so it is there beside the
    // result rather than inside the loaded value.
    return { std::move(result), problems.reports, loader.metadataFromLoadAttempt() };
}

// Gives the text that a writing function produces below a root element. The search for the first
// ">" must hit the end of the root's start tag, so no document start is written here: the "?>" of
// an XML declaration would be found instead. The four characters cut from the end are "</r>", so a
// longer root name would need a larger count.
QString written(const std::function<void(DocumentSaver&)>& write)
{
    DocumentSaver saver(DocumentSavingOptions::standard());
    saver.startElement(DocumentNamespaces::document, u"r"_s);
    write(saver);
    saver.endElement();
    const QString text = QString::fromUtf8(saver.xmlData());
    // Only what came between the root's tags.
    return text.mid(text.indexOf(u'>') + 1).chopped(4);
}

// --- the loader's errors ----------------------------------------------------

struct ErrorCase {
    // Labels the case in the test's output.
    std::string name;
    // Either the children of the content element or, with wholeFile set, a complete file.
    QString xml;
    // The report without its location.
    QString message;
    // The default fits the cases that break the schema; only a version that is too new expects
    // another reason.
    DocumentUnloadableReason::Case reason = DocumentUnloadableReason::Case::schemaError;
    // Set when the root element or its direct children are what is being tested, so that the XML
    // is not wrapped again.
    bool wholeFile = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ErrorCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoaderErrors : public ::testing::TestWithParam<ErrorCase> { };

// An error must end the load as a document error with the right reason and exactly one report, so
// no follow-up reports may come after the first.
TEST_P(LoaderErrors, StopTheLoadWithOneReport)
{
    const ErrorCase& c = GetParam();
    const Read r = read(c.wholeFile ? c.xml.toUtf8() : content(c.xml));
    ASSERT_EQ(r.result.kind, decltype(r.result)::Kind::documentError);
    EXPECT_EQ(r.result.reason.reasonCase, c.reason);
    // An assertion rather than an expectation, because the next check indexes the first report.
    ASSERT_EQ(r.reports.size(), 1);
    // Matches only the beginning, since the location after " at " varies with the fixture.
    // Including " at " still pins the end of the message: "unrecognized element b" cannot pass for
    // an element called "bold".
    EXPECT_TRUE(r.reports[0].startsWith(u"nonrecoverable error: "_s + c.message + u" at "_s))
        << r.reports[0].toStdString();
}

// A start tag left open on purpose: the cases add ">", the children and "</event>" themselves. Its
// attributes are valid, so the added children are the only thing to complain about.
const QString ev = u"<event id=\"E1\" date=\"2020-01-01\" end=\"2020-01-02\""_s;

// Cases inside the content element can leave out the last two fields. Whole-file cases have to
// spell out the reason even when it is the default, because wholeFile comes after it in the
// aggregate. Among the versions, "4..2" cannot be parsed and is a schema error, while "4.2.1"
// parses but is newer than 4.2 and is refused as a future version, so the third number counts.
INSTANTIATE_TEST_SUITE_P(Fixtures, LoaderErrors,
    ::testing::Values(ErrorCase { "event_without_id", u"<event date=\"2020-01-01\" end=\"+0\"/>"_s,
                          u"element event missing required attribute id"_s },
        ErrorCase { "event_without_start", u"<event id=\"E1\" end=\"+0\"/>"_s,
            u"element event missing required attribute date"_s },
        ErrorCase { "event_without_end", u"<event id=\"E1\" date=\"2020-01-01\"/>"_s,
            u"element event missing required attribute end"_s },
        ErrorCase { "unreadable_date", u"<event id=\"E1\" date=\"soon\" end=\"+0\"/>"_s,
            u"element event, attribute date has illegal value 'soon'"_s },
        ErrorCase { "unreadable_end", u"<event id=\"E1\" date=\"2020-01-01\" end=\"later\"/>"_s,
            u"element event, attribute end has illegal value 'later'"_s },
        ErrorCase { "unreadable_date_formula", u"<event id=\"E1\" date-formula=\"add(x\" end=\"+0\"/>"_s,
            u"element event, attribute date-formula has illegal value 'add(x'"_s },
        ErrorCase { "unreadable_end_formula",
            u"<event id=\"E1\" date=\"2020-01-01\" end-formula=\"tomorrow\"/>"_s,
            u"element event, attribute end-formula has illegal value 'tomorrow'"_s },
        ErrorCase { "unknown_child_of_event", ev + u"><note/></event>"_s, u"unrecognized element note"_s },
        ErrorCase { "text_in_event", ev + u">words</event>"_s, u"text not allowed in this element"_s },
        ErrorCase { "text_in_content", u"words"_s, u"text not allowed in this element"_s },
        ErrorCase { "unknown_child_of_content", u"<picture/>"_s, u"unrecognized element picture"_s },
        ErrorCase { "element_in_tag", ev + u"><tag><b/></tag></event>"_s, u"unrecognized element b"_s },
        ErrorCase { "prop_without_def_id", ev + u"><prop>3</prop></event>"_s,
            u"element prop missing required attribute def-id"_s },
        ErrorCase { "section_without_id", u"<section><title/></section>"_s,
            u"element section missing required attribute id"_s },
        ErrorCase { "duplicate_section", u"<section id=\"S1\"/><section id=\"S1\"/>"_s,
            u"element section, attribute id, value 'S1': duplicate section ID"_s },
        ErrorCase { "timeline_without_version",
            u"<timeline xmlns=\"https://marrowby.com/xmlns/timeline/v1\"/>"_s,
            u"element timeline missing required attribute version"_s,
            DocumentUnloadableReason::Case::schemaError, true },
        ErrorCase { "unparsable_version", QString::fromUtf8(file({}, u"4..2"_s)),
            u"element timeline, attribute version has illegal value '4..2'"_s,
            DocumentUnloadableReason::Case::schemaError, true },
        ErrorCase { "future_version", QString::fromUtf8(file({}, u"4.2.1"_s)), u"incompatible document"_s,
            DocumentUnloadableReason::Case::futureVersion, true },
        ErrorCase { "other_root", u"<theme xmlns=\"https://marrowby.com/xmlns/timeline/v1\"/>"_s,
            u"unrecognized element theme"_s, DocumentUnloadableReason::Case::schemaError, true },
        ErrorCase { "unknown_child_of_timeline", QString::fromUtf8(file(u"<extras/>"_s)),
            u"unrecognized element extras"_s, DocumentUnloadableReason::Case::schemaError, true },
        ErrorCase { "unknown_metadata_key", QString::fromUtf8(file(u"<metadata><dc:author/></metadata>"_s)),
            u"unrecognized element author"_s, DocumentUnloadableReason::Case::schemaError, true },
        ErrorCase { "user_prop_without_name",
            QString::fromUtf8(file(u"<metadata><user-prop>x</user-prop></metadata>"_s)),
            u"element user-prop missing required attribute name"_s,
            DocumentUnloadableReason::Case::schemaError, true },
        ErrorCase { "child_of_display_state",
            QString::fromUtf8(file(u"<display-state><x/></display-state>"_s)), u"unrecognized element x"_s,
            DocumentUnloadableReason::Case::schemaError, true }),
    test::PrintedName {});

// --- version gate -------------------------------------------------------------

class AcceptedVersions : public ::testing::TestWithParam<const char*> { };

// An empty timeline is enough here, because only the version attribute decides whether it loads.
TEST_P(AcceptedVersions, Load)
{
    const Read r = read(file({}, QString::fromLatin1(GetParam())));
    ASSERT_EQ(r.result.kind, decltype(r.result)::Kind::success) << r.reports.join(u'\n').toStdString();
    EXPECT_TRUE(r.document().events().isEmpty());
}

// Versions may have one, two or three numbers. "4.2.0" counts as no newer than "4.2", and "4.1.7"
// passes despite its larger last number, because the second number is compared first.
INSTANTIATE_TEST_SUITE_P(Versions, AcceptedVersions, ::testing::Values("4.2", "4.2.0", "4", "3.9", "4.1.7"),
    test::PrintedName { test::Symbols::spelled });

// The two expectations look at different forms of the version: the reason carries the parsed
// number, where "5" has become 5.0, and the metadata keeps the text just as the file had it.
TEST(TimelineReader, RefusedVersionIsStillReportedAsDeclared)
{
    const Read r = read(file({}, u"5"_s));
    EXPECT_EQ(r.result.reason, DocumentUnloadableReason::futureVersion(VersionNumber::v(5, 0)));
    EXPECT_EQ(r.result.metadata.declaredDocumentFormatVersion, u"5"_s);
}

// --- events -------------------------------------------------------------------

Event eventWith(DateFormula start, DateFormula end)
{
    // Only the identifier and the two formulas are set, so the start tag written for this event
    // has no other attributes to account for.
    Event event;
    event.id = DocumentElementID<Event>(u"E1"_s);
    event.dateFormula = std::move(start);
    event.endFormula = std::move(end);
    return event;
}

TEST(EventElement, StartAndEndForms)
{
    // Cuts the text before the first ">" and collapses line breaks and indentation, which is why
    // the expected strings lack a closing bracket. An element closed within its own tag would
    // leave a "/" at the end and fail the comparison.
    const auto attributes = [](const Event& event) {
        const QString text = written([&](DocumentSaver& s) { writeEventElement(event, s); });
        return text.left(text.indexOf(u'>')).simplified();
    };
    // The sign comes before the padding, so year -44 becomes -0044. An end equal to the start is
    // written as the formula "start", not as a repeated date.
    EXPECT_EQ(attributes(eventWith(
                  DateFormula::fromDateValue(DateValue(-44, 3, 15)), DateFormula::eventStartDate())),
        u"<event date=\"-0044-03-15\" end-formula=\"start\" id=\"E1\""_s);
    // Four digits is a minimum width: longer years are written in full, without a plus sign.
    EXPECT_EQ(attributes(eventWith(DateFormula::fromDateValue(DateValue(12345, 1, 2)),
                  DateFormula::fromDateValue(DateValue(12345, 1, 9)))),
        u"<event date=\"12345-01-02\" end=\"12345-01-09\" id=\"E1\""_s);
    // Year 0 is a valid year and is padded like the others, as is year 7.
    EXPECT_EQ(attributes(eventWith(DateFormula::fromDateValue(DateValue(0, 12, 31)),
                  DateFormula::fromDateValue(DateValue(7, 10, 1)))),
        u"<event date=\"0000-12-31\" end=\"0007-10-01\" id=\"E1\""_s);
    // The lowest year has no positive counterpart in a 32-bit int, so a writer that splits off the
    // sign and pads the rest must not simply negate it.
    EXPECT_EQ(attributes(eventWith(DateFormula::fromDateValue(DateValue(DateValue::minimumYear, 1, 1)),
                  DateFormula::eventStartDate())),
        u"<event date=\"-2147483648-01-01\" end-formula=\"start\" id=\"E1\""_s);
    // A computed start moves to the date-formula attribute, and the date attribute is then left
    // out.
    EXPECT_EQ(attributes(eventWith(DateFormula::today(), DateFormula::eventStartDate())),
        u"<event date-formula=\"today\" end-formula=\"start\" id=\"E1\""_s);
    // A plain end after a computed start stays a formula term.
    EXPECT_EQ(attributes(eventWith(DateFormula::today(), DateFormula::fromDateValue(DateValue(2030, 1, 1)))),
        u"<event date-formula=\"today\" end-formula=\"date(2030-01-01)\" id=\"E1\""_s);
}

// Guards the date(...) term: were the fixed end written as a plain end attribute after a computed
// start, reading would turn the event into a point event and lose 2030-01-01.
TEST(EventElement, ComputedStartWithPlainEndReadsBackTheSame)
{
    Event event = eventWith(DateFormula::adding(3, TimeUnit::day, DateFormula::today()),
        DateFormula::fromDateValue(DateValue(2030, 1, 1)));
    const QString element = written([&](DocumentSaver& s) { writeEventElement(event, s); });
    const Read r = read(content(element));
    ASSERT_EQ(r.result.kind, decltype(r.result)::Kind::success) << r.reports.join(u'\n').toStdString();
    const std::optional<Event> back = r.document().events().lookup(event.id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->dateFormula, event.dateFormula);
    EXPECT_EQ(back->endFormula, event.endFormula);
}

// Formulas repeated from event to event, and others between them, each read
// into its own event; a bad one after good ones is still refused.
TEST(EventElement, RepeatedFormulasEachReadIntoTheirEvent)
{
    // The start formulas alternate, so E3 and E4 come back to a formula after a different one was
    // read. A reader that remembers earlier formulas must therefore match on the text and not
    // merely repeat the last result.
    const Read r
        = read(content(u"<event id=\"E1\" date-formula=\"today\" end-formula=\"start\"/>"
                       u"<event id=\"E2\" date-formula=\"add(2,week,today)\" end-formula=\"start\"/>"
                       u"<event id=\"E3\" date-formula=\"today\" end-formula=\"add(1,day,today)\"/>"
                       u"<event id=\"E4\" date-formula=\"add(2,week,today)\" end-formula=\"start\"/>"_s));
    ASSERT_EQ(r.result.kind, decltype(r.result)::Kind::success) << r.reports.join(u'\n').toStdString();
    // Dereferences the lookup unchecked, so it may be called only with identifiers that occur in
    // the XML above.
    const auto event
        = [&](const QString& id) { return *r.document().events().lookup(DocumentElementID<Event>(id)); };
    const DateFormula inTwoWeeks = DateFormula::adding(2, TimeUnit::week, DateFormula::today());
    EXPECT_EQ(event(u"E1"_s).dateFormula, DateFormula::today());
    EXPECT_EQ(event(u"E1"_s).endFormula, DateFormula::eventStartDate());
    EXPECT_EQ(event(u"E2"_s).dateFormula, inTwoWeeks);
    EXPECT_EQ(event(u"E3"_s).dateFormula, DateFormula::today());
    EXPECT_EQ(event(u"E3"_s).endFormula, DateFormula::adding(1, TimeUnit::day, DateFormula::today()));
    EXPECT_EQ(event(u"E4"_s).dateFormula, inTwoWeeks);
    EXPECT_EQ(event(u"E4"_s).endFormula, DateFormula::eventStartDate());

    // The second formula lacks its unit and its closing bracket. Good formulas read before it must
    // not let it through.
    const Read refused
        = read(content(u"<event id=\"E1\" date-formula=\"today\" end-formula=\"start\"/>"
                       u"<event id=\"E2\" date-formula=\"add(2,today\" end-formula=\"start\"/>"_s));
    EXPECT_NE(refused.result.kind, decltype(refused.result)::Kind::success);
}

// Two ways to end up with an end equal to the start: E7 has a fixed end that is dropped because
// its start is computed, and E8 has the offset "+0" from a fixed start, which loses nothing.
TEST(EventElement, OlderFilesWithAFixedEndAfterAComputedStartGiveAPointEvent)
{
    const Read r = read(content(u"<event id=\"E7\" date-formula=\"today\" end=\"2030-01-01\"/>"
                                u"<event id=\"E8\" date=\"2020-01-01\" end=\"+0\"/>"_s));
    ASSERT_EQ(r.result.kind, decltype(r.result)::Kind::success) << r.reports.join(u'\n').toStdString();
    EXPECT_EQ(r.document().events().lookup(DocumentElementID<Event>(u"E7"_s))->endFormula,
        DateFormula::eventStartDate());
    EXPECT_EQ(r.document().events().lookup(DocumentElementID<Event>(u"E8"_s))->endFormula,
        DateFormula::eventStartDate());
    // Dropping an end date changes the user's data, so it has to leave exactly one log entry that
    // names both dates and the event.
    EXPECT_EQ(
        test::timesLogged(u"file contains computed start date of =today and fixed end-date of 2030-01-01; "
                          u"transforming into point event (event ID E7)"_s),
        1);
}

// Odd values in these attributes do not stop the load, unlike unreadable dates. The three events
// cover accepted, rejected and empty values, and A also carries an unknown attribute, which is
// ignored.
TEST(EventElement, TolerantAttributeValues)
{
    const Read r = read(
        content(u"<event id=\"A\" date=\"2020-01-01\" end=\"+0\" track=\" 3\n\" bookmark=\"false\" "
                u"locked=\"TRUE\" extra=\"x\"/>"
                u"<event id=\"B\" date=\"2020-01-01\" end=\"+0\" track=\"3a\" bookmark=\"\" locked=\"yes\"/>"
                u"<event id=\"C\" date=\"2020-01-01\" end=\"+0\" track=\"\"/>"_s));
    ASSERT_EQ(r.result.kind, decltype(r.result)::Kind::success) << r.reports.join(u'\n').toStdString();
    const auto event
        = [&](const QString& id) { return *r.document().events().lookup(DocumentElementID<Event>(id)); };
    // The surrounding white space is dropped before the number is read. The "3a" of event B gives
    // no track at all, not 3.
    EXPECT_EQ(event(u"A"_s).track, 3);
    // The text "false" still sets the bookmark, while the empty value of event B does not. The
    // locked attribute differs: it accepts "TRUE" in capitals but not "yes".
    EXPECT_TRUE(event(u"A"_s).isBookmarked);
    EXPECT_TRUE(event(u"A"_s).isLocked);
    EXPECT_EQ(event(u"B"_s).track, std::nullopt);
    EXPECT_FALSE(event(u"B"_s).isBookmarked);
    EXPECT_FALSE(event(u"B"_s).isLocked);
    EXPECT_EQ(event(u"C"_s).track, std::nullopt);
}

// Covers repeats at two levels: a later event replaces an earlier one with the same identifier,
// and a later prop replaces an earlier one with the same def-id. The requires element is skipped
// with all it contains, whereas an unknown element in the same place would stop the load.
TEST(EventElement, ChildrenRepeatedEventsAndProps)
{
    const Read r = read(content(
        u"<event id=\"E1\" date=\"2020-01-01\" end=\"+0\"/>"
        u"<event id=\"E1\" date=\"2021-01-01\" end=\"+0\"><tag>b</tag><tag></tag><tag> a </tag>"
        u"<prop def-id=\"P1\"> 3 </prop><prop def-id=\"P2\">x</prop><prop def-id=\"P2\">y</prop></event>"
        u"<requires><anything at=\"all\">text</anything></requires>"_s));
    ASSERT_EQ(r.result.kind, decltype(r.result)::Kind::success) << r.reports.join(u'\n').toStdString();
    ASSERT_EQ(r.document().events().count(), 1);
    const Event event = *r.document().events().lookup(DocumentElementID<Event>(u"E1"_s));
    EXPECT_EQ(event.dateFormula, DateFormula::fromDateValue(DateValue(2021, 1, 1)));
    // The empty tag is dropped, but the spaces around "a" are kept as part of the tag.
    EXPECT_EQ(event.tags, (QSet<QString> { u"b"_s, u" a "_s }));
    // Prop text is taken as it stands, spaces included, and stays a string even if it looks like a
    // number.
    EXPECT_EQ(event.customProperties.props.value(DocumentElementID<CustomPropertyDef>(u"P1"_s)),
        CustomPropertyValue::string(u" 3 "_s));
    EXPECT_EQ(event.customProperties.props.value(DocumentElementID<CustomPropertyDef>(u"P2"_s)),
        CustomPropertyValue::string(u"y"_s));
}

// E2 sits between the two events of S1, so sharing only with the event just before would not be
// enough.
TEST(EventElement, EventsOfOneSectionShareItsIdentifier)
{
    const Read r = read(content(u"<event id=\"E1\" section=\"S1\" date=\"2020-01-01\" end=\"+0\"/>"
                                u"<event id=\"E2\" section=\"S2\" date=\"2020-01-01\" end=\"+0\"/>"
                                u"<event id=\"E3\" section=\"S1\" date=\"2020-01-01\" end=\"+0\"/>"_s));
    ASSERT_EQ(r.result.kind, decltype(r.result)::Kind::success) << r.reports.join(u'\n').toStdString();
    const auto section = [&](const QString& id) {
        return r.document().events().lookup(DocumentElementID<Event>(id))->sectionID->rawValue();
    };
    EXPECT_EQ(section(u"E1"_s), u"S1"_s);
    EXPECT_EQ(section(u"E2"_s), u"S2"_s);
    // Compares addresses, not text: QString copies share one buffer, so equal pointers show that
    // the identifier was stored once for both events.
    EXPECT_EQ(section(u"E3"_s).constData(), section(u"E1"_s).constData());
}

// Elements with equal tags share one set, whatever the order and repeats of
// their tags in the file; sets that differ, if only in case, stay apart.
TEST(EventElement, EqualTagSetsAreSharedAndOthersKeptApart)
{
    // The return type is spelled out so that a real string comes back. With Qt's string builder
    // enabled, the joined expression would otherwise be returned with references to temporaries
    // that are already gone.
    const auto event = [](const char* id, const QString& tags) -> QString {
        return u"<event id=\""_s + QLatin1String(id) + u"\" date=\"2020-01-01\" end=\"+0\">"_s + tags
            + u"</event>"_s;
    };
    // The sections come first, so their sets must be shared with events as well. "joined" has the
    // single tag "ab", which must not be confused with the tags "a" and "b", as would happen if
    // sets were told apart by their tags run together. "spaced" differs from "ab" by one leading
    // space.
    const Read r = read(content(u"<section id=\"S1\"><tag>b</tag><tag>a</tag></section>"
                                u"<section id=\"S2\"><tag>A</tag></section>"_s
        + event("ab", u"<tag>a</tag><tag>b</tag>"_s) + event("ba", u"<tag>b</tag><tag>a</tag>"_s)
        + event("aba", u"<tag>a</tag><tag>b</tag><tag>a</tag>"_s) + event("Ab", u"<tag>A</tag><tag>b</tag>"_s)
        + event("a", u"<tag>a</tag>"_s) + event("A", u"<tag>A</tag>"_s)
        + event("abc", u"<tag>a</tag><tag>b</tag><tag>c</tag>"_s) + event("joined", u"<tag>ab</tag>"_s)
        + event("spaced", u"<tag> a</tag><tag>b</tag>"_s) + event("none", QString())
        + event("a_again", u"<tag>a</tag><tag></tag>"_s)));
    ASSERT_EQ(r.result.kind, decltype(r.result)::Kind::success) << r.reports.join(u'\n').toStdString();
    const auto tags = [&](const char* id) {
        return r.document().events().lookup(DocumentElementID<Event>(QString::fromLatin1(id)))->tags;
    };
    const auto sectionTags = [&](const char* id) {
        return r.document().sections().lookup(DocumentElementID<Section>(QString::fromLatin1(id)))->tags;
    };
    const struct {
        const char* id;
        QSet<QString> tags;
    } expected[] = {
        { "ab", { u"a"_s, u"b"_s } },
        { "ba", { u"a"_s, u"b"_s } },
        { "aba", { u"a"_s, u"b"_s } },
        { "Ab", { u"A"_s, u"b"_s } },
        { "a", { u"a"_s } },
        { "A", { u"A"_s } },
        { "abc", { u"a"_s, u"b"_s, u"c"_s } },
        { "joined", { u"ab"_s } },
        { "spaced", { u" a"_s, u"b"_s } },
        { "none", {} },
        { "a_again", { u"a"_s } },
    };
    // The trace puts the element's identifier into a failure message, which would otherwise show
    // only the two sets.
    for (const auto& [id, set] : expected) {
        SCOPED_TRACE(id);
        EXPECT_EQ(tags(id), set);
    }
    EXPECT_EQ(sectionTags("S1"), (QSet<QString> { u"a"_s, u"b"_s }));
    EXPECT_EQ(sectionTags("S2"), QSet<QString> { u"A"_s });

    // One set behind equal ones: the same storage.
    const auto storage = [](const QSet<QString>& set) { return &*set.cbegin(); };
    // Copies of a QSet share their storage until one is changed, so the address of the first
    // element tells whether two sets are one. This works only for sets with elements, since the
    // begin iterator of an empty one must not be dereferenced; "none" is therefore compared by
    // value alone.
    EXPECT_EQ(storage(tags("ba")), storage(tags("ab")));
    EXPECT_EQ(storage(tags("aba")), storage(tags("ab")));
    EXPECT_EQ(storage(sectionTags("S1")), storage(tags("ab")));
    // The empty tag is dropped before the set is looked up, so an element with "a" and an empty
    // tag shares the set of one with "a" alone.
    EXPECT_EQ(storage(tags("a_again")), storage(tags("a")));
    EXPECT_EQ(storage(sectionTags("S2")), storage(tags("A")));
}

// Past the number of sets it keeps, the cache still gives every element its
// own tags, and still shares the sets it kept.
TEST(TagSetCache, GivesTheRightSetPastItsBound)
{
    TagSetCache cache;
    // Holding every returned set keeps its storage alive, so an address compared at the end cannot
    // have been reused for another set.
    QList<QSet<QString>> first;
    // The count has to stay above the number of sets the cache keeps, or this no longer tests what
    // happens past the bound.
    for (int i = 0; i < 2000; ++i) {
        // The numbered tag is listed twice, so each call also checks that repeats collapse: for 7
        // the list is t7, common, t7 and the set has two elements.
        QList<QString> tags { u"t%1"_s.arg(i), u"common"_s, u"t%1"_s.arg(i) };
        const QSet<QString> set = cache.shared(tags);
        ASSERT_EQ(set, (QSet<QString> { u"t%1"_s.arg(i), u"common"_s })) << i;
        first.append(set);
    }
    // Asks again for the two earliest sets and the last one, now with the tags in the other order
    // and without the repeat.
    for (const int i : { 0, 1, 1999 }) {
        QList<QString> tags { u"common"_s, u"t%1"_s.arg(i) };
        const QSet<QString> set = cache.shared(tags);
        EXPECT_EQ(set, first[i]) << i;
    }
    QList<QString> early { u"common"_s, u"t0"_s };
    // The very first set must still be the shared one after 2000 different sets, so the cache may
    // not make room by dropping its oldest entries.
    EXPECT_EQ(&*cache.shared(early).cbegin(), &*first[0].cbegin());
    QList<QString> none;
    EXPECT_TRUE(cache.shared(none).isEmpty());
}

// QSet and QHash have no fixed order, so the writer has to sort for equal events to give equal
// files. Plain string order puts capitals first, "B" before "a", and compares character by
// character, so "P10" comes before "P2".
TEST(EventElement, PropsAndTagsAreWrittenInPlainStringOrder)
{
    Event event = eventWith(DateFormula::fromDateValue(DateValue(2020, 1, 1)), DateFormula::eventStartDate());
    event.tags = { u"b"_s, u"B"_s, u"a"_s };
    event.customProperties.props.insert(
        DocumentElementID<CustomPropertyDef>(u"P2"_s), CustomPropertyValue::number(2.5));
    event.customProperties.props.insert(
        DocumentElementID<CustomPropertyDef>(u"P10"_s), CustomPropertyValue::string(u"<x>"_s));
    const QString text = written([&](DocumentSaver& s) { writeEventElement(event, s); });
    // The four spaces of indentation come from the depth: the event is inside the helper's root
    // element, and these are the event's children.
    EXPECT_TRUE(
        text.contains(u"<tag>B</tag>\n    <tag>a</tag>\n    <tag>b</tag>\n"
                      u"    <prop def-id=\"P10\">&lt;x&gt;</prop>\n    <prop def-id=\"P2\">2.5</prop>"_s))
        << text.toStdString();
}

// --- sections -----------------------------------------------------------------

TEST(SectionElement, PlaceholderIdentifiersGetFreshOnesAndKeepTheirContents)
{
    // "*new" and the empty string are not usable as identifiers, so both sections get fresh ones.
    // References to "*new" from a parent or section attribute must follow to the same fresh
    // identifier, or the child section and the event would lose their section.
    const Read r = read(content(u"<section id=\"*new\"><title><html>Kept</html></title></section>"
                                u"<section id=\"S2\" parent=\"*new\" state=\"collapsed\" track=\"1\"/>"
                                u"<section id=\"\" state=\"open\"/>"
                                u"<event id=\"E1\" section=\"*new\" date=\"2020-01-01\" end=\"+0\"/>"_s));
    ASSERT_EQ(r.result.kind, decltype(r.result)::Kind::success) << r.reports.join(u'\n').toStdString();
    const TimelineDocument& document = r.document();
    ASSERT_EQ(document.sections().count(), 3);
    std::optional<Section> kept;
    // The fresh identifier cannot be known beforehand, so the section is found by its title, which
    // also shows that its contents survived.
    for (const Section& section : document.sections().inOrder()) {
        EXPECT_TRUE(section.id.isValid()) << section.id.rawValue().toStdString();
        if (section.title.string() == u"Kept"_s)
            kept = section;
    }
    ASSERT_TRUE(kept);
    const Section child = *document.sections().lookup(DocumentElementID<Section>(u"S2"_s));
    EXPECT_EQ(child.parentID, kept->id);
    EXPECT_EQ(child.state, Section::State::collapsed);
    EXPECT_EQ(child.track, 1);
    EXPECT_EQ(document.events().lookup(DocumentElementID<Event>(u"E1"_s))->sectionID, kept->id);
}

// --- metadata and display state ---------------------------------------------

TEST(MetadataElement, WrittenInKeyOrderAndReadBackTrimmed)
{
    // The entries are given out of order to show that the writer sorts them.
    auto document = std::make_unique<TimelineDocument>();
    TimelineDocument::Mutation(*document).setMetadataStrings({
        { DocumentMetadataKey::userDefined(u"b"_s), u"2"_s },
        { DocumentMetadataKey::userDefined(u"a"_s), u"1"_s },
        { DocumentMetadataKey::BuiltIn::dc_title, u"  A < B & C\n"_s },
        { DocumentMetadataKey::BuiltIn::dc_creator, u"Ann"_s },
        { DocumentMetadataKey::BuiltIn::creatorPlatform, u"os"_s },
        { DocumentMetadataKey::BuiltIn::creatorSoftwareName, u"app"_s },
        { DocumentMetadataKey::BuiltIn::creatorSoftwareVersion, u"9"_s },
        { DocumentMetadataKey::BuiltIn::creatorSoftwareBuild, u"99"_s },
    });
    // Unlike the helper for fragments, this writes a complete document, start and finish included,
    // because the same bytes are loaded again below.
    DocumentSaver saver(DocumentSavingOptions::standard());
    saver.startDocument();
    RestorableState state;
    state.setValue(std::optional(u"x"_s), RestorableStateKeys::eventFilterString);
    writeTimelineElement(*document, state, saver);
    saver.finishDocument();
    const QString text = QString::fromUtf8(saver.xmlData());
    // The order follows the local names without their prefix, which is why dc:creator comes before
    // creator-app and dc:title after creator-version; user properties come last, sorted by name.
    // The title keeps its outer white space here, as trimming happens only on reading.
    EXPECT_TRUE(text.contains(u"  <metadata>\n"
                              u"    <dc:creator>Ann</dc:creator>\n"
                              u"    <creator-app>app</creator-app>\n"
                              u"    <creator-build>99</creator-build>\n"
                              u"    <creator-os>os</creator-os>\n"
                              u"    <creator-version>9</creator-version>\n"
                              u"    <dc:title>  A &lt; B &amp; C\n</dc:title>\n"
                              u"    <user-prop name=\"a\">1</user-prop>\n"
                              u"    <user-prop name=\"b\">2</user-prop>\n"
                              u"  </metadata>\n"
                              u"  <display-state filter=\"x\"/>\n"_s))
        << text.toStdString();

    const Read r = read(saver.xmlData());
    ASSERT_EQ(r.result.kind, decltype(r.result)::Kind::success) << r.reports.join(u'\n').toStdString();
    EXPECT_EQ(r.document().metadata().value(DocumentMetadataKey::BuiltIn::dc_title), u"A < B & C"_s);
    // All eight entries come back, so the two user properties have stayed separate although they
    // share an element name.
    EXPECT_EQ(r.document().metadata().size(), 8);
    EXPECT_EQ(r.result.value->second.value(RestorableStateKeys::eventFilterString), u"x"_s);
    // The creating program's name and version also reach the metadata the loader gives apart from
    // the document.
    EXPECT_EQ(r.metadata.declaredCreatorSoftwareName, u"app"_s);
    EXPECT_EQ(r.metadata.declaredCreatorSoftwareVersion, u"9"_s);
}

// No state means no element at all, and a file without the element reads back as an empty state,
// not as an error.
TEST(DisplayStateElement, LeftOutWithoutAState)
{
    TimelineDocument document;
    DocumentSaver saver(DocumentSavingOptions::standard());
    writeTimelineElement(document, std::nullopt, saver);
    EXPECT_FALSE(QString::fromUtf8(saver.xmlData()).contains(u"display-state"_s));
    const Read r = read(saver.xmlData());
    ASSERT_EQ(r.result.kind, decltype(r.result)::Kind::success) << r.reports.join(u'\n').toStdString();
    EXPECT_TRUE(r.result.value->second.isEmpty());
}

} // namespace
} // namespace vellumark
