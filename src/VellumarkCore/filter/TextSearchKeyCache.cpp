#include <VellumarkCore/filter/TextSearchKeyCache.h>

#include <optional>
#include <utility>

namespace vellumark {

TextSearchKeyCache::TextSearchKeyCache(std::size_t generationWeight)
    : m_generationWeight(generationWeight)
{
}

TextSearchKeyCache& TextSearchKeyCache::forThisThread()
{
    thread_local TextSearchKeyCache cache;
    return cache;
}

bool TextSearchKeyCache::containsStandard(const QString& text, const QString& searched)
{
    // Answered without a key, as the full search answers them.
    if (searched.isEmpty() || text.isEmpty())
        return false;
    useLocale(QLocale());
    if (!m_search || m_search->searched() != searched)
        m_search.emplace(searched, *m_locale);
    return m_search->isContainedIn(text, key(text));
}

void TextSearchKeyCache::useLocale(const QLocale& locale)
{
    if (m_locale && *m_locale == locale)
        return;
    m_locale = locale;
    m_search.reset();
    m_current.clear();
    m_previous.clear();
    m_currentWeight = 0;
}

const LocalizedSearchKey& TextSearchKeyCache::key(const QString& text)
{
    if (const auto found = m_current.find(text); found != m_current.end())
        return found->second;
    Keys::node_type kept = m_previous.extract(text);
    std::optional<LocalizedSearchKey> made;
    if (kept.empty())
        made.emplace(text, *m_locale);
    const std::size_t weight = (kept.empty() ? made->weight() : kept.mapped().weight())
        + sizeof(Keys::value_type) + 2 * sizeof(void*);
    if (m_currentWeight + weight > m_generationWeight && !m_current.empty()) {
        m_previous = std::move(m_current);
        m_current = Keys();
        m_currentWeight = 0;
    }
    m_currentWeight += weight;
    if (!kept.empty())
        return m_current.insert(std::move(kept)).position->second;
    return m_current.emplace(text, std::move(*made)).first->second;
}

} // namespace vellumark
