#pragma once

// The standard containment of LocalizedComparison.h split in two halves: the
// collation work on a text (its key) and on a searched text (a prepared
// search). A key made once answers any number of searches of its text, which
// is what filters that look for each new word in the same texts need.

#include <ReZerere/text/LocalizedComparison.h>

#include <QLocale>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vellumark {

struct LocalizedCharacterTable;

// A text's primary collation weights in a locale, as the standard search
// sees them, and whether a run of them equal to a searched text's weights is
// a match by itself (no weight starts inside a character or a cluster of
// characters). Keys of texts with unusual characters leave that to the full
// search.
class LocalizedSearchKey {
public:
    // A key that leaves every answer to the full search.
    LocalizedSearchKey() = default;
    explicit LocalizedSearchKey(QStringView text, const QLocale& locale = QLocale());

    // The bytes the key holds, for caches that bound their size.
    std::size_t weight() const { return sizeof(*this) + m_primaries.capacity() * sizeof(std::uint16_t); }

private:
    friend class LocalizedStandardSearch;

    std::shared_ptr<const LocalizedStandardComparator::Collators> m_collators;
    std::vector<std::uint16_t> m_primaries;
    std::uint64_t m_signature = 0; // a bit for each weight value present
    bool m_empty = true;
    bool m_complete = false; // false: collation failed, only the full search answers
    bool m_weightsDecide = false;
};

// Makes ahead, on the calling thread, what the first search in the locale
// needs: its collator and the table of the collator's single characters.
void prepareLocalizedStandardSearch(const QLocale& locale = QLocale());

// The primary weights of a text as the bits of a signature, read from the
// table of single characters of the standard search in a locale; every bit
// for a text that the table does not weigh. A searched text with a weight
// whose bit a text's signature lacks is not in that text, nor in any text
// whose signature is a part of it: signatures made ahead of a search rule
// most texts out without reading them again.
class LocalizedWeightBits {
public:
    static constexpr std::uint64_t everyBit = ~std::uint64_t(0);

    explicit LocalizedWeightBits(const QLocale& locale = QLocale());

    std::uint64_t of(QStringView text) const;

    // Equal ones make the same signatures.
    bool operator==(const LocalizedWeightBits& other) const { return m_table == other.m_table; }

private:
    friend class LocalizedStandardSearch;
    std::shared_ptr<const LocalizedCharacterTable> m_table;
};

// A searched text prepared for many texts in one locale.
class LocalizedStandardSearch {
public:
    explicit LocalizedStandardSearch(QString searched, const QLocale& locale = QLocale());

    const QString& searched() const { return m_searched; }
    const QLocale& locale() const { return m_locale; }

    // localizedStandardContains(text, searched(), locale()), given the key of
    // `text`. A key of another locale is not used: the full search answers.
    bool isContainedIn(QStringView text, const LocalizedSearchKey& key) const;
    // The same answer without a key, for a text whose weights come from the
    // collator's table of single characters (most Latin texts): weighing it
    // costs less than keeping its key. None when the text needs collating.
    std::optional<bool> isContainedInWithoutKey(QStringView text) const;
    // Whether no text with a signature within `textBits` (made by `bits`)
    // contains the searched text. False whenever that cannot be told.
    bool isRuledOutBy(std::uint64_t textBits, const LocalizedWeightBits& bits) const;

private:
    std::shared_ptr<const LocalizedStandardComparator::Collators> m_collators;
    std::shared_ptr<const LocalizedCharacterTable> m_table;
    QString m_searched;
    QLocale m_locale;
    std::vector<std::uint16_t> m_primaries;
    std::vector<std::size_t> m_fallback; // the matcher's table over m_primaries
    std::uint64_t m_signature = 0;
    bool m_weightsDecide = false; // false: the search does not go by weights alone
};

} // namespace vellumark
