/*
 * Supplies the behaviour a reader has when it overrides nothing: attributes raise no problem,
 * child elements are refused, text must be whitespace and end tags are accepted. A reader
 * overrides just the steps where its element differs.
 */
#include "VellumarkCore/fileformat/DocumentElementReader.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace vellumark {

DocumentElementHandling DocumentElementHandling::pushReader(std::unique_ptr<DocumentElementReader> reader)
{
    return { Kind::pushReader, std::move(reader), {} };
}

DocumentElementHandling DocumentElementHandling::invalidStartElement(DocumentElementProblem problem)
{
    return { Kind::invalidStartElement, {}, std::move(problem) };
}

DocumentElementReader::~DocumentElementReader() = default;

std::optional<DocumentElementProblem> DocumentElementReader::readAttributes(const Attributes&)
{
    return std::nullopt;
}

DocumentElementHandling DocumentElementReader::handleChildElement(
    const QString&, const QString&, const Attributes&)
{
    return DocumentElementHandling::illegalStartElement();
}

bool DocumentElementReader::foundCharacters(const QString& text)
{
    // An empty chunk passes, and one visible character refuses the whole chunk.
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

bool DocumentElementReader::endElement(const QString&, const QString&)
{
    return true;
}

void DocumentElementReader::childReaderFinished(DocumentElementReader&)
{
}

void DocumentElementReader::contributeBasicMetadata(BasicFileMetadata&)
{
}

// Since the class is polymorphic, typeid gives the derived reader's type, so a subclass without an
// override still reports its own name.
QString DocumentElementReader::readerTypeName() const
{
    // The class name without its namespaces.
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The buffer is allocated with malloc, hence std::free once the QString has copied it; on
    // failure the mangled name is used and freeing null does nothing.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = QString::fromUtf8(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    const qsizetype colon = name.lastIndexOf(QStringLiteral("::"));
    return colon >= 0 ? name.mid(colon + 2) : name;
}

} // namespace vellumark
