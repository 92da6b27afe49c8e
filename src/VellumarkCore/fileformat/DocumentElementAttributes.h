#pragma once

#include <QList>
#include <QString>

#include <initializer_list>

namespace vellumark {

// The attribute values of one start tag by name, in document order. A start
// tag holds a handful of attributes, read once each: searching a short list
// costs far less than a hash table made for every element.
class DocumentElementAttributes {
public:
    struct Entry {
        QString key;
        QString value;

        bool operator==(const Entry&) const = default;
    };

    class const_iterator {
    public:
        using Base = QList<Entry>::const_iterator;

        const_iterator() = default;
        explicit const_iterator(Base position)
            : m_position(position)
        {
        }

        const QString& key() const { return m_position->key; }
        const QString& value() const { return m_position->value; }
        const QString& operator*() const { return m_position->value; }
        const QString* operator->() const { return &m_position->value; }
        const_iterator& operator++()
        {
            ++m_position;
            return *this;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        Base m_position;
    };

    DocumentElementAttributes() = default;
    DocumentElementAttributes(std::initializer_list<Entry> entries)
    {
        for (const Entry& entry : entries)
            insert(entry.key, entry.value);
    }

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    void reserve(qsizetype count) { m_entries.reserve(count); }
    // Keeps the storage for the next tag's attributes.
    void clear() { m_entries.clear(); }

    // Sets the value of a name, replacing the one it had.
    void insert(const QString& key, const QString& value)
    {
        for (Entry& entry : m_entries) {
            if (entry.key == key) {
                entry.value = value;
                return;
            }
        }
        m_entries.append({ key, value });
    }
    // Adds an attribute whose name is not among them yet (a parser's, whose
    // names are unique), without searching.
    void appendNew(const QString& key, const QString& value) { m_entries.append({ key, value }); }

    const_iterator constFind(const QString& key) const
    {
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
            if (it->key == key)
                return const_iterator(it);
        }
        return cend();
    }
    bool contains(const QString& key) const { return constFind(key) != cend(); }
    QString value(const QString& key, const QString& defaultValue = {}) const
    {
        const const_iterator found = constFind(key);
        return found == cend() ? defaultValue : found.value();
    }

    const_iterator cbegin() const { return const_iterator(m_entries.cbegin()); }
    const_iterator cend() const { return const_iterator(m_entries.cend()); }
    const_iterator begin() const { return cbegin(); }
    const_iterator end() const { return cend(); }

private:
    QList<Entry> m_entries;
};

} // namespace vellumark
