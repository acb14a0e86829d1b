// The busy cursor: acquisitions nest, the session counts each one and how many are held, and an
// acquisition ends with its scope even when the scope is left early.
#include <gtest/gtest.h>

#include "host/Session.h"
#include "host/WaitCursor.h"

namespace WaitCursorTest {

TEST(WaitCursor, NestedAcquisitionsAreCountedAndReleasedWithTheirScopes)
{
    host::Session& session = host::Session::current();
    const uint64_t before = session.waitCursorAcquisitions();
    const int depth = session.waitCursorDepth();
    {
        host::AcquireWaitCursor outer;
        EXPECT_EQ(session.waitCursorDepth(), depth + 1);
        {
            host::AcquireWaitCursor inner;
            EXPECT_EQ(session.waitCursorDepth(), depth + 2);
        }
        EXPECT_EQ(session.waitCursorDepth(), depth + 1);
        // A scope left by a return releases its cursor too.
        auto early = [&] {
            host::AcquireWaitCursor held;
            if (session.waitCursorDepth() == depth + 2)
                return;
            ADD_FAILURE() << "not held";
        };
        early();
        EXPECT_EQ(session.waitCursorDepth(), depth + 1);
    }
    EXPECT_EQ(session.waitCursorDepth(), depth);
    EXPECT_EQ(session.waitCursorAcquisitions(), before + 3);
    // A release without an acquisition (a stray one) never makes the depth negative.
    session.noteWaitCursor(false);
    EXPECT_GE(session.waitCursorDepth(), 0);
}

} // namespace WaitCursorTest
