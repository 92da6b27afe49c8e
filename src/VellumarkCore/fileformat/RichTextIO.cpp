/*
 * Writes a rich text as an "rtf" and an "html" variant, and reads back whichever variant ranks
 * best. RichTextReader collects the RTF source itself and parses it at the end tag, but hands
 * "html" to an XMLRichTextReader and takes the result in childReaderFinished. That second reader
 * builds the text as elements open and close, with a stack of open tags to check the nesting and
 * undo formatting. TitleAndDescriptionReading lets a parent reader start such a reading for a
 * title or description and collect it at the end tag.
 */
#include "VellumarkCore/fileformat/RichTextIO.h"

#include <VellumarkCore/fileformat/DocumentNames.h>
#include <VellumarkCore/fileformat/DocumentNamespaces.h>

#include <Platform/errors/Error.h>
#include <ReZerere/logging/Log.h>

#include <QUrl>

#include <algorithm>

namespace vellumark {

using namespace Qt::StringLiterals;

namespace {

const QString rtfName = u"rtf"_s;
const QString htmlName = u"html"_s;
const QString paragraphName = u"p"_s;
const QString listName = u"ul"_s;
const QString listItemName = u"li"_s;
const QString linkName = u"a"_s;

// The variants in order of preference: a lower rank wins.
std::optional<int> variantRank(const QString& name)
{
    if (name == rtfName)
        return 0;
    if (name == htmlName)
        return 1;
    return std::nullopt;
}

bool isAllWhitespace(const QString& text)
{
    // Also true for an empty text.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

} // namespace

void writeRichTextVariants(const RichText& value, DocumentSaver& saver)
{
    const QString& documentNS = DocumentNamespaces::document;
    if (!saver.options().omitTextRTF) {
        // toRTFString answers nothing for missing or non-ASCII data.
        const std::optional<QString> rtf = value.toRTFString();
        // Text that cannot be expressed as RTF ends the writing with an error, before "rtf" is
        // started.
        if (!rtf)
            throw DocumentWritingError::characterEncodingProblem();
        saver.startElement(documentNS, rtfName, {}, true);
        saver.characters(*rtf);
        saver.endElement();
    }
    saver.startElement(documentNS, htmlName, {}, true);
    const QStringList lines = value.contentByBlock();
    // A single block is written directly into "html"; several get a "p" each, so blocks "a", ""
    // and "b" give three paragraphs with an empty one in the middle.
    if (lines.size() == 1) {
        saver.characters(lines.first());
    } else {
        for (const QString& line : lines) {
            saver.startElement(DocumentNamespaces::xhtml, paragraphName, {}, true);
            saver.characters(line);
            saver.endElement();
        }
    }
    saver.endElement();
}

DocumentElementHandling RichTextReader::handleChildElement(
    const QString& namespaceURI, const QString& name, const Attributes&)
{
    // "rtf" has no children.
    if (m_insideRTF)
        return DocumentElementHandling::illegalStartElement();
    if (namespaceURI == DocumentNamespaces::document) {
        if (name == rtfName) {
            // No reader is pushed for "rtf": its text and its end tag come back to this object,
            // and the flag tells them from those of the outer element.
            m_insideRTF = true;
            m_rtfString.clear();
            return DocumentElementHandling::processWithCurrentReader();
        }
        if (name == htmlName) {
            // Remembered because childReaderFinished is given only the reader, not the element's
            // name. "html" has rank 1, so it is kept neither after an "rtf" (1 < 0 fails) nor
            // after an earlier "html" (1 < 1 fails).
            m_openVariantRank = variantRank(name);
            // After an "rtf" the text of "html" would be thrown away: it is
            // only checked.
            const bool kept = *m_openVariantRank < m_preferenceOrderFoundThusFar;
            return DocumentElementHandling::pushReader(std::make_unique<XMLRichTextReader>(kept));
        }
    }
    // An unknown variant is no error. It leaves m_openVariantRank unset, so its end changes
    // nothing.
    return DocumentElementHandling::pushReader(std::make_unique<DocumentElementSkipper>());
}

bool RichTextReader::foundCharacters(const QString& text)
{
    if (!m_insideRTF)
        return DocumentElementReader::foundCharacters(text);
    m_rtfString += text;
    return true;
}

bool RichTextReader::endElement(const QString&, const QString&)
{
    // The end of the element that holds the variants; the result is already in m_richText.
    if (!m_insideRTF)
        return true;
    // The end of "rtf": a second one is read (and must be valid) but the
    // first is kept.
    RichText richText;
    try {
        richText = RichText::fromRTF(m_rtfString);
    } catch (const Error& error) {
        logError(u"RTF error: "_s + error.localizedDescription());
        return false;
    } catch (const std::exception& error) {
        logError(u"RTF error: "_s + QString::fromUtf8(error.what()));
        return false;
    }
    m_insideRTF = false;
    m_rtfString.clear();
    richText.trim();
    const int rank = *variantRank(rtfName);
    // Rank 0 also replaces an "html" that came first, so the order of the variants in the file
    // does not matter.
    if (rank < m_preferenceOrderFoundThusFar) {
        m_richText = std::move(richText);
        m_preferenceOrderFoundThusFar = rank;
    }
    return true;
}

QString RichTextReader::readerTypeName() const
{
    return m_insideRTF ? QStringLiteral("RTFRichTextReader") : QStringLiteral("RichTextReader");
}

void RichTextReader::childReaderFinished(DocumentElementReader& child)
{
    // Taken and cleared in one step, so that a skipper finishing later is not credited with this
    // rank.
    const std::optional<int> rank = std::exchange(m_openVariantRank, std::nullopt);
    const auto* variant = dynamic_cast<const RichTextVariantReader*>(&child);
    if (!rank || !variant)
        return;
    if (*rank < m_preferenceOrderFoundThusFar) {
        m_richText = variant->richText();
        m_preferenceOrderFoundThusFar = *rank;
    }
}

void XMLRichTextReader::blockBreak()
{
    // Adds nothing at the start of the text or right after a break, so it can be called at both
    // the end of one block and the start of the next and still leave a single break.
    if (!m_richText.isEmpty() && !m_richText.string().endsWith(u'\n'))
        m_richText.appendParagraphBreak();
}

void XMLRichTextReader::push(const QString& name, std::optional<RichText::InlineAttribute> attribute)
{
    // Records the text's end and the number of attributes before this element adds its own. In "b"
    // within "i" within "b" the counts are 0, 1 and 2; the inner "b" adds nothing, so cutting back
    // to 2 at its end leaves the outer bold in force.
    m_tagStack.push_back({ name, m_richText.endIndex(), m_runAttributes.size() });
    // At most bold, italic and one link are ever held: the search is short.
    if (attribute && !m_runAttributes.contains(*attribute))
        m_runAttributes.append(*attribute);
    if (name == linkName)
        m_insideLink = true;
}

DocumentElementHandling XMLRichTextReader::handleChildElement(
    const QString& namespaceURI, const QString& name, const Attributes& attributes)
{
    using Handling = DocumentElementHandling;
    if (namespaceURI != DocumentNamespaces::xhtml)
        return Handling::illegalStartElement();
    // "li" is accepted only directly inside "ul", and directly inside "ul" only "li" or another
    // "ul" may stand.
    const bool topIsList = !m_tagStack.empty() && m_tagStack.back().name == listName;
    if (name == listName || (name == listItemName && topIsList)) {
        blockBreak();
        push(name);
        return Handling::processWithCurrentReader();
    }
    if (name == listItemName || topIsList)
        return Handling::illegalStartElement();
    if (name == paragraphName) {
        blockBreak();
        push(name);
        return Handling::processWithCurrentReader();
    }
    if (name == u"b"_s || name == u"strong"_s) {
        push(name, RichText::InlineAttribute::bold());
        return Handling::processWithCurrentReader();
    }
    if (name == u"i"_s || name == u"em"_s) {
        push(name, RichText::InlineAttribute::italic());
        return Handling::processWithCurrentReader();
    }
    if (name == linkName) {
        // Links do not nest.
        if (m_insideLink)
            return Handling::illegalStartElement();
        const auto href = attributes.constFind(u"href"_s);
        // A missing "href" becomes an empty URL, so it is refused by the same test as an empty or
        // malformed one.
        const QUrl url = href == attributes.cend() ? QUrl() : QUrl(*href, QUrl::StrictMode);
        if (!url.isValid() || url.isEmpty())
            return Handling::invalidStartElement(DocumentElementProblem::missingRequiredAttribute(u"href"_s));
        push(name, RichText::InlineAttribute::link(url));
        return Handling::processWithCurrentReader();
    }
    return Handling::illegalStartElement();
}

bool XMLRichTextReader::foundCharacters(const QString& text)
{
    // "html" itself is never on the stack, so an empty stack means text directly inside it, which
    // has no formatting.
    if (m_tagStack.empty()) {
        if (m_keepsText)
            m_richText.appendInParagraph(text, {});
        return true;
    }
    // Between list items only white space, such as indentation, is allowed. This comes before the
    // m_keepsText test, so a variant that is merely checked is held to it too.
    if (m_tagStack.back().name == listName)
        return isAllWhitespace(text);
    if (!m_keepsText)
        return true;
    m_richText.appendInParagraph(text, m_runAttributes);
    return true;
}

bool XMLRichTextReader::endElement(const QString& namespaceURI, const QString& name)
{
    if (m_tagStack.empty()) {
        // The end of "html" itself.
        if (m_keepsText)
            m_richText.trim();
        return true;
    }
    // Each end tag must match the element opened last.
    if (namespaceURI != DocumentNamespaces::xhtml || name != m_tagStack.back().name)
        return false;
    const OpenTag ended = std::move(m_tagStack.back());
    m_tagStack.pop_back();
    // Drops just the attributes this element added. As links do not nest, a plain flag is enough
    // to track them.
    m_runAttributes.resize(ended.runAttributesBefore);
    if (name == linkName)
        m_insideLink = false;
    // After "a" and its break, an empty "p" leaves the end index unmoved and adds a second break,
    // so a following "b" gives "a\n\nb". An empty paragraph at the very start adds nothing.
    if (name == paragraphName && ended.startLength == m_richText.endIndex() && !m_richText.isEmpty()) {
        // An empty paragraph is an empty line of its own, as the writer
        // writes one; a block break alone would merge it away.
        m_richText.appendParagraphBreak();
    } else if (name == listItemName || name == paragraphName) {
        blockBreak();
    }
    return true;
}

std::unique_ptr<RichTextReader> TitleAndDescriptionReading::begin(
    const QString& namespaceURI, const QString& name)
{
    // One reading at a time: no new one begins until finish has closed the last.
    if (m_open || namespaceURI != ns::document)
        return nullptr;
    if (name == DocumentNames::titleElement)
        m_open = Element::title;
    else if (name == DocumentNames::descriptionElement)
        m_open = Element::description;
    else
        return nullptr;
    auto reader = std::make_unique<RichTextReader>();
    // A plain pointer beside the caller's owning one: the caller must keep the reader alive until
    // finish has run.
    m_reader = reader.get();
    return reader;
}

bool TitleAndDescriptionReading::finish(RichText& title, RichText& description)
{
    // False tells the caller that the end tag belongs to no title or description, and both texts
    // stay untouched.
    if (!m_open || !m_reader)
        return false;
    // The reader is still alive: its parent pops it after this end tag.
    (*m_open == Element::title ? title : description) = m_reader->richText();
    // Cleared so that the next element can begin and no pointer outlives the reader.
    m_open.reset();
    m_reader = nullptr;
    return true;
}

} // namespace vellumark
