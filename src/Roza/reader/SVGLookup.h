#pragma once

#include <Roza/reader/SVGResolvable.h>
#include <Roza/style/CSSRule.h>
#include <Roza/style/SVGPresentationAttributeSet.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <any>
#include <optional>

namespace vellumark {

// The definitions of one document by id, and its style-sheet rules in document
// order. Filled while the document is read, then only read while the tree is
// resolved. Not safe for use from several threads at once (it memoises
// resolved references).
class SVGLookup {
public:
    // How many references may be followed one inside another (a gradient stop
    // whose colour refers to a gradient, …) before a reference resolves to nothing.
    static constexpr int maximumReferenceDepth = 16;

    // Deferred values (SVGResolvable<T> of any T) by id.
    const QHash<QString, std::any>& resolvableValues() const { return m_resolvableValues; }
    const QList<CSSRule>& cssRules() const { return m_cssRules; }

    // Replaces any value stored earlier under the id.
    template <class T> void setResolvableValue(const QString& id, SVGResolvable<T> value)
    {
        storeResolvableValue(id, std::any(std::move(value)));
    }
    void appendCSSRules(const QList<CSSRule>& rules);

    // The merged assignments of every rule that matches the element, in rule
    // order: the last matching rule wins for each attribute, whatever its
    // selector kind. No id or classes in the result.
    SVGPresentationAttributeSet cssPresentationAttributes(
        const std::optional<QString>& elementID, const QStringList& elementClasses) const;

    // The value stored under the id, resolved against this lookup, when it is a
    // deferred T; otherwise nothing. A reference met again while it is being
    // resolved (a cycle), or nested deeper than maximumReferenceDepth counted
    // from the outermost reference, also gives nothing. Results are memoised
    // so that each definition is resolved once per depth at most, and a result
    // is reused only where resolving afresh would give the same value: the
    // order in which references are met never changes what they resolve to.
    template <class T> std::optional<T> resolveReference(const QString& id) const
    {
        const auto stored = m_resolvableValues.constFind(id);
        if (stored == m_resolvableValues.constEnd())
            return std::nullopt;
        const auto* deferred = std::any_cast<SVGResolvable<T>>(&*stored);
        if (!deferred)
            return std::nullopt;
        if (const std::any* memo = memoised(id)) {
            if (const T* value = std::any_cast<T>(memo))
                return *value;
        }
        if (!enterReference(id))
            return std::nullopt;
        ReferenceScope scope { *this };
        T value = deferred->resolve(*this);
        memoise(id, std::any(value));
        return value;
    }

private:
    struct ReferenceScope {
        const SVGLookup& lookup;
        ~ReferenceScope() { lookup.leaveReference(); }
    };
    // What one reference being resolved has met so far below it.
    struct ReferenceFrame {
        // The longest chain of references below it.
        int height = 0;
        // False once a cycle or the depth limit cut something below it: its
        // value then depends on where in a chain it was met.
        bool complete = true;
    };
    struct Memo {
        std::any value;
        // References in the longest chain it followed, itself included.
        int height = 0;
    };

    void storeResolvableValue(const QString& id, std::any value);
    void clearMemos();
    const std::any* memoised(const QString& id) const;
    void memoise(const QString& id, std::any value) const;
    void noteBelow(int height, bool complete) const;
    bool enterReference(const QString& id) const;
    void leaveReference() const;

    QHash<QString, std::any> m_resolvableValues;
    QList<CSSRule> m_cssRules;
    // Rule indices by the class or id their selector names.
    QHash<QString, QList<qsizetype>> m_ruleIndicesByClass;
    QHash<QString, QList<qsizetype>> m_ruleIndicesByID;
    mutable QStringList m_referenceChain;
    mutable QList<ReferenceFrame> m_referenceFrames;
    // Complete results, valid wherever their chain fits under the limit.
    mutable QHash<QString, Memo> m_completeReferences;
    // Results cut by the limit or a cycle, valid only at the depth they were
    // met (index: depth).
    mutable QHash<QString, QList<std::optional<Memo>>> m_cutReferences;
};

} // namespace vellumark
