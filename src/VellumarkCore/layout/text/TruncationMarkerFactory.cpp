/*
 * Builds the ellipsis for a line from the font of its first run and keeps it in a mutex-guarded
 * cache, so later lines in that font get a copy.
 */
#include "VellumarkCore/layout/text/TruncationMarkerFactory.h"

#include <ReZerere/richtext/RichText.h>

namespace vellumark {

TruncationMarkerFactory::TruncationMarkerFactory()
{
    m_cache.setMaxCost(cacheLimit);
}

TruncationMarkerFactory& TruncationMarkerFactory::shared()
{
    static TruncationMarkerFactory factory;
    return factory;
}

AttributedString TruncationMarkerFactory::marker(const RichText& line)
{
    const AttributedString& text = line.attributedStringUsingCGFillColor();
    // Empty text has no index 0 to query, so it takes the fallback font too.
    const Font* firstRunFont = text.isEmpty() ? nullptr : text.attributes(0).get<Font>(AttributeKey::font);
    const Font font = firstRunFont ? *firstRunFont : Font::systemFont(0);

    // Held through the copy below: a lookup reorders the cache, and another thread's insert could
    // delete the cached object.
    std::lock_guard lock(m_mutex);
    if (const AttributedString* cached = m_cache.object(font))
        return *cached;
    AttributedString marker(QStringLiteral("\u2026"),
        AttributeDictionary {
            { AttributeKey::font, font }, { AttributeKey::foregroundColorFromContext, true } });
    // The cache owns the new object; at cost 1 each, cacheLimit counts entries.
    m_cache.insert(font, new AttributedString(marker), 1);
    return marker;
}

qsizetype TruncationMarkerFactory::cachedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_cache.count();
}

} // namespace vellumark
