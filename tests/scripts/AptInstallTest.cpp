// scripts/apt-install waits while another package manager holds apt's lock, up to its limit, and
// fails at once on any other error. apt-get, sudo and id are stand-ins on the PATH that log their
// calls and say the lock is held for a given number of calls.

#include "support/RunBinary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace td::test {
namespace {

using ::testing::HasSubstr;

const std::string kScript = std::string(TD_TEST_SOURCE_DIR) + "/scripts/apt-install";

// An apt-get that is locked out for the first LOCKED calls, then fails with FAILURE if set.
constexpr const char* kFakeAptGet = R"sh(#!/bin/sh
echo "$*" >> "$FAKE_DIR/calls"
calls=$(wc -l < "$FAKE_DIR/calls")
if [ "$calls" -le "$LOCKED" ]; then
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
if [ -n "$FAILURE" ]; then echo "E: $FAILURE" >&2; exit 100; fi
exit 0
)sh";

struct LockCase {
    const char* name;
    int locked;           // calls that find the lock held
    const char* failure;  // what apt-get says after that, or nothing
    const char* limit;    // TD_APT_LOCK_WAIT
    int exitCode;
    int calls;  // apt-get calls made
    const char* says;
};

TEST(AptInstallTest, WaitsForTheLockWithALimitAndFailsAtOnceOnOtherErrors) {
    const std::vector<LockCase> cases = {
        {"free at once", 0, "", "600", 0, 2, "Installing: cmake"},
        {"held for two tries", 2, "", "600", 0, 4, "holds the lock; waiting ("},
        {"held past the limit", 1000, "", "2", 100, 2, "gave up (TD_APT_LOCK_WAIT=2)"},
        {"another error", 0, "Unable to locate package cmake", "600", 100, 1, "Unable to locate package"},
    };
    for (const LockCase& c : cases) {
        TempDir dir;
        const std::filesystem::path bin = dir.path() / "bin";
        std::filesystem::create_directories(bin);
        const auto script = [&](const char* name, const std::string& text) {
            std::ofstream(bin / name) << text;
            std::filesystem::permissions(bin / name, std::filesystem::perms::owner_all);
        };
        script("apt-get", kFakeAptGet);
        script("sudo", "#!/bin/sh\nexec \"$@\"\n");
        const BinaryResult run =
            RunProgram({"/bin/bash", kScript, "cmake"}, {"PATH"},
                       {"PATH=" + bin.string() + ":/usr/bin:/bin", "FAKE_DIR=" + dir.path().string(),
                        "LOCKED=" + std::to_string(c.locked), std::string("FAILURE=") + c.failure,
                        std::string("TD_APT_LOCK_WAIT=") + c.limit, "TD_APT_LOCK_RETRY=1"});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.output;
        EXPECT_THAT(run.output, HasSubstr(c.says)) << c.name;
        std::ifstream calls(dir.path() / "calls");
        std::vector<std::string> lines;
        for (std::string line; std::getline(calls, line);) lines.push_back(line);
        if (c.name == std::string("held past the limit")) {
            // Tried once a second until the limit; bash counts whole seconds, so two or three more.
            EXPECT_GE(static_cast<int>(lines.size()), c.calls) << c.name;
            EXPECT_LE(static_cast<int>(lines.size()), c.calls + 2) << c.name;
        } else {
            EXPECT_EQ(static_cast<int>(lines.size()), c.calls) << c.name;
        }
        if (c.exitCode == 0) {
            EXPECT_THAT(lines.back(), HasSubstr("install -y -qq --no-install-recommends cmake")) << c.name;
        }
    }
}

}  // namespace
}  // namespace td::test
