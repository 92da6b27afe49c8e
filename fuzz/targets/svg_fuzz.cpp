#include "FuzzEnvironment.h"

#include <Roza/reader/SVGReader.h>
#include <Roza/render/SVGDrawing.h>

#include <QImage>
#include <QPainter>

VELLUMARK_FUZZ_START_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = vellumark::fuzz::bytes(data, size);
    // Both readers: the strict one stops at the first fault, the lenient one
    // reads on, and what it reads is drawn.
    for (const bool failFast : { true, false }) {
        try {
            const vellumark::SVGElement root = vellumark::SVGReader {}.read(input, failFast);
            if (!failFast) {
                QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                QPainter painter(&image);
                vellumark::drawSVGElement(painter, root, std::nullopt, QRectF(0, 0, 32, 32));
            }
        } catch (const std::exception&) {
        }
    }
    return 0;
}
