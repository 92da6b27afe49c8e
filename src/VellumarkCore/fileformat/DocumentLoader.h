#pragma once

#include <VellumarkCore/elements/BasicFileMetadata.h>
#include <VellumarkCore/fileformat/DocumentElementReader.h>
#include <VellumarkCore/fileformat/DocumentLoadResult.h>
#include <VellumarkCore/fileformat/DocumentUnloadableReason.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vellumark {

class XMLParser;

// Drives the XML parser over one document and hands every event to a stack
// of element readers, root first. The first problem ends the load with one
// report "nonrecoverable error: <message> at L:C".
//
// L:C is where the parser was when the problem was found: the line counted
// from 1, and the column counted from 1 in characters (code points) of that
// line. For a start or end tag it is the tag's "<"; for refused text, the
// tag that follows the text; for a document type declaration, just after
// it; for ill-formed XML, where the parser stopped (one past the last
// character read when the text ends too early).
class DocumentLoaderCore {
public:
    // Hands one report to the problem handler and marks an unrepaired error.
    using ReportProblem = std::function<void(const QString& text)>;

    virtual ~DocumentLoaderCore();
    DocumentLoaderCore(const DocumentLoaderCore&) = delete;
    DocumentLoaderCore& operator=(const DocumentLoaderCore&) = delete;

    const BasicFileMetadata& metadataFromLoadAttempt() const { return m_metadataFromLoadAttempt; }
    // Set by the document set-up to the container's metadata before parsing.
    void setMetadataFromLoadAttempt(BasicFileMetadata metadata)
    {
        m_metadataFromLoadAttempt = std::move(metadata);
    }
    const std::optional<DocumentUnloadableReason>& documentUnloadableReason() const
    {
        return m_documentUnloadableReason;
    }
    bool aborted() const { return m_aborted; }

    // The single way a load fails: stores the reason, reports the message
    // with the location, stops the parser. Later reports are ignored.
    void reportNonrecoverableError(const DocumentUnloadableReason& reason, const QString& message);

protected:
    DocumentLoaderCore(QByteArray xmlData, ReportProblem reportProblem);

    // Runs the parser to its end; true when it succeeded and the root ended.
    bool runParser();

    virtual std::unique_ptr<DocumentElementReader> makeRootReader(
        const QString& namespaceURI, const QString& name)
        = 0;
    virtual void rootReaderFinished(DocumentElementReader& root) = 0;

private:
    class ParserDelegate;
    friend class ParserDelegate;

    void startElement(
        const QString& namespaceURI, const QString& name, const DocumentElementReader::Attributes&);
    void characters(const QString& text);
    void endElement(const QString& namespaceURI, const QString& name);

    BasicFileMetadata m_metadataFromLoadAttempt;
    std::optional<DocumentUnloadableReason> m_documentUnloadableReason;
    std::unique_ptr<XMLParser> m_xmlParser;
    std::unique_ptr<ParserDelegate> m_delegate;
    ReportProblem m_reportProblem;
    bool m_aborted = false;
    bool m_rootFinished = false;
    std::vector<std::unique_ptr<DocumentElementReader>> m_readerStack;
    std::vector<int> m_readerSubtreeDepth;
};

// A loader producing Value from a root element read by RootReader. The
// problem handler is the document check's handler: anything with
// reportProblem(text) and a settable anyUnrepairedErrors flag; the same
// object is later given to the check and repair.
template <class Value, class RootReader> class DocumentLoader final : public DocumentLoaderCore {
public:
    // Makes the root reader, or none when the root is not the expected one.
    using RootReaderFactory
        = std::function<std::unique_ptr<RootReader>(const QString& namespaceURI, const QString& name)>;
    using RootValueGetter = std::function<Value(RootReader&)>;

    template <class ProblemHandler>
    DocumentLoader(QByteArray xmlData, ProblemHandler& problemHandler, RootReaderFactory rootReaderFactory,
        RootValueGetter rootValueGetter)
        : DocumentLoaderCore(std::move(xmlData),
            [&problemHandler](const QString& text) {
                problemHandler.reportProblem(text);
                problemHandler.anyUnrepairedErrors = true;
            })
        , m_rootReaderFactory(std::move(rootReaderFactory))
        , m_rootValueGetter(std::move(rootValueGetter))
    {
    }

    // Parses once. Never answers needsPassword.
    DocumentLoadResult<Value> parse()
    {
        if (runParser() && m_value)
            return DocumentLoadResult<Value>::success(std::move(*m_value));
        return DocumentLoadResult<Value>::documentError(documentUnloadableReason().value_or(unloadableBecause(
                                                            DocumentUnloadableReason::Case::unspecified)),
            metadataFromLoadAttempt());
    }

private:
    std::unique_ptr<DocumentElementReader> makeRootReader(
        const QString& namespaceURI, const QString& name) override
    {
        return m_rootReaderFactory ? m_rootReaderFactory(namespaceURI, name) : nullptr;
    }

    void rootReaderFinished(DocumentElementReader& root) override
    {
        m_value = m_rootValueGetter(static_cast<RootReader&>(root));
    }

    RootReaderFactory m_rootReaderFactory;
    RootValueGetter m_rootValueGetter;
    std::optional<Value> m_value;
};

} // namespace vellumark
