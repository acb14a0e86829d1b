/*
 * Checks the comparison that server IDs inherit from their common base, and that the derived kinds
 * add nothing to it.
 */
#include <gtest/gtest.h>

#include <set>

#include "goxContextID.h"
#include "goxWorkspaceID.h"

namespace goxDB_IDTest {

TEST(ServerIDs, OrderIsByCodePointThenLength)
{
    const goxDB_ID empty, a(L"A"), ab(L"AB"), b(L"B"), lower(L"a");
    EXPECT_LT(empty, a);
    EXPECT_LT(a, ab);
    EXPECT_LT(ab, b);
    EXPECT_LT(b, lower);
    EXPECT_EQ(a.compare(a), 0);
    // Code points above the 16-bit range order after those below it.
    EXPECT_LT(goxDB_ID(std::wstring(1, wchar_t(0xFFFF))), goxDB_ID(std::wstring(1, wchar_t(0x1F600))));
}

TEST(ServerIDs, KindsShareBaseBehaviour)
{
    goxContextID c(L"Main");
    goxWorkspaceID w(L"Main");
    // The base comparison looks at the text alone, so a context and a workspace with the same name
    // are equal; attribute IDs override this and never equal another kind.
    EXPECT_EQ(static_cast<const goxDB_ID&>(c).compare(w), 0);
    EXPECT_FALSE(c.empty());
    c.clear();
    EXPECT_TRUE(c.empty());
    EXPECT_TRUE(goxWorkspaceID().empty());
    std::set<goxWorkspaceID> s = {goxWorkspaceID(L"b"), goxWorkspaceID(L"a"), goxWorkspaceID(L"b")};
    EXPECT_EQ(s.size(), 2u);
    EXPECT_EQ(s.begin()->getID(), L"a");
}

} // namespace goxDB_IDTest
