#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <mutex>

namespace vellumark {

// Changes whenever the application's font database does (fonts added or
// removed) and when a new GUI application starts.
std::uint64_t fontDatabaseGeneration();

// What a font-database lookup answered for each family, kept until the
// database changes: each lookup costs a fontconfig match.
template <class Value>
class FontFamilyCache {
public:
    template <class Ask>
    Value valueFor(const QString& family, Ask&& ask)
    {
        std::lock_guard lock(m_mutex);
        if (const std::uint64_t generation = fontDatabaseGeneration(); generation != m_generation) {
            m_known.clear();
            m_generation = generation;
        }
        if (const auto found = m_known.constFind(family); found != m_known.cend())
            return *found;
        return *m_known.insert(family, ask(family));
    }

private:
    std::mutex m_mutex;
    QHash<QString, Value> m_known;
    std::uint64_t m_generation = 0;
};

} // namespace vellumark
