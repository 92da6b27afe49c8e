/*
 * Parses the bytes as XML and lets a delegate add up the sizes each event reports, so that the
 * strings handed over are really used.
 */
#include "FuzzEnvironment.h"

#include <Platform/xml/XMLParser.h>

VELLUMARK_FUZZ_START_APPLICATION

namespace {

// Touches everything each event carries.
class Delegate final : public vellumark::XMLParserDelegate {
public:
    void didStartElement(vellumark::XMLParser&, const QString& localName,
        const std::optional<QString>& namespaceURI, const QString& qualifiedName,
        const vellumark::XMLAttributeList& attributes) override
    {
        // An absent namespace adds 0. Names of 4 and 6 characters with two attributes and no
        // namespace add 12.
        length += localName.size() + namespaceURI.value_or(QString()).size() + qualifiedName.size()
            + attributes.size();
    }
    void foundCharacters(vellumark::XMLParser&, const QString& text) override { length += text.size(); }
    void didEndElement(vellumark::XMLParser&, const QString& localName,
        const std::optional<QString>& namespaceURI, const QString& qualifiedName) override
    {
        length += localName.size() + namespaceURI.value_or(QString()).size() + qualifiedName.size();
    }
    qsizetype length = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vellumark::XMLParser parser(vellumark::fuzz::bytes(data, size));
    Delegate delegate;
    parser.setDelegate(&delegate);
    // Malformed input is an expected result; fetching the error exercises that path too.
    if (!parser.parse())
        (void)parser.parserError();
    return 0;
}
