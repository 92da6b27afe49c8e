#pragma once

#include <Platform/xml/XMLAttributeList.h>

#include <QList>
#include <QString>

#include <initializer_list>

namespace vellumark {

// The attribute values of one start tag by their names as written, in
// document order. A start tag holds a handful of attributes, read once each:
// searching a short list costs far less than a hash table made for every
// element.
//
// Made from a parser's list, it looks at the parser's strings while the start
// tag is being reported, so that the loader copies nothing; a copy of it, or
// any change to it, holds its own entries.
class DocumentElementAttributes {
public:
    struct Entry {
        QString key;
        QString value;

        bool operator==(const Entry&) const = default;
    };

    class const_iterator {
    public:
        const_iterator() = default;
        const_iterator(const DocumentElementAttributes* attributes, qsizetype index)
            : m_attributes(attributes)
            , m_index(index)
        {
        }

        const QString& key() const { return m_attributes->keyAt(m_index); }
        const QString& value() const { return m_attributes->valueAt(m_index); }
        const QString& operator*() const { return value(); }
        const QString* operator->() const { return &value(); }
        const_iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        const DocumentElementAttributes* m_attributes = nullptr;
        qsizetype m_index = 0;
    };

    DocumentElementAttributes() = default;
    DocumentElementAttributes(std::initializer_list<Entry> entries)
    {
        for (const Entry& entry : entries)
            insert(entry.key, entry.value);
    }
    // Looks at the parser's attributes, which must outlive it.
    explicit DocumentElementAttributes(const XMLAttributeList& parsed)
        : m_parsed(parsed)
        , m_viewsParsed(true)
    {
    }
    DocumentElementAttributes(const DocumentElementAttributes& other)
        : m_entries(other.ownEntries())
    {
    }
    DocumentElementAttributes& operator=(const DocumentElementAttributes& other)
    {
        if (this != &other) {
            m_entries = other.ownEntries();
            m_parsed = {};
            m_viewsParsed = false;
        }
        return *this;
    }

    qsizetype size() const { return m_viewsParsed ? m_parsed.size() : m_entries.size(); }
    bool isEmpty() const { return size() == 0; }

    // Sets the value of a name, replacing the one it had.
    void insert(const QString& key, const QString& value)
    {
        detach();
        for (Entry& entry : m_entries) {
            if (entry.key == key) {
                entry.value = value;
                return;
            }
        }
        m_entries.append({ key, value });
    }

    const_iterator constFind(const QString& key) const
    {
        const qsizetype count = size();
        for (qsizetype i = 0; i < count; ++i) {
            if (keyAt(i) == key)
                return const_iterator(this, i);
        }
        return cend();
    }
    bool contains(const QString& key) const { return constFind(key) != cend(); }
    QString value(const QString& key, const QString& defaultValue = {}) const
    {
        const const_iterator found = constFind(key);
        return found == cend() ? defaultValue : found.value();
    }

    const_iterator cbegin() const { return const_iterator(this, 0); }
    const_iterator cend() const { return const_iterator(this, size()); }
    const_iterator begin() const { return cbegin(); }
    const_iterator end() const { return cend(); }

private:
    const QString& keyAt(qsizetype index) const
    {
        return m_viewsParsed ? m_parsed.qualifiedName(index) : m_entries[index].key;
    }
    const QString& valueAt(qsizetype index) const
    {
        return m_viewsParsed ? m_parsed.value(index) : m_entries[index].value;
    }
    QList<Entry> ownEntries() const
    {
        if (!m_viewsParsed)
            return m_entries;
        QList<Entry> entries;
        entries.reserve(m_parsed.size());
        for (qsizetype i = 0; i < m_parsed.size(); ++i)
            entries.append({ m_parsed.qualifiedName(i), m_parsed.value(i) });
        return entries;
    }
    void detach()
    {
        if (!m_viewsParsed)
            return;
        m_entries = ownEntries();
        m_parsed = {};
        m_viewsParsed = false;
    }

    QList<Entry> m_entries;
    XMLAttributeList m_parsed;
    bool m_viewsParsed = false;
};

} // namespace vellumark
