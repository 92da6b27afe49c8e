#include <ReZerere/text/LocalizedComparison.h>

#include <ReZerere/numbers/Precondition.h>
#include <ReZerere/text/LocalizedCollators.h>

#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/usearch.h>

#include <QByteArray>
#include <QString>

#include <map>
#include <string>

namespace vellumark {

struct LocalizedStandardComparator::Collators {
    UCollator* ordering = nullptr; // secondary strength, numeric: case and width ignored
    UCollator* tieBreak = nullptr; // tertiary strength, numeric
    UCollator* searching = nullptr; // primary strength: case, diacritics and width ignored
    UCollator* caseInsensitive = nullptr; // secondary strength, not numeric: case and width ignored
    std::string localeID;

    explicit Collators(const std::string& id)
        : localeID(id)
    {
        ordering = open(localeID, UCOL_SECONDARY, UCOL_ON);
        tieBreak = open(localeID, UCOL_TERTIARY, UCOL_ON);
        searching = open(localeID, UCOL_PRIMARY, UCOL_OFF);
        caseInsensitive = open(localeID, UCOL_SECONDARY, UCOL_OFF);
    }
    ~Collators()
    {
        ucol_close(ordering);
        ucol_close(tieBreak);
        ucol_close(searching);
        ucol_close(caseInsensitive);
    }
    Collators(const Collators&) = delete;
    Collators& operator=(const Collators&) = delete;

    static UCollator* open(
        const std::string& localeID, UCollationStrength strength, UColAttributeValue numeric)
    {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* collator = ucol_open(localeID.c_str(), &status);
        precondition(U_SUCCESS(status) && collator, "cannot open an ICU collator");
        ucol_setStrength(collator, strength);
        ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, numeric, &status);
        precondition(U_SUCCESS(status), "cannot configure an ICU collator");
        return collator;
    }
};

namespace {

std::string icuLocaleID(const QLocale& locale)
{
    // The C locale means no language was chosen: compare by the root order.
    // The POSIX collation would order every capital before every small letter.
    if (locale.language() == QLocale::C)
        return "root";
    char id[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_forLanguageTag(locale.bcp47Name().toLatin1().constData(), id, sizeof id, nullptr, &status);
    return U_SUCCESS(status) ? std::string(id) : std::string();
}

// Opening collators is costly; each thread keeps those of the locales it used.
std::shared_ptr<const LocalizedStandardComparator::Collators> collatorsFor(const QLocale& locale)
{
    thread_local std::map<std::string, std::shared_ptr<const LocalizedStandardComparator::Collators>> cache;
    thread_local QLocale lastLocale;
    thread_local std::shared_ptr<const LocalizedStandardComparator::Collators> last;
    if (last && locale == lastLocale)
        return last;
    const auto id = icuLocaleID(locale);
    auto& entry = cache[id];
    if (!entry)
        entry = std::make_shared<const LocalizedStandardComparator::Collators>(id);
    lastLocale = locale;
    last = entry;
    return entry;
}

const UChar* chars(QStringView text)
{
    return reinterpret_cast<const UChar*>(text.utf16());
}

std::strong_ordering ordering(UCollationResult result)
{
    return result == UCOL_LESS   ? std::strong_ordering::less
        : result == UCOL_GREATER ? std::strong_ordering::greater
                                 : std::strong_ordering::equal;
}

} // namespace

std::shared_ptr<const LocalizedStandardComparator::Collators> localizedCollators(const QLocale& locale)
{
    return collatorsFor(locale);
}

const UCollator* standardSearchCollator(const LocalizedStandardComparator::Collators& collators)
{
    return collators.searching;
}

bool collateAlike(
    const LocalizedStandardComparator::Collators& a, const LocalizedStandardComparator::Collators& b)
{
    return &a == &b || a.localeID == b.localeID;
}

LocalizedStandardComparator::LocalizedStandardComparator(const QLocale& locale)
    : m_collators(collatorsFor(locale))
{
}

std::strong_ordering LocalizedStandardComparator::compare(QStringView a, QStringView b) const
{
    for (const UCollator* collator : { m_collators->ordering, m_collators->tieBreak }) {
        const auto result
            = ucol_strcoll(collator, chars(a), std::int32_t(a.size()), chars(b), std::int32_t(b.size()));
        if (result != UCOL_EQUAL)
            return ordering(result);
    }
    return a.compare(b) <=> 0;
}

std::strong_ordering localizedStandardCompare(QStringView a, QStringView b, const QLocale& locale)
{
    return LocalizedStandardComparator(locale).compare(a, b);
}

namespace {

// Preparing a search for a pattern costs more than running it, and callers
// (filters, search fields) look for one text in many: each thread keeps its
// last prepared search.
class PreparedSearch {
public:
    ~PreparedSearch() { usearch_close(m_search); }

    bool find(QStringView text, QStringView searched, const UCollator* collator)
    {
        UErrorCode status = U_ZERO_ERROR;
        if (m_search && collator == m_collator && searched == m_pattern) {
            usearch_setText(m_search, chars(text), std::int32_t(text.size()), &status);
        } else {
            usearch_close(m_search);
            m_pattern = searched.toString();
            m_collator = collator;
            m_search = usearch_openFromCollator(chars(m_pattern), std::int32_t(m_pattern.size()), chars(text),
                std::int32_t(text.size()), collator, nullptr, &status);
        }
        if (U_FAILURE(status)) {
            usearch_close(m_search);
            m_search = nullptr;
            return false;
        }
        const auto match = usearch_first(m_search, &status);
        return U_SUCCESS(status) && match != USEARCH_DONE;
    }

private:
    UStringSearch* m_search = nullptr;
    const UCollator* m_collator = nullptr;
    QString m_pattern; // the search refers to these characters
};

} // namespace

bool localizedStandardContains(QStringView text, QStringView searched, const QLocale& locale)
{
    if (searched.isEmpty() || text.isEmpty())
        return false;
    // The cache keeps the locale's collators alive as long as the search.
    const auto collators = collatorsFor(locale);
    thread_local PreparedSearch search;
    return search.find(text, searched, collators->searching);
}

std::weak_ordering localizedCaseInsensitiveCompare(QStringView a, QStringView b, const QLocale& locale)
{
    const auto collators = collatorsFor(locale);
    switch (ucol_strcoll(
        collators->caseInsensitive, chars(a), std::int32_t(a.size()), chars(b), std::int32_t(b.size()))) {
    case UCOL_LESS:
        return std::weak_ordering::less;
    case UCOL_GREATER:
        return std::weak_ordering::greater;
    case UCOL_EQUAL:
        break;
    }
    return std::weak_ordering::equivalent;
}

QByteArray localizedCaseInsensitiveKey(QStringView text, const QLocale& locale)
{
    const auto collators = collatorsFor(locale);
    QByteArray key(64, Qt::Uninitialized);
    const auto fill = [&] {
        return ucol_getSortKey(collators->caseInsensitive, chars(text), std::int32_t(text.size()),
            reinterpret_cast<std::uint8_t*>(key.data()), std::int32_t(key.size()));
    };
    std::int32_t length = fill();
    if (length > key.size()) {
        key.resize(length);
        length = fill();
    }
    key.truncate(length);
    return key;
}

bool localizedCaseInsensitiveContains(QStringView text, QStringView searched, const QLocale& locale)
{
    if (searched.isEmpty() || text.isEmpty())
        return false;
    const auto collators = collatorsFor(locale);
    thread_local PreparedSearch search;
    return search.find(text, searched, collators->caseInsensitive);
}

} // namespace vellumark
