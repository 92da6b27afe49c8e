#pragma once

#include <Platform/xml/XMLAttribute.h>

#include <QtGlobal>

#include <cstddef>
#include <iterator>

namespace vellumark {

// The attributes of the start tag being reported, in document order, with
// unique names. A view of the parser's own strings: it and the references it
// hands out are valid until the callback returns; at() and iteration give
// copies to keep.
class XMLAttributeList {
public:
    // Where the parser keeps one attribute.
    struct Entry {
        const XMLName* name = nullptr;
        const QString* value = nullptr;
    };

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = XMLAttribute;
        using difference_type = std::ptrdiff_t;

        const_iterator() = default;
        explicit const_iterator(const Entry* position)
            : m_position(position)
        {
        }

        XMLAttribute operator*() const { return attribute(*m_position); }
        const_iterator& operator++()
        {
            ++m_position;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_position;
            return before;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        const Entry* m_position = nullptr;
    };

    XMLAttributeList() = default;
    XMLAttributeList(const Entry* entries, qsizetype count)
        : m_entries(entries)
        , m_count(count)
    {
    }

    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

    const XMLName& name(qsizetype index) const { return *m_entries[index].name; }
    const QString& qualifiedName(qsizetype index) const { return m_entries[index].name->qualifiedName; }
    const QString& value(qsizetype index) const { return *m_entries[index].value; }
    XMLAttribute at(qsizetype index) const { return attribute(m_entries[index]); }

    const_iterator begin() const { return const_iterator(m_entries); }
    const_iterator end() const { return const_iterator(m_entries + m_count); }

private:
    static XMLAttribute attribute(const Entry& entry)
    {
        return { entry.name->namespaceURI, entry.name->localName, entry.name->qualifiedName, *entry.value };
    }

    const Entry* m_entries = nullptr;
    qsizetype m_count = 0;
};

} // namespace vellumark
