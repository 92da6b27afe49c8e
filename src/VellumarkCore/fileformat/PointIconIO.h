#pragma once

// The "point-shape" element of a theme: one icon of the document's own icon
// set, its picture kept in the container under "media/" and its name.

#include <VellumarkCore/fileformat/DocumentElementReader.h>
#include <VellumarkCore/fileformat/DocumentSaver.h>
#include <VellumarkCore/icons/PointIcon.h>

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace vellumark {

// "u7" for an icon of no pack (no "#"), "pack:id" for a pack's icon.
QString pointShapeIDText(const PointIconID& id);
// "media/" and the picture's name ("media/*" and the name, logged, for an
// application picture that no container holds).
QString pointShapeImagePath(const PointIcon& icon);

// Writes "point-shape" with its "img"; writes nothing for a built-in shape.
// Throws the saver's DocumentWritingError.
void writePointShapeElement(const PointIcon& icon, DocumentSaver& saver);
// A document's own icons, by title as file browsers sort them (equal titles
// keep their order).
void writeDocumentPointShapeElements(const QList<PointIcon>& icons, DocumentSaver& saver);

class PointShapeReader final : public DocumentElementReader {
public:
    // Only for "point-shape" of the document namespace.
    static std::unique_ptr<PointShapeReader> make(const QString& namespaceURI, const QString& name);

    std::optional<DocumentElementProblem> readAttributes(const Attributes& attributes) override;
    DocumentElementHandling handleChildElement(
        const QString& namespaceURI, const QString& name, const Attributes& attributes) override;
    QString readerTypeName() const override { return QStringLiteral("PointShapeReader"); }

    // The icon, its picture a placeholder until the container's attachments
    // are loaded; nothing without an "img".
    std::optional<PointIcon> pointIcon() const;

    static inline const QString defaultTitle = QStringLiteral("Custom shape");

private:
    PointShapeReader() = default;

    std::optional<QString> m_idString;
    std::optional<QString> m_title;
    std::optional<QString> m_imageSrc;
};

} // namespace vellumark
