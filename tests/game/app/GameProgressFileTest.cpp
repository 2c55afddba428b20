/*
 * Checks the progress save format from both sides: Serialize against a stream built by hand, and
 * Deserialize against that stream, one with the same classes in other record forms, and damaged
 * ones. A new and a played progress serve as opposites: a load starts from the one and reads the
 * other, so fields left over or changed too early show up. Damaged streams are mostly made by
 * editing the object graph before it is written. The tests on disk redirect the data path to a
 * scratch directory first and also check the log lines.
 */
#include "app/GameProgess.h"

#include "app/SaveFile.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/nrbf/FileSizeLimit.h"
#include "platform/nrbf/NrbfTestBytes.h"
#include "platform/nrbf/ScratchDirectory.h"
#include "platform/nrbf/Writer.h"
#include "powerups/PowerUpsFile.h"

#include <gtest/gtest.h>

#include <functional>

namespace game {
namespace {

using td::test::Bytes;
using td::test::ReadAll;
using td::test::ScratchDirectory;

// Part of the byte-for-byte comparison, so a change to this text or to the writer's library name
// must be made in both places.
constexpr std::string_view kLibrary = "TurretDefense, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The save file of a new progress outside the editor, record by record.
Bytes NewProgressFile() {
    Bytes b;
    b.Header(1);  // SerializationHeader: root object 1, header id -1, version 1.0
    // BinaryLibrary 2: the game's code module.
    b.U8(0x0C).I32(2).Str(kLibrary);
    // ClassWithMembersAndTypes 1 "GameProgess": worlds (Class "WorldProgress[]" of library 2),
    // currentWorldIndex (Primitive Int32); library 2.
    b.U8(0x05).I32(1).Str("GameProgess").I32(2).Str("worlds").Str("currentWorldIndex");
    // The kinds of both members come first (0x04 class, 0x00 primitive), then the details in the
    // same order: class name and library for worlds, code 8 (Int32) for currentWorldIndex.
    b.U8(0x04).U8(0x00).Str("WorldProgress[]").I32(2).U8(8).I32(2);
    //   worlds: MemberReference 3; currentWorldIndex: 0.
    b.U8(0x09).I32(3).I32(0);
    // BinaryArray 3: Single, rank 1, 2 elements of Class "WorldProgress" of library 2; the worlds
    // are MemberReferences 4 and 5.
    b.U8(0x07).I32(3).U8(0).I32(1).I32(2).U8(0x04).Str("WorldProgress").I32(2);
    // References point forward to records that come later in the stream, so the ids here must
    // match those given to the two worlds below.
    b.U8(0x09).I32(4).U8(0x09).I32(5);
    // ClassWithMembersAndTypes 4 "WorldProgress": levels (Class "LevelProgress[]"), currentLevelIndex
    // (Int32), <Completed>k__BackingField (Boolean); library 2.
    b.U8(0x05).I32(4).Str("WorldProgress").I32(3).Str("levels").Str("currentLevelIndex");
    // One kind byte for each of the three members, then their details: the array's class name and
    // library, 8 for Int32, 1 for Boolean.
    b.Str("<Completed>k__BackingField")
        .Raw({0x04, 0x00, 0x00})
        .Str("LevelProgress[]")
        .I32(2)
        .U8(8)
        .U8(1)
        .I32(2);
    //   levels: MemberReference 6; currentLevelIndex 0; not completed.
    b.U8(0x09).I32(6).I32(0).Bool(false);
    // ClassWithId 5 with the metadata of 4: levels MemberReference 7, 0, false.
    b.U8(0x01).I32(5).I32(4).U8(0x09).I32(7).I32(0).Bool(false);
    // BinaryArrays 6 and 7: 8 elements of Class "LevelProgress"; the levels are 8-15 and 16-23.
    for (const int array : {6, 7}) {
        b.U8(0x07).I32(array).U8(0).I32(1).I32(8).U8(0x04).Str("LevelProgress").I32(2);
        // Array 6 refers to levels 8 to 15 and array 7 to 16 to 23; the fourth level of the second
        // world, for example, is 16 + 3 = 19.
        for (int level = 0; level < 8; ++level) b.U8(0x09).I32(array == 6 ? 8 + level : 16 + level);
    }
    // ClassWithMembersAndTypes 8 "LevelProgress": score (Int32), <Completed>k__BackingField,
    // <Unlocked>k__BackingField (Boolean); library 2. The first level: 0, not completed, unlocked.
    b.U8(0x05).I32(8).Str("LevelProgress").I32(3).Str("score").Str("<Completed>k__BackingField");
    b.Str("<Unlocked>k__BackingField").Raw({0x00, 0x00, 0x00}).Raw({8, 1, 1}).I32(2);
    // This level alone is unlocked. The second world's first level, id 16, is among the locked
    // ones written by the loop below.
    b.I32(0).Bool(false).Bool(true);
    // ClassWithId 9-23 with the metadata of 8: the other levels, 0, not completed, locked.
    for (int id = 9; id <= 23; ++id) b.U8(0x01).I32(id).I32(8).I32(0).Bool(false).Bool(false);
    b.U8(0x0B);  // MessageEnd
    return b;
}

// A progress as another writer may store it: class records without member types, members in
// another order, primitives typed inline, worlds and levels nested in object arrays.
Bytes ForeignProgressFile() {
    Bytes b;
    b.Header(1);
    // The library has id 9 here and 2 in the game's own file, so a reader that relied on fixed ids
    // would fail.
    b.U8(0x0C).I32(9).Str(kLibrary);
    // ClassWithMembers 1 "GameProgess" of library 9: currentWorldIndex = Int32 1, worlds -> 2.
    b.U8(0x03).I32(1).Str("GameProgess").I32(2).Str("currentWorldIndex").Str("worlds").I32(9);
    // Without member types in the class record, each primitive carries its own: 0x08 announces a
    // typed value, 8 says Int32, then comes the value 1.
    b.U8(0x08).U8(8).I32(1).U8(0x09).I32(2);
    // ArraySingleObject 2 of 2, the worlds nested in it.
    b.U8(0x10).I32(2).I32(2);
    //   ClassWithMembers 3 "WorldProgress": levels -> 10, currentLevelIndex 7, completed.
    b.U8(0x03).I32(3).Str("WorldProgress").I32(3).Str("levels").Str("currentLevelIndex");
    b.Str("<Completed>k__BackingField")
        .I32(9)
        .U8(0x09)
        .I32(10)
        .U8(0x08)
        .U8(8)
        .I32(7)
        .U8(0x08)
        .U8(1)
        .Bool(true);
    //   ClassWithId 4 of 3: levels -> 11, currentLevelIndex 0, not completed.
    b.U8(0x01).I32(4).I32(3).U8(0x09).I32(11).U8(0x08).U8(8).I32(0).U8(0x08).U8(1).Bool(false);
    // ArraySingleObject 10 of 8: every level won with score = its number, unlocked.
    b.U8(0x10).I32(10).I32(8);
    // The first level is written in full as id 20, and the levels after it, in both worlds, borrow
    // their member names from it. It must therefore come before them in the stream.
    b.U8(0x03).I32(20).Str("LevelProgress").I32(3).Str("score").Str("<Completed>k__BackingField");
    b.Str("<Unlocked>k__BackingField")
        .I32(9)
        .U8(0x08)
        .U8(8)
        .I32(1)
        .U8(0x08)
        .U8(1)
        .Bool(true)
        .U8(0x08)
        .U8(1)
        .Bool(true);
    // Levels 2 to 8 get the ids 21 to 27, following the 20 of the first, and their own number as
    // the score.
    for (int level = 2; level <= 8; ++level) {
        b.U8(0x01)
            .I32(19 + level)
            .I32(20)
            .U8(0x08)
            .U8(8)
            .I32(level)
            .U8(0x08)
            .U8(1)
            .Bool(true)
            .U8(0x08)
            .U8(1)
            .Bool(true);
    }
    // ArraySingleObject 11 of 8: the first level unlocked, the rest locked.
    b.U8(0x10).I32(11).I32(8);
    // The ids run from 30 to 37, clear of the 20 to 27 used by the first world's levels, since an
    // id must be unique in the stream.
    for (int level = 1; level <= 8; ++level) {
        b.U8(0x01)
            .I32(29 + level)
            .I32(20)
            .U8(0x08)
            .U8(8)
            .I32(0)
            .U8(0x08)
            .U8(1)
            .Bool(false)
            .U8(0x08)
            .U8(1)
            .Bool(level == 1);
    }
    b.U8(0x0B);
    return b;
}

GameProgess NewProgress() {
    GameProgess progress;
    // The same arguments as the hand-built file assumes: two worlds, outside the editor, with one
    // level unlocked.
    progress.Init(2, false);
    return progress;
}

// A progress with something in every field, to tell a changed instance from an unchanged one.
GameProgess PlayedProgress() {
    GameProgess progress = NewProgress();
    for (int level = 0; level < 8; ++level) {
        // Scores run from 2 to 9, so none equals the 0 of a new progress.
        progress.worlds[0].levels[level].Complete(level + 2);
        progress.worlds[0].levels[level].Unlock();
    }
    progress.worlds[0].currentLevelIndex = 7;
    // Called once all eight levels are complete, so that the world itself counts as completed.
    progress.worlds[0].CheckCompletion();
    progress.worlds[1].levels[0].Unlock();
    progress.worlds[1].levels[0].Complete(9);
    progress.worlds[1].levels[1].Unlock();
    progress.worlds[1].currentLevelIndex = 1;
    progress.currentWorldIndex = 1;
    return progress;
}

// Points the process-wide data path at a directory for one scope. The tests declare it after the
// scratch directory, so it is destroyed first and the old path is back before the directory goes.
class ScopedDataPath {
  public:
    // The old path is taken in the initialiser, before the body replaces it.
    explicit ScopedDataPath(const std::filesystem::path& path)
        : previous_(td::Application::PersistentDataPath()) {
        td::Application::SetPersistentDataPath(path);
    }
    ~ScopedDataPath() { td::Application::SetPersistentDataPath(previous_); }

  private:
    std::filesystem::path previous_;
};

TEST(GameProgressFile, ANewProgressIsStoredAsTheFormatLaysItOut) {
    EXPECT_EQ(NewProgress().Serialize(), NewProgressFile().Data());
}

TEST(GameProgressFile, TheStoredNewProgressLoads) {
    // Starts from the played progress, so a field the load failed to overwrite would keep a score
    // or flag that a new progress doesn't have.
    GameProgess loaded = PlayedProgress();
    std::string error;
    ASSERT_TRUE(loaded.Deserialize(NewProgressFile().Data(), &error)) << error;
    EXPECT_EQ(loaded, NewProgress());
}

TEST(GameProgressFile, AProgressFromAnotherWriterLoads) {
    GameProgess loaded = NewProgress();
    std::string error;
    ASSERT_TRUE(loaded.Deserialize(ForeignProgressFile().Data(), &error)) << error;
    EXPECT_EQ(loaded.currentWorldIndex, 1);
    EXPECT_TRUE(loaded.worlds[0].Completed());
    // 7 is the last valid index of eight levels, so this also covers the upper edge of the range
    // check.
    EXPECT_EQ(loaded.worlds[0].currentLevelIndex, 7);
    for (int level = 0; level < 8; ++level) {
        EXPECT_EQ(loaded.worlds[0].levels[level].score, level + 1);
        EXPECT_TRUE(loaded.worlds[0].levels[level].Completed());
    }
    EXPECT_TRUE(loaded.worlds[1].levels[0].Unlocked());
    EXPECT_FALSE(loaded.worlds[1].levels[1].Unlocked());
}

TEST(GameProgressFile, SavingAndLoadingGivesBackTheSameProgress) {
    const ScratchDirectory dir;
    const ScopedDataPath dataPath(dir.Path());
    const GameProgess played = PlayedProgress();
    ASSERT_TRUE(played.SaveToFile());
    EXPECT_TRUE(std::filesystem::exists(dir / "gameProgresss.dat"));

    // Not initialised: loading has to build the worlds and levels by itself.
    GameProgess loaded;
    // The capture starts after the save, so the "Game saved at" line expected below comes from the
    // load.
    const td::LogCapture log;
    ASSERT_TRUE(loaded.LoadFromFile());
    EXPECT_EQ(loaded, played);
    EXPECT_TRUE(log.Contains(td::LogLevel::Info, "Game saved at " + dir.Path().string()));
}

TEST(GameProgressFile, AMissingFileIsNoProgressButTheAttemptIsLogged) {
    const ScratchDirectory dir;
    const ScopedDataPath dataPath(dir.Path());
    GameProgess progress = PlayedProgress();
    const td::LogCapture log;
    EXPECT_FALSE(progress.LoadFromFile());
    // A failed load must not reset anything; the played progress makes even a partial reset
    // visible.
    EXPECT_EQ(progress, PlayedProgress());
    EXPECT_EQ(log.Count(td::LogLevel::Info, "Game saved at " + dir.Path().string()), 1);
}

TEST(GameProgressFile, EveryPrefixOfAValidFileFailsAndLeavesTheProgressAlone) {
    const std::vector<std::uint8_t> whole = PlayedProgress().Serialize();
    // Runs from the empty stream up to one byte short of the whole. The bytes hold a played
    // progress and the target a new one, so anything applied before the end of the stream was
    // reached would show.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        GameProgess progress = NewProgress();
        ASSERT_FALSE(progress.Deserialize(std::span(whole.data(), size))) << size << " bytes";
        ASSERT_EQ(progress, NewProgress()) << size << " bytes";
    }
}

// A played progress as a graph, changed by `damage`, then written.
std::vector<std::uint8_t> Damaged(const std::function<void(td::nrbf::Graph&)>& damage) {
    // Editing the graph and writing it again gives a stream with consistent records and wrong
    // content. Such bytes get past the parsing and reach the checks on the progress itself.
    td::nrbf::Graph graph = PlayedProgress().ToGraph();
    damage(graph);
    return td::nrbf::Write(graph).bytes;
}

// Returns the first object of that class in graph order, by reference, so that an edit changes the
// graph. A wrong name throws, which keeps a case from running on undamaged data.
td::nrbf::ClassObject& ClassNamed(td::nrbf::Graph& graph, std::string_view name) {
    for (td::nrbf::Object& object : graph.objects) {
        auto* found = std::get_if<td::nrbf::ClassObject>(&object);
        // Arrays in the graph give a null pointer from get_if and are passed over.
        if (found && found->name == name) return *found;
    }
    throw std::logic_error("no such class in the graph");
}

TEST(GameProgressFile, DamagedOrMisfittingFilesAreRefusedAndLeaveTheProgressAlone) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string error;
    };
    std::vector<std::uint8_t> flipped = NewProgressFile().Data();
    // The header takes 17 bytes and the library record 74, so the class record starts at byte 91
    // and its name, with the length first, at 96. The letters begin at 97, which puts the P at
    // 101; flipping 0x20 turns it into p. The expected error names byte 96, the start of the name.
    flipped[101] ^= 0x20;  // the P of "GameProgess"
    Bytes foreign;
    // A class record without members. Its name starts after 17 header bytes, the record type and a
    // four-byte id, at 17 + 1 + 4 = 22, the position in the expected error.
    foreign.Header(1).U8(0x04).I32(1).Str("System.Diagnostics.Process").I32(0).U8(0x0B);
    // The expected messages are compared in full, so a case passes only if it is refused for its
    // own reason and not by an earlier check.
    const std::vector<Case> cases = {
        {"zero length", {}, "at byte 0: the stream is empty"},
        {"root of another class", PowerUpsFile::Serialize(PowerUpsController(true)),
         "the root is not a GameProgess"},
        {"a class of no save", foreign.Data(),
         "at byte 22: class 'System.Diagnostics.Process' is not allowed here"},
        {"a flipped letter", flipped, "at byte 96: class 'Gameprogess' is not allowed here"},
        {"a world of 7 levels", Damaged([](td::nrbf::Graph& g) {
             // The member holds a reference, not the array; its index leads to the array among the
             // graph's objects.
             const auto levels =
                 std::get<td::nrbf::ObjectRef>(ClassNamed(g, "WorldProgress").Find("levels")->value);
             auto& array = std::get<td::nrbf::ArrayObject>(g.objects[levels.index]);
             array.elements.pop_back();
             // Kept in step with the removed element, so that the array is a proper one of 7 and
             // the count of levels is what gets refused.
             array.lengths = {7};
         }),
         "a world has 7 levels, not 8"},
        {"frontier world out of range",
         Damaged([](td::nrbf::Graph& g) { ClassNamed(g, "GameProgess").members[1].value = std::int32_t{5}; }),
         "the current world index 5 is out of range"},
        {"frontier level out of range", Damaged([](td::nrbf::Graph& g) {
             // Members are in the order they are stored: levels, currentLevelIndex, completed.
             // Index 1 is therefore the level index, and -1 lies just below its range.
             ClassNamed(g, "WorldProgress").members[1].value = std::int32_t{-1};
         }),
         "a world's current level index -1 is out of range"},
        {"a score that is not a number", Damaged([](td::nrbf::Graph& g) {
             auto& level = ClassNamed(g, "LevelProgress");
             // Type and value change together, so that the stream holds a well-formed Boolean
             // where the score should be.
             level.members[0].type = td::nrbf::TypeSpec::Primitive(td::nrbf::PrimitiveType::Boolean);
             level.members[0].value = true;
         }),
         "member 'score' of LevelProgress is not Int32"},
        {"no worlds array", Damaged([](td::nrbf::Graph& g) {
             ClassNamed(g, "GameProgess").members[0].value = td::nrbf::Null{};
         }),
         "member 'worlds' of GameProgess is not an array"},
        {"a missing member",
         Damaged([](td::nrbf::Graph& g) { ClassNamed(g, "LevelProgress").members.pop_back(); }),
         "member '<Unlocked>k__BackingField' of LevelProgress is missing"},
    };
    for (const Case& bad : cases) {
        // A fresh played progress for each case, so that damage done by one case can't hide in the
        // next.
        GameProgess progress = PlayedProgress();
        std::string error;
        EXPECT_FALSE(progress.Deserialize(bad.bytes, &error)) << bad.what;
        EXPECT_EQ(error, bad.error) << bad.what;
        EXPECT_EQ(progress, PlayedProgress()) << bad.what;
    }
}

TEST(GameProgressFile, AnUnreadableFileOnDiskIsNoProgress) {
    const ScratchDirectory dir;
    const ScopedDataPath dataPath(dir.Path());
    // Two ways to be unreadable: an empty file fails at its first byte, while the power-up file is
    // a valid stream with the wrong root.
    for (const std::vector<std::uint8_t>& content :
         {std::vector<std::uint8_t>{}, PowerUpsFile::Serialize(PowerUpsController(true))}) {
        td::test::WriteAll(dir / "gameProgresss.dat", content);
        GameProgess progress = PlayedProgress();
        const td::LogCapture log;
        EXPECT_FALSE(progress.LoadFromFile());
        EXPECT_EQ(progress, PlayedProgress());
        EXPECT_EQ(log.Count(td::LogLevel::Info, "Game saved at " + dir.Path().string()), 1);
    }
}

TEST(GameProgressFile, ASaveThatFailsMidwayKeepsTheOldFileAndTheProgressInMemory) {
    const ScratchDirectory dir;
    const ScopedDataPath dataPath(dir.Path());
    ASSERT_TRUE(NewProgress().SaveToFile());
    // Kept to prove later that the failed save left the file's bytes as they were.
    const std::vector<std::uint8_t> old = ReadAll(dir / "gameProgresss.dat");

    const GameProgess played = PlayedProgress();
    const td::LogCapture log;
    // Starts as true so that the check below depends on the result of the save.
    bool saved = true;
    {
        // Half the old size lets the write begin and then fail. The inner block lifts the limit
        // before anything else is done with files.
        const td::test::FileSizeLimit limit(old.size() / 2);
        saved = played.SaveToFile();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadAll(dir / "gameProgresss.dat"), old);
    EXPECT_EQ(played, PlayedProgress());
    // Exactly one line, the error: a failed save must not log "Game saved at" as well.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, td::LogLevel::Error);
    // Searching backwards from position 0 can match only at the start of the text, so this tests
    // the beginning and leaves the rest of the message open.
    EXPECT_EQ(log.Lines()[0].text.rfind("Cannot save gameProgresss.dat: cannot write ", 0), 0u)
        << log.Lines()[0].text;

    GameProgess reloaded;
    // The old file is still a complete progress that loads, not merely present.
    ASSERT_TRUE(reloaded.LoadFromFile());
    EXPECT_EQ(reloaded, NewProgress());
}

TEST(GameProgressFile, ASaveIntoAMissingDirectoryIsLogged) {
    const ScratchDirectory dir;
    const std::filesystem::path blocked = dir / "not-a-directory";
    // An ordinary file stands where the data directory should be, so creating anything beneath it
    // fails with the system's "Not a directory".
    td::test::WriteAll(blocked, {1, 2, 3});
    const ScopedDataPath dataPath(blocked);
    const td::LogCapture log;
    EXPECT_FALSE(NewProgress().SaveToFile());
    // Each write has a temporary file of its own: "gameProgresss.dat.<process>-<n>.tmp".
    const std::string start =
        "Cannot save gameProgresss.dat: cannot create " + (blocked / "gameProgresss.dat.").string();
    int errors = 0;
    for (const auto& line : log.Lines()) {
        // Other lines may be logged along the way; those that are not errors about the save are
        // passed over, and the count below demands exactly one that is.
        if (line.level != td::LogLevel::Error || !line.text.starts_with("Cannot save")) continue;
        ++errors;
        EXPECT_TRUE(line.text.starts_with(start)) << line.text;
        // Together with the start checked above, this pins down both ends of the message and
        // leaves out the process and counter in the middle, which differ from run to run.
        EXPECT_TRUE(line.text.ends_with(".tmp: Not a directory")) << line.text;
    }
    EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace game
