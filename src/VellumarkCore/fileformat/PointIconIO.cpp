/*
 * Writes a document's own point icons as "point-shape" elements and reads them back. An icon is
 * stored as its id, its title and the container path of its picture; the picture's data is not
 * part of the element. The writer sorts the icons by title and leaves out built-in ones and those
 * without a picture. The reader gathers the id and title from the attributes and the path from the
 * "img" child, and pointIcon joins them once the element has been read.
 */
#include <VellumarkCore/fileformat/PointIconIO.h>

#include "VellumarkCore/fileformat/DocumentNames.h"
#include <VellumarkCore/fileformat/DocumentContainer.h>
#include <VellumarkCore/fileformat/DocumentNamespaces.h>

#include <ReZerere/logging/Log.h>
#include <ReZerere/text/LocalizedComparison.h>
#include <ReZerereImages/PlaceholderImage.h>

#include <algorithm>

namespace vellumark {
namespace {

using DocumentNames::idAttribute;
using DocumentNames::pointShapeElement;
using DocumentNames::titleAttribute;

const QString imgElement = QStringLiteral("img");
const QString svgElement = QStringLiteral("svg");
const QString svgNamespace = QStringLiteral("http://www.w3.org/2000/svg");
const QString srcAttribute = QStringLiteral("src");
const QString mediaFolder = QStringLiteral("media/");

} // namespace

QString pointShapeIDText(const PointIconID& id)
{
    // The pack goes in front of the separator; PointIconID::fromStringValue gets this text back
    // when the element is read.
    if (const std::optional<QString> pack = id.pack())
        return *pack + PointIconID::packSeparator + id.id();
    return id.id();
}

QString pointShapeImagePath(const PointIcon& icon)
{
    // The icon must have a shape here; writePointShapeElement checks that before it asks for the
    // path.
    return mediaFolder + icon.shape->id().containerPath();
}

void writePointShapeElement(const PointIcon& icon, DocumentSaver& saver)
{
    if (icon.id.isSystemIcon())
        return;
    if (!icon.shape) {
        logSNO(QStringLiteral("point shape without a picture: ") + icon.id.debugDescription());
        return;
    }
    const QString path = pointShapeImagePath(icon);
    saver.startElement(DocumentNamespaces::document, pointShapeElement,
        { { idAttribute, pointShapeIDText(icon.id) }, { titleAttribute, icon.title } });
    // Two elements are started but endElement is called once: "img" is written as an empty
    // element, so the call below ends "point-shape".
    saver.startElement(
        DocumentNamespaces::document, imgElement, { { srcAttribute, path } }, std::nullopt, true);
    saver.endElement();
}

void writeDocumentPointShapeElements(const QList<PointIcon>& icons, DocumentSaver& saver)
{
    // Sorted in a copy, so the caller's list keeps its order.
    QList<PointIcon> sorted = icons;
    const LocalizedStandardComparator byTitle;
    std::stable_sort(sorted.begin(), sorted.end(),
        [&byTitle](const PointIcon& a, const PointIcon& b) { return byTitle(a.title, b.title); });
    for (const PointIcon& icon : sorted)
        writePointShapeElement(icon, saver);
}

std::unique_ptr<PointShapeReader> PointShapeReader::make(const QString& namespaceURI, const QString& name)
{
    if (namespaceURI != DocumentNamespaces::document || name != pointShapeElement)
        return nullptr;
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<PointShapeReader>(new PointShapeReader());
}

std::optional<DocumentElementProblem> PointShapeReader::readAttributes(const Attributes& attributes)
{
    const auto id = attributes.constFind(idAttribute);
    if (id == attributes.cend())
        return DocumentElementProblem::missingRequiredAttribute(idAttribute);
    m_idString = *id;
    // The default title stands in only for an absent attribute; an empty title stays empty.
    m_title = attributes.value(titleAttribute, defaultTitle);
    return std::nullopt;
}

DocumentElementHandling PointShapeReader::handleChildElement(
    const QString& namespaceURI, const QString& name, const Attributes& attributes)
{
    if (namespaceURI == DocumentNamespaces::document && name == imgElement) {
        const auto src = attributes.constFind(srcAttribute);
        if (src == attributes.cend())
            return DocumentElementHandling::invalidStartElement(
                DocumentElementProblem::missingRequiredAttribute(srcAttribute));
        // Should there be several "img" elements, the last one's source counts.
        m_imageSrc = *src;
        return DocumentElementHandling::pushReader(std::make_unique<EmptyElementReader>());
    }
    // An inline drawing is passed over without setting m_imageSrc, so a shape with nothing else
    // yields no icon.
    if (namespaceURI == svgNamespace && name == svgElement) {
        logMessage(QStringLiteral("inline svg not yet supported..."));
        return DocumentElementHandling::pushReader(std::make_unique<DocumentElementSkipper>());
    }
    return DocumentElementHandling::illegalStartElement();
}

std::optional<PointIcon> PointShapeReader::pointIcon() const
{
    if (!m_idString || !m_imageSrc)
        return std::nullopt;
    // The placeholder takes its image id from the name within the source path and keeps the full
    // path too.
    const ImageID imageID(imageIDFromSource(*m_imageSrc).name, false);
    return PointIcon { PointIconID::fromStringValue(*m_idString), m_title.value_or(defaultTitle),
        std::make_shared<PlaceholderImage>(imageID, *m_imageSrc) };
}

} // namespace vellumark
