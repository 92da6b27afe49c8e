#pragma once

#include <Platform/geometry/Rect.h>
#include <Platform/geometry/Size.h>

#include <QString>
#include <QStringView>
#include <QTransform>
#include <QVariant>

#include <optional>

namespace vellumark {

// How stored pixels must be turned for display: the eight EXIF orientations.
// The last four turn by a quarter, so that the displayed width is the stored
// height and the other way round.
enum class ImageOrientation { up, upMirrored, down, downMirrored, left, leftMirrored, right, rightMirrored };

// 2 → upMirrored, 3 → down, 4 → downMirrored, 5 → leftMirrored, 6 → right,
// 7 → rightMirrored, 8 → left; any other value → up.
ImageOrientation imageOrientationFromExifValue(quint32 value);
// The EXIF "Orientation" value (1 to 8; left is 8, the three after it 5, 6, 7).
quint32 exifValue(ImageOrientation orientation);
// The same as a property value.
QVariant exifNumber(ImageOrientation orientation);

bool swapsWidthAndHeight(ImageOrientation orientation);

// The turn (a, b, c, d) without translation; up gives the identity.
QTransform orientationTransform(ImageOrientation orientation);

// The stored one-letter code: "" up, "M", "d", "D", "l", "L", "r", "R".
QString orientationCode(ImageOrientation orientation);
// Case-sensitive; nothing for any other text.
std::optional<ImageOrientation> imageOrientationFromCode(QStringView code);

// Swaps width and height for the quarter turns.
void orientSize(ImageOrientation orientation, Size& size);
// For the quarter turns: the same centre with width and height exchanged.
void orientRect(ImageOrientation orientation, Rect& rect);

} // namespace vellumark
