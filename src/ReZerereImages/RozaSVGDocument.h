#pragma once

#include <ReZerereImages/SVGImageDocument.h>

#include <Roza/model/SVGElement.h>

#include <QByteArray>

#include <memory>

namespace vellumark {

// A vector image's tree as read by the SVG module's reader.
class RozaSVGDocument final : public SVGImageDocument {
public:
    explicit RozaSVGDocument(SVGElement root);

    // Both lenient reader options on, fail-fast off, as image loading reads
    // SVG everywhere; null when the bytes do not parse.
    static std::shared_ptr<const RozaSVGDocument> read(const QByteArray& bytes);

    const SVGElement& root() const { return m_root; }

    std::optional<Rect> rootViewBox() const override;
    void draw(QPainter& painter, const std::optional<Color>& overrideColor, const Rect& rect) const override;
    void addToPath(QPainterPath& path) const override;
    std::vector<SVGGraphicPaints> graphicPaints() const override;

private:
    SVGElement m_root;
};

// The reader installed by default (see setSVGImageReader).
std::shared_ptr<const SVGImageDocument> readRozaSVGImageDocument(const QByteArray& bytes);

} // namespace vellumark
