/*
 * Runs DocumentLoader on a tiny vocabulary of its own and checks what it returns, reports and
 * remembers. load() feeds XML to a loader whose RootReader answers a child element by pushing a
 * further reader, handling it itself or refusing it. Finished ItemReaders hand their data back
 * through childReaderFinished, and a closing lambda turns the root reader into a QStringList.
 * Result and problem handler come back together in Loaded, so a test can compare the reason with
 * the exact report text. The failure table pins line and column too, which makes the length of its
 * XML pieces part of what is expected.
 */
#include <VellumarkCore/fileformat/DocumentLoader.h>
#include <VellumarkCore/fileformat/DocumentNamespaces.h>

#include "VellumarkCore/fileformat/DocumentNamespaceAliases.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// Stands in for the document check's problem handler.
struct ProblemHandler {
    // Kept in order of arrival, so that a test can compare the whole list and notice a second
    // report.
    QStringList reports;
    // Set from outside, not by reportProblem: the failure tests expect it true beside the report,
    // a clean load expects it still false.
    bool anyUnrepairedErrors = false;
    void reportProblem(const QString& text) { reports.append(text); }
};

using test::docNS;

// <item name="…"/>: a leaf that needs its name and takes nothing else.
class ItemReader final : public DocumentElementReader {
public:
    // The checks go from the attribute names to the value, and the first failure returns. An item
    // with a size and no name is therefore reported for the extra size, not for the missing name.
    std::optional<DocumentElementProblem> readAttributes(const Attributes& attributes) override
    {
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
            if (it.key() != QStringLiteral("name") && it.key() != QStringLiteral("xml:lang"))
                return DocumentElementProblem::unwantedAttribute(it.key());
        }
        if (!attributes.contains(QStringLiteral("name")))
            return DocumentElementProblem::missingRequiredAttribute(QStringLiteral("name"));
        name = attributes.value(QStringLiteral("name"));
        // Held in the reader's own member because AttributesAReaderKeepsOutliveTheirStartTag looks
        // at it after later tags have been parsed.
        kept = attributes;
        // Three values act as triggers for the failure table: bad is illegal, odd is a semantic
        // problem with its own wording, and future makes the whole document unloadable, with
        // version 9.1 in the reason.
        if (name == QStringLiteral("bad"))
            return DocumentElementProblem::illegalAttributeValue(QStringLiteral("name"), name);
        if (name == QStringLiteral("odd"))
            return DocumentElementProblem::semanticAttributeProblem(
                QStringLiteral("name"), name, QStringLiteral("not even"));
        if (name == QStringLiteral("future"))
            return DocumentElementProblem::documentUnloadable(
                DocumentUnloadableReason::futureVersion(VersionNumber::v(9, 1)));
        return std::nullopt;
    }
    QString name;
    Attributes kept;
};

// <root version="…"> with <item> children, <note> text children it reads
// itself, <skip> subtrees passed over, and <strict> whose end it refuses.
class RootReader final : public DocumentElementReader {
public:
    std::optional<DocumentElementProblem> readAttributes(const Attributes& attributes) override
    {
        version = attributes.value(QStringLiteral("version"));
        return std::nullopt;
    }
    // Decides who reads the child. A pushed reader takes over for that element, while
    // processWithCurrentReader keeps the events coming here, so an element nested in a note is put
    // to this method again and refused unless it is one of the known names.
    DocumentElementHandling handleChildElement(
        const QString& ns, const QString& name, const Attributes&) override
    {
        // Tested before the local name, so an item from a foreign namespace is refused although
        // its name is known.
        if (ns != docNS)
            return DocumentElementHandling::illegalStartElement();
        if (name == QStringLiteral("item"))
            return DocumentElementHandling::pushReader(std::make_unique<ItemReader>());
        if (name == QStringLiteral("skip"))
            return DocumentElementHandling::pushReader(std::make_unique<DocumentElementSkipper>());
        if (name == QStringLiteral("note") || name == QStringLiteral("strict")) {
            // Lets foundCharacters accept text until endElement clears the flag. The strict
            // element shares the branch so that its text passes and its end tag is what fails.
            inNote = true;
            return DocumentElementHandling::processWithCurrentReader();
        }
        return DocumentElementHandling::illegalStartElement();
    }
    // Outside a note the base class decides. It lets the blanks and line breaks between elements
    // pass, as the successful load shows, and refuses words such as those in
    // text_between_elements.
    bool foundCharacters(const QString& text) override
    {
        if (inNote) {
            notes += text;
            return true;
        }
        return DocumentElementReader::foundCharacters(text);
    }
    // Returning false makes the loader report the element's content as invalid and name this
    // reader class, as refused_nested_end expects.
    bool endElement(const QString&, const QString& name) override
    {
        inNote = false;
        return name != QStringLiteral("strict");
    }
    void childReaderFinished(DocumentElementReader& child) override
    {
        // The cast picks out the items, so a finished DocumentElementSkipper would leave no trace
        // in the lists.
        if (auto* item = dynamic_cast<ItemReader*>(&child)) {
            items.append(item->name);
            keptAttributes.push_back(item->kept);
        }
    }
    // Leaves the version unset when the root gave none, so that an empty string does not pass for
    // a declared one. The loader has to ask for this on failed loads too, or the metadata would
    // not travel with the error.
    void contributeBasicMetadata(BasicFileMetadata& metadata) override
    {
        if (!version.isEmpty())
            metadata.declaredDocumentFormatVersion = version;
    }

    QString version;
    QStringList items;
    std::vector<Attributes> keptAttributes;
    QString notes;
    bool inNote = false;
};

struct Loaded {
    DocumentLoadResult<QStringList> result;
    ProblemHandler handler;
};

// The factory returns null for a root it does not know, which the loader reports as an
// unrecognized element. The closing lambda puts the note text behind the item names, so items a
// and b with the note "some & text" give three strings; without a note the last string is empty.
Loaded load(const QByteArray& xml)
{
    Loaded loaded;
    DocumentLoader<QStringList, RootReader> loader(
        xml, loaded.handler,
        [](const QString& ns, const QString& name) {
            return ns == docNS && name == QStringLiteral("root") ? std::make_unique<RootReader>() : nullptr;
        },
        [](RootReader& root) { return QStringList(root.items) << root.notes; });
    // The format version stays open for the root reader to fill in, while the other two values
    // must come through the load unchanged.
    loader.setMetadataFromLoadAttempt({ std::nullopt, QStringLiteral("Vellumark"), QStringLiteral("3.1") });
    loaded.result = loader.parse();
    return loaded;
}

QByteArray document(const QByteArray& body, const QByteArray& rootAttributes = {})
{
    return "<?xml version=\"1.0\"?>\n<root xmlns=\"" + docNS.toUtf8() + "\"" + rootAttributes + ">" + body
        + "</root>\n";
}

TEST(DocumentLoader, ReadsThroughTheReaderStack)
{
    const Loaded loaded
        = load(document("\n  <item name=\"a\"/>\n  <note>some <b>bold</b> text</note>"
                        "<skip any=\"1\">x<y>z</y></skip><item name=\"b\" xml:lang=\"en\"></item>\n",
            " version=\"4.2\""));
    ASSERT_EQ(loaded.result.kind, DocumentLoadResult<QStringList>::Kind::documentError);
    // <b> is no child of note in our vocabulary: the first problem decides.
    EXPECT_EQ(loaded.result.reason, unloadableBecause(DocumentUnloadableReason::Case::schemaError));

    const Loaded good
        = load(document("\n  <item name=\"a\"/>\n  <note>some &amp; text</note>"
                        "<skip any=\"1\">x<y>z</y></skip><item name=\"b\" xml:lang=\"en\"></item>\n"));
    ASSERT_EQ(good.result.kind, DocumentLoadResult<QStringList>::Kind::success)
        << good.handler.reports.join("|").toStdString();
    // The skipped subtree holds text and a nested element, yet none of it may reach the notes. The
    // entity arrives decoded.
    EXPECT_EQ(*good.result.value, (QStringList { "a", "b", "some & text" }));
    EXPECT_TRUE(good.handler.reports.isEmpty());
    EXPECT_FALSE(good.handler.anyUnrepairedErrors);
}

// One row of the failure table. The name becomes part of the test's name, so it must be unique and
// consist of letters, digits and underscores. The report is given without the "nonrecoverable
// error: " prefix, which the test adds.
struct FailureCase {
    std::string name;
    QByteArray xml;
    DocumentUnloadableReason reason;
    QString report;
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

DocumentUnloadableReason because(DocumentUnloadableReason::Case reasonCase)
{
    return unloadableBecause(reasonCase);
}

using R = DocumentUnloadableReason::Case;

class DocumentLoaderFailures : public testing::TestWithParam<FailureCase> { };

TEST_P(DocumentLoaderFailures, EndTheLoadWithOneReport)
{
    const FailureCase& c = GetParam();
    const Loaded loaded = load(c.xml);
    ASSERT_EQ(loaded.result.kind, DocumentLoadResult<QStringList>::Kind::documentError);
    EXPECT_EQ(loaded.result.reason, c.reason);
    EXPECT_EQ(loaded.handler.reports, QStringList { QStringLiteral("nonrecoverable error: ") + c.report });
    EXPECT_TRUE(loaded.handler.anyUnrepairedErrors);
}

// The leading blank lets it follow a tag name directly. It is 47 characters long, so after the 5
// of the root tag's opening and its closing bracket the first child starts in column 5 + 47 + 1 +
// 1 = 54.
const QByteArray ns = " xmlns=\"" + DocumentNamespaces::document.toUtf8() + "\"";

// An element problem points at the start of its tag, a text problem just behind the text. In
// text_in_leaf the root tag takes 53 columns and the item tag 15, so x stands in column 69 and the
// report says 70. In refused_nested_end the end tag counts: 53 + 8 + 1 puts it in column 63. The
// doctype case points at the closing bracket, column 33. In columns_count_characters the comment
// is 9 characters long, which puts bogus in column 63; counted in bytes it would be 66.
INSTANTIATE_TEST_SUITE_P(Cases, DocumentLoaderFailures,
    testing::Values(
        FailureCase { "empty_file", "", because(R::badXML), QStringLiteral("ill-formed XML at 1:1") },
        FailureCase { "truncated", "<root" + ns + "><item name=\"a\"/>", because(R::badXML),
            QStringLiteral("ill-formed XML at 1:70") },
        FailureCase { "wrong_root_at_line_3_column_7",
            "<?xml version=\"1.0\"?>\n<!-- x -->\n      <foo" + ns + "/>", because(R::schemaError),
            QStringLiteral("unrecognized element foo at 3:7") },
        FailureCase { "element_without_namespace", "<root" + ns + ">\n <item xmlns=\"\" name=\"a\"/></root>",
            because(R::badXML), QStringLiteral("illegal element item without namespace at 2:2") },
        FailureCase { "root_without_namespace", "<root/>", because(R::badXML),
            QStringLiteral("illegal element root without namespace at 1:1") },
        FailureCase { "foreign_namespace", "<root" + ns + "><x:item xmlns:x=\"urn:x\" name=\"a\"/></root>",
            because(R::schemaError), QStringLiteral("unrecognized element item at 1:54") },
        FailureCase { "text_between_elements", "<root" + ns + ">\n  words\n<item name=\"a\"/></root>",
            because(R::schemaError), QStringLiteral("text not allowed in this element at 3:1") },
        FailureCase { "missing_attribute", "<root" + ns + "><item/></root>", because(R::schemaError),
            QStringLiteral("element item missing required attribute name at 1:54") },
        FailureCase { "extra_attribute", "<root" + ns + "><item name=\"a\" size=\"2\"/></root>",
            because(R::schemaError), QStringLiteral("element item has extra attribute size at 1:54") },
        FailureCase { "illegal_value", "<root" + ns + "><item name=\"bad\"/></root>", because(R::schemaError),
            QStringLiteral("element item, attribute name has illegal value 'bad' at 1:54") },
        FailureCase { "semantic_problem", "<root" + ns + "><item name=\"odd\"/></root>",
            because(R::schemaError),
            QStringLiteral("element item, attribute name, value 'odd': not even at 1:54") },
        FailureCase { "future_version", "<root" + ns + "><item name=\"future\"/></root>",
            DocumentUnloadableReason::futureVersion(VersionNumber::v(9, 1)),
            QStringLiteral("incompatible document at 1:54") },
        FailureCase { "text_in_leaf", "<root" + ns + "><item name=\"a\">x</item></root>",
            because(R::schemaError), QStringLiteral("text not allowed in this element at 1:70") },
        FailureCase { "refused_nested_end", "<root" + ns + "><strict>x</strict></root>",
            because(R::schemaError),
            QStringLiteral("element strict had invalid content (per RootReader) at 1:63") },
        FailureCase { "doctype_with_system_id", "<!DOCTYPE root SYSTEM \"root.dtd\">\n<root" + ns + "/>",
            because(R::badXML),
            QStringLiteral("unexpected system and/or public ID in XML document at 1:33") },
        FailureCase { "two_problems_first_wins", "<root" + ns + "><item/><bogus/></root>",
            because(R::schemaError), QStringLiteral("element item missing required attribute name at 1:54") },
        // Columns count characters, not bytes: é and 日 are one column each.
        FailureCase { "columns_count_characters", "<root" + ns + "><!--é日--><bogus/></root>",
            because(R::schemaError), QStringLiteral("unrecognized element bogus at 1:63") }),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST(DocumentLoader, MetadataReadBeforeAFailureTravelsWithTheError)
{
    // The version stands on the root tag, which has been read by the time bogus ends the load.
    const Loaded loaded = load("<root" + ns + " version=\"5.0\"><bogus/></root>");
    ASSERT_EQ(loaded.result.kind, DocumentLoadResult<QStringList>::Kind::documentError);
    EXPECT_EQ(loaded.result.metadata,
        (BasicFileMetadata { QStringLiteral("5.0"), QStringLiteral("Vellumark"), QStringLiteral("3.1") }));
}

// The parser reuses its attribute storage from tag to tag: what a reader
// keeps of its attributes must be its own.
TEST(DocumentLoader, AttributesAReaderKeepsOutliveTheirStartTag)
{
    ProblemHandler handler;
    DocumentLoader<QStringList, RootReader> loader(
        document("<item name=\"a\" xml:lang=\"en\"/><item name=\"b\"/><item xml:lang=\"fr\" name=\"c\"/>"),
        handler, [](const QString&, const QString&) { return std::make_unique<RootReader>(); },
        [](RootReader& root) {
            QStringList kept;
            for (const DocumentElementReader::Attributes& attributes : root.keptAttributes) {
                QString line;
                for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
                    line += it.key() + u'=' + *it + u' ';
                kept.append(line);
            }
            return kept;
        });
    const DocumentLoadResult<QStringList> result = loader.parse();
    ASSERT_EQ(result.kind, DocumentLoadResult<QStringList>::Kind::success);
    // The third item writes xml:lang before name and its line keeps that order, so attributes are
    // walked as the tag lists them, not sorted by key.
    EXPECT_EQ(*result.value, (QStringList { "name=a xml:lang=en ", "name=b ", "xml:lang=fr name=c " }));
}

TEST(DocumentLoader, DoctypeWithoutIdentifiersIsAccepted)
{
    // A doctype is refused for its external identifiers, not for being there;
    // doctype_with_system_id is the counterpart.
    const Loaded loaded = load("<!DOCTYPE root>\n<root" + ns + "/>");
    EXPECT_EQ(loaded.result.kind, DocumentLoadResult<QStringList>::Kind::success);
}

} // namespace
} // namespace vellumark
