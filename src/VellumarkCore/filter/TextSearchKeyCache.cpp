#include <VellumarkCore/filter/TextSearchKeyCache.h>

#include <ReZerere/concurrency/Par.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QStringView>
#include <QThreadPool>

#include <memory>
#include <utility>

namespace vellumark {

TextSearchKeyCache::TextRef TextSearchKeyCache::TextRef::of(const QString& text)
{
    // Literals and raw data have no reference count: only their content
    // names them.
    return { text.constData(), text.size(), !text.data_ptr().isMutable() };
}

bool TextSearchKeyCache::TextRef::operator==(const TextRef& other) const
{
    if (byContent != other.byContent || size != other.size)
        return false;
    return byContent ? QStringView(data, size) == QStringView(other.data, other.size) : data == other.data;
}

std::size_t qHash(const TextSearchKeyCache::TextRef& ref, std::size_t seed) noexcept
{
    if (ref.byContent)
        return qHash(QStringView(ref.data, ref.size), seed);
    return qHashMulti(seed, ref.data, ref.size);
}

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
    if (m_passes == 0)
        useLocale(QLocale());
    if (!m_search || m_search->searched() != searched)
        m_search.emplace(searched, *m_locale);
    // Texts that the collator's character table weighs need no key: the
    // first search after opening a document then keeps no key for most of
    // its texts, rather than making one for each.
    if (const std::optional<bool> answer = m_search->isContainedInWithoutKey(text))
        return *answer;
    return m_search->isContainedIn(text, key(text));
}

const LocalizedWeightBits& TextSearchKeyCache::weightBits()
{
    if (m_passes == 0)
        useLocale(QLocale());
    if (!m_weightBits)
        m_weightBits.emplace(*m_locale);
    return *m_weightBits;
}

bool TextSearchKeyCache::rulesOut(
    std::uint64_t textBits, const LocalizedWeightBits& madeBy, const QString& searched)
{
    if (searched.isEmpty())
        return true;
    if (m_passes == 0)
        useLocale(QLocale());
    if (!m_search || m_search->searched() != searched)
        m_search.emplace(searched, *m_locale);
    return m_search->isRuledOutBy(textBits, madeBy);
}

void TextSearchKeyCache::prepareKey(const QString& text)
{
    if (text.isEmpty())
        return;
    if (m_passes == 0)
        useLocale(QLocale());
    if (weightBits().of(text) == LocalizedWeightBits::everyBit)
        key(text);
}

void TextSearchKeyCache::adopt(TextSearchKeyCache&& other)
{
    useLocale(QLocale());
    if (!other.m_locale || *other.m_locale != *m_locale)
        return;
    if (m_current.isEmpty() && m_previous.isEmpty()) {
        m_current = std::move(other.m_current);
        m_previous = std::move(other.m_previous);
        m_currentWeight = other.m_currentWeight;
    } else {
        for (Keys* keys : { &other.m_previous, &other.m_current }) {
            for (auto it = keys->begin(); it != keys->end(); ++it) {
                if (!m_current.contains(it.key()) && !m_previous.contains(it.key()))
                    keep(std::move(it.value()), it.key().byContent);
            }
        }
    }
    other.m_current.clear();
    other.m_previous.clear();
    other.m_currentWeight = 0;
}

void TextSearchKeyCache::prepareKeysInBackground(DocumentElementCollection<Event> events)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || events.isEmpty())
        return;
    // One thread of its own, much nicer than the main thread: it takes a
    // small share of a busy processor (the first drawing, the rows laid out
    // after it) and all of an idle one, and leaves the shared pool's threads
    // as they are. The application owns it: its end waits for the work
    // under way.
    constexpr int nicerThanMain = 10;
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(app);
        pool->setMaxThreadCount(1);
    }
    pool->start([events = std::move(events), app = QPointer<QCoreApplication>(app)] {
        // A retired thread's successor starts as nice as the main thread.
        lowerThisThreadsPriority(nicerThanMain);
        auto keys = std::make_shared<TextSearchKeyCache>();
        for (const Event& event : events) {
            keys->prepareKey(event.title.string());
            keys->prepareKey(event.description.string());
            for (const QString& tag : event.tags)
                keys->prepareKey(tag);
        }
        if (keys->keyCount() == 0 || !app)
            return;
        QMetaObject::invokeMethod(
            app, [keys] { forThisThread().adopt(std::move(*keys)); }, Qt::QueuedConnection);
    });
}

void TextSearchKeyCache::prepare()
{
    useLocale(QLocale());
    prepareLocalizedStandardSearch(*m_locale);
}

TextSearchKeyCache::Pass::Pass(TextSearchKeyCache& cache)
    : m_cache(cache)
{
    m_cache.useLocale(QLocale());
    ++m_cache.m_passes;
}

void TextSearchKeyCache::useLocale(const QLocale& locale)
{
    if (m_locale && *m_locale == locale)
        return;
    m_locale = locale;
    m_search.reset();
    m_weightBits.reset();
    m_current.clear();
    m_previous.clear();
    m_currentWeight = 0;
}

const LocalizedSearchKey& TextSearchKeyCache::key(const QString& text)
{
    const TextRef ref = TextRef::of(text);
    if (const auto found = m_current.constFind(ref); found != m_current.cend())
        return found->key;
    Entry entry;
    if (const auto kept = m_previous.find(ref); kept != m_previous.end()) {
        entry = std::move(*kept);
        m_previous.erase(kept);
    } else {
        // Texts named by content are copied: raw data may go away.
        entry = Entry { ref.byContent ? QString(text.constData(), text.size()) : text,
            LocalizedSearchKey(text, *m_locale) };
    }
    return keep(std::move(entry), ref.byContent);
}

const LocalizedSearchKey& TextSearchKeyCache::keep(Entry entry, bool byContent)
{
    const std::size_t weight = entry.key.weight() + sizeof(TextRef) + sizeof(Entry);
    if (m_currentWeight + weight > m_generationWeight && !m_current.isEmpty()) {
        m_previous = std::move(m_current);
        m_current = Keys();
        m_currentWeight = 0;
    }
    m_currentWeight += weight;
    // The entry's own text backs its reference.
    const TextRef stored { entry.text.constData(), entry.text.size(), byContent };
    return m_current.emplace(stored, std::move(entry))->key;
}

} // namespace vellumark
