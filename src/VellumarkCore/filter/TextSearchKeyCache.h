#pragma once

#include <ReZerere/text/LocalizedSearchKey.h>

#include <QHashFunctions>
#include <QLocale>
#include <QString>

#include <cstddef>
#include <optional>
#include <unordered_map>

namespace vellumark {

// The standard containment of texts that filters look into, answered from
// search keys kept by text: each keystroke in a filter field searches the
// same titles, descriptions and tags for a new word, and the collation work
// on a text is most of a search. Keys belong to the locale they were made in;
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

    // The number of keys kept.
    std::size_t keyCount() const { return m_current.size() + m_previous.size(); }

private:
    struct Hash {
        std::size_t operator()(const QString& text) const noexcept { return qHash(text); }
    };
    using Keys = std::unordered_map<QString, LocalizedSearchKey, Hash>;

    const LocalizedSearchKey& key(const QString& text);
    void useLocale(const QLocale& locale);

    std::size_t m_generationWeight;
    std::size_t m_currentWeight = 0;
    Keys m_current;
    Keys m_previous;
    std::optional<QLocale> m_locale;
    std::optional<LocalizedStandardSearch> m_search;
};

} // namespace vellumark
