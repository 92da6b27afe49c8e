#pragma once

#include <Platform/attributed/AttributedString.h>
#include <Platform/attributed/Font.h>

#include <QCache>

#include <mutex>

namespace vellumark {

class RichText;

// The "…" that ends a truncated line, one per font, shared by every
// framesetter. The most recently used markers are kept, at most 100.
class TruncationMarkerFactory {
public:
    static constexpr qsizetype cacheLimit = 100;

    static TruncationMarkerFactory& shared();

    // "…" in the font of the text's first run (the system font at its default
    // size when that run has none), drawn in the colour of the context.
    AttributedString marker(const RichText& line);

    qsizetype cachedCount() const;

private:
    TruncationMarkerFactory();

    mutable std::mutex m_mutex;
    QCache<Font, AttributedString> m_cache;
};

} // namespace vellumark
