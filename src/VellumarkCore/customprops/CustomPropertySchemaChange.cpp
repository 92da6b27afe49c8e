#include "VellumarkCore/customprops/CustomPropertySchemaChange.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace vellumark {

namespace {

using ID = DocumentElementID<CustomPropertyDef>;

// An identifier with its occurrence number, so that repeated identifiers
// still match one to one.
struct Token {
    ID id;
    qsizetype occurrence = 0;
    bool operator==(const Token&) const = default;
};

std::size_t qHash(const Token& token, std::size_t seed = 0) noexcept
{
    return qHashMulti(seed, token.id, token.occurrence);
}

QList<Token> tokens(const QList<CustomPropertyDef>& definitions)
{
    QHash<ID, qsizetype> seen;
    QList<Token> result;
    result.reserve(definitions.size());
    for (const CustomPropertyDef& definition : definitions)
        result.append({ definition.id, seen[definition.id]++ });
    return result;
}

// The positions of one longest strictly increasing subsequence of values.
std::vector<qsizetype> longestIncreasing(const std::vector<qsizetype>& values)
{
    std::vector<qsizetype> tails; // index into values of the smallest tail of each length
    std::vector<qsizetype> previous(values.size(), -1);
    for (qsizetype i = 0; i < qsizetype(values.size()); ++i) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), values[i],
            [&](qsizetype tail, qsizetype value) { return values[tail] < value; });
        if (at != tails.begin())
            previous[i] = *(at - 1);
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<qsizetype> result;
    for (qsizetype i = tails.empty() ? -1 : tails.back(); i >= 0; i = previous[i])
        result.push_back(i);
    std::reverse(result.begin(), result.end());
    return result;
}

} // namespace

CustomPropertySchemaChange::CustomPropertySchemaChange(
    const QList<CustomPropertyDef>& old, const QList<CustomPropertyDef>& new_)
{
    postimage.reserve(new_.size());
    for (qsizetype i = 0; i < new_.size(); ++i) {
        CustomPropertyDef definition = new_.at(i);
        definition.sequence = i;
        const CustomPropertyType& type = definition.type;
        if (type.isNumber() && type.min() && type.max() && *type.max() < *type.min())
            definition.type = CustomPropertyType::number(type.fracDig(), type.min(), type.min());
        postimage.append(definition);
    }

    // A shortest edit script keeps a longest common subsequence of the two
    // identifier lists; with identifiers unique that is a longest increasing
    // run of old positions taken in the new order. A removal and an insertion
    // of one identifier make a move.
    const QList<Token> oldTokens = tokens(old);
    const QList<Token> newTokens = tokens(new_);
    QHash<Token, qsizetype> oldPosition;
    for (qsizetype i = 0; i < oldTokens.size(); ++i)
        oldPosition.insert(oldTokens.at(i), i);
    std::vector<qsizetype> commonOldPositions;
    std::vector<qsizetype> commonNewPositions;
    std::vector<bool> newIsCommon(newTokens.size(), false);
    std::vector<bool> oldIsCommon(oldTokens.size(), false);
    for (qsizetype j = 0; j < newTokens.size(); ++j) {
        const auto it = oldPosition.constFind(newTokens.at(j));
        if (it == oldPosition.cend())
            continue;
        commonOldPositions.push_back(*it);
        commonNewPositions.push_back(j);
        newIsCommon[j] = true;
        oldIsCommon[*it] = true;
    }
    std::vector<bool> newIsKept(newTokens.size(), false);
    for (const qsizetype k : longestIncreasing(commonOldPositions))
        newIsKept[commonNewPositions[k]] = true;

    for (qsizetype i = 0; i < oldTokens.size(); ++i)
        if (!oldIsCommon[i])
            removed.append(old.at(i));
    for (qsizetype j = 0; j < newTokens.size(); ++j) {
        if (!newIsCommon[j])
            addedIDs.append(newTokens.at(j).id);
        else if (!newIsKept[j])
            rearrangedIDs.append(newTokens.at(j).id);
    }

    QHash<ID, qsizetype> firstInNew;
    for (qsizetype j = new_.size() - 1; j >= 0; --j)
        firstInNew.insert(new_.at(j).id, j);
    for (const CustomPropertyDef& definition : old) {
        const auto it = firstInNew.constFind(definition.id);
        if (it == firstInNew.cend())
            continue;
        const CustomPropertyDef& now = new_.at(*it);
        if (now.name != definition.name || now.type != definition.type)
            modified.append(definition);
    }
}

} // namespace vellumark
