/*
 * Checks, with several lock objects in one process, that a lock file in a folder has one holder at
 * a time and that a release lets the next one in.
 */
#include "platform/core/DirectoryLock.h"

#include "support/RunBinary.h"

#include <gtest/gtest.h>

namespace td::test {
namespace {

TEST(DirectoryLockTest, OneHolderAtATimeUntilItReleases) {
    TempDir dir;
    DirectoryLock first;
    DirectoryLock second;
    EXPECT_EQ(first.Acquire(dir.path(), "instance.lock"), DirectoryLock::Result::Held);
    EXPECT_EQ(second.Acquire(dir.path(), "instance.lock"), DirectoryLock::Result::HeldByAnother);
    EXPECT_FALSE(second.held());
    first.Release();
    EXPECT_EQ(second.Acquire(dir.path(), "instance.lock"), DirectoryLock::Result::Held);
    {
        // The second lock still holds instance.lock here, so success shows that locks are told
        // apart by file name.
        DirectoryLock other;
        EXPECT_EQ(other.Acquire(dir.path(), "other.lock"), DirectoryLock::Result::Held)
            << "another file, another lock";
    }
    // A folder that does not exist gives Unavailable, distinct from HeldByAnother, with the
    // system's reason in the error text.
    EXPECT_EQ(first.Acquire(dir.path() / "missing", "instance.lock"), DirectoryLock::Result::Unavailable);
    EXPECT_NE(first.error().find("No such file or directory"), std::string::npos) << first.error();
}

}  // namespace
}  // namespace td::test
