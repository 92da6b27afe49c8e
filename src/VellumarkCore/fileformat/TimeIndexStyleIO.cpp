/*
 * Writes time-index designs as elements and reads them back. The list writer leaves out built-in
 * designs that are unchanged and designs without rows, and hands the others to the single-element
 * writer. On reading, the attributes are taken first, then each row goes to a child reader of its
 * own and is collected when that reader finishes. The closing tag decides whether the collected
 * parts make a design, and until it is accepted the result stays empty.
 */
#include <VellumarkCore/fileformat/TimeIndexStyleIO.h>

#include "VellumarkCore/fileformat/DocumentNames.h"
#include <VellumarkCore/fileformat/DocumentNamespaces.h>
#include <VellumarkCore/fileformat/StyleContainerReader.h>
#include <VellumarkCore/fileformat/StyleProperties.h>

#include <ReZerere/logging/Log.h>

namespace vellumark {
namespace {

using DocumentNames::idAttribute;
using DocumentNames::indexStyleElement;
using DocumentNames::titleAttribute;

const QString rowElement = QStringLiteral("row");

using RowReader = StyleContainerReader<TimeIndexStyle::Row>;

} // namespace

void writeIndexStyleElement(const TimeIndexStyle& style, DocumentSaver& saver)
{
    saver.startElement(DocumentNamespaces::document, indexStyleElement,
        { { idAttribute, style.id.rawValue() }, { titleAttribute, style.title } });
    for (const TimeIndexStyle::Row& row : style.rows) {
        saver.startElement(DocumentNamespaces::document, rowElement);
        writeStyleProperties(row, saver);
        saver.endElement();
    }
    saver.endElement();
}

bool isUnchangedBuiltInTimeIndexStyle(const TimeIndexStyle& style)
{
    // The identifier is tested first, so a custom design never counts as unchanged, even with the
    // title and rows of a built-in one.
    if (!style.id.isBuiltIn())
        return false;
    const QList<TimeIndexStyle>& builtIns = TimeIndexStyle::builtIns();
    const auto builtIn = std::find_if(
        builtIns.cbegin(), builtIns.cend(), [&](const TimeIndexStyle& s) { return s.id == style.id; });
    // A built-in identifier that is not in the list counts as changed, as does a built-in design
    // with a new title, so neither is dropped on this ground.
    return builtIn != builtIns.cend() && builtIn->title == style.title && builtIn->rows == style.rows;
}

void writeIndexStyleElements(const QList<TimeIndexStyle>& styles, DocumentSaver& saver)
{
    for (const TimeIndexStyle& style : styles) {
        if (isUnchangedBuiltInTimeIndexStyle(style))
            continue;
        // Readers refuse a design without rows, and with it the whole file.
        if (style.rows.isEmpty()) {
            logSNO(QStringLiteral("not writing time index style without rows: ") + style.id.rawValue());
            continue;
        }
        writeIndexStyleElement(style, saver);
    }
}

std::unique_ptr<TimeIndexStyleReader> TimeIndexStyleReader::make(
    const QString& namespaceURI, const QString& name)
{
    if (namespaceURI != DocumentNamespaces::document || name != indexStyleElement)
        return nullptr;
    return std::unique_ptr<TimeIndexStyleReader>(new TimeIndexStyleReader());
}

TimeIndexStyleReader::~TimeIndexStyleReader() = default;

std::optional<DocumentElementProblem> TimeIndexStyleReader::readAttributes(const Attributes& attributes)
{
    const auto id = attributes.constFind(idAttribute);
    if (id == attributes.cend())
        return DocumentElementProblem::missingRequiredAttribute(idAttribute);
    m_id = TimeIndexStyle::ID(*id);
    // The title is optional: without it m_title stays unset and the finished design gets an empty
    // title.
    if (const auto title = attributes.constFind(titleAttribute); title != attributes.cend())
        m_title = *title;
    return std::nullopt;
}

DocumentElementHandling TimeIndexStyleReader::handleChildElement(
    const QString& namespaceURI, const QString& name, const Attributes&)
{
    if (namespaceURI != DocumentNamespaces::document || name != rowElement)
        return DocumentElementHandling::illegalStartElement();
    // Each row reader gets a fresh seed, so no property carries over from the row before.
    return DocumentElementHandling::pushReader(std::make_unique<RowReader>(rowSeed()));
}

bool TimeIndexStyleReader::endElement(const QString& namespaceURI, const QString& name)
{
    if (namespaceURI != DocumentNamespaces::document)
        return false;
    if (name == rowElement)
        return true;
    if (name == indexStyleElement) {
        // The rows were appended as their readers finished, so the count is final here. The flag
        // also opens timeIndexStyle().
        m_ended = m_id && !m_rows.isEmpty();
        return m_ended;
    }
    return false;
}

void TimeIndexStyleReader::childReaderFinished(DocumentElementReader& child)
{
    if (const auto* row = dynamic_cast<const RowReader*>(&child))
        m_rows.append(row->style());
}

std::optional<TimeIndexStyle> TimeIndexStyleReader::timeIndexStyle() const
{
    if (!m_ended)
        return std::nullopt;
    // m_ended is true only if m_id was set, so this dereference needs no check of its own.
    return TimeIndexStyle { *m_id, m_title.value_or(QString()), m_rows };
}

} // namespace vellumark
