#pragma once

#include <VellumarkCore/elements/DocumentElementCollection.h>
#include <VellumarkCore/elements/Event.h>

#include <ReZerere/text/LocalizedSearchKey.h>

#include <QHash>
#include <QLocale>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vellumark {

// The standard containment of texts that filters look into, answered from
// search keys kept by text: each keystroke in a filter field searches the
// same titles, descriptions and tags for a new word, and the collation work
// on a text is most of a search. Texts that the collator's table of single
// characters weighs (most Latin ones) are searched without a key, which would
// cost more to make and keep than to weigh them again. Keys belong to the
// locale they were made in;
// a change of locale drops them. The cache keeps two generations of keys,
// each bounded by weight: a full generation becomes the previous one, and
// texts still searched move back from it, so that what one filter pass
// searches stays while what no pass searches any longer goes.
class TextSearchKeyCache {
public:
    static constexpr std::size_t defaultGenerationWeight = std::size_t(64) << 20;

    explicit TextSearchKeyCache(std::size_t generationWeight = defaultGenerationWeight);

    // The cache of the calling thread.
    static TextSearchKeyCache& forThisThread();

    // Whether `text` contains `searched`, ignoring case and diacritics, in
    // the current default locale: localizedStandardContains.
    bool containsStandard(const QString& text, const QString& searched);

    // Makes ahead what the first search in the current default locale needs
    // (the collator and its table of single characters).
    void prepare();

    // Makes the key of a text that the current default locale's table of
    // single characters does not weigh, which a search would otherwise make
    // on a keystroke; nothing for the others, nor for a text that has one.
    void prepareKey(const QString& text);
    // Takes over the keys `other` (another thread's, say) made in the current
    // default locale; the keys this cache holds stay.
    void adopt(TextSearchKeyCache&& other);

    // Makes the keys of the events' texts (titles, descriptions, tags) that a
    // filter's first keystroke would otherwise make, on a pool thread at idle
    // priority, so that it runs while the main thread has nothing to do, and
    // hands them to the main thread's cache.
    static void prepareKeysInBackground(DocumentElementCollection<Event> events);

    // What makes the signatures of texts in the current default locale.
    const LocalizedWeightBits& weightBits();
    // Whether no text whose signature is within `textBits`, made by
    // `madeBy`, contains `searched` in the current default locale. False
    // when the signature cannot tell (made in another locale, a searched
    // text that needs collating).
    bool rulesOut(std::uint64_t textBits, const LocalizedWeightBits& madeBy, const QString& searched);

    // While a pass holds the cache, the default locale is read once, when
    // the pass begins, rather than for every text: a filter reads thousands.
    class Pass {
    public:
        explicit Pass(TextSearchKeyCache& cache);
        ~Pass() { --m_cache.m_passes; }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        TextSearchKeyCache& m_cache;
    };

    // The number of keys kept.
    qsizetype keyCount() const { return m_current.size() + m_previous.size(); }

    // Names a text by its characters in memory where they cannot change while
    // the cache holds a reference to them (shared, allocated strings), else
    // by its content. The texts of a document that does not change are then
    // found without reading them.
    struct TextRef {
        const QChar* data = nullptr;
        qsizetype size = 0;
        bool byContent = false;

        static TextRef of(const QString& text);
        bool operator==(const TextRef& other) const;
    };

private:
    struct Entry {
        QString text; // keeps the characters that the TextRef points at
        LocalizedSearchKey key;
    };
    using Keys = QHash<TextRef, Entry>;

    const LocalizedSearchKey& key(const QString& text);
    const LocalizedSearchKey& keep(Entry entry, bool byContent);
    void useLocale(const QLocale& locale);

    std::size_t m_generationWeight;
    std::size_t m_currentWeight = 0;
    Keys m_current;
    Keys m_previous;
    std::optional<QLocale> m_locale;
    std::optional<LocalizedStandardSearch> m_search;
    std::optional<LocalizedWeightBits> m_weightBits;
    int m_passes = 0;
};

std::size_t qHash(const TextSearchKeyCache::TextRef& ref, std::size_t seed = 0) noexcept;

} // namespace vellumark
