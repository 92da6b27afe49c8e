/*
 * Saves documents with composeDocument, reads them back with the loading functions and compares
 * both sides, over the plain, gzip, archive and encrypted archive formats. Where a built document
 * is compared with its reloaded self, it goes through checkAndFixup first, because loading runs a
 * check as well and its corrections would otherwise show up as differences. plainXML is the common
 * yardstick, since it turns any document into text whatever container it came from. Further tests
 * cover the ways a load can end, namely success, a password request or a document error, and
 * images, which travel as attachments in an archive and are refused by the single-file formats.
 */
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/fileformat/DocumentContainer.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>
#include <VellumarkCore/fileformat/DocumentWritingError.h>

#include <DCA/DCAWriter.h>
#include <Platform/errors/Error.h>
#include <ReZerere/compression/Gzip.h>
#include <ReZerereImages/ImageCache.h>
#include <ReZerereImages/PlaceholderImage.h>

#include "VellumarkCore/fileformat/TestEncryptionKey.h"
#include "support/CaseNames.h"
#include "support/LogProbe.h"
#include "support/QStringPrinting.h"
#include "support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <string>

namespace vellumark {

// gtest finds PrintTo through the argument's namespace, so this one stands in vellumark itself and
// not in the nested namespace below. Custom properties are merely counted and the description
// loses its styling, so two events that differ just there print alike in a failure message.
void PrintTo(const Event& event, std::ostream* os)
{
    *os << event.debugDescription().toStdString() << " tags "
        << QStringList(event.tags.values()).join(u',').toStdString() << " props "
        << event.customProperties.props.size() << (event.isLocked ? " locked" : "")
        << (event.isBookmarked ? " bookmarked" : "") << " desc " << event.description.string().toStdString();
}

namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;

// Acts as a key store that knows a single key. An identifier other than the test key's gives
// nullopt, meaning that no key was found.
DCAReader::EncryptionLookup keyLookup()
{
    return [](const DCAReader::FileEncryptionIdentifier& id) -> std::optional<DCAEncryption> {
        if (id == testKey().parameters().fileEncryptionIdentifier)
            return testKey();
        return std::nullopt;
    };
}

// Sections, events of every start and end form, tags, a custom property
// value, metadata and text that needs escaping.
std::unique_ptr<TimelineDocument> smallDocument()
{
    // The parts are tied together by id: S2 names S1 as its parent, the events name S2, and E1's
    // property value names P1, whose definition is added after the events. documentWithPointShape
    // relies on E2 being here, and the golden file records the whole, so a change here calls for a
    // new golden file.
    return TimelineDocument::build([](TimelineDocument::Mutation& m) {
        Section work;
        work.id = DocumentElementID<Section>(u"S1"_s);
        work.title = RichText::fromMultilineString(u"Work & play"_s);
        work.tags = { u"job"_s };
        m.addOrReplace(work);
        Section sub;
        sub.id = DocumentElementID<Section>(u"S2"_s);
        sub.parentID = work.id;
        sub.state = Section::State::collapsed;
        sub.description = RichText::fromMultilineString(u"first line\nsecond <line>"_s);
        m.addOrReplace(sub);

        Event span = Event::make(
            DocumentElementID<Event>(u"E1"_s), sub.id, DateValue(2020, 5, 1), DateValue(2020, 5, 4));
        span.title = RichText::fromMultilineString(u"Move \"house\""_s);
        span.tags = { u"b"_s, u"a"_s };
        span.isBookmarked = true;
        span.isLocked = true;
        span.track = 2;
        span.customProperties.props.insert(
            DocumentElementID<CustomPropertyDef>(u"P1"_s), CustomPropertyValue::string(u"42"_s));
        m.addOrReplace(span);
        // A negative year, and an end that is defined as the event's start. The two dates passed
        // in are equal and so agree with that formula.
        Event point = Event::make(
            DocumentElementID<Event>(u"E2"_s), sub.id, DateValue(-44, 3, 15), DateValue(-44, 3, 15));
        point.endFormula = DateFormula::eventStartDate();
        point.title = RichText::empty();
        m.addOrReplace(point);
        // The formula gives 2030-01-01 plus 2 weeks, which is 2030-01-15. That differs from the
        // start of 2020-01-01 passed to make and still lies before the end in 2031.
        Event computed = Event::make(
            DocumentElementID<Event>(u"E3"_s), sub.id, DateValue(2020, 1, 1), DateValue(2031, 1, 1));
        computed.dateFormula
            = DateFormula::adding(2, TimeUnit::week, DateFormula::fromDateValue(DateValue(2030, 1, 1)));
        computed.title = RichText::fromMultilineString(u"Computed"_s);
        m.addOrReplace(computed);

        m.addOrReplace(CustomPropertyDef {
            DocumentElementID<CustomPropertyDef>(u"P1"_s), 0, u"Size"_s, CustomPropertyType::string() });

        m.setMetadataStrings({ { DocumentMetadataKey::BuiltIn::dc_title, u"Small"_s },
            { DocumentMetadataKey::userDefined(u"owner"_s), u"me"_s } });
    });
}

RestorableState makeDisplayState()
{
    RestorableState state;
    // The tab in the filter is the hard part: an XML parser turns a raw tab in an attribute value
    // into a space, so if the state is written as an attribute, the tab survives just as a
    // character reference.
    state.decodeFromXML({ { u"filter"_s, u"tag:a\tb"_s }, { u"magnification"_s, u"2"_s } });
    return state;
}

// Built once during static initialization and shared by the tests, hence const.
const RestorableState displayState = makeDisplayState();

// Gives the text that two documents are compared by. The display state is part of it, so both
// sides of a comparison must be given the same one.
QByteArray plainXML(const TimelineDocument& document, const std::optional<RestorableState>& state)
{
    return composeDocument(document, state, { DocumentContainerFormat::plainFile(), false, false });
}

struct ContainerCase {
    std::string name;
    DocumentContainerFormat format;
};

// Without this gtest would print the struct as raw bytes, which say nothing about the format.
void PrintTo(const ContainerCase& c, std::ostream* os)
{
    *os << c.name;
}

class RoundTrip : public ::testing::TestWithParam<ContainerCase> { };

TEST_P(RoundTrip, GivesBackAnEqualDocumentAndDisplayState)
{
    // A document as the application holds it has been through the check
    // (track numbers written back), as every loaded one is.
    const auto original = smallDocument();
    // Silent means that no texts are passed on; the return value still tells whether the document
    // passed.
    DocumentCheckProblemHandling silent = DocumentCheckProblemHandling::makeSilent();
    ASSERT_TRUE(original->checkAndFixup(silent));
    const QByteArray bytes = composeDocument(*original, displayState, { GetParam().format, false, false });

    QStringList reports;
    // The lambda holds reports by reference, so reports has to be declared first and outlive the
    // handler. Its texts are shown when the load fails.
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeRepairing(
        [&reports](const QString& text) { reports.append(text); });
    DocumentLoadResult<LoadedDocument> loaded = loadDocument(bytes, keyLookup(), problems);
    ASSERT_EQ(loaded.kind, DocumentLoadResult<LoadedDocument>::Kind::success)
        << reports.join(u'\n').toStdString();
    const TimelineDocument& back = *loaded.value->document;
    // An encrypted format carries its key, and the loaded document must name the same one that
    // keyLookup handed out.
    EXPECT_EQ(loaded.value->encryption, GetParam().format.encryption);
    EXPECT_EQ(loaded.value->displayState, displayState);
    // Compared as ordered lists, so a changed sequence fails just as changed content does.
    EXPECT_EQ(back.events().inOrder().toList(), original->events().inOrder().toList());
    EXPECT_EQ(back.sections().inOrder().toList(), original->sections().inOrder().toList());
    EXPECT_EQ(back.metadata(), original->metadata());
    EXPECT_EQ(back.bookmarkedEvents(), original->bookmarkedEvents());
    EXPECT_EQ(back.customProperties().inOrder().toList(), original->customProperties().inOrder().toList());
    // Everything else the file holds: the same file again.
    EXPECT_EQ(QString::fromUtf8(plainXML(back, displayState)),
        QString::fromUtf8(plainXML(*original, displayState)));
}

INSTANTIATE_TEST_SUITE_P(Containers, RoundTrip,
    ::testing::Values(ContainerCase { "plain", DocumentContainerFormat::plainFile() },
        ContainerCase { "gzip", DocumentContainerFormat::gzip() },
        ContainerCase { "archive", DocumentContainerFormat::dca() },
        ContainerCase { "encrypted_archive", DocumentContainerFormat::dcaEncrypted(testKey()) }),
    test::PrintedName {});

// A document whose text runs to several megabytes, so that an archive's is
// composed and compressed in many pieces: events of every kind with their
// own styles, most of them shared.
std::unique_ptr<TimelineDocument> largeDocument()
{
    auto document = TimelineDocument::build([](TimelineDocument::Mutation& m) {
        m.addOrReplace(CustomPropertyDef {
            DocumentElementID<CustomPropertyDef>(u"P1"_s), 0, u"Size"_s, CustomPropertyType::string() });
        Section section;
        section.id = DocumentElementID<Section>(u"S1"_s);
        section.title = RichText::fromMultilineString(u"All <of> them"_s);
        m.addOrReplace(section);
        // The divisors overlap, so the events mix the optional parts in many ways. Event 300 is
        // divisible by 3, 4, 5, 6 and 50 and gets them all: a description, the tags t6 and all,
        // the property value 300, an end formula, and a date formula of 2000-01-01 plus 300 % 9 =
        // 3 days, which is 2000-01-04. Event 1 gets none of them.
        for (int i = 0; i < 3000; ++i) {
            // Years run from 1900 to 2099, months from 1 to 12 and days from 1 to 28, so the date
            // exists in every month and comes before the common end of 2100-01-01. Event 300
            // starts on 2000-01-21.
            Event event = Event::make(DocumentElementID<Event>(u"E%1"_s.arg(i)), section.id,
                DateValue(1900 + i % 200, 1 + i % 12, 1 + i % 28), DateValue(2100, 1, 1));
            event.title = RichText::fromMultilineString(u"Event \"%1\" & more"_s.arg(i));
            if (i % 3 == 0)
                event.description = RichText::fromMultilineString(u"Line %1\nline <two>"_s.arg(i));
            if (i % 4 == 0)
                event.tags = { u"t%1"_s.arg(i % 7), u"all"_s };
            if (i % 5 == 0)
                event.customProperties.props.insert(DocumentElementID<CustomPropertyDef>(u"P1"_s),
                    CustomPropertyValue::string(u"%1"_s.arg(i)));
            if (i % 6 == 0)
                event.endFormula = DateFormula::eventStartDate();
            if (i % 50 == 0)
                event.dateFormula = DateFormula::adding(
                    i % 9, TimeUnit::day, DateFormula::fromDateValue(DateValue(2000, 1, 1)));
            m.addOrReplace(event);
        }
    });
    DocumentCheckProblemHandling silent = DocumentCheckProblemHandling::makeSilent();
    // An ASSERT macro returns without a value and so cannot stand in a function that returns a
    // document; EXPECT records the failure and goes on.
    EXPECT_TRUE(document->checkAndFixup(silent));
    return document;
}

class LargeArchive : public ::testing::TestWithParam<ContainerCase> { };

// An archive's text, made in pieces, is byte for byte the plain file's, and
// the archive reopens as the same document.
TEST_P(LargeArchive, HoldsThePlainFilesTextAndReopens)
{
    const auto document = largeDocument();
    const QByteArray plain = plainXML(*document, displayState);
    // Guards the test itself: 3 << 20 is 3145728 bytes, roughly 1049 for each of the 3000 events.
    // With a much smaller text the archive might no longer be made in many pieces and the
    // comparison below would prove little.
    ASSERT_GT(plain.size(), 3 << 20);
    const QByteArray bytes = composeDocument(*document, displayState, { GetParam().format, false, false });
    const auto opened = DocumentContainer::openContainer(bytes, keyLookup());
    ASSERT_EQ(opened.kind, DocumentContainer::ContainerOpenResult::Kind::opened);
    // Written as a plain comparison so that a mismatch does not print megabytes of text from both
    // sides.
    EXPECT_TRUE(opened.container->primaryDocument() == plain);
    // Shows that the text really was compressed: at the minimum of 3145728 bytes the archive has
    // to stay under 314572.
    EXPECT_LT(bytes.size(), plain.size() / 10);

    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    DocumentLoadResult<LoadedDocument> loaded = loadDocument(bytes, keyLookup(), problems);
    ASSERT_EQ(loaded.kind, DocumentLoadResult<LoadedDocument>::Kind::success);
    EXPECT_EQ(loaded.value->document->events().inOrder().toList(), document->events().inOrder().toList());
    EXPECT_TRUE(loaded.value->document->theme() == document->theme());
}

INSTANTIATE_TEST_SUITE_P(Containers, LargeArchive,
    ::testing::Values(ContainerCase { "archive", DocumentContainerFormat::dca() },
        ContainerCase { "encrypted_archive", DocumentContainerFormat::dcaEncrypted(testKey()) }),
    test::PrintedName {});

QString units(std::initializer_list<char16_t> list)
{
    return QString(reinterpret_cast<const QChar*>(std::data(list)), qsizetype(list.size()));
}

// Texts XML 1.0 or UTF-8 cannot hold as they are: noncharacters read from
// RTF, and lone surrogates in a title, a metadata value and an attribute.
std::unique_ptr<TimelineDocument> documentWithUnstorableCharacters()
{
    return TimelineDocument::build([](TimelineDocument::Mutation& m) {
        Section section;
        section.id = DocumentElementID<Section>(u"S1"_s);
        m.addOrReplace(section);
        Event odd = Event::make(
            DocumentElementID<Event>(u"E1"_s), section.id, DateValue(2020, 5, 1), DateValue(2020, 5, 4));
        odd.title = RichText::fromRTF(u"{\\rtf1 Odd \\u-1?\\u-2? end}"_s);
        m.addOrReplace(odd);
        Event half = Event::make(
            DocumentElementID<Event>(u"E2"_s), section.id, DateValue(2020, 6, 1), DateValue(2020, 6, 4));
        // 0xD83D is the first half of a surrogate pair, but b follows instead of the second half.
        // Saving puts U+FFFD in its place.
        half.title = RichText::fromMultilineString(units({ u'a', 0xD83D, u'b' }));
        m.addOrReplace(half);
        // Holds both kinds of trouble: the noncharacter 0xFFFE is dropped on saving, while the
        // lone surrogate 0xDC00 becomes U+FFFD, so the name reads back as Size followed by U+FFFD.
        m.addOrReplace(CustomPropertyDef { DocumentElementID<CustomPropertyDef>(u"P1"_s), 0,
            units({ u'S', u'i', 0xFFFE, u'z', u'e', 0xDC00 }), CustomPropertyType::string() });
        // Same rule as for the property name: 0xFFFF goes, 0xD800 is replaced, and T with U+FFFD
        // is left.
        m.setMetadataStrings({ { DocumentMetadataKey::BuiltIn::dc_title, units({ u'T', 0xFFFF, 0xD800 }) } });
    });
}

class UnstorableCharacters : public ::testing::TestWithParam<ContainerCase> { };

TEST_P(UnstorableCharacters, SaveAndReopenWithTheTextsMended)
{
    const auto original = documentWithUnstorableCharacters();
    DocumentCheckProblemHandling silent = DocumentCheckProblemHandling::makeSilent();
    ASSERT_TRUE(original->checkAndFixup(silent));
    QByteArray bytes;
    // Saving has to cope with such texts instead of throwing. The variable is declared outside
    // because the macro gives its statement a scope of its own.
    ASSERT_NO_THROW(bytes = composeDocument(*original, std::nullopt, { GetParam().format, false, false }));

    QStringList reports;
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeRepairing(
        [&reports](const QString& text) { reports.append(text); });
    DocumentLoadResult<LoadedDocument> loaded = loadDocument(bytes, keyLookup(), problems);
    ASSERT_EQ(loaded.kind, DocumentLoadResult<LoadedDocument>::Kind::success)
        << reports.join(u'\n').toStdString() << loaded.reason.failureReason.toStdString();
    const TimelineDocument& back = *loaded.value->document;
    // The RTF variant holds the noncharacters as escapes, which read back.
    EXPECT_EQ(back.events().lookup(DocumentElementID<Event>(u"E1"_s))->title.string(),
        units({ u'O', u'd', u'd', u' ', 0xFFFF, 0xFFFE, u' ', u'e', u'n', u'd' }));
    EXPECT_EQ(back.events().lookup(DocumentElementID<Event>(u"E2"_s))->title.string(), u"a\uFFFDb"_s);
    EXPECT_EQ(
        back.customProperties().lookup(DocumentElementID<CustomPropertyDef>(u"P1"_s))->name, u"Size\uFFFD"_s);
    EXPECT_EQ(back.stringForMetadataKey(DocumentMetadataKey::BuiltIn::dc_title), u"T\uFFFD"_s);
}

INSTANTIATE_TEST_SUITE_P(Containers, UnstorableCharacters,
    ::testing::Values(ContainerCase { "plain", DocumentContainerFormat::plainFile() },
        ContainerCase { "gzip", DocumentContainerFormat::gzip() },
        ContainerCase { "archive", DocumentContainerFormat::dca() },
        ContainerCase { "encrypted_archive", DocumentContainerFormat::dcaEncrypted(testKey()) }),
    test::PrintedName {});

// A title without styling of its own is saved naming its face by PostScript
// name only; reopened, the face's family must be the style's again, not one
// guessed from that name.
TEST(DocumentFile, FontFamiliesOfUnstyledTitlesSurviveReopening)
{
    QFile file(test::testDataPath(u"fileformat/postscript-named-title-fonts.xml"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    const auto first = loadDocumentWithoutPassword(file.readAll(), problems);
    ASSERT_EQ(first.kind, DocumentLoadResult<LoadedDocumentContents>::Kind::success);
    // Saved from the loaded document and not from the file's bytes, so the second load sees what
    // the writer makes of the fonts.
    const QByteArray saved = plainXML(*first.value->document, std::nullopt);
    const auto second = loadDocumentWithoutPassword(saved, problems);
    ASSERT_EQ(second.kind, DocumentLoadResult<LoadedDocumentContents>::Kind::success);

    // In both rows the family is not simply the face name: TimesNewRomanPSMT runs the words
    // together and adds a suffix, HelveticaNeue-Medium adds the weight.
    const struct {
        const char16_t* event;
        const char16_t* face;
        const char16_t* family;
    } expected[] = { { u"E1", u"TimesNewRomanPSMT", u"Times New Roman" },
        { u"E2", u"HelveticaNeue-Medium", u"Helvetica Neue" } };
    // The same table holds for the first load and for the one after saving, so a family lost on
    // the way shows up in the second round.
    for (const auto* loaded : { &first, &second }) {
        const TimelineDocument& document = *loaded->value->document;
        for (const auto& e : expected) {
            SCOPED_TRACE(QString::fromUtf16(e.event).toStdString());
            const DocumentElementID<Event> id(QString::fromUtf16(e.event));
            const std::optional<Font> titleFont = document.events().lookup(id)->title.initialNonEmojiFont();
            // The optional is dereferenced right below, so a missing font has to end the test
            // here.
            ASSERT_TRUE(titleFont);
            EXPECT_EQ(titleFont->postScriptName, QString::fromUtf16(e.face));
            EXPECT_EQ(titleFont->familyName, QString::fromUtf16(e.family));
            // The event's style must agree with its title, since that is where the family has to
            // come from when the title has no styling of its own.
            const Font styleFont = document.theme().eventStyle(id, EventDurationType::span).baseFont;
            EXPECT_EQ(styleFont.postScriptName, QString::fromUtf16(e.face));
            EXPECT_EQ(styleFont.familyName, QString::fromUtf16(e.family));
        }
    }
    // One round trip has to be enough to settle the text: saving the reopened document gives the
    // same file again.
    EXPECT_EQ(QString::fromUtf8(plainXML(*second.value->document, std::nullopt)), QString::fromUtf8(saved));
}

// The file's exact layout. When the format changes on purpose, run with
// VELLUMARK_REGENERATE_GOLDEN=1 to rewrite the file, and review the diff.
TEST(DocumentFile, PlainLayoutMatchesTheGoldenFile)
{
    QFile golden(test::testDataPath(u"fileformat/small-document.xml"_s));
    // After rewriting the file the test goes on and compares as usual, so a regenerating run also
    // shows that two separately built documents save to the same text.
    if (qEnvironmentVariableIsSet("VELLUMARK_REGENERATE_GOLDEN")) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly | QIODevice::Truncate));
        golden.write(plainXML(*smallDocument(), displayState));
        golden.close();
    }
    // Opened without the Text flag, so line endings are compared as they stand in the file.
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        QString::fromUtf8(plainXML(*smallDocument(), displayState)), QString::fromUtf8(golden.readAll()));
}

TEST(DocumentFile, ArchiveCarriesTheApplicationIdentifier)
{
    // The standard options produce an archive, which the check for a dcaReader below depends on.
    const QByteArray bytes
        = composeDocument(*smallDocument(), std::nullopt, DocumentSavingOptions::standard());
    const auto opened = DocumentContainer::openContainer(bytes, keyLookup());
    ASSERT_EQ(opened.kind, DocumentContainer::ContainerOpenResult::Kind::opened);
    ASSERT_TRUE(opened.container->dcaReader());
    // Just the start is compared, so whatever follows the slash may change without breaking the
    // test.
    EXPECT_TRUE(opened.container->dcaReader()->applicationIdentifier().startsWith(u"Vellumark/"_s));
    EXPECT_EQ(opened.container->basicMetadata().declaredCreatorSoftwareName, u"Vellumark"_s);
}

TEST(DocumentFile, EncryptedWithoutTheKeyAsksForThePassword)
{
    const QByteArray bytes = composeDocument(
        *smallDocument(), std::nullopt, { DocumentContainerFormat::dcaEncrypted(testKey()), false, false });
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    // No key lookup is passed on this path, so the load has to stop and ask.
    const auto loaded = loadDocumentWithoutPassword(bytes, problems);
    ASSERT_EQ(loaded.kind, DocumentLoadResult<LoadedDocumentContents>::Kind::needsPassword);
    // The hint must be readable before the key is known, or there would be nothing to show beside
    // the password prompt.
    EXPECT_EQ(loaded.parameters.passwordHint, u"pet's name"_s);
}

TEST(DocumentFile, ProblemsOfTheXMLComeWithWhatTheFileDeclared)
{
    // The metadata element comes before the content, so version and creator have been read when
    // the bare event, which has an id and nothing else, makes the load fail. Packing the text with
    // gzip shows that both values also get through that container.
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<timeline version=\"4.1\" "
                           "xmlns=\"https://marrowby.com/xmlns/timeline/v1\"><metadata><creator-app>Other"
                           "</creator-app></metadata><content><event id=\"E1\"/></content></timeline>";
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    const auto loaded = loadDocumentWithoutPassword(Gzip::gzip(xml).value(), problems);
    ASSERT_EQ(loaded.kind, DocumentLoadResult<LoadedDocumentContents>::Kind::documentError);
    EXPECT_EQ(loaded.reason.reasonCase, DocumentUnloadableReason::Case::schemaError);
    EXPECT_EQ(loaded.metadata.declaredDocumentFormatVersion, u"4.1"_s);
    EXPECT_EQ(loaded.metadata.declaredCreatorSoftwareName, u"Other"_s);
    // A silent handler drops the texts but still keeps count: the error is on record here.
    EXPECT_TRUE(problems.anyUnrepairedErrors);
}

// An event that names a section the file does not hold.
const QByteArray strayEventXML
    = "<?xml version=\"1.0\"?>\n<timeline version=\"4.1\" "
      "xmlns=\"https://marrowby.com/xmlns/timeline/v1\"><metadata><creator-app>Other"
      "</creator-app></metadata><content><section id=\"S1\"/><event id=\"E1\" "
      "date=\"2020-05-01\" end=\"2020-05-04\" section=\"S9\"/></content></timeline>";

TEST(DocumentFile, TheCheckAfterLoadingRepairsWhatItReports)
{
    QStringList reports;
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeRepairing(
        [&reports](const QString& text) { reports.append(text); });
    const auto loaded = loadDocumentWithoutPassword(strayEventXML, problems);
    ASSERT_EQ(loaded.kind, DocumentLoadResult<LoadedDocumentContents>::Kind::success);
    const TimelineDocument& document = *loaded.value->document;
    // The missing S9 is replaced by S1, the one section the file holds.
    EXPECT_EQ(document.events().lookup(DocumentElementID<Event>(u"E1"_s))->sectionID,
        DocumentElementID<Section>(u"S1"_s));
    // The file has no styles at all, so the entry for E1 was added during loading. The list of
    // reports compared below does not mention it.
    EXPECT_TRUE(document.theme().eventStyles.contains(DocumentElementID<Event>(u"E1"_s)));
    EXPECT_EQ(reports,
        QStringList { u"warning: event E1 references section S9 which does not exist (repairing)"_s });
    // A problem that was repaired is a warning and does not count as an error left over.
    EXPECT_FALSE(problems.anyUnrepairedErrors);
}

TEST(DocumentFile, ACheckThatLeavesErrorsRejectsTheDocumentWithWhatTheFileDeclared)
{
    QStringList reports;
    // With false the handler reports without repairing. The same stray event then reads as an
    // error instead of a warning, and the document is rejected.
    DocumentCheckProblemHandling problems(false, [&reports](const QString& text) { reports.append(text); });
    const auto loaded = loadDocumentWithoutPassword(strayEventXML, problems);
    ASSERT_EQ(loaded.kind, DocumentLoadResult<LoadedDocumentContents>::Kind::documentError);
    // Tells this apart from a schemaError: the XML itself was read to its end, and the check that
    // follows turned the document down.
    EXPECT_EQ(loaded.reason.reasonCase, DocumentUnloadableReason::Case::failedPostLoadChecks);
    EXPECT_EQ(loaded.metadata.declaredDocumentFormatVersion, u"4.1"_s);
    EXPECT_EQ(loaded.metadata.declaredCreatorSoftwareName, u"Other"_s);
    EXPECT_EQ(reports,
        QStringList { u"error: event E1 references section S9 which does not exist (not repairing)"_s });
}

std::unique_ptr<TimelineDocument> documentWithPointShape()
{
    QFile png(test::testDataPath(u"images/right-8x4.png"_s));
    // EXPECT is used for the same reason as in largeDocument: the function returns a value.
    EXPECT_TRUE(png.open(QIODevice::ReadOnly));
    auto document = smallDocument();
    const auto image = document->imageLoader()->loadImage(png.readAll(), ImageID(u"u7.png"_s, false));
    EXPECT_TRUE(image);
    // Edits the finished document in place, where smallDocument fills a new one through build. The
    // icon and the style that uses it must share the key u7, or the check would drop the icon on
    // loading.
    const TimelineDocument::Mutation mutation(*document);
    mutation.updateTheme([&](DocumentTheme& theme) {
        theme.documentIconSet.entries.append(
            PointIcon { PointIconID::notInIconPack(u"u7"_s), u"Mine"_s, image });
    });
    // The check after loading keeps only the icons that styles use.
    mutation.updateEventStyle(DocumentElementID<Event>(u"E2"_s),
        [](EventStyle& style) { style.pointShapeKey = PointIconID::notInIconPack(u"u7"_s); });
    return document;
}

TEST(DocumentFile, ImagesTravelAsAttachmentsAndAreLoadedBack)
{
    const auto document = documentWithPointShape();
    const QByteArray bytes = composeDocument(*document, std::nullopt, DocumentSavingOptions::standard());
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    const auto loaded = loadDocumentWithoutPassword(bytes, problems);
    ASSERT_EQ(loaded.kind, DocumentLoadResult<LoadedDocumentContents>::Kind::success);
    const QList<PointIcon>& icons = loaded.value->document->theme().documentIconSet.entries;
    ASSERT_EQ(icons.size(), 1);
    // A lost attachment would leave a PlaceholderImage here, so the size of the list alone would
    // not show that the image was read.
    EXPECT_FALSE(dynamic_cast<const PlaceholderImage*>(icons[0].shape.get()));
    EXPECT_TRUE(icons[0].shape->isBitmap());
}

TEST(DocumentFile, MissingAttachmentLeavesAPlaceholderAndALogLine)
{
    const auto document = documentWithPointShape();
    // The XML alone in an archive: the attachment it names is missing.
    const QByteArray xml = composeDocument(*document, std::nullopt, DocumentSavingOptions::standard());
    // The complete archive is opened just to take out its XML, which still names u7.png. The
    // writer below wraps that text in a new archive to which no attachment is added.
    const auto opened = DocumentContainer::openContainer(xml, keyLookup());
    DCAWriter bare(documentApplicationIdentifier(), std::nullopt, opened.container->primaryDocument(), true);
    // Adds up the counts of matching log entries instead of counting the entries, since one entry
    // can stand for several occurrences.
    const auto failures = [] {
        int times = 0;
        for (const auto& entry : test::loggedEntries())
            times += entry.message.contains(u"failed to load attachment u7.png: "_s) ? entry.count : 0;
        return times;
    };
    // The log may already hold such lines from earlier tests in the same process, so the test
    // looks at the increase and expects exactly one.
    const int before = failures();
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    const auto loaded = loadDocumentWithoutPassword(bare.containerData(), problems);
    ASSERT_EQ(loaded.kind, DocumentLoadResult<LoadedDocumentContents>::Kind::success);
    // value(0) gives a default icon when the list is empty, so a lost icon fails the expectation
    // instead of reading past the end.
    EXPECT_TRUE(dynamic_cast<const PlaceholderImage*>(
        loaded.value->document->theme().documentIconSet.entries.value(0).shape.get()));
    EXPECT_EQ(failures(), before + 1);
}

class SingleFileSaves : public ::testing::TestWithParam<ContainerCase> { };

TEST_P(SingleFileSaves, OfDocumentsWithImagesAreRefusedNamingTheImages)
{
    // A save that goes through reaches ADD_FAILURE. An exception of another type is not caught
    // here, and gtest reports it as a failure of the test.
    try {
        composeDocument(*documentWithPointShape(), std::nullopt, { GetParam().format, false, false });
        ADD_FAILURE() << "saved";
    } catch (const Error& error) {
        EXPECT_EQ(error.code(), DocumentMedia::mediaNotStorableCode);
        // The message has to name the image by its path below media, so that the user can tell
        // which one stands in the way.
        EXPECT_TRUE(error.localizedDescription().contains(u"media/u7.png"_s))
            << error.localizedDescription().toStdString();
    }
}

// The two formats that consist of a single file and have no room for attachments; the archive is
// covered by the image tests above.
INSTANTIATE_TEST_SUITE_P(Containers, SingleFileSaves,
    ::testing::Values(ContainerCase { "plain", DocumentContainerFormat::plainFile() },
        ContainerCase { "gzip", DocumentContainerFormat::gzip() }),
    test::PrintedName {});

} // namespace
} // namespace vellumark
