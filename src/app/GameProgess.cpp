/*
 * Turns the progress into an object graph and back, and moves the frontier forward after a win.
 * Saving runs from ToGraph through AddWorld and AddLevel to SaveFile::Write; loading runs from
 * SaveFile::Load through Deserialize and ProgressFrom down to ReadProgress, ReadWorld and
 * ReadLevel. Each reader gives up with an empty result at the first thing it cannot accept, so a
 * half-read progress does not reach the live object. Both directions take class and field names
 * from the same saved:: constants, which keeps them in step.
 */
#include "app/GameProgess.h"

#include "app/SaveFile.h"
#include "app/SavedClasses.h"

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/SaveGraph.h"
#include "platform/nrbf/Writer.h"

#include <fmt/format.h>

namespace game {
namespace {

using td::nrbf::ArrayObject;
using td::nrbf::ClassObject;
using td::nrbf::Graph;
using td::nrbf::ObjectRef;
using td::nrbf::PrimitiveType;
using td::nrbf::SaveGraph;
using td::nrbf::TypeSpec;
using td::nrbf::Value;

constexpr std::string_view kNoGameMode = "No TurretDefenseGameMode instance";

std::string Library() {
    return std::string(SaveFile::kLibrary);
}

TypeSpec Int32() {
    return TypeSpec::Primitive(PrimitiveType::Int32);
}
TypeSpec Boolean() {
    return TypeSpec::Primitive(PrimitiveType::Boolean);
}

// The returned reference is what AddWorld stores in its level array; the level itself lives in the
// graph.
ObjectRef AddLevel(Graph& graph, const LevelProgress& level) {
    using Saved = saved::LevelProgress;
    return graph.Add(ClassObject{std::string(Saved::kClass),
                                 Library(),
                                 {{std::string(Saved::kScore), Int32(), level.score},
                                  {std::string(Saved::kCompleted), Boolean(), level.Completed()},
                                  {std::string(Saved::kUnlocked), Boolean(), level.Unlocked()}}});
}

ObjectRef AddWorld(Graph& graph, const WorldProgress& world) {
    // The levels enter the graph first because the array below is made of references to them, and
    // the world object in turn needs the reference of the array.
    std::vector<Value> levels;
    for (const LevelProgress& level : world.levels) levels.emplace_back(AddLevel(graph, level));
    using Saved = saved::WorldProgress;
    constexpr std::string_view kLevel = saved::LevelProgress::kClass;
    const ObjectRef array =
        graph.Add(ArrayObject::Single(TypeSpec::Class(std::string(kLevel), Library()), levels));
    // The array's own element type is the level class, while the field that holds it is typed as
    // an array of that class; the two type names differ and must not be swapped.
    return graph.Add(
        ClassObject{std::string(Saved::kClass),
                    Library(),
                    {{std::string(Saved::kLevels), TypeSpec::Class(saved::ArrayOf(kLevel), Library()), array},
                     {std::string(Saved::kCurrentLevelIndex), Int32(), world.currentLevelIndex},
                     {std::string(Saved::kCompleted), Boolean(), world.Completed()}}});
}

// One absent or mistyped field is enough to refuse the level. ProgressFrom later takes the reason
// out of `save`.
std::optional<LevelProgress> ReadLevel(SaveGraph& save, const ClassObject& object) {
    using Saved = saved::LevelProgress;
    const auto score = save.Primitive<std::int32_t>(object, Saved::kScore);
    const auto completed = save.Primitive<bool>(object, Saved::kCompleted);
    const auto unlocked = save.Primitive<bool>(object, Saved::kUnlocked);
    if (!score || !completed || !unlocked) return std::nullopt;
    // The constructor takes unlocked before completed, the reverse of the reading order above.
    // Both are bool, so swapped arguments would compile without a word.
    LevelProgress level(*unlocked, *completed);
    level.score = *score;
    return level;
}

std::optional<WorldProgress> ReadWorld(SaveGraph& save, const ClassObject& object) {
    using Saved = saved::WorldProgress;
    const auto currentLevelIndex = save.Primitive<std::int32_t>(object, Saved::kCurrentLevelIndex);
    const auto completed = save.Primitive<bool>(object, Saved::kCompleted);
    const auto levelObjects = save.Objects(object, Saved::kLevels, saved::LevelProgress::kClass);
    if (!currentLevelIndex || !completed || !levelObjects) return std::nullopt;
    // The count must match exactly. The range check below compares the index with kLevelCount, so
    // it proves the index valid for `levels` only because of this test.
    if (levelObjects->size() != WorldProgress::kLevelCount) {
        save.Fail(
            fmt::format("a world has {} levels, not {}", levelObjects->size(), WorldProgress::kLevelCount));
        return std::nullopt;
    }
    if (*currentLevelIndex < 0 || *currentLevelIndex >= WorldProgress::kLevelCount) {
        save.Fail(fmt::format("a world's current level index {} is out of range", *currentLevelIndex));
        return std::nullopt;
    }
    WorldProgress world(*completed);
    // Levels made by the constructor are dropped, so that push_back leaves just those read from
    // the file, in file order.
    world.levels.clear();
    for (const ClassObject* levelObject : *levelObjects) {
        auto level = ReadLevel(save, *levelObject);
        if (!level) return std::nullopt;
        world.levels.push_back(*level);
    }
    world.currentLevelIndex = *currentLevelIndex;
    return world;
}

std::optional<GameProgess> ReadProgress(SaveGraph& save) {
    using Saved = saved::GameProgess;
    const ClassObject* root = save.Root(Saved::kClass);
    if (root == nullptr) return std::nullopt;
    const auto currentWorldIndex = save.Primitive<std::int32_t>(*root, Saved::kCurrentWorldIndex);
    const auto worldObjects = save.Objects(*root, Saved::kWorlds, saved::WorldProgress::kClass);
    if (!currentWorldIndex || !worldObjects) return std::nullopt;
    // The game indexes the frontier directly; a file whose frontier lies outside its worlds cannot
    // be played on.
    if (*currentWorldIndex < 0 || static_cast<std::size_t>(*currentWorldIndex) >= worldObjects->size()) {
        // With three worlds the indices 0 to 2 pass and 3 is refused. An empty world list refuses
        // every index, so an accepted progress has at least one world.
        save.Fail(fmt::format("the current world index {} is out of range", *currentWorldIndex));
        return std::nullopt;
    }
    GameProgess progress;
    for (const ClassObject* worldObject : *worldObjects) {
        auto world = ReadWorld(save, *worldObject);
        if (!world) return std::nullopt;
        progress.worlds.push_back(std::move(*world));
    }
    progress.currentWorldIndex = *currentWorldIndex;
    return progress;
}

// Both fields are taken over only after the whole file has been read and accepted.
std::optional<GameProgess> ProgressFrom(const td::nrbf::ReadResult& read, std::string& error) {
    // There are two ways to fail: the bytes do not parse as a graph, or the graph is not an
    // acceptable progress. The first reason comes from the reader, the second from `save`.
    if (!read) {
        error = read.error.ToString();
        return std::nullopt;
    }
    SaveGraph save(*read.graph);
    std::optional<GameProgess> loaded = ReadProgress(save);
    if (!loaded) error = save.Error();
    return loaded;
}

}  // namespace

// Discards whatever worlds were there before. For example, Init(3) puts the frontier at world 0,
// level 0, and Init(3, true) puts it in world 2.
void GameProgess::Init(std::int32_t numWorlds, bool completed) {
    if (numWorlds < 1) {
        td::Debug::LogError(fmt::format("A progress needs at least one world, not {}", numWorlds));
        // Raised to 1 instead of giving up, because the code below uses worlds[0] and a progress
        // without worlds has no frontier.
        numWorlds = 1;
    }
    worlds.assign(static_cast<std::size_t>(numWorlds), WorldProgress(completed));
    // Only the world part of the frontier is set here; the level index within that world is
    // whatever WorldProgress(completed) gave it.
    if (completed) {
        currentWorldIndex = numWorlds - 1;
        return;
    }
    currentWorldIndex = 0;
    worlds[0].currentLevelIndex = 0;
    worlds[0].levels[0].Unlock();
}

// Guards the direct indexing in UnlockNextLevel. A default-constructed progress has index 0 and no
// worlds, so 0 >= 0 already makes this false.
bool GameProgess::HasFrontier() const {
    if (currentWorldIndex < 0 || static_cast<std::size_t>(currentWorldIndex) >= worlds.size()) return false;
    const WorldProgress& world = worlds[static_cast<std::size_t>(currentWorldIndex)];
    return world.currentLevelIndex >= 0 &&
           static_cast<std::size_t>(world.currentLevelIndex) < world.levels.size();
}

void GameProgess::UnlockNextLevel(const std::optional<PlayedLevel>& gameMode, const TimedLog& timedLog) {
    if (!gameMode) {
        td::Debug::LogError(kNoGameMode);
        if (timedLog) timedLog(kNoGameMode);
        return;
    }
    if (!HasFrontier()) {
        td::Debug::LogError("The progress has no frontier level; Init or LoadFromFile first");
        return;
    }
    // The frontier is counted from 0 and the game mode from 1: a frontier of w = 0, l = 2 is
    // matched by a played world 1, level 3.
    const std::int32_t w = currentWorldIndex;
    WorldProgress& world = worlds[static_cast<std::size_t>(w)];
    const std::int32_t l = world.currentLevelIndex;
    // A replay of an earlier level unlocks nothing.
    if (gameMode->currentWorld != w + 1 || gameMode->currentLevel != l + 1) return;
    // After a world's last level the frontier passes to the next world; after the last level of
    // the last world there is nothing left to unlock and nothing changes.
    if (static_cast<std::size_t>(l) + 1 == world.levels.size()) {
        if (static_cast<std::size_t>(w) + 1 == worlds.size()) return;
        currentWorldIndex = w + 1;
        worlds[static_cast<std::size_t>(w) + 1].levels.front().Unlock();
        return;
    }
    // The check above has ruled out the last level, so l + 1 is a valid index: l = 2 moves the
    // frontier to 3 and unlocks levels[3].
    world.currentLevelIndex = l + 1;
    world.levels[static_cast<std::size_t>(l) + 1].Unlock();
}

// Builds from the leaves up, worlds, then their array, then the root, since each object needs the
// references of those below it. The graph is new on each call and the progress is not changed.
Graph GameProgess::ToGraph() const {
    Graph graph;
    std::vector<Value> worldRefs;
    for (const WorldProgress& world : worlds) worldRefs.emplace_back(AddWorld(graph, world));
    using Saved = saved::GameProgess;
    constexpr std::string_view kWorld = saved::WorldProgress::kClass;
    const ObjectRef array =
        graph.Add(ArrayObject::Single(TypeSpec::Class(std::string(kWorld), Library()), worldRefs));
    graph.root = graph.Add(
        ClassObject{std::string(Saved::kClass),
                    Library(),
                    {{std::string(Saved::kWorlds), TypeSpec::Class(saved::ArrayOf(kWorld), Library()), array},
                     {std::string(Saved::kCurrentWorldIndex), Int32(), currentWorldIndex}}});
    return graph;
}

// Encodes the same graph that SaveToFile writes, but in memory only.
std::vector<std::uint8_t> GameProgess::Serialize() const {
    return td::nrbf::Write(ToGraph()).bytes;
}

// The bytes are read into a separate progress, and `*this` is assigned only once that has
// succeeded. Callers that do not want the reason may pass no `error`.
bool GameProgess::Deserialize(std::span<const std::uint8_t> bytes, std::string* error) {
    std::string reason;
    std::optional<GameProgess> loaded = ProgressFrom(td::nrbf::Read(bytes, SaveFile::ReadOptions()), reason);
    if (!loaded) {
        if (error) *error = reason;
        return false;
    }
    *this = std::move(*loaded);
    return true;
}

std::filesystem::path GameProgess::FilePath() {
    return SaveFile::PathOf(kFileName);
}

bool GameProgess::SaveToFile() const {
    return SaveFile::Write(FilePath(), ToGraph());
}

// Folds the missing, rejected and unreadable outcomes into false; a caller that must tell them
// apart uses Load.
bool GameProgess::LoadFromFile() {
    return Load() == SaveFile::Found::Loaded;
}

SaveFile::Found GameProgess::Load() {
    td::Debug::Log("Game saved at " + td::Application::PersistentDataPath().string());
    std::string reason;
    // SaveFile::Load fetches the bytes and the lambda passes them to Deserialize, so the progress
    // is already replaced when Loaded comes back.
    const SaveFile::Found found = SaveFile::Load(
        FilePath(),
        [this](std::span<const std::uint8_t> bytes, std::string& error) {
            return Deserialize(bytes, &error);
        },
        reason);
    // A missing file gives no warning, as there is none before the first save.
    if (found == SaveFile::Found::Rejected || found == SaveFile::Found::Unreadable)
        td::Debug::LogWarning(fmt::format("Cannot load {}: {}", kFileName, reason));
    return found;
}

}  // namespace game
