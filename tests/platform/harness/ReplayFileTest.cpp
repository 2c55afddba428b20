// The replay file: what is written reads back the same, and the reader refuses every damaged or
// hostile file with a message naming the byte (and the frame) where it went wrong, never more. Its
// blocks carry CRC-32s, so damage anywhere is found and placed before anything plays.

#include "platform/harness/ReplayFile.h"
#include "platform/harness/ReplayInputState.h"
#include "platform/input/Input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

namespace td {
namespace {

using ::testing::HasSubstr;

// Values are picked so that a slip in reading back shows: the digest has eight different bytes, so
// a swapped or lost one changes it, and `development` is set while `editor` keeps its default, so
// the two flags cannot be mistaken for each other. The refusal cases copy this header and spoil
// one field of the copy.
ReplayHeader SampleHeader() {
    ReplayHeader header;
    header.gameVersion = "0.1.0";
    header.contentDigest = 0x1122334455667788ull;
    header.seed = 42;
    header.screenWidth = 1280;
    header.screenHeight = 720;
    header.language = "es";
    header.ads = 1;
    header.development = true;
    header.startScene = "Scenes/World1/01-01";
    header.startWallClock = 1'700'000'000;
    header.saves.push_back({"gameProgresss.dat", {1, 2, 3}});
    // A save of no bytes must still come back as an entry with its name, so that the list keeps
    // its length of two.
    header.saves.push_back({"powerUps.dat", {}});
    return header;
}

// A press at one point, told as pointer, buttons and a touch. Both coordinates are sums of powers
// of two (100.5 and 20.25), so a float holds them exactly and the tests may compare with equality.
// The cases for bad touches start from this record and change one value.
ReplayInput SampleTap() {
    ReplayInput input;
    // `parts` names the groups of fields that the record carries, so it must agree with the fields
    // set below; the eleven-touches case narrows it to the touches for that reason.
    input.parts = kInputPointer | kInputButtons | kInputTouches;
    input.pointerX = 100.5f;
    input.pointerY = 20.25f;
    input.buttons = 1 | 8;
    input.touchCount = 1;
    input.touches[0] = {0, 100.5f, 20.25f, 0, 0, 0};
    return input;
}

// The header, then one block for each group of records, as the recorder flushes them.
std::vector<uint8_t> FileOfBlocks(const std::vector<std::function<void(ReplayWriter&)>>& blocks,
                                  const ReplayHeader& header = SampleHeader()) {
    std::vector<uint8_t> bytes;
    // The header goes straight into the file, without AppendReplayBlock here, yet it counts as a
    // block of its own: the first one that BlockStarts finds and "block 1" in the reader's
    // messages.
    ReplayWriter(bytes).Header(header);
    for (const auto& records : blocks) {
        // A fresh buffer for each group: AppendReplayBlock takes the whole of `block`, so one
        // carried over would write the earlier group's records a second time.
        std::vector<uint8_t> block;
        ReplayWriter out(block);
        records(out);
        AppendReplayBlock(bytes, block);
    }
    return bytes;
}

// Three frames, a block each, and the end in a block of its own (as a level's copy of a session
// ends): a tap and a click before the first, a scene load, a place and a digest in the second, a pause, a
// new screen size and the clock before the third, which sees an advertising result.
std::vector<uint8_t> SampleFile() {
    return FileOfBlocks({[](ReplayWriter& out) {
                             // The input and the click come ahead of the frame record, which makes
                             // them the two "before" records of frame 1. What follows a frame
                             // record, as in the next block, counts as "seen" by that frame.
                             out.Input(SampleTap());
                             out.Click("Canvas/Play", 3);
                             out.Frame(1.0 / 60);
                         },
                         [](ReplayWriter& out) {
                             out.Frame(0.02);
                             out.SceneLoadFinished();
                             out.Place("01-04 3/5");
                             // The digest has to be the last record of its frame; a result written
                             // after it is refused, as a case further down shows.
                             out.StateDigest(0xabcdef);
                         },
                         [](ReplayWriter& out) {
                             out.AppPause(true);
                             out.Screen(800, 600);
                             out.WallClock(1'700'000'001);
                             out.Frame(0.5);
                             out.AdResult(2);
                         },
                         [](ReplayWriter& out) { out.End(3, 0x12345); }});
}

// Where each block of a good file begins.
std::vector<size_t> BlockStarts(const std::vector<uint8_t>& file) {
    // Walks from block to block by the stored lengths, so it needs an undamaged file: a wrong
    // length would send every later start astray. For SampleFile it gives five starts: the header
    // at [0], frames 1 to 3 at [1] to [3] and the end at [4]. The tests below use these indexes
    // directly.
    std::vector<size_t> starts;
    for (size_t at = kReplayPreambleBytes; at < file.size();) {
        starts.push_back(at);
        uint32_t length = 0;
        // The length is the block's first four bytes and counts the records alone, which is why
        // the overhead is added to reach the next block. It is copied out because a block can
        // begin at an address that is not aligned for a uint32_t.
        std::memcpy(&length, &file[at], 4);
        at += kReplayBlockOverhead + length;
    }
    return starts;
}

// Reads SampleFile and checks the header, how the records were shared out among the frames, and
// the tables that the events point into. Writing the result again must then give the same bytes,
// which also covers the fields not compared one by one.
TEST(ReplayFileTest, WhatIsWrittenReadsBackTheSame) {
    const std::vector<uint8_t> bytes = SampleFile();
    const ReplayReadResult read = ReadReplay(bytes);
    ASSERT_TRUE(read) << read.error.message;
    const Replay& replay = *read.replay;
    EXPECT_EQ(replay.header.gameVersion, "0.1.0");
    EXPECT_EQ(replay.header.contentDigest, 0x1122334455667788ull);
    EXPECT_EQ(replay.header.language, "es");
    EXPECT_TRUE(replay.header.development);
    EXPECT_FALSE(replay.header.editor);
    EXPECT_EQ(replay.header.startScene, "Scenes/World1/01-01");
    ASSERT_EQ(replay.header.saves.size(), 2u);
    EXPECT_EQ(replay.header.saves[0].bytes, (std::vector<uint8_t>{1, 2, 3}));
    ASSERT_EQ(replay.frames.size(), 3u);
    // Exact equality is meant: a replay has to advance by the very same time step, so the double
    // must survive without rounding.
    EXPECT_EQ(replay.frames[0].realDelta, 1.0 / 60);
    EXPECT_EQ(replay.frames[0].beforeCount, 2u);
    // The scene load, the place and the digest follow the frame record, which makes three.
    EXPECT_EQ(replay.frames[1].seenCount, 3u);
    EXPECT_EQ(replay.places, (std::vector<std::string>{"01-04 3/5"}));
    // The pause, the screen size and the clock stand before the frame record; the advertising
    // result after it is the one seen record.
    EXPECT_EQ(replay.frames[2].beforeCount, 3u);
    EXPECT_EQ(replay.frames[2].seenCount, 1u);
    EXPECT_EQ(replay.clicks.at(0).path, "Canvas/Play");
    EXPECT_EQ(replay.inputs.at(0).touches[0].x, 100.5f);
    EXPECT_EQ(replay.endDigest, 0x12345u);
    // One entry for each block after the header, giving the frames it holds; the end's block holds
    // none. WriteReplay needs this to cut the records into the same blocks again.
    EXPECT_EQ(replay.blockFrames, (std::vector<uint32_t>{1, 1, 1, 0}));
    EXPECT_EQ(WriteReplay(replay), bytes) << "writing the replay read gives the same file";
}

// The header and the records in one block.
std::vector<uint8_t> WithHeader(const std::function<void(ReplayWriter&)>& records,
                                const ReplayHeader& header = SampleHeader()) {
    // The header still has its own block, so the records given here are block 2 in the reader's
    // messages.
    return FileOfBlocks({records}, header);
}

size_t HeaderSize() {
    // With no groups the file is just what comes before the first record block, so this is the
    // offset at which such a block begins. It is the size for SampleHeader; a header with other
    // texts or saves has another size.
    return FileOfBlocks({}).size();
}

// Each case spoils one thing and expects the message for that thing. Most of the files have no end
// record either, so the reader must report the fault where it meets it, before it gets to the
// missing end. The blocks are made by the normal writer, with correct checksums, so it is the
// check of the contents that has to refuse them.
TEST(ReplayFileTest, DamagedFilesAreRefusedWithWhatAndWhere) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<uint8_t> notAReplay = SampleFile();
    notAReplay[0] = 'X';
    std::vector<uint8_t> laterFormat = SampleFile();
    // Byte 8 holds the format's number. The case expects "replay format 4", so its text has to
    // change together with kReplayFormatVersion.
    laterFormat[8] = kReplayFormatVersion + 1;
    std::vector<uint8_t> sixteenKeys = SampleFile();
    // The two earlier formats each get a message of their own, saying what they lack, instead of
    // the general "not known".
    sixteenKeys[8] = 2;
    std::vector<uint8_t> firstFormat = SampleFile();
    firstFormat[8] = 1;
    ReplayHeader noPixels = SampleHeader();
    noPixels.screenWidth = 0;
    ReplayHeader escaping = SampleHeader();
    escaping.saves[0].name = "../gameProgresss.dat";
    ReplayHeader twice = SampleHeader();
    twice.saves[1].name = twice.saves[0].name;
    ReplayHeader noScene = SampleHeader();
    noScene.startScene.clear();
    ReplayHeader nineSaves = SampleHeader();
    // Two saves from SampleHeader and seven more make nine, one above the limit of eight. The
    // names differ, so the check for a name that comes twice cannot answer first.
    for (int i = 0; i < 7; ++i) nineSaves.saves.push_back({fmt::format("extra{}.dat", i), {}});
    const auto oneFrame = [](ReplayWriter& out) { out.Frame(0.02); };
    // A block of no bytes, its length checked: only a hand-made file has one.
    std::vector<uint8_t> emptyBlock = WithHeader(oneFrame);
    const std::array<uint8_t, 8> noBytes = ReplayBlockHead(0);
    // The bare head goes between the header and the frame's block, which makes it block 2. The
    // head is well formed for a length of 0, so the refusal has to come from the length itself.
    emptyBlock.insert(emptyBlock.begin() + static_cast<std::ptrdiff_t>(HeaderSize()), noBytes.begin(),
                      noBytes.end());
    std::vector<uint8_t> afterTheEnd = WithHeader([](ReplayWriter& out) {
        out.Frame(0.02);
        out.End(1, 0);
    });
    // Appended as a proper block with its own checksum, so that its place after the end record is
    // what is wrong. The case "bytes after the end" puts a stray byte inside the end's own block
    // instead.
    AppendReplayBlock(afterTheEnd, std::vector<uint8_t>{16, 0, 0, 0, 0, 0, 0, 0, 0});
    const std::vector<Case> cases = {
        {"not a replay", notAReplay, "not a replay file"},
        {"a later format", laterFormat, "replay format 4 is not known"},
        {"the format of 16 keys", sixteenKeys, "replay format 2 keeps 16 keys"},
        {"the format before checksums", firstFormat, "replay format 1 carries no checksums"},
        {"a screen of no pixels", WithHeader(oneFrame, noPixels), "a screen of 0x720 pixels is out of range"},
        {"a save file outside the directory", WithHeader(oneFrame, escaping), "is not a plain file name"},
        {"a save file twice", WithHeader(oneFrame, twice), "comes twice"},
        {"no start scene", WithHeader(oneFrame, noScene), "the start scene is empty"},
        {"nine save files", WithHeader(oneFrame, nineSaves), "9 save files; at most 8 are allowed"},
        {"an unknown record", WithHeader([](ReplayWriter& out) { out.U8(99); }), "unknown record type 99"},
        {"a block of no bytes", emptyBlock, "block 2 holds 0 bytes"},
        {"a block that ends inside a frame",
         FileOfBlocks({[](ReplayWriter& out) { out.Input(SampleTap()); }, oneFrame}),
         "block 2 ends inside a frame"},
        {"a block after the end", afterTheEnd, "bytes after the end record"},
        {"a place too long", WithHeader([](ReplayWriter& out) {
             out.Frame(0.02);
             out.Place(std::string(65, 'x'));
         }),
         "a place"},
        {"a negative frame time", WithHeader([](ReplayWriter& out) { out.Frame(-1); }),
         "frame 1: a frame time of -1 s is out of range"},
        {"a frame time that is not a number",
         WithHeader([](ReplayWriter& out) { out.Frame(std::numeric_limits<double>::quiet_NaN()); }),
         "frame 1: the frame time is not a finite number"},
        {"a frame of hours", WithHeader([](ReplayWriter& out) { out.Frame(7200); }),
         "out of range (0 to 3600)"},
        {"a seen record before its frame", WithHeader([](ReplayWriter& out) { out.SceneLoadFinished(); }),
         "frame 1: a scene load finished record before its frame record"},
        {"a second digest in a frame", WithHeader([](ReplayWriter& out) {
             // The first frame has no digest, so the message must name frame 2: digests are
             // counted within a frame and not over the file.
             out.Frame(0.02);
             out.Frame(0.02);
             out.StateDigest(1);
             out.StateDigest(2);
         }),
         "frame 2: a second state digest in one frame"},
        {"a result after the digest", WithHeader([](ReplayWriter& out) {
             out.Frame(0.02);
             out.StateDigest(1);
             out.AdResult(0);
         }),
         "after the frame's state digest"},
        {"an unknown advertising result", WithHeader([](ReplayWriter& out) {
             out.Frame(0.02);
             out.AdResult(3);
         }),
         "advertising result 3 is unknown"},
        {"an unknown touch phase", WithHeader([](ReplayWriter& out) {
             ReplayInput tap = SampleTap();
             tap.touches[0].phase = 9;
             out.Input(tap);
         }),
         "touch phase 9 is unknown"},
        {"a touch at no place", WithHeader([](ReplayWriter& out) {
             ReplayInput tap = SampleTap();
             tap.touches[0].x = std::numeric_limits<float>::infinity();
             out.Input(tap);
         }),
         "a touch's x is not a finite number"},
        {"eleven touches", WithHeader([](ReplayWriter& out) {
             ReplayInput tap = SampleTap();
             // The record is written by hand and stops after the count, with the parts cut down to
             // the touches so that the count follows at once. The expected message shows that the
             // count is checked before any touch is read; otherwise the reader would run out of
             // bytes first.
             tap.parts = kInputTouches;
             out.U8(static_cast<uint8_t>(ReplayRecord::Input));
             out.U8(tap.parts);
             out.U8(11);
         }),
         "11 touches; at most 10 are allowed"},
        {"an empty input record", WithHeader([](ReplayWriter& out) {
             out.U8(static_cast<uint8_t>(ReplayRecord::Input));
             out.U8(0);
         }),
         "input parts 0x00 are not a known set"},
        {"a click path of a megabyte",
         WithHeader([](ReplayWriter& out) { out.Click(std::string(60000, 'a'), 1); }),
         "a click's button path is 60000 bytes long; at most 1024 are allowed"},
        {"input after the last frame", WithHeader([](ReplayWriter& out) {
             // The quit is a record that waits for a next frame. The end comes instead, so no
             // frame could ever take it.
             out.Frame(0.02);
             out.Quit();
             out.End(1, 0);
         }),
         "input after the last frame"},
        {"a wrong frame count at the end", WithHeader([](ReplayWriter& out) {
             out.Frame(0.02);
             out.End(7, 0);
         }),
         "the end record counts 7 frames, the file holds 1"},
        {"bytes after the end", WithHeader([](ReplayWriter& out) {
             out.Frame(0.02);
             out.End(1, 0);
             out.U8(0);
         }),
         "bytes after the end record"},
        {"no end record", WithHeader(oneFrame), "without its end record (truncated)"},
    };
    for (const Case& test : cases) {
        const ReplayReadResult read = ReadReplay(test.bytes);
        EXPECT_FALSE(read) << test.name;
        EXPECT_THAT(read.error.message, HasSubstr(test.message)) << test.name;
        EXPECT_THAT(read.error.message, HasSubstr("byte ")) << test.name;
        // The offset may equal the size: that is where a file that stops too early goes wrong.
        EXPECT_LE(read.error.offset, test.bytes.size()) << test.name;
    }
}

// Cuts the file at every length from nothing to one byte short. A cut exactly between two blocks
// leaves whole blocks behind, and is refused all the same because the end record is missing; this
// is the strict reading that ReadReplay does when no ending is given.
TEST(ReplayFileTest, EveryTruncationIsAnErrorInsideTheFile) {
    const std::vector<uint8_t> good = SampleFile();
    for (size_t size = 0; size < good.size(); ++size) {
        const ReplayReadResult read = ReadReplay(std::span(good.data(), size));
        ASSERT_FALSE(read) << size;
        EXPECT_LE(read.error.offset, size);
        EXPECT_THAT(read.error.message, HasSubstr("truncated")) << size;
    }
}

// A session still being written (or cut short by a crash) is read up to its last whole block: the
// frames of a block that is only partly there are left out, never half read.
TEST(ReplayFileTest, ASessionCutShortReadsUpToItsLastWholeBlockWhenAllowed) {
    const std::vector<uint8_t> good = SampleFile();
    const std::vector<size_t> starts = BlockStarts(good);
    ASSERT_EQ(starts.size(), 5u) << "the header, three frames, the end";
    // Starts at the length where the header is just complete, since without it nothing can be
    // read, and stops one byte before the whole file, so the end record is never complete and
    // `ended` must stay false.
    for (size_t size = starts[1]; size < good.size(); ++size) {
        const ReplayReadResult read = ReadReplay(std::span(good.data(), size), ReplayEnding::Optional);
        ASSERT_TRUE(read) << size << ": " << read.error.message;
        EXPECT_FALSE(read.replay->ended);
        size_t wholeFrameBlocks = 0;
        // A frame's block is whole once the file reaches the start of the block after it. At a
        // size of starts[3], for example, starts[2] and starts[3] are reached: two frames are
        // read, and wholeBytes is starts[1 + 2], the size itself. One byte less gives one frame.
        for (size_t b = 2; b < 5; ++b) wholeFrameBlocks += size >= starts[b] ? 1 : 0;
        EXPECT_EQ(read.replay->frames.size(), wholeFrameBlocks) << size;
        EXPECT_EQ(read.replay->wholeBytes, starts[1 + wholeFrameBlocks])
            << "the bytes up to its last whole block";
        // The place was written in the second frame's block, so it must appear together with that
        // block and not before.
        EXPECT_EQ(read.replay->places.size(), wholeFrameBlocks >= 2 ? 1u : 0u) << size;
        for (const ReplayFrame& frame : read.replay->frames) {
            // Each frame names its events as a range in the shared list. Leaving out a block must
            // take its events and its frame together, or a range would reach past the end of the
            // list.
            ASSERT_LE(frame.firstEvent + frame.beforeCount + frame.seenCount, read.replay->events.size());
        }
        for (const ReplayEvent& event : read.replay->events) {
            if (event.kind == ReplayRecord::Input) {
                // An event holds an index into the table of its kind, so a left-out block must not
                // leave an event whose table entry is gone.
                ASSERT_LT(event.index, read.replay->inputs.size());
            }
            if (event.kind == ReplayRecord::Click) {
                ASSERT_LT(event.index, read.replay->clicks.size());
            }
        }
    }
    // A cut header is still refused; the whole file has its end.
    EXPECT_FALSE(ReadReplay(std::span(good.data(), starts[1] - 1), ReplayEnding::Optional));
    const ReplayReadResult whole = ReadReplay(good, ReplayEnding::Optional);
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole.replay->ended);
}

// The player's settings taken in a session read back as written; values the settings screen
// cannot give are refused with what was wrong.
TEST(ReplayFileTest, ASettingsRecordReadsBackAndOutOfRangeValuesAreRefused) {
    const ReplaySettings good{.language = "es",
                              .deviceLanguage = "en",
                              .textSize = 150,
                              .reducedMotion = true,
                              .musicVolume = 40,
                              .effectsVolume = 0};
    const auto fileWith = [](const ReplaySettings& settings) {
        // The lambda refers to `settings`, which works because FileOfBlocks calls it before
        // fileWith returns. The settings come ahead of the frame record, so they belong to what
        // frame 1 has before it, and errors in them are reported under "frame 1:".
        return FileOfBlocks({[&](ReplayWriter& out) {
                                 out.Settings(settings);
                                 out.Frame(1.0 / 60);
                             },
                             [](ReplayWriter& out) { out.End(1, 7); }});
    };
    const ReplayReadResult read = ReadReplay(fileWith(good));
    ASSERT_TRUE(read) << read.error.message;
    ASSERT_EQ(read.replay->settings.size(), 1u);
    const ReplaySettings& back = read.replay->settings[0];
    EXPECT_EQ(back.language, "es");
    EXPECT_EQ(back.deviceLanguage, "en");
    EXPECT_EQ(back.textSize, 150);
    EXPECT_TRUE(back.reducedMotion);
    EXPECT_EQ(back.musicVolume, 40);
    EXPECT_EQ(back.effectsVolume, 0);
    EXPECT_EQ(read.replay->frames[0].beforeCount, 1u) << "a record of the frame's before";
    // The same bytes again prove that each field is also written back, among them the effects
    // volume of 0, which is a valid value and not a missing one.
    EXPECT_EQ(WriteReplay(*read.replay), fileWith(good));

    struct Bad {
        ReplaySettings settings;
        const char* reason;
    };
    // Each bad case is the good settings with one field changed, so the refusal can have no other
    // cause. A text size of 110 lies between permitted ones: the check is for membership of 100,
    // 125 and 150, not for a range.
    const auto with = [&](auto change) {
        ReplaySettings settings = good;
        change(settings);
        return settings;
    };
    const Bad bad[] = {
        {with([](ReplaySettings& s) { s.language = "fr"; }),
         "the settings' language 'fr' is not device, en or es"},
        {with([](ReplaySettings& s) { s.textSize = 110; }), "a text size of 110 % is not 100, 125 or 150"},
        {with([](ReplaySettings& s) { s.musicVolume = 101; }), "a volume of 101 % is out of range"},
        {with([](ReplaySettings& s) { s.deviceLanguage = std::string(17, 'x'); }),
         "the device language is 17 bytes long"},
    };
    for (const Bad& b : bad) {
        const ReplayReadResult refused = ReadReplay(fileWith(b.settings));
        ASSERT_FALSE(refused) << b.reason;
        EXPECT_THAT(refused.error.message, HasSubstr(b.reason));
        EXPECT_THAT(refused.error.message, HasSubstr("frame 1:"));
    }
}

// A power loss leaves the tail of a file that had not reached the disk cut, zeroed or garbled. An
// interrupted session taken up to be resumed reads past a damaged last block with nothing
// readable after it, to the whole blocks before it, and says what it left out; damage followed by
// whole blocks, or in the header, is refused as before, and so is every damage to a replay read
// any other way.
TEST(ReplayFileTest, AResumedSessionLeavesOutADamagedLastBlockAndNothingElse) {
    std::vector<uint8_t> session = SampleFile();
    const std::vector<size_t> starts = BlockStarts(session);
    session.resize(starts[4]);  // killed before its end: the header and three frames
    const size_t last = starts[3];
    // Each case works on its own copy of the session, so the offsets in `starts` and `last`
    // describe the bytes before the change.
    const auto changed = [&](auto change) {
        std::vector<uint8_t> bytes = session;
        change(bytes);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t frames;     // read to resume; 0: refused
        // Zero can stand for "nothing dropped" because no block begins at byte 0; the bytes before
        // the first block are there.
        size_t droppedAt;  // the damaged block's first byte; 0: nothing dropped
    };
    const std::vector<Case> cases = {
        {"a byte of the last block flipped", changed([&](auto& b) { b[last + 9] ^= 0x40; }), 2, last},
        {"the last block's length flipped", changed([&](auto& b) { b[last + 1] ^= 0x01; }), 2, last},
        {"the last block's length impossible", changed([&](auto& b) {
             // ReplayBlockHead makes a consistent head for a length one above the limit, so it is
             // the limit that has to catch it and not the check on the head.
             const std::array<uint8_t, 8> head = ReplayBlockHead(ReplayLimits::kBlockBytes + 1);
             std::copy(head.begin(), head.end(), b.begin() + static_cast<std::ptrdiff_t>(last));
         }),
         2, last},
        {"the last block zeroed", changed([&](auto& b) { std::fill(b.begin() + last, b.end(), 0); }), 2,
         last},
        {"zeros after the last whole block", changed([&](auto& b) { b.resize(b.size() + 4096, 0); }), 3,
         session.size()},
        {"garbage after the last whole block", changed([&](auto& b) {
             // A fixed formula in place of random bytes, so that a failure comes back the same on
             // the next run.
             for (int i = 0; i < 300; ++i) b.push_back(static_cast<uint8_t>(i * 37 + 11));
         }),
         3, session.size()},
        {"the last block cut short", changed([&](auto& b) { b.resize(b.size() - 5); }), 2, 0},
        {"a byte of a middle block flipped", changed([&](auto& b) { b[starts[2] + 9] ^= 0x40; }), 0, 0},
        {"a middle block's length flipped", changed([&](auto& b) { b[starts[2]] ^= 0x01; }), 0, 0},
        {"a byte of the header flipped", changed([&](auto& b) { b[starts[0] + 12] ^= 0x01; }), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReplayReadResult resumed = ReadReplay(c.bytes, ReplayEnding::Resumable);
        if (c.frames == 0) {
            ASSERT_FALSE(resumed);
            EXPECT_THAT(resumed.error.message, HasSubstr("damaged"));
            // Reading to resume must not change the reason that is given when it cannot help.
            EXPECT_EQ(resumed.error.message, ReadReplay(c.bytes, ReplayEnding::Optional).error.message)
                << "refused with the same reason";
            continue;
        }
        ASSERT_TRUE(resumed) << resumed.error.message;
        EXPECT_FALSE(resumed.replay->ended);
        EXPECT_EQ(resumed.replay->frames.size(), c.frames);
        // starts[1] is the end of the header, and each frame kept adds one block: two frames give
        // starts[3], three give starts[4], the session's full length.
        EXPECT_EQ(resumed.replay->wholeBytes, starts[1 + c.frames]) << "the bytes up to its last whole block";
        if (c.droppedAt == 0) {
            EXPECT_FALSE(resumed.replay->droppedTail);
            continue;
        }
        ASSERT_TRUE(resumed.replay->droppedTail);
        EXPECT_EQ(resumed.replay->droppedTail->offset, c.droppedAt);
        EXPECT_THAT(resumed.replay->droppedTail->message, HasSubstr(fmt::format("byte {}:", c.droppedAt)));
        // Read any other way, the same file is refused as damaged.
        for (const ReplayEnding ending : {ReplayEnding::Required, ReplayEnding::Optional}) {
            // Optional is in this list too: it accepts a file that stops early, but not bytes that
            // are there and wrong.
            const ReplayReadResult read = ReadReplay(c.bytes, ending);
            ASSERT_FALSE(read);
            EXPECT_EQ(read.error.offset, c.droppedAt);
        }
    }
}

// One bit flipped anywhere: the file is refused, also as a session cut short, and the message
// names the block that holds the damage (its first byte) and, for a record block, its first frame.
TEST(ReplayFileTest, EverySingleFlippedBitIsRefusedWithThePlaceOfTheDamage) {
    const std::vector<uint8_t> good = SampleFile();
    const std::vector<size_t> starts = BlockStarts(good);
    for (size_t at = 0; at < good.size(); ++at) {
        // The greatest start that is not above `at` is the block holding the byte. Bytes ahead of
        // the first block have no start to find, so they get a 0 that the loop below does not use.
        const size_t block =
            at < kReplayPreambleBytes ? 0 : *std::prev(std::upper_bound(starts.begin(), starts.end(), at));
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<uint8_t> bytes = good;
            bytes[at] ^= static_cast<uint8_t>(1u << bit);
            // Optional is the harder one here. A flipped bit in a length can make a block seem to
            // run past the end of the file, which looks like a session cut short; it still has to
            // be called damaged.
            for (const ReplayEnding ending : {ReplayEnding::Required, ReplayEnding::Optional}) {
                const ReplayReadResult read = ReadReplay(bytes, ending);
                ASSERT_FALSE(read) << "byte " << at << " bit " << bit;
                // A flip ahead of the first block can change what the file claims to be, so there
                // the test asks for a refusal and leaves the message and the offset open.
                if (at < kReplayPreambleBytes) continue;
                EXPECT_EQ(read.error.offset, block)
                    << "byte " << at << " bit " << bit << ": " << read.error.message;
                EXPECT_THAT(read.error.message, HasSubstr("damaged")) << "byte " << at;
            }
        }
    }
    std::vector<uint8_t> third = good;
    // starts[3] is block 4 because the header counts as block 1, and it holds frame 3. Its last
    // byte is the one before starts[4], as the message must say.
    third[starts[3] + 9] ^= 4;
    EXPECT_THAT(ReadReplay(third).error.message,
                HasSubstr(fmt::format("byte {}: block 4 (bytes {} to {}) is damaged", starts[3], starts[3],
                                      starts[4] - 1)));
    EXPECT_THAT(ReadReplay(third).error.message, HasSubstr("(from frame 3 on)"));
}

// A mutation table: single bytes changed, bytes dropped and inserted, all over the file. The
// reader either accepts the result or names an offset inside it; it never crashes (the sanitizer
// build runs this too) and reads nothing beyond its limits.
TEST(ReplayFileTest, MutatedFilesNeverCrashTheReader) {
    const std::vector<uint8_t> good = SampleFile();
    // A fixed seed makes the 4000 changes the same on each run, so a failure can be repeated.
    std::mt19937 random(19);
    int refused = 0;
    for (int round = 0; round < 4000; ++round) {
        std::vector<uint8_t> bytes = good;
        const size_t at = random() % bytes.size();
        // The rounds take the four kinds in turn, a thousand each. `at` is drawn from the
        // unchanged size, so it names an existing byte: erasing has something to erase, and an
        // insertion lands before a byte and not after the last.
        switch (round % 4) {
            case 0:
                // The new value can happen to be the old one, which leaves a good file. That is
                // why a single round may be accepted, and why the refusals are counted over the
                // whole run.
                bytes[at] = static_cast<uint8_t>(random());
                break;
            case 1:
                bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8));
                break;
            case 2:
                bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            default:
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(random()));
                break;
        }
        const ReplayReadResult read = ReadReplay(bytes);
        if (!read) {
            ++refused;
            ASSERT_LE(read.error.offset, bytes.size());
            ASSERT_FALSE(read.error.message.empty());
        }
    }
    EXPECT_GT(refused, 1000) << "most damage is noticed";
}

// Plays the recorder's and the player's side together for two frames: the difference between what
// the replay holds and what was seen is taken, applied to the replay's side, and must then come
// out as none. The second frame builds on the first, so an error left over would show there.
TEST(ReplayFileTest, InputDifferencesCarryTheStateBackExactly) {
    Input seen;
    seen.SetPointerPosition({10, 20});
    seen.PressPointer(0);
    seen.TouchDown(0, {10, 20});
    seen.PressKey(KeyCode::Return);
    seen.Scroll(1.5f);

    Input replayed;  // what the replay holds before the frame
    ReplayInput difference = InputDifference(replayed, seen);
    // Compared with an untouched Input, all five groups have changed, so the first difference
    // carries each of them.
    EXPECT_EQ(difference.parts, kInputPointer | kInputButtons | kInputKeys | kInputScroll | kInputTouches);
    ApplyInputDifference(replayed, difference);
    EXPECT_EQ(InputDifference(replayed, seen).parts, 0) << "nothing differs afterwards";

    // The next frame: the finger moves, the key is let go; both sides begin their frames alike.
    seen.BeginFrame();
    // Both sides must begin the frame, or what lasts for one frame, such as the scroll, would
    // differ between them and turn up in the next difference.
    replayed.BeginFrame();
    seen.TouchMove(0, {14, 23});
    seen.SetPointerPosition({14, 23});
    seen.ReleaseKey(KeyCode::Return);
    difference = InputDifference(replayed, seen);
    // The button is still held on both sides and nothing was scrolled, so neither group is carried
    // again.
    EXPECT_EQ(difference.parts, kInputPointer | kInputKeys | kInputTouches) << "only what changed";
    ApplyInputDifference(replayed, difference);
    EXPECT_EQ(InputDifference(replayed, seen).parts, 0);
    EXPECT_EQ(replayed.touch(0).phase, TouchPhase::Moved);
    // The finger went from x 10 to x 14, so the replay's side must report a move of 4, the same as
    // the side that saw it.
    EXPECT_EQ(replayed.touch(0).deltaPosition.x, 4);
}

}  // namespace
}  // namespace td
