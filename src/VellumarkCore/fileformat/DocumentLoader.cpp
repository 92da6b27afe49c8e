/*
 * Turns the parser's events into calls on a stack of element readers and collects the outcome. A
 * start tag goes to the top reader, which answers with a new reader to push, takes the element
 * itself, or refuses it. Beside the reader stack runs a stack of depth counts, which tells an end
 * tag that closes a reader from one nested inside it. A closed reader goes to its parent, or to
 * rootReaderFinished() when it was the root. Every refusal ends in reportNonrecoverableError(),
 * which aborts the parser.
 */
#include "VellumarkCore/fileformat/DocumentLoader.h"

#include <Platform/xml/XMLParser.h>

namespace vellumark {

using Reason = DocumentUnloadableReason::Case;

// Passes the parser's callbacks to the loader's private methods after refusing what has no place
// in the format. The loader owns this delegate, so the reference stays valid for the delegate's
// whole life.
class DocumentLoaderCore::ParserDelegate final : public XMLParserDelegate {
public:
    explicit ParserDelegate(DocumentLoaderCore& loader)
        : m_loader(loader)
    {
    }

    void foundDocumentType(XMLParser&, const QString&, const std::optional<QString>& systemID,
        const std::optional<QString>& publicID) override
    {
        // A document type declaration without external identifiers passes; one that names either a
        // system or a public ID ends the load.
        if (systemID || publicID)
            m_loader.reportNonrecoverableError(unloadableBecause(Reason::badXML),
                QStringLiteral("unexpected system and/or public ID in XML document"));
    }

    void didStartElement(XMLParser&, const QString& localName, const std::optional<QString>& namespaceURI,
        const QString&, const XMLAttributeList& attributes) override
    {
        // The reader stack works on namespace and name together, so an element without a namespace
        // never reaches it.
        if (!namespaceURI) {
            m_loader.reportNonrecoverableError(unloadableBecause(Reason::badXML),
                QStringLiteral("illegal element ") + localName + QStringLiteral(" without namespace"));
            return;
        }
        // The readers look at the parser's own strings.
        const DocumentElementReader::Attributes view(attributes);
        m_loader.startElement(*namespaceURI, localName, view);
    }

    void foundCharacters(XMLParser&, const QString& text) override { m_loader.characters(text); }

    void didEndElement(XMLParser&, const QString& localName, const std::optional<QString>& namespaceURI,
        const QString&) override
    {
        // The start of an element without a namespace was never handed to the readers, so its end
        // must not be either, or it would close the wrong one.
        if (namespaceURI)
            m_loader.endElement(*namespaceURI, localName);
    }

private:
    DocumentLoaderCore& m_loader;
};

DocumentLoaderCore::DocumentLoaderCore(QByteArray xmlData, ReportProblem reportProblem)
    : m_xmlParser(std::make_unique<XMLParser>(std::move(xmlData)))
    , m_delegate(std::make_unique<ParserDelegate>(*this))
    , m_reportProblem(std::move(reportProblem))
{
    m_xmlParser->setDelegate(m_delegate.get());
}

// Defined here because the unique_ptr members need XMLParser and ParserDelegate as complete types
// to delete them, and the header only declares both.
DocumentLoaderCore::~DocumentLoaderCore() = default;

bool DocumentLoaderCore::runParser()
{
    const bool parsed = m_xmlParser->parse();
    // If a reader's problem has already aborted the load, this report is ignored and the earlier,
    // more exact reason stays.
    if (!parsed)
        reportNonrecoverableError(unloadableBecause(Reason::badXML), QStringLiteral("ill-formed XML"));
    // A parse that succeeds is not enough: the root reader must also have been closed, since only
    // then has rootReaderFinished() run.
    return parsed && !m_aborted && m_rootFinished;
}

void DocumentLoaderCore::reportNonrecoverableError(
    const DocumentUnloadableReason& reason, const QString& message)
{
    if (m_aborted)
        return;
    // The reason is stored even when there is no problem handler to tell.
    m_documentUnloadableReason = reason;
    // The position is read before abortParsing(), while the parser still stands at the problem.
    const QString located = message + QStringLiteral(" at ") + QString::number(m_xmlParser->lineNumber())
        + QLatin1Char(':') + QString::number(m_xmlParser->columnNumber());
    if (m_reportProblem)
        m_reportProblem(QStringLiteral("nonrecoverable error: ") + located);
    m_xmlParser->abortParsing();
    m_aborted = true;
}

namespace {
// Words a reader's problem for the report. An illegal value "x" of attribute "id" on element
// "title" gives: element title, attribute id has illegal value 'x'.
QString problemMessage(const DocumentElementProblem& problem, const QString& name)
{
    using Case = DocumentElementProblem::Case;
    const QString element = QStringLiteral("element ") + name;
    switch (problem.problemCase) {
    case Case::missingRequiredAttribute:
        return element + QStringLiteral(" missing required attribute ") + problem.attribute;
    case Case::unwantedAttribute:
        return element + QStringLiteral(" has extra attribute ") + problem.attribute;
    case Case::illegalAttributeValue:
        return element + QStringLiteral(", attribute ") + problem.attribute
            + QStringLiteral(" has illegal value '") + problem.value + QLatin1Char('\'');
    case Case::semanticAttributeProblem:
        return element + QStringLiteral(", attribute ") + problem.attribute + QStringLiteral(", value '")
            + problem.value + QStringLiteral("': ") + problem.problem;
    // The actual reason travels in problem.reason, which startElement() passes on separately.
    case Case::documentUnloadable:
        return QStringLiteral("incompatible document");
    }
    return {};
}
} // namespace

void DocumentLoaderCore::startElement(
    const QString& namespaceURI, const QString& name, const DocumentElementReader::Attributes& attributes)
{
    DocumentElementHandling handling;
    // An empty stack means this is the root, which only the subclass can recognize. If it makes no
    // reader, the default handling goes to the switch below.
    if (m_readerStack.empty()) {
        std::unique_ptr<DocumentElementReader> root = makeRootReader(namespaceURI, name);
        if (root)
            handling = DocumentElementHandling::pushReader(std::move(root));
    } else {
        handling = m_readerStack.back()->handleChildElement(namespaceURI, name, attributes);
    }
    // Attributes are read before the reader is pushed, so a reader that refuses them never gets
    // onto the stack.
    if (handling.kind == DocumentElementHandling::Kind::pushReader) {
        const std::optional<DocumentElementProblem> problem = handling.reader->readAttributes(attributes);
        // Collected before the problem is looked at, so that a failed load can still answer with
        // what this reader found out.
        handling.reader->contributeBasicMetadata(m_metadataFromLoadAttempt);
        if (problem)
            handling = DocumentElementHandling::invalidStartElement(*problem);
    }

    switch (handling.kind) {
    case DocumentElementHandling::Kind::pushReader:
        m_readerStack.push_back(std::move(handling.reader));
        // The count is of open elements this reader answers for, beginning with its own.
        m_readerSubtreeDepth.push_back(1);
        break;
    case DocumentElementHandling::Kind::processWithCurrentReader:
        // No reader is pushed, so only the count records that one more end tag belongs to the
        // current reader.
        ++m_readerSubtreeDepth.back();
        break;
    case DocumentElementHandling::Kind::illegalStartElement:
        reportNonrecoverableError(
            unloadableBecause(Reason::schemaError), QStringLiteral("unrecognized element ") + name);
        break;
    case DocumentElementHandling::Kind::invalidStartElement: {
        const DocumentElementProblem& problem = handling.problem;
        // An unloadable document brings its own reason; the other problems all count as schema
        // errors.
        const DocumentUnloadableReason reason
            = problem.problemCase == DocumentElementProblem::Case::documentUnloadable
            ? problem.reason
            : unloadableBecause(Reason::schemaError);
        reportNonrecoverableError(reason, problemMessage(problem, name));
        break;
    }
    }
}

void DocumentLoaderCore::characters(const QString& text)
{
    if (m_readerStack.empty()) {
        reportNonrecoverableError(
            unloadableBecause(Reason::badXML), QStringLiteral("character data outside any element"));
        return;
    }
    if (!m_readerStack.back()->foundCharacters(text))
        reportNonrecoverableError(
            unloadableBecause(Reason::schemaError), QStringLiteral("text not allowed in this element"));
}

void DocumentLoaderCore::endElement(const QString& namespaceURI, const QString& name)
{
    // Nothing is open here, for instance when the root was refused and so never pushed.
    if (m_readerStack.empty())
        return;
    DocumentElementReader& top = *m_readerStack.back();
    // The top reader sees the end of its own element as well as of those nested in it, and may
    // refuse either.
    const bool valid = top.endElement(namespaceURI, name);
    top.contributeBasicMetadata(m_metadataFromLoadAttempt);
    if (!valid) {
        reportNonrecoverableError(unloadableBecause(Reason::schemaError),
            QStringLiteral("element ") + name + QStringLiteral(" had invalid content (per ")
                + top.readerTypeName() + QLatin1Char(')'));
        return;
    }
    // Example: a reader pushed for A also takes a child B itself, so the count goes from 1 to 2.
    // The end of B brings it back to 1 and the reader stays; the end of A finds 1 and closes the
    // reader.
    if (m_readerSubtreeDepth.back() >= 2) {
        --m_readerSubtreeDepth.back();
        return;
    }
    m_readerSubtreeDepth.pop_back();
    // Moved out before the pop, so that the reader lives on until its parent or the root handling
    // has taken its result.
    std::unique_ptr<DocumentElementReader> finished = std::move(m_readerStack.back());
    m_readerStack.pop_back();
    if (m_readerStack.empty()) {
        rootReaderFinished(*finished);
        m_rootFinished = true;
        return;
    }
    // The parent must accept the child's end tag too, and receives the finished reader only then.
    // Its own count stays as it is, because the child's start never raised it.
    DocumentElementReader& parent = *m_readerStack.back();
    const bool accepted = parent.endElement(namespaceURI, name);
    parent.contributeBasicMetadata(m_metadataFromLoadAttempt);
    if (accepted)
        parent.childReaderFinished(*finished);
    else
        reportNonrecoverableError(unloadableBecause(Reason::schemaError),
            QStringLiteral("element ") + name + QStringLiteral(" was not considered valid by its parent"));
}

} // namespace vellumark
