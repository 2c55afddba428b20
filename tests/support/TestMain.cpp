#include "platform/core/Debug.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests capture the log themselves; keep the console for gtest's own report.
    td::Debug::SetStderrMinimumLevel(td::LogLevel::Error);
    return RUN_ALL_TESTS();
}
