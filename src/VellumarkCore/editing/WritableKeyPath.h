#pragma once

#include <functional>
#include <utility>

namespace vellumark {

// A path to one writable property inside a value of type Root, such as a
// style field or a field of a nested record; the same command then serves
// every property. Made from a member pointer, or from a member pointer and
// the path appended to it.
template <class Root, class Value> class WritableKeyPath {
public:
    using RootType = Root;
    using ValueType = Value;

    WritableKeyPath(Value Root::*member)
        : m_access([member](Root& root) -> Value& { return root.*member; })
    {
    }
    explicit WritableKeyPath(std::function<Value&(Root&)> access)
        : m_access(std::move(access))
    {
    }

    Value& operator()(Root& root) const { return m_access(root); }
    Value read(const Root& root) const { return m_access(const_cast<Root&>(root)); }

    template <class Next, class V = Value> WritableKeyPath<Root, Next> appending(Next V::*member) const
    {
        auto access = m_access;
        return WritableKeyPath<Root, Next>(std::function<Next&(Root&)>(
            [access, member](Root& root) -> Next& { return access(root).*member; }));
    }

private:
    std::function<Value&(Root&)> m_access;
};

// Copies the value into the root through the path.
template <class Root, class Value>
void setValueAtWritableKeyPath(Root& root, const WritableKeyPath<Root, Value>& keyPath, const Value& value)
{
    keyPath(root) = Value(value);
}

// Two writes in order: the first path and value, then the second.
template <class Root, class Value1, class Value2>
void setValueAtWritableKeyPath(Root& root, const WritableKeyPath<Root, Value1>& keyPath1,
    const Value1& value1, const WritableKeyPath<Root, Value2>& keyPath2, const Value2& value2)
{
    setValueAtWritableKeyPath(root, keyPath1, value1);
    setValueAtWritableKeyPath(root, keyPath2, value2);
}

} // namespace vellumark
