#include "VellumarkCore/fileformat/DocumentSaver.h"

#include "VellumarkCore/fileformat/DocumentNamespaces.h"

#include <QStringEncoder>

#include <charconv>
#include <cmath>

namespace vellumark {

DocumentSaver::DocumentSaver(DocumentSavingOptions options)
    : m_options(std::move(options))
{
}

std::optional<QString> DocumentSaver::namespacePrefix(const QString& namespaceURI)
{
    if (namespaceURI == DocumentNamespaces::document)
        return std::nullopt;
    if (namespaceURI == DocumentNamespaces::dublinCore)
        return QStringLiteral("dc");
    if (namespaceURI == DocumentNamespaces::xhtml)
        return QStringLiteral("html");
    throw DocumentWritingError::bug(QStringLiteral("tried to output unknown namespace ") + namespaceURI);
}

QString DocumentSaver::standardDoubleFormat(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("+∞") : QStringLiteral("-∞");
    // The shortest digits that read back as the same double, never in
    // exponent form.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

void DocumentSaver::writeRaw(const char* text)
{
    m_xmlData.append(text);
}

void DocumentSaver::write(const QString& text)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        throw DocumentWritingError::characterEncodingProblem();
    m_xmlData.append(bytes);
}

namespace {
QString escaped(const QString& text, bool inAttribute)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            result += QStringLiteral("&amp;");
            break;
        case '<':
            result += QStringLiteral("&lt;");
            break;
        case '>':
            result += QStringLiteral("&gt;");
            break;
        case '\'':
            result += inAttribute ? QStringLiteral("&apos;") : QStringLiteral("'");
            break;
        case '"':
            result += inAttribute ? QStringLiteral("&quot;") : QStringLiteral("\"");
            break;
        // A parser normalises raw tabs and line breaks in attribute values to
        // spaces; references keep them.
        case '\t':
            result += inAttribute ? QStringLiteral("&#9;") : QStringLiteral("\t");
            break;
        case '\n':
            result += inAttribute ? QStringLiteral("&#10;") : QStringLiteral("\n");
            break;
        case '\r':
            result += inAttribute ? QStringLiteral("&#13;") : QStringLiteral("\r");
            break;
        default:
            // Other C0 controls cannot appear in XML 1.0 at all, not even as
            // references; writing them would make the file unreadable.
            if (c.unicode() < 0x20)
                break;
            result += c;
        }
    }
    return result;
}
} // namespace

void DocumentSaver::startDocument()
{
    writeRaw("<?xml version=\"1.0\"?>\n");
}

void DocumentSaver::startElement(const QString& namespaceURI, const QString& name,
    const QMap<QString, QString>& attributes, std::optional<bool> whitespaceMatters, bool selfClosing)
{
    const bool isRoot = m_elementStack.empty();
    // An unknown namespace fails before anything of the tag is written.
    const std::optional<QString> prefix = namespacePrefix(namespaceURI);
    Element element { namespaceURI, prefix, name, whitespaceMatters.value_or(false), 0 };
    QString tag;
    if (!isRoot) {
        const Element& parent = m_elementStack.back();
        element.indent = parent.indent + 2;
        element.whitespaceMatters = whitespaceMatters.value_or(parent.whitespaceMatters);
        if (!parent.whitespaceMatters)
            tag += QLatin1Char('\n') + QString(element.indent, QLatin1Char(' '));
    }
    const QString qualifiedName = prefix ? *prefix + QLatin1Char(':') + name : name;
    tag += QLatin1Char('<') + qualifiedName;

    // Further attributes line up under the first.
    const QString continuation
        = QLatin1Char('\n') + QString(element.indent + qualifiedName.size() + 2, QLatin1Char(' '));
    bool first = true;
    const auto appendAttribute = [&](const QString& key, const QString& value) {
        tag += first ? QStringLiteral(" ") : continuation;
        first = false;
        tag += key + QStringLiteral("=\"") + escaped(value, true) + QLatin1Char('"');
    };
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        appendAttribute(it.key(), it.value());
    if (isRoot) {
        appendAttribute(QStringLiteral("xmlns"), DocumentNamespaces::document);
        appendAttribute(QStringLiteral("xmlns:dc"), DocumentNamespaces::dublinCore);
        appendAttribute(QStringLiteral("xmlns:html"), DocumentNamespaces::xhtml);
    }
    tag += selfClosing ? QStringLiteral("/>") : QStringLiteral(">");
    write(tag);
    if (!selfClosing)
        m_elementStack.push_back(std::move(element));
}

void DocumentSaver::endElement()
{
    if (m_elementStack.empty())
        throw DocumentWritingError::bug(QStringLiteral("extra endElement() call"));
    const Element element = std::move(m_elementStack.back());
    m_elementStack.pop_back();
    QString tag;
    if (!element.whitespaceMatters)
        tag += QLatin1Char('\n') + QString(element.indent, QLatin1Char(' '));
    tag += QStringLiteral("</") + (element.prefix ? *element.prefix + QLatin1Char(':') : QString())
        + element.name + QLatin1Char('>');
    write(tag);
}

void DocumentSaver::characters(const QString& text)
{
    if (m_elementStack.empty())
        throw DocumentWritingError::bug(
            QStringLiteral("tried to write character content outside of root element"));
    write(escaped(text, false));
}

void DocumentSaver::finishDocument()
{
    if (!m_elementStack.empty())
        throw DocumentWritingError::bug(
            QStringLiteral("tried to complete a document with an open tag stack"));
    writeRaw("\n");
}

} // namespace vellumark
