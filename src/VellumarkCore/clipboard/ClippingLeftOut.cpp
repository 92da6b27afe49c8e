/*
 * Words for the user what a copy had to leave out, and decides whether a picture has data to copy.
 */
#include <VellumarkCore/clipboard/ClippingLeftOut.h>

#include <ReZerereImages/PlaceholderImage.h>

#include <QStringList>

namespace vellumark {

QString ClippingLeftOut::description() const
{
    // Zero counts add no sentence, so the result may be empty. With 1 point shape and 3 images it
    // has two sentences, the first in the singular.
    QStringList sentences;
    if (pointShapes == 1)
        sentences.append(QStringLiteral(
            "One point shape has no picture in the document; the copy uses the built-in shape instead."));
    else if (pointShapes > 1)
        sentences.append(QStringLiteral("%1 point shapes have no picture in the document; the copy uses the "
                                        "built-in shape instead.")
                .arg(pointShapes));
    if (images == 1)
        sentences.append(QStringLiteral("One attached image has no data in the document and was left out."));
    else if (images > 1)
        sentences.append(
            QStringLiteral("%1 attached images have no data in the document and were left out.").arg(images));
    return sentences.join(QLatin1Char(' '));
}

bool hasPictureData(const std::shared_ptr<const LoadedImage>& image)
{
    if (!image)
        return false;
    const auto* placeholder = dynamic_cast<const PlaceholderImage*>(image.get());
    // A placeholder counts only if it kept its original bytes; an image of another class counts as
    // having data.
    return !placeholder || placeholder->originalData().has_value();
}

} // namespace vellumark
