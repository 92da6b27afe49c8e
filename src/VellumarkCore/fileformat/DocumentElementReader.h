#pragma once

#include <VellumarkCore/elements/BasicFileMetadata.h>
#include <VellumarkCore/fileformat/DocumentElementAttributes.h>
#include <VellumarkCore/fileformat/DocumentElementProblem.h>

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace vellumark {

class DocumentElementReader;

// A reader's answer to a child element's start tag.
struct DocumentElementHandling {
    enum class Kind : std::uint8_t {
        // `reader` takes the child element.
        pushReader,
        // The child's start is refused with `problem`.
        invalidStartElement,
        // The current reader handles the child (its text and end tag) itself.
        processWithCurrentReader,
        // The child is not allowed here.
        illegalStartElement,
    };

    Kind kind = Kind::illegalStartElement;
    std::unique_ptr<DocumentElementReader> reader;
    DocumentElementProblem problem;

    static DocumentElementHandling pushReader(std::unique_ptr<DocumentElementReader> reader);
    static DocumentElementHandling invalidStartElement(DocumentElementProblem problem);
    static DocumentElementHandling processWithCurrentReader()
    {
        return { Kind::processWithCurrentReader, {}, {} };
    }
    static DocumentElementHandling illegalStartElement() { return { Kind::illegalStartElement, {}, {} }; }
};

// The reader of one element, made by its parent for the element's start tag
// and held on the loader's stack until its end tag. Readers are made by
// factories that take the namespace URI and the local name (never the
// attributes) and accept only their own element. Every requirement has the
// default behaviour a reader without it shows.
class DocumentElementReader {
public:
    // Attribute values by name; prefixed attributes keep their qualified name.
    using Attributes = DocumentElementAttributes;

    virtual ~DocumentElementReader();

    // 0: the element's own attributes, once, right after the reader was made.
    virtual std::optional<DocumentElementProblem> readAttributes(const Attributes& attributes);
    // 1: a start tag while this reader is on top (a direct child, or an
    // element nested in a child it processes itself). Default: not allowed.
    virtual DocumentElementHandling handleChildElement(
        const QString& namespaceURI, const QString& name, const Attributes& attributes);
    // 2: a chunk of text (one run may come in several chunks). Default:
    // accepted only when it is all whitespace.
    virtual bool foundCharacters(const QString& text);
    // 3: an end tag on top (its own, or a nested one it processes), and,
    // after a child's reader was popped, the child's end tag on its parent.
    virtual bool endElement(const QString& namespaceURI, const QString& name);
    // 4: a finished child's reader, right after 3 accepted its end.
    virtual void childReaderFinished(DocumentElementReader& child);
    // 5: after 0 and after every call of 3.
    virtual void contributeBasicMetadata(BasicFileMetadata& metadata);

    // The name printed in "had invalid content (per …)" messages.
    virtual QString readerTypeName() const;
};

// Passes over a whole subtree: any attributes, children, text and ends.
class DocumentElementSkipper final : public DocumentElementReader {
public:
    DocumentElementHandling handleChildElement(const QString&, const QString&, const Attributes&) override
    {
        return DocumentElementHandling::processWithCurrentReader();
    }
    bool foundCharacters(const QString&) override { return true; }
    QString readerTypeName() const override { return QStringLiteral("DocumentElementSkipper"); }
};

// An element whose attributes its parent has read already: no children,
// whitespace only.
class EmptyElementReader final : public DocumentElementReader {
public:
    QString readerTypeName() const override { return QStringLiteral("EmptyElementReader"); }
};

} // namespace vellumark
