#include <VellumarkCore/dates/DateValueRole.h>

#include <QSet>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Role = DateValueRole;

TEST(DateValueRole, ShortNamesOrderAndEndOrPoint)
{
    const struct {
        Role role;
        const char* name;
        bool endOrPoint;
    } cases[] = {
        { Role::startOfSpan, "start", false },
        { Role::endOfSpan, "end", true },
        { Role::pointInTime, "point", true },
    };
    QSet<Role> roles;
    for (const auto& c : cases) {
        EXPECT_EQ(shortName(c.role), QString::fromUtf8(c.name));
        EXPECT_EQ(isEndOrPoint(c.role), c.endOrPoint);
        roles.insert(c.role);
    }
    EXPECT_EQ(roles.size(), 3);
    EXPECT_LT(Role::startOfSpan, Role::endOfSpan);
    EXPECT_LT(Role::endOfSpan, Role::pointInTime);
}

} // namespace
} // namespace vellumark
