/*
 * Converts image orientations between the enum, EXIF numbers, one-letter codes and matrices, all
 * held in one constant table. Lookups by enum index the table, lookups by number or code scan it,
 * and the size and rectangle helpers depend only on which cases are quarter turns.
 */
#include <ReZerereImages/ImageOrientation.h>

#include <array>

namespace vellumark {

namespace {

struct OrientationInfo {
    ImageOrientation orientation;
    quint32 exif;
    double a, b, c, d;
    const char* code;
};

// Rows must stand in the enum's order because info() uses the enum value as index. The EXIF column
// does not ascend: left is row 4 but has value 8.
constexpr std::array<OrientationInfo, 8> orientations { {
    { ImageOrientation::up, 1, 1, 0, 0, 1, "" },
    { ImageOrientation::upMirrored, 2, -1, 0, 0, 1, "M" },
    { ImageOrientation::down, 3, -1, 0, 0, -1, "d" },
    { ImageOrientation::downMirrored, 4, 1, 0, 0, -1, "D" },
    { ImageOrientation::left, 8, 0, -1, 1, 0, "l" },
    { ImageOrientation::leftMirrored, 5, 0, 1, 1, 0, "L" },
    { ImageOrientation::right, 6, 0, 1, -1, 0, "r" },
    { ImageOrientation::rightMirrored, 7, 0, -1, -1, 0, "R" },
} };

const OrientationInfo& info(ImageOrientation orientation)
{
    return orientations[std::size_t(orientation)];
}

} // namespace

ImageOrientation imageOrientationFromExifValue(quint32 value)
{
    for (const auto& entry : orientations) {
        if (entry.exif == value)
            return entry.orientation;
    }
    return ImageOrientation::up;
}

quint32 exifValue(ImageOrientation orientation)
{
    return info(orientation).exif;
}

QVariant exifNumber(ImageOrientation orientation)
{
    return QVariant::fromValue(exifValue(orientation));
}

bool swapsWidthAndHeight(ImageOrientation orientation)
{
    // Holds only while the four quarter turns stay last in the enum.
    return orientation >= ImageOrientation::left;
}

QTransform orientationTransform(ImageOrientation orientation)
{
    const auto& entry = info(orientation);
    // For right the matrix (0, 1, -1, 0) takes (1, 0) to (0, 1), a clockwise quarter turn with y
    // down.
    return QTransform(entry.a, entry.b, entry.c, entry.d, 0, 0);
}

QString orientationCode(ImageOrientation orientation)
{
    return QString::fromLatin1(info(orientation).code);
}

std::optional<ImageOrientation> imageOrientationFromCode(QStringView code)
{
    // Empty text matches the first row and gives up, not nothing.
    for (const auto& entry : orientations) {
        if (code == QLatin1String(entry.code))
            return entry.orientation;
    }
    return std::nullopt;
}

void orientSize(ImageOrientation orientation, Size& size)
{
    if (swapsWidthAndHeight(orientation))
        size = { size.height, size.width };
}

void orientRect(ImageOrientation orientation, Rect& rect)
{
    if (!swapsWidthAndHeight(orientation))
        return;
    const double w = rect.size.width;
    const double h = rect.size.height;
    // A 40×20 rectangle at (0, 0) becomes 20×40 at (10, -10); both have their centre at (20, 10).
    rect = { rect.origin.x + (w - h) / 2, rect.origin.y - (w - h) / 2, h, w };
}

} // namespace vellumark
