#include <Platform/attributed/AttributeDictionary.h>

#include <QHashFunctions>

#include <array>

namespace vellumark {

namespace {

std::size_t slot(AttributeKey key)
{
    return static_cast<std::size_t>(key);
}

// Colours are kept in sRGB so that equal colours compare equal whatever
// model they were made in.
AttributeValue normalized(AttributeValue value)
{
    if (auto* color = std::get_if<QColor>(&value)) {
        if (color->isValid() && color->spec() != QColor::Rgb && color->spec() != QColor::ExtendedRgb)
            *color = color->toRgb();
    }
    return value;
}

} // namespace

size_t qHash(const AttributeValue& value, size_t seed)
{
    seed = qHashMulti(seed, value.index());
    return std::visit(
        [seed](const auto& v) -> size_t {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QColor>)
                return qHashMulti(seed, int(v.spec()), quint64(v.rgba64()));
            else if constexpr (std::is_same_v<T, ParagraphStyle>)
                return qHashMulti(seed, int(v.alignment));
            else if constexpr (std::is_same_v<T, Font>)
                return qHash(v, seed);
            else
                // Qualified: unqualified lookup would find this very function.
                return ::qHash(v, seed);
        },
        value);
}

AttributeDictionary::AttributeDictionary(
    std::initializer_list<std::pair<AttributeKey, AttributeValue>> values)
{
    for (const auto& [key, value] : values)
        set(key, value);
}

QList<AttributeDictionary::Entry> AttributeDictionary::shared(QList<Entry> entries)
{
    // A small ring of recent lists per thread: no lock, and what it keeps
    // alive is bounded.
    constexpr std::size_t recentCount = 8;
    thread_local std::array<QList<Entry>, recentCount> recent;
    thread_local std::size_t next = 0;
    if (entries.isEmpty())
        return entries;
    for (const QList<Entry>& candidate : recent) {
        if (candidate == entries)
            return candidate;
    }
    recent[next] = entries;
    next = (next + 1) % recentCount;
    return entries;
}

const AttributeValue* AttributeDictionary::value(AttributeKey key) const
{
    for (const Entry& entry : m_entries) {
        if (entry.key == key)
            return &entry.value;
    }
    return nullptr;
}

bool AttributeDictionary::isEmpty() const
{
    return m_entries.isEmpty();
}

std::vector<AttributeKey> AttributeDictionary::keys() const
{
    std::vector<AttributeKey> result;
    result.reserve(std::size_t(m_entries.size()));
    for (const Entry& entry : m_entries)
        result.push_back(entry.key);
    return result;
}

void AttributeDictionary::set(AttributeKey key, AttributeValue value)
{
    value = normalized(std::move(value));
    qsizetype at = 0;
    while (at < m_entries.size() && slot(m_entries.at(at).key) < slot(key))
        ++at;
    const bool replacing = at < m_entries.size() && m_entries.at(at).key == key;
    if (replacing && m_entries.at(at).value == value)
        return;
    QList<Entry> entries;
    entries.reserve(m_entries.size() + (replacing ? 0 : 1));
    for (qsizetype i = 0; i < at; ++i)
        entries.append(m_entries.at(i));
    entries.append(Entry { key, std::move(value) });
    for (qsizetype i = replacing ? at + 1 : at; i < m_entries.size(); ++i)
        entries.append(m_entries.at(i));
    m_entries = shared(std::move(entries));
}

void AttributeDictionary::remove(AttributeKey key)
{
    if (!contains(key))
        return;
    QList<Entry> entries;
    entries.reserve(m_entries.size() - 1);
    for (const Entry& entry : std::as_const(m_entries)) {
        if (entry.key != key)
            entries.append(entry);
    }
    m_entries = shared(std::move(entries));
}

void AttributeDictionary::merge(const AttributeDictionary& other)
{
    if (other.isEmpty() || m_entries == other.m_entries)
        return;
    if (isEmpty()) {
        m_entries = other.m_entries;
        return;
    }
    QList<Entry> entries;
    entries.reserve(m_entries.size() + other.m_entries.size());
    qsizetype mine = 0;
    qsizetype theirs = 0;
    while (mine < m_entries.size() || theirs < other.m_entries.size()) {
        if (theirs == other.m_entries.size()
            || (mine < m_entries.size()
                && slot(m_entries.at(mine).key) < slot(other.m_entries.at(theirs).key))) {
            entries.append(m_entries.at(mine++));
            continue;
        }
        if (mine < m_entries.size() && m_entries.at(mine).key == other.m_entries.at(theirs).key)
            ++mine;
        entries.append(other.m_entries.at(theirs++));
    }
    entries.squeeze();
    m_entries = shared(std::move(entries));
}

size_t qHash(const AttributeDictionary& attributes, size_t seed)
{
    for (const AttributeDictionary::Entry& entry : attributes.m_entries)
        seed = qHash(entry.value, qHashMulti(seed, slot(entry.key)));
    return seed;
}

} // namespace vellumark
