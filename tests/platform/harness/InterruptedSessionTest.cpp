// The last session's recording at the next start: one that did not end is kept aside for playing
// back; a damaged or foreign one is refused with the reason and kept as ".bad"; one that ended, or
// none, is left alone.

#include "platform/harness/InterruptedSession.h"
#include "support/RunBinary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace td::test {
namespace {

using ::testing::HasSubstr;

constexpr uint64_t kDigest = 0x1234;
const GameFacts kGame{.version = "9.9.9", .saveFiles = {}};

// Two frames, a block each; with `ended`, the end record in a block of its own.
std::vector<uint8_t> Session(bool ended, const std::string& version = "9.9.9", uint64_t digest = kDigest) {
    ReplayHeader header;
    header.gameVersion = version;
    header.contentDigest = digest;
    header.screenWidth = 1280;
    header.screenHeight = 720;
    header.language = "en";
    header.startScene = "Scenes/main menu";
    std::vector<uint8_t> bytes;
    ReplayWriter(bytes).Header(header);
    for (int frame = 0; frame < 2; ++frame) {
        std::vector<uint8_t> block;
        ReplayWriter(block).Frame(1.0 / 60.0);
        AppendReplayBlock(bytes, block);
    }
    if (ended) {
        std::vector<uint8_t> block;
        ReplayWriter(block).End(2, 0);
        AppendReplayBlock(bytes, block);
    }
    return bytes;
}

// A byte flipped inside the block of frame 1 (followed by frame 2's whole block) or 2 (the last).
std::vector<uint8_t> Damaged(int frame) {
    std::vector<uint8_t> bytes = Session(false);
    const size_t blockBytes = kReplayBlockOverhead + 9;  // a frame record alone
    bytes[bytes.size() - blockBytes * static_cast<size_t>(3 - frame) + 9] ^= 0x10;
    return bytes;
}

TEST(InterruptedSessionTest, TheLastSessionIsKeptOnlyWhenItDidNotEndAndPlaysHere) {
    struct Case {
        const char* what;
        std::optional<std::vector<uint8_t>> file;  // none: no last session
        bool kept;
        size_t frames;        // kept: the frames it resumes from
        const char* refusal;  // empty: none
        const char* leftAs;   // the name the file ends up with, or empty when there is none
    };
    const std::vector<Case> cases = {
        {"no last session", std::nullopt, false, 0, "", ""},
        {"a session that did not end", Session(false), true, 2, "", "interrupted.tdreplay"},
        {"a session that ended", Session(true), false, 0, "", "session.tdreplay"},
        // A power loss: the last block had not reached the disk; it is left out.
        {"damaged in its last block", Damaged(2), true, 1, "", "interrupted.tdreplay"},
        {"damaged before its last block", Damaged(1), false, 0, "is damaged", "interrupted.tdreplay.bad"},
        {"another game version", Session(false, "0.0.1"), false, 0, "game version 0.0.1",
         "interrupted.tdreplay.bad"},
        {"other content", Session(false, "9.9.9", 99), false, 0, "other content", "interrupted.tdreplay.bad"},
        {"not a replay", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}, false, 0, "not a readable replay",
         "interrupted.tdreplay.bad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        if (c.file) WriteBytes(dir.File("session.tdreplay"), *c.file);
        const InterruptedCheck check = KeepInterruptedSession(dir.path(), kGame, kDigest);
        EXPECT_EQ(check.session != nullptr, c.kept);
        if (*c.refusal == 0) {
            EXPECT_EQ(check.refusal, "");
        } else {
            EXPECT_THAT(check.refusal, HasSubstr(c.refusal));
            EXPECT_THAT(check.refusal, HasSubstr("session.tdreplay"));
        }
        if (check.session) {
            EXPECT_EQ(check.session->file, dir.path() / "interrupted.tdreplay");
            EXPECT_EQ(check.session->player->replay().frames.size(), c.frames);
            EXPECT_FALSE(check.session->player->replay().ended);
        }
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, *c.leftAs ? std::vector<std::string>{c.leftAs} : std::vector<std::string>{});
    }
}

TEST(InterruptedSessionTest, ALinkInPlaceOfTheSessionIsNotFollowed) {
    TempDir dir;
    WriteBytes(dir.File("elsewhere"), Session(false));
    std::filesystem::create_symlink(dir.path() / "elsewhere", dir.path() / "session.tdreplay");
    const InterruptedCheck check = KeepInterruptedSession(dir.path(), kGame, kDigest);
    EXPECT_EQ(check.session, nullptr);
    EXPECT_THAT(check.refusal, HasSubstr("not a regular file"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "session.tdreplay")) << "left as it is";
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "interrupted.tdreplay"));
}

}  // namespace
}  // namespace td::test
