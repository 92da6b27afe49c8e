#include "ElementFixtureHarness.h"

#include <VellumarkCore/fileformat/DocumentLoader.h>
#include <VellumarkCore/fileformat/DocumentNamespaces.h>

#include <QRegularExpression>
#include <QStringList>

namespace vellumark::test {

namespace VELLUMARK_FILE_SCOPE {

struct ProblemRecorder {
    QStringList reports;
    bool anyUnrepairedErrors = false;
    void reportProblem(const QString& text) { reports.append(text); }
};

class FixtureRootReader final : public DocumentElementReader {
public:
    FixtureRootReader(const ChildReaderFactory& factory, const ChildReaderFinished& finished)
        : m_factory(factory)
        , m_finished(finished)
    {
    }

    DocumentElementHandling handleChildElement(
        const QString& namespaceURI, const QString& name, const Attributes&) override
    {
        if (std::unique_ptr<DocumentElementReader> reader = m_factory(namespaceURI, name))
            return DocumentElementHandling::pushReader(std::move(reader));
        return DocumentElementHandling::illegalStartElement();
    }

    void childReaderFinished(DocumentElementReader& child) override
    {
        if (m_finished)
            m_finished(child);
    }

private:
    const ChildReaderFactory& m_factory;
    const ChildReaderFinished& m_finished;
};

} // namespace

std::optional<QString> readFixture(
    const QString& body, const ChildReaderFactory& factory, const ChildReaderFinished& finished)
{
    using namespace VELLUMARK_FILE_SCOPE;
    const QString xml = QStringLiteral("<test xmlns=\"%1\" xmlns:html=\"%2\">")
                            .arg(DocumentNamespaces::document, DocumentNamespaces::xhtml)
        + body + QStringLiteral("</test>");
    ProblemRecorder problems;
    DocumentLoader<bool, FixtureRootReader> loader(
        xml.toUtf8(), problems,
        [&](const QString& namespaceURI, const QString& name) -> std::unique_ptr<FixtureRootReader> {
            if (namespaceURI != DocumentNamespaces::document || name != QStringLiteral("test"))
                return nullptr;
            return std::make_unique<FixtureRootReader>(factory, finished);
        },
        [](FixtureRootReader&) { return true; });
    if (loader.parse().kind == DocumentLoadResult<bool>::Kind::success && problems.reports.isEmpty())
        return std::nullopt;
    if (problems.reports.isEmpty())
        return QStringLiteral("failed without a report");
    static const QRegularExpression decoration(QStringLiteral(R"(^nonrecoverable error: | at \d+:\d+$)"));
    return QString(problems.reports.first()).remove(decoration);
}

QString writtenFixture(const std::function<void(DocumentSaver&)>& write, const DocumentSavingOptions& options)
{
    DocumentSaver saver(options);
    saver.startElement(DocumentNamespaces::document, QStringLiteral("test"));
    write(saver);
    saver.endElement();
    saver.finishDocument();
    const QString xml = QString::fromUtf8(saver.xmlData());
    const QString rootEnd = DocumentNamespaces::xhtml + QStringLiteral("\">");
    const qsizetype start = xml.indexOf(rootEnd) + rootEnd.size();
    const qsizetype end = xml.lastIndexOf(QStringLiteral("</test>"));
    return xml.mid(start, end - start);
}

} // namespace vellumark::test
