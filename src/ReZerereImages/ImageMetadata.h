#pragma once

#include <QString>

namespace vellumark {

// What a document says about a picture beside its pixels.
struct ImageMetadata {
    QString altText;
    QString origin;
    QString rights;

    bool operator==(const ImageMetadata&) const = default;

    // The shared record with all three texts empty.
    static const ImageMetadata& empty()
    {
        static const ImageMetadata record;
        return record;
    }
};

} // namespace vellumark
