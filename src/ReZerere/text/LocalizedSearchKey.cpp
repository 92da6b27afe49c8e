#include <ReZerere/text/LocalizedSearchKey.h>

#include <ReZerere/text/LocalizedCollators.h>

#include <unicode/ubrk.h>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uloc.h>
#include <unicode/uset.h>

#include <QHash>
#include <QList>

#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace vellumark {

// The standard search is ICU's string search at primary strength. It walks
// the text's collation elements, keeps those with a primary weight (less the
// variable ones when the collator ignores them) and looks for a run equal to
// the searched text's kept elements. It then refuses a run that starts on an
// element that is not the first of its characters, that starts inside a
// grapheme cluster, or that stops inside an expansion or a cluster. So a run
// of equal weights is needed for a match; and when every kept element of the
// text is the first of its characters and starts a cluster, no run is ever
// refused, and a run is a match. The key records the weights and whether that
// holds; the offsets come from the same element iterator the search uses.

// Characters below U+0300 that the collator maps one at a time (in no
// contraction, with no prefix) have the same weights in any text as alone,
// and each starts its cluster (CR aside). The key of a text made of those
// that also start their weights (no expansions) comes from a table, without
// collating, and a run of its weights equal to the searched ones is a match.
struct LocalizedCharacterTable {
    struct Weights {
        std::array<std::uint16_t, 3> primaries {};
        std::uint8_t count = 0;
        bool neverAlone = false;
        bool startsContext = false;
    };
    std::array<Weights, 0x300> characters;
    // The contractions and prefixed mappings, by their first character.
    QHash<char16_t, QList<QString>> contexts;

    // Appends the weights of `text` when the table serves all of it.
    bool weigh(QStringView text, std::vector<std::uint16_t>& weights) const
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t unit = text[i].unicode();
            if (unit >= characters.size())
                return false;
            const Weights& character = characters[unit];
            if (character.neverAlone || (character.startsContext && contextAt(text, i)))
                return false;
            weights.insert(
                weights.end(), character.primaries.cbegin(), character.primaries.cbegin() + character.count);
        }
        return true;
    }

    // Whether one of the contexts starts at `position` of `text`.
    bool contextAt(QStringView text, qsizetype position) const
    {
        const auto found = contexts.constFind(text[position].unicode());
        return found != contexts.cend() && std::ranges::any_of(*found, [&](const QString& context) {
            return text.sliced(position).startsWith(context);
        });
    }
};

namespace {

const UChar* icuChars(QStringView text)
{
    return reinterpret_cast<const UChar*>(text.utf16());
}

// Below U+0300 every character is its own cluster, but for CR LF.
bool clustersAreCharacters(QStringView text)
{
    return std::ranges::all_of(text, [](QChar c) { return c.unicode() < 0x300 && c != u'\r'; });
}

std::uint64_t signatureBit(std::uint16_t primary)
{
    return std::uint64_t(1) << ((std::uint32_t(primary) * 2654435761U) >> 26);
}

// The element and cluster iterators of one collator, reused from text to
// text: opening them costs more than reading a title.
class ElementReader {
public:
    ElementReader() = default;
    ~ElementReader() { close(); }
    ElementReader(const ElementReader&) = delete;
    ElementReader& operator=(const ElementReader&) = delete;

    static ElementReader& forCollator(const UCollator* collator)
    {
        thread_local ElementReader reader;
        if (reader.m_collator != collator)
            reader.open(collator);
        return reader;
    }

    bool isOpen() const { return m_elements; }

    // Whether the search keeps the element; `forPattern` follows the test the
    // search makes on the searched text's elements before anything else.
    bool kept(std::uint32_t element, bool forPattern) const
    {
        const std::uint32_t primary = element & 0xFFFF0000U;
        if (primary == 0)
            return false;
        return !m_shifted || m_variableTop <= (forPattern ? primary : element);
    }

    // Calls `visit(element, low, high)` for each collation element of the
    // text, with the offsets before and after it; false when collation failed.
    template <class Visit> bool read(QStringView text, Visit visit)
    {
        UErrorCode status = U_ZERO_ERROR;
        ucol_setText(m_elements, icuChars(text), std::int32_t(text.size()), &status);
        while (U_SUCCESS(status)) {
            const std::int32_t low = ucol_getOffset(m_elements);
            const std::int32_t element = ucol_next(m_elements, &status);
            if (element == UCOL_NULLORDER)
                break;
            visit(std::uint32_t(element), low, ucol_getOffset(m_elements));
        }
        return U_SUCCESS(status);
    }

    // Clusters of `text`, as the search's own character iterator finds them.
    bool setClusterText(QStringView text)
    {
        if (!m_clusters)
            return false;
        UErrorCode status = U_ZERO_ERROR;
        ubrk_setText(m_clusters, icuChars(text), std::int32_t(text.size()), &status);
        return U_SUCCESS(status);
    }
    bool startsCluster(std::int32_t offset) const { return ubrk_isBoundary(m_clusters, offset); }

private:
    void open(const UCollator* collator)
    {
        close();
        m_collator = collator;
        UErrorCode status = U_ZERO_ERROR;
        m_elements = ucol_openElements(collator, nullptr, 0, &status);
        m_shifted = ucol_getAttribute(collator, UCOL_ALTERNATE_HANDLING, &status) == UCOL_SHIFTED;
        m_variableTop = ucol_getVariableTop(collator, &status);
        const char* locale = ucol_getLocaleByType(collator, ULOC_VALID_LOCALE, &status);
        if (U_SUCCESS(status))
            m_clusters = ubrk_open(UBRK_CHARACTER, locale, nullptr, 0, &status);
        if (U_FAILURE(status))
            close();
    }

    void close()
    {
        ucol_closeElements(m_elements);
        ubrk_close(m_clusters);
        m_elements = nullptr;
        m_clusters = nullptr;
        m_collator = nullptr;
    }

    const UCollator* m_collator = nullptr;
    UCollationElements* m_elements = nullptr;
    UBreakIterator* m_clusters = nullptr;
    bool m_shifted = false;
    std::uint32_t m_variableTop = 0;
};

// Reads the collator's contractions and prefixed mappings made of
// characters below U+0300 into the table: a single character is never taken
// alone; a longer context is kept under its first character, to be looked
// for in the text. Contexts with a higher character cannot occur in a text
// that the table serves. False when the collator does not tell.
bool readContexts(const UCollator* collator, LocalizedCharacterTable& table)
{
    UErrorCode status = U_ZERO_ERROR;
    USet* contexts = uset_openEmpty();
    ucol_getContractionsAndExpansions(collator, contexts, nullptr, true, &status);
    std::vector<UChar> item(64);
    const std::int32_t count = U_SUCCESS(status) ? uset_getItemCount(contexts) : 0;
    for (std::int32_t i = 0; i < count && U_SUCCESS(status); ++i) {
        UChar32 start = 0;
        UChar32 end = 0;
        std::int32_t length
            = uset_getItem(contexts, i, &start, &end, item.data(), std::int32_t(item.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            status = U_ZERO_ERROR;
            item.resize(std::size_t(length));
            length = uset_getItem(contexts, i, &start, &end, item.data(), length, &status);
        }
        if (length == 0) {
            for (UChar32 c = start; c <= end && c < 0x300; ++c)
                table.characters[std::size_t(c)].neverAlone = true;
            continue;
        }
        const QStringView context(item.data(), length);
        if (!std::ranges::all_of(context, [](QChar c) { return c.unicode() < 0x300; }))
            continue;
        if (length == 1)
            table.characters[context.front().unicode()].neverAlone = true;
        else {
            table.characters[context.front().unicode()].startsContext = true;
            table.contexts[context.front().unicode()].append(context.toString());
        }
    }
    uset_close(contexts);
    return U_SUCCESS(status);
}

std::shared_ptr<const LocalizedCharacterTable> makeCharacterTable(const UCollator* collator)
{
    auto table = std::make_shared<LocalizedCharacterTable>();
    ElementReader& reader = ElementReader::forCollator(collator);
    if (!reader.isOpen() || !readContexts(collator, *table))
        return {};
    for (char16_t unit = 0; unit < 0x300; ++unit) {
        LocalizedCharacterTable::Weights& weights = table->characters[unit];
        if (weights.neverAlone || unit == u'\r') {
            weights.neverAlone = true;
            continue;
        }
        const bool read = reader.read(
            QStringView(&unit, 1), [&](std::uint32_t element, std::int32_t low, std::int32_t high) {
                if (!reader.kept(element, false))
                    return;
                if (low == high || weights.count == weights.primaries.size()) {
                    weights.neverAlone = true;
                    return;
                }
                weights.primaries[weights.count++] = std::uint16_t(element >> 16);
            });
        weights.neverAlone = weights.neverAlone || !read;
    }
    return table;
}

// The tables of the collators this thread used; collators live as long.
std::shared_ptr<const LocalizedCharacterTable> characterTable(const UCollator* collator)
{
    thread_local std::map<const UCollator*, std::shared_ptr<const LocalizedCharacterTable>> tables;
    auto& table = tables[collator];
    if (!table)
        table = makeCharacterTable(collator);
    return table;
}

} // namespace

void prepareLocalizedStandardSearch(const QLocale& locale)
{
    characterTable(standardSearchCollator(*localizedCollators(locale)));
}

LocalizedSearchKey::LocalizedSearchKey(QStringView text, const QLocale& locale)
    : m_collators(localizedCollators(locale))
    , m_empty(text.isEmpty())
{
    if (m_empty)
        return;
    const UCollator* collator = standardSearchCollator(*m_collators);
    // Read into a buffer kept for the next key, so that the key allocates
    // its weights once and at their size.
    thread_local std::vector<std::uint16_t> primaries;
    primaries.clear();
    if (const std::shared_ptr<const LocalizedCharacterTable> table = characterTable(collator);
        table && table->weigh(text, primaries)) {
        for (const std::uint16_t primary : primaries)
            m_signature |= signatureBit(primary);
        m_primaries.assign(primaries.cbegin(), primaries.cend());
        m_complete = true;
        m_weightsDecide = true;
        return;
    }
    primaries.clear();
    ElementReader& reader = ElementReader::forCollator(collator);
    if (!reader.isOpen())
        return;
    bool aligned = true;
    const bool checkClusters = !clustersAreCharacters(text);
    if (checkClusters && !reader.setClusterText(text))
        return;
    const bool read = reader.read(text, [&](std::uint32_t element, std::int32_t low, std::int32_t high) {
        if (!reader.kept(element, false))
            return;
        const auto primary = std::uint16_t(element >> 16);
        primaries.push_back(primary);
        m_signature |= signatureBit(primary);
        // An element that shares its offsets with the one before is the
        // second of an expansion.
        if (low == high || (checkClusters && !reader.startsCluster(low)))
            aligned = false;
    });
    if (!read)
        return;
    m_primaries.assign(primaries.cbegin(), primaries.cend());
    m_complete = true;
    m_weightsDecide = aligned;
}

LocalizedStandardSearch::LocalizedStandardSearch(QString searched, const QLocale& locale)
    : m_collators(localizedCollators(locale))
    , m_searched(std::move(searched))
    , m_locale(locale)
{
    if (m_searched.isEmpty())
        return;
    const UCollator* collator = standardSearchCollator(*m_collators);
    m_table = characterTable(collator);
    ElementReader& reader = ElementReader::forCollator(collator);
    if (!reader.isOpen())
        return;
    bool keptByFirstTest = false;
    const bool read = reader.read(m_searched, [&](std::uint32_t element, std::int32_t, std::int32_t) {
        keptByFirstTest = keptByFirstTest || reader.kept(element, true);
        if (!reader.kept(element, false))
            return;
        const auto primary = std::uint16_t(element >> 16);
        m_primaries.push_back(primary);
        m_signature |= signatureBit(primary);
    });
    // A searched text without kept elements matches at the start of any text,
    // by a path of its own: the full search answers.
    m_weightsDecide = read && keptByFirstTest && !m_primaries.empty();
    // For each matched prefix, the longest proper prefix that is also its
    // suffix: where a match that fails goes on from.
    m_fallback.assign(m_primaries.size(), 0);
    for (std::size_t i = 1, k = 0; i < m_primaries.size(); ++i) {
        while (k > 0 && m_primaries[i] != m_primaries[k])
            k = m_fallback[k - 1];
        if (m_primaries[i] == m_primaries[k])
            ++k;
        m_fallback[i] = k;
    }
}

bool LocalizedStandardSearch::isContainedIn(QStringView text, const LocalizedSearchKey& key) const
{
    if (m_searched.isEmpty() || text.isEmpty())
        return false;
    // A key made on another thread has that thread's collators.
    if (!m_weightsDecide || !key.m_complete || key.m_empty || !key.m_collators
        || !collateAlike(*key.m_collators, *m_collators))
        return localizedStandardContains(text, m_searched, m_locale);
    if ((m_signature & ~key.m_signature) != 0 || m_primaries.size() > key.m_primaries.size())
        return false;
    const auto run = std::search(
        key.m_primaries.cbegin(), key.m_primaries.cend(), m_primaries.cbegin(), m_primaries.cend());
    if (run == key.m_primaries.cend())
        return false;
    return key.m_weightsDecide || localizedStandardContains(text, m_searched, m_locale);
}

LocalizedWeightBits::LocalizedWeightBits(const QLocale& locale)
    : m_table(characterTable(standardSearchCollator(*localizedCollators(locale))))
{
}

std::uint64_t LocalizedWeightBits::of(QStringView text) const
{
    if (!m_table)
        return everyBit;
    // The characters and contexts that make the search collate the text
    // rather than weigh it from the table, as isContainedInWithoutKey reads it.
    const LocalizedCharacterTable& table = *m_table;
    std::uint64_t bits = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit >= table.characters.size())
            return everyBit;
        const LocalizedCharacterTable::Weights& character = table.characters[unit];
        if (character.neverAlone || (character.startsContext && table.contextAt(text, i)))
            return everyBit;
        for (std::uint8_t w = 0; w < character.count; ++w)
            bits |= signatureBit(character.primaries[w]);
    }
    return bits;
}

bool LocalizedStandardSearch::isRuledOutBy(std::uint64_t textBits, const LocalizedWeightBits& bits) const
{
    // Only a search that goes by the same table's weights alone.
    return m_weightsDecide && m_table && m_table == bits.m_table && (m_signature & ~textBits) != 0;
}

std::optional<bool> LocalizedStandardSearch::isContainedInWithoutKey(QStringView text) const
{
    if (m_searched.isEmpty() || text.isEmpty())
        return false;
    // As a key made from the table: its weights decide. They are matched as
    // they are read, without a buffer, and the first match ends the read
    // where the rest of the text cannot change the answer.
    if (!m_weightsDecide || !m_table)
        return std::nullopt;
    const LocalizedCharacterTable& table = *m_table;
    const std::size_t length = m_primaries.size();
    std::size_t matched = 0; // the searched weights matched by the last ones read
    bool found = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit >= table.characters.size())
            return std::nullopt;
        const LocalizedCharacterTable::Weights& character = table.characters[unit];
        if (character.neverAlone || (character.startsContext && table.contextAt(text, i)))
            return std::nullopt;
        if (found)
            continue;
        for (std::uint8_t w = 0; w < character.count; ++w) {
            const std::uint16_t primary = character.primaries[w];
            while (matched > 0 && m_primaries[matched] != primary)
                matched = m_fallback[matched - 1];
            if (m_primaries[matched] == primary)
                ++matched;
            if (matched == length) {
                found = true;
                break;
            }
        }
        // A character below the combining marks starts a cluster of its
        // own, which nothing after it joins to the match: the answer stands.
        if (found && (i + 1 == text.size() || text[i + 1].unicode() < table.characters.size()))
            return true;
    }
    return found;
}

} // namespace vellumark
