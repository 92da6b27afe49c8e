#pragma once

#include <VellumarkCore/styles/EventStyle.h>

#include <memory>

namespace vellumark {

// One change to an event style recorded while a CSV row is read, applied
// when the row is committed.
class EventStylePatch {
public:
    virtual ~EventStylePatch() = default;
    virtual void apply(EventStyle& style) const = 0;
};

// Stores a value into one field of the style.
template <class T> class EventStyleKeyPathPatch final : public EventStylePatch {
public:
    EventStyleKeyPathPatch(T EventStyle::*keyPath, T value)
        : m_keyPath(keyPath)
        , m_value(std::move(value))
    {
    }
    void apply(EventStyle& style) const override { style.*m_keyPath = m_value; }

private:
    T EventStyle::*m_keyPath;
    T m_value;
};

} // namespace vellumark
