#pragma once

#include <VellumarkCore/fileformat/DocumentContainerFormat.h>

namespace vellumark {

struct DocumentSavingOptions {
    DocumentContainerFormat containerFormat;
    // The root writer leaves out the theme element.
    bool omitTheme = false;
    // The rich-text writer leaves out the RTF form of rich text.
    bool omitTextRTF = false;

    // An unencrypted container archive with everything.
    static const DocumentSavingOptions& standard()
    {
        static const DocumentSavingOptions options { DocumentContainerFormat::dca(), false, false };
        return options;
    }
    // Gzip with everything, for pasteboard payloads.
    static const DocumentSavingOptions& pasteboard()
    {
        static const DocumentSavingOptions options { DocumentContainerFormat::gzip(), false, false };
        return options;
    }

    bool operator==(const DocumentSavingOptions&) const = default;
};

} // namespace vellumark
