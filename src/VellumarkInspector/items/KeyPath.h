#pragma once

#include <VellumarkCore/editing/WritableKeyPath.h>

#include <QByteArray>
#include <QHashFunctions>
#include <QString>

#include <cstring>
#include <functional>
#include <typeinfo>
#include <utility>

namespace vellumark {

// The identity of a field of Root: the root type and the member's place.
// Member pointers of one type to different fields differ in their bytes.
template <class Root, class Member> QString memberIdentity(Member Root::*member)
{
    char bytes[sizeof(member)];
    std::memcpy(bytes, &member, sizeof(member));
    return QString::fromLatin1(typeid(Root).name()) + QLatin1Char(':')
        + QString::fromLatin1(QByteArray(bytes, sizeof(bytes)).toHex());
}

// A read-only typed path from Root to one of its values, with an identity:
// two paths are equal when they name the same field path.
template <class Root, class Value> class KeyPath {
public:
    using RootType = Root;
    using ValueType = Value;

    KeyPath(Value Root::*member)
        : m_identity(memberIdentity(member))
        , m_read([member](const Root& root) { return root.*member; })
    {
    }
    // A computed value; the identity names the computation.
    KeyPath(QString identity, std::function<Value(const Root&)> read)
        : m_identity(std::move(identity))
        , m_read(std::move(read))
    {
    }

    Value operator()(const Root& root) const { return m_read(root); }
    const QString& identity() const { return m_identity; }
    bool operator==(const KeyPath& other) const { return m_identity == other.m_identity; }

private:
    QString m_identity;
    std::function<Value(const Root&)> m_read;
};

// A writable path over the core's WritableKeyPath, with the same identity
// rules; it converts to the read-only path of the same identity.
template <class Root, class Value> class FieldPath {
public:
    using RootType = Root;
    using ValueType = Value;

    FieldPath(Value Root::*member)
        : m_identity(memberIdentity(member))
        , m_access(member)
    {
    }
    FieldPath(QString identity, WritableKeyPath<Root, Value> access)
        : m_identity(std::move(identity))
        , m_access(std::move(access))
    {
    }

    // The path continued into a member of the value.
    template <class Next, class V = Value> FieldPath<Root, Next> appending(Next V::*member) const
    {
        return FieldPath<Root, Next>(m_identity + QLatin1Char('/') + memberIdentity(member),
            m_access.template appending<Next, V>(member));
    }

    Value& operator()(Root& root) const { return m_access(root); }
    Value read(const Root& root) const { return m_access.read(root); }
    const QString& identity() const { return m_identity; }
    const WritableKeyPath<Root, Value>& access() const { return m_access; }
    KeyPath<Root, Value> readOnly() const
    {
        auto access = m_access;
        return KeyPath<Root, Value>(m_identity, [access](const Root& root) { return access.read(root); });
    }
    bool operator==(const FieldPath& other) const { return m_identity == other.m_identity; }

private:
    QString m_identity;
    WritableKeyPath<Root, Value> m_access;
};

template <class Root, class Value> size_t qHash(const KeyPath<Root, Value>& path, size_t seed = 0) noexcept
{
    return qHash(path.identity(), seed);
}
template <class Root, class Value> size_t qHash(const FieldPath<Root, Value>& path, size_t seed = 0) noexcept
{
    return qHash(path.identity(), seed);
}

} // namespace vellumark
