#pragma once

#include "VellumarkCore/elements/DocumentElementID.h"

#include <cstdint>
#include <exception>
#include <optional>

namespace vellumark {

// A broken parent link among the elements of one collection. No text of its
// own: its callers fall back instead of showing it.
template <class Element> class HierarchicalRelationshipError : public std::exception {
public:
    using ID = DocumentElementID<Element>;

    enum class Case : std::uint8_t {
        // `id` names no element; `forID` is the element whose parent it is.
        unknownParentID,
        // The chain of parents of `id` never reaches the top.
        parentageCycle,
    };

    static HierarchicalRelationshipError unknownParentID(const ID& parentID, const ID& forID)
    {
        return HierarchicalRelationshipError(Case::unknownParentID, parentID, forID);
    }
    static HierarchicalRelationshipError parentageCycle(const ID& including)
    {
        return HierarchicalRelationshipError(Case::parentageCycle, including, std::nullopt);
    }

    Case errorCase() const noexcept { return m_case; }
    // The unknown parent, or the element on the cycle.
    const ID& id() const noexcept { return m_id; }
    const std::optional<ID>& forID() const noexcept { return m_forID; }

    const char* what() const noexcept override
    {
        return m_case == Case::unknownParentID ? "unknown parent identifier" : "parentage cycle";
    }

    bool operator==(const HierarchicalRelationshipError& other) const
    {
        return m_case == other.m_case && m_id == other.m_id && m_forID == other.m_forID;
    }

private:
    HierarchicalRelationshipError(Case errorCase, ID id, std::optional<ID> forID)
        : m_case(errorCase)
        , m_id(std::move(id))
        , m_forID(std::move(forID))
    {
    }

    Case m_case;
    ID m_id;
    std::optional<ID> m_forID;
};

} // namespace vellumark
