#pragma once

#include <Platform/types/UniformTypeTable.h>

#include <QLatin1String>
#include <QString>

namespace vellumark {

// The uniform types of the image formats the image model meets. Their
// extensions and MIME types are in the application's type table.
struct ImageTypes {
    static constexpr QLatin1String png { "public.png" };
    static constexpr QLatin1String jpeg { "public.jpeg" };
    static constexpr QLatin1String gif { "com.compuserve.gif" };
    static constexpr QLatin1String bmp { "com.microsoft.bmp" };
    static constexpr QLatin1String ico { "com.microsoft.ico" };
    static constexpr QLatin1String tiff { "public.tiff" };
    static constexpr QLatin1String webp { "org.webmproject.webp" };
    static constexpr QLatin1String heic { "public.heic" };
    static constexpr QLatin1String heif { "public.heif" };
    static constexpr QLatin1String avif { "public.avif" };
    static constexpr QLatin1String svg { "public.svg-image" };
    // What a placeholder claims to be: bytes of no particular kind.
    static constexpr QLatin1String data { "public.data" };

    static const UniformTypeTable& table();

    // The type's first file name extension ("png", "jpeg"); empty when the
    // type is unknown or has none.
    static QString preferredFilenameExtension(const QString& typeIdentifier);
};

} // namespace vellumark
