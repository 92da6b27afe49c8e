#pragma once

#include <QHash>
#include <QString>
#include <QVariantMap>

#include <any>
#include <memory>
#include <optional>
#include <typeindex>

namespace vellumark {

// The attributes of a document's "display-state" element, by name.
using DisplayStateAttributes = QHash<QString, QString>;

// One entry kind of a RestorableState, seen without its value type: what the
// record needs to decode, encode and compare entries it holds type-erased.
// Every key type derives from TypedRestorableStateKey below.
class RestorableStateKey {
public:
    virtual ~RestorableStateKey() = default;

    // The identity of the key's type: instances of one type share an entry.
    virtual std::type_index storageKey() const = 0;
    virtual bool isIgnoredInTemplates() const = 0;

    // An empty std::any stands for an absent value.
    virtual std::any decodeXMLErased(const DisplayStateAttributes& attributes) const = 0;
    virtual void encodeXMLErased(const std::any& value, DisplayStateAttributes& attributes) const = 0;
    virtual std::any decodePlistErased(const QVariantMap& plist) const = 0;
    virtual void encodePlistErased(const std::any& value, QVariantMap& plist) const = 0;

    virtual bool valuesEqual(const std::any& a, const std::any& b) const = 0;
    virtual std::shared_ptr<const RestorableStateKey> copy() const = 0;
};

// The base of a key type: `Derived` names its value type `Value`, its
// `ignoredInTemplates` flag and four typed codec functions
//   std::optional<Value> decodeXML(const DisplayStateAttributes&) const;
//   void encodeXML(const std::optional<Value>&, DisplayStateAttributes&) const;
//   std::optional<Value> decodePlist(const QVariantMap&) const;
//   void encodePlist(const std::optional<Value>&, QVariantMap&) const;
// A key without one of the forms decodes nothing and writes nothing there.
template <class Derived, class ValueType> class TypedRestorableStateKey : public RestorableStateKey {
public:
    using Value = ValueType;

    std::type_index storageKey() const final { return typeid(Derived); }
    bool isIgnoredInTemplates() const final { return self().ignoredInTemplates; }

    std::any decodeXMLErased(const DisplayStateAttributes& attributes) const final
    {
        return erase(self().decodeXML(attributes));
    }
    void encodeXMLErased(const std::any& value, DisplayStateAttributes& attributes) const final
    {
        self().encodeXML(unerase(value), attributes);
    }
    std::any decodePlistErased(const QVariantMap& plist) const final { return erase(self().decodePlist(plist)); }
    void encodePlistErased(const std::any& value, QVariantMap& plist) const final
    {
        self().encodePlist(unerase(value), plist);
    }

    bool valuesEqual(const std::any& a, const std::any& b) const final { return unerase(a) == unerase(b); }
    std::shared_ptr<const RestorableStateKey> copy() const final
    {
        return std::make_shared<const Derived>(self());
    }

    static std::any erase(const std::optional<Value>& value) { return value ? std::any(*value) : std::any(); }
    static std::optional<Value> unerase(const std::any& value)
    {
        if (const Value* typed = std::any_cast<Value>(&value))
            return *typed;
        return std::nullopt;
    }

private:
    const Derived& self() const { return static_cast<const Derived&>(*this); }
};

// The default codecs of a key that has no attribute or no property-list form.
template <class Value> struct NoXMLForm {
    std::optional<Value> decodeXML(const DisplayStateAttributes&) const { return std::nullopt; }
    void encodeXML(const std::optional<Value>&, DisplayStateAttributes&) const { }
};
template <class Value> struct NoPlistForm {
    std::optional<Value> decodePlist(const QVariantMap&) const { return std::nullopt; }
    void encodePlist(const std::optional<Value>&, QVariantMap&) const { }
};

} // namespace vellumark
