#pragma once

#include <QSharedData>

#include <utility>

namespace vellumark {

// A value held once, however many handles refer to it: copying a handle
// copies a pointer. The value never changes after it is made; a holder that
// wants another value makes another handle. A default-made handle holds
// nothing and must not be read.
template <class T> class SharedValue {
public:
    SharedValue() = default;
    // The value is copied or moved once, straight into its box.
    explicit SharedValue(const T& value)
        : d(new Box(value))
    {
    }
    explicit SharedValue(T&& value)
        : d(new Box(std::move(value)))
    {
    }

    const T& operator*() const { return d->value; }
    const T* operator->() const { return &d->value; }
    const T* get() const { return d ? &d->value : nullptr; }

    // The value itself, to be changed where it stands, when exactly
    // `holders` handles refer to it; else null. Only for an owner that holds
    // that many handles itself, all out of anyone else's reach, and that
    // keeps what it looks the value up by.
    T* ownedValue(int holders) { return d && d->ref.loadRelaxed() == holders ? &d->value : nullptr; }

    // Equal values; handles to one value compare without a look.
    bool operator==(const SharedValue& other) const
    {
        return d == other.d || (d && other.d && d->value == other.d->value);
    }

private:
    struct Box : QSharedData {
        explicit Box(const T& value)
            : value(value)
        {
        }
        explicit Box(T&& value)
            : value(std::move(value))
        {
        }
        T value;
    };

    QExplicitlySharedDataPointer<Box> d;
};

} // namespace vellumark
