/*
 * Loads the list of example documents from a property list in a folder and answers lookups by base
 * name, menu tag or path. The XML parser calls the reader below, which builds one nested value;
 * decodeIndex checks its shape, and fromFolder sorts the entries by title, numbers them and drops
 * those without a usable file. One shared list, loaded at first use, serves the whole program. A
 * missing or malformed index is logged and leaves the list empty, so callers need no error
 * handling.
 */
#include "VellumarkApp/document/ExampleDocuments.h"

#include <ReZerere/logging/Log.h>

#include <Platform/xml/XMLAttributeList.h>
#include <Platform/xml/XMLParser.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

#include <algorithm>
#include <stdexcept>

namespace vellumark {

namespace {

// Resolves links and ".." so that two spellings of one file compare equal. The canonical path of a
// file that does not exist is empty, and without the fallback all such files would look the same.
QString canonicalExamplePath(const QString& path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QFileInfo(path).absoluteFilePath() : resolved;
}

// Reads an XML property list into QVariant values: dict → QVariantMap,
// array → QVariantList, string/integer/real/true/false → their values. Any
// other element, or text where none belongs, is refused.
class PlistXMLReader final : public XMLParserDelegate {
public:
    // Stays empty until the outermost value has ended, so an empty plist element leaves none.
    std::optional<QVariant> root;

    void didStartElement(XMLParser&, const QString& name, const std::optional<QString>&, const QString&,
        const XMLAttributeList&) override
    {
        // Drops the white space between elements, which would otherwise run into the text of the
        // next key or value.
        m_text.clear();
        if (name == QStringLiteral("plist")) {
            if (m_sawPlist)
                throw std::runtime_error("nested plist");
            m_sawPlist = true;
            return;
        }
        if (!m_sawPlist)
            throw std::runtime_error("not a property list");
        if (name == QStringLiteral("dict") || name == QStringLiteral("array")) {
            m_open.append({ name == QStringLiteral("dict"), {}, {}, {} });
            return;
        }
        if (name == QStringLiteral("key")) {
            // A key may stand only directly in a dict, and not while an earlier key still waits
            // for its value.
            if (m_open.isEmpty() || !m_open.last().isDict || m_open.last().key)
                throw std::runtime_error("misplaced key");
            return;
        }
        static const QStringList scalars { QStringLiteral("string"), QStringLiteral("integer"), QStringLiteral("real"),
            QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("date"), QStringLiteral("data") };
        if (!scalars.contains(name))
            throw std::runtime_error("unknown element");
    }

    // The parser may deliver one text in several pieces, so they are joined until the element
    // ends.
    void foundCharacters(XMLParser&, const QString& text) override { m_text += text; }

    void didEndElement(XMLParser&, const QString& name, const std::optional<QString>&, const QString&) override
    {
        const QString text = m_text;
        m_text.clear();
        if (name == QStringLiteral("plist"))
            return;
        if (name == QStringLiteral("key")) {
            m_open.last().key = text;
            return;
        }
        QVariant value;
        if (name == QStringLiteral("dict") || name == QStringLiteral("array")) {
            // Taken off the stack before it is placed, so that the last open container is then its
            // parent, or none when this is the root.
            Container done = m_open.takeLast();
            if (done.isDict && done.key)
                throw std::runtime_error("key without value");
            value = done.isDict ? QVariant(done.dict) : QVariant(done.array);
        } else if (name == QStringLiteral("integer")) {
            bool ok = false;
            value = text.trimmed().toLongLong(&ok);
            if (!ok)
                throw std::runtime_error("bad integer");
        } else if (name == QStringLiteral("real")) {
            bool ok = false;
            value = text.trimmed().toDouble(&ok);
            if (!ok)
                throw std::runtime_error("bad real");
        } else if (name == QStringLiteral("true") || name == QStringLiteral("false")) {
            // The element's name is the value; text inside it is ignored.
            value = name == QStringLiteral("true");
        } else {
            // Strings, dates and data all stay plain text here: dates are not parsed and data is
            // not decoded.
            value = text;
        }
        place(value);
    }

private:
    struct Container {
        bool isDict = false;
        QVariantMap dict;
        QVariantList array;
        // The key that waits for its value; optional, so that an empty key still differs from
        // none.
        std::optional<QString> key;
    };

    // Puts a finished value where it belongs: as the root when nothing is open, at the end of an
    // open array, or under the waiting key of an open dict. A repeated key in a dict keeps its
    // last value.
    void place(const QVariant& value)
    {
        if (m_open.isEmpty()) {
            if (root)
                throw std::runtime_error("two roots");
            root = value;
            return;
        }
        Container& into = m_open.last();
        if (!into.isDict) {
            into.array.append(value);
            return;
        }
        if (!into.key)
            throw std::runtime_error("value without key");
        into.dict.insert(*into.key, value);
        into.key.reset();
    }

    bool m_sawPlist = false;
    QList<Container> m_open;
    QString m_text;
};

// Plain ordering by code points of the composed form, so "Z…" comes before "a…".
bool precedesByCodePoints(const QString& a, const QString& b)
{
    // Compares whole code points because QString's own order goes by UTF-16 units: U+1F600 begins
    // with the unit D83D and would come before U+FF21, though its code point is higher.
    const QList<uint> left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

ExampleDocuments& sharedExampleDocuments()
{
    static ExampleDocuments examples = ExampleDocuments::fromFolder(ExampleDocuments::bundledExamplesFolder());
    return examples;
}

} // namespace

ExampleDocuments::ExampleDocuments(QList<ExampleDoc> examples)
    : m_examples(std::move(examples))
{
}

// Found relative to the executable: a program in "/opt/x/bin" looks in
// "/opt/x/share/vellumark/BundledExamples". The ".." stays in the result.
QString ExampleDocuments::bundledExamplesFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/vellumark/BundledExamples");
}

// All or nothing: one entry without a text filename and title voids the whole index, for instance
// a title given as an integer. An empty "examples" array is valid. The reader refuses input by
// throwing through the parser, and the catch here turns that into no result.
std::optional<ExampleDocuments::ExampleIndexPlist> ExampleDocuments::decodeIndex(const QByteArray& data)
{
    PlistXMLReader reader;
    XMLParser parser(data);
    parser.setDelegate(&reader);
    try {
        if (!parser.parse() || !reader.root)
            return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (reader.root->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant examples = reader.root->toMap().value(QStringLiteral("examples"));
    if (examples.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    ExampleIndexPlist index;
    for (const QVariant& item : examples.toList()) {
        if (item.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        const QVariantMap entry = item.toMap();
        const QVariant filename = entry.value(QStringLiteral("filename"));
        const QVariant title = entry.value(QStringLiteral("title"));
        if (filename.typeId() != QMetaType::QString || title.typeId() != QMetaType::QString)
            return std::nullopt;
        index.examples.append({ filename.toString(), title.toString() });
    }
    return index;
}

ExampleDocuments ExampleDocuments::fromFolder(const QString& folder)
{
    const QString indexPath = QDir(folder).filePath(QStringLiteral("examples.plist"));
    QFile indexFile(indexPath);
    if (!indexFile.exists()) {
        logSNO(QStringLiteral("could not locate examples.plist; no example documents!"));
        return ExampleDocuments();
    }
    std::optional<ExampleIndexPlist> index;
    if (indexFile.open(QIODevice::ReadOnly))
        index = decodeIndex(indexFile.readAll());
    if (!index) {
        logSNO(QStringLiteral("could not parse examples.plist; no example documents!"));
        return ExampleDocuments();
    }
    QList<ExampleIndexEntry> entries = index->examples;
    // Entries with equal titles keep the order of the index.
    std::stable_sort(entries.begin(), entries.end(),
        [](const ExampleIndexEntry& a, const ExampleIndexEntry& b) { return precedesByCodePoints(a.title, b.title); });
    const QString extension = QStringLiteral(".vellumark");
    QList<ExampleDoc> examples;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const ExampleIndexEntry& entry = entries[i];
        if (!entry.filename.endsWith(extension)) {
            logError(QStringLiteral("examples.plist references '") + entry.filename
                + QStringLiteral("' which does not end with .vellumark"));
            continue;
        }
        // "Intro.vellumark" gives "Intro"; a bare ".vellumark" gives an empty name, which is
        // refused below.
        const QString basename = entry.filename.chopped(extension.size());
        const QString path = QDir(folder).filePath(entry.filename);
        // The base name comes from the index: it must name a file of this folder.
        if (basename.isEmpty() || basename.contains(u'/') || !QFileInfo(path).isFile()) {
            logError(QStringLiteral("could not construct bundle URL for example ") + basename);
            continue;
        }
        // The tag is the place in the sorted index, counted from 1 and including skipped entries:
        // if the second of three is dropped, the others keep tags 1 and 3.
        examples.append({ int(i + 1), basename, entry.title, QDir::cleanPath(QFileInfo(path).absoluteFilePath()) });
    }
    return ExampleDocuments(std::move(examples));
}

const ExampleDocuments& ExampleDocuments::shared()
{
    return sharedExampleDocuments();
}

// Replaces the contents of the one shared object, so references from shared() see the new list. A
// first call here still loads the bundled examples before replacing them.
void ExampleDocuments::setShared(ExampleDocuments examples)
{
    sharedExampleDocuments() = std::move(examples);
}

std::optional<ExampleDocuments::ExampleDoc> ExampleDocuments::example(const QString& basename) const
{
    // If two entries share a base name, the one earlier in title order is found.
    for (const ExampleDoc& doc : m_examples) {
        if (doc.basename == basename)
            return doc;
    }
    return std::nullopt;
}

std::optional<ExampleDocuments::ExampleDoc> ExampleDocuments::exampleWithTag(int menuTag) const
{
    for (const ExampleDoc& doc : m_examples) {
        if (doc.menuTag == menuTag)
            return doc;
    }
    return std::nullopt;
}

// The result is a plain absolute file path, not a URL with a scheme.
std::optional<QString> ExampleDocuments::exampleURL(const std::optional<QString>& basename) const
{
    if (!basename)
        return std::nullopt;
    const std::optional<ExampleDoc> doc = example(*basename);
    return doc ? std::optional<QString>(doc->url) : std::nullopt;
}

// The reverse of exampleURL. Both sides are resolved, so an example opened through a link is still
// recognised.
std::optional<QString> ExampleDocuments::exampleBasename(const QString& url) const
{
    if (url.isEmpty())
        return std::nullopt;
    const QString wanted = canonicalExamplePath(url);
    for (const ExampleDoc& doc : m_examples) {
        if (canonicalExamplePath(doc.url) == wanted)
            return doc.basename;
    }
    return std::nullopt;
}

} // namespace vellumark
