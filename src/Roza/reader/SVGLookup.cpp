#include <Roza/reader/SVGLookup.h>

#include <ReZerere/logging/Log.h>

#include <QSet>

#include <algorithm>

namespace vellumark {

void SVGLookup::storeResolvableValue(const QString& id, std::any value)
{
    m_resolvableValues.insert(id, std::move(value));
    clearMemos();
}

void SVGLookup::appendCSSRules(const QList<CSSRule>& rules)
{
    for (const CSSRule& rule : rules) {
        const qsizetype index = m_cssRules.size();
        m_cssRules.append(rule);
        if (const auto* byClass = std::get_if<CSSSelector::Class>(&rule.selector.value))
            m_ruleIndicesByClass[byClass->name].append(index);
        else
            m_ruleIndicesByID[std::get<CSSSelector::ID>(rule.selector.value).id].append(index);
    }
    clearMemos();
}

void SVGLookup::clearMemos()
{
    m_completeReferences.clear();
    m_cutReferences.clear();
}

SVGPresentationAttributeSet SVGLookup::cssPresentationAttributes(
    const std::optional<QString>& elementID, const QStringList& elementClasses) const
{
    QList<qsizetype> matching;
    if (elementID)
        matching += m_ruleIndicesByID.value(*elementID);
    // A class named many times still matches each of its rules once.
    QSet<QString> seen;
    for (const QString& elementClass : elementClasses) {
        if (seen.contains(elementClass))
            continue;
        seen.insert(elementClass);
        matching += m_ruleIndicesByClass.value(elementClass);
    }
    std::sort(matching.begin(), matching.end());
    matching.erase(std::unique(matching.begin(), matching.end()), matching.end());

    SVGPresentationAttributeSet merged;
    for (const qsizetype index : matching)
        merged.merge(m_cssRules[index].presentationAttributes);
    return merged;
}

const std::any* SVGLookup::memoised(const QString& id) const
{
    const qsizetype depth = m_referenceChain.size();
    const auto complete = m_completeReferences.constFind(id);
    if (complete != m_completeReferences.constEnd() && depth + complete->height <= maximumReferenceDepth) {
        noteBelow(complete->height, true);
        return &complete->value;
    }
    const auto cut = m_cutReferences.constFind(id);
    if (cut != m_cutReferences.constEnd() && depth < cut->size() && cut->at(depth)) {
        const Memo& memo = *cut->at(depth);
        noteBelow(memo.height, false);
        return &memo.value;
    }
    return nullptr;
}

void SVGLookup::memoise(const QString& id, std::any value) const
{
    const ReferenceFrame& frame = m_referenceFrames.last();
    Memo memo { std::move(value), frame.height + 1 };
    if (frame.complete) {
        m_completeReferences.insert(id, std::move(memo));
        return;
    }
    QList<std::optional<Memo>>& byDepth = m_cutReferences[id];
    const qsizetype depth = m_referenceChain.size() - 1;
    if (byDepth.size() <= depth)
        byDepth.resize(depth + 1);
    byDepth[depth] = std::move(memo);
}

void SVGLookup::noteBelow(int height, bool complete) const
{
    if (m_referenceFrames.isEmpty())
        return;
    ReferenceFrame& parent = m_referenceFrames.last();
    parent.height = std::max(parent.height, height);
    parent.complete = parent.complete && complete;
}

bool SVGLookup::enterReference(const QString& id) const
{
    if (m_referenceChain.contains(id)) {
        logError(QStringLiteral("SVG reference cycle through #") + id
            + QStringLiteral("; using the initial value"));
        noteBelow(0, false);
        return false;
    }
    if (m_referenceChain.size() >= maximumReferenceDepth) {
        logError(QStringLiteral("SVG references nested too deeply at #") + id
            + QStringLiteral("; using the initial value"));
        noteBelow(0, false);
        return false;
    }
    m_referenceChain.append(id);
    m_referenceFrames.append(ReferenceFrame {});
    return true;
}

void SVGLookup::leaveReference() const
{
    const ReferenceFrame frame = m_referenceFrames.takeLast();
    m_referenceChain.removeLast();
    noteBelow(frame.height + 1, frame.complete);
}

} // namespace vellumark
