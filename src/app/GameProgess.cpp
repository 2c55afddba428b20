/*
 * Turns the player's progress into save-file bytes and back, sets up a new progress and moves the
 * frontier after a win. A load runs from Load through Deserialize to ProgressFrom, which fills a
 * separate object, so refused bytes leave the current progress untouched. Saving goes through
 * ToGraph, which SaveToFile and Serialize share. UnlockNextLevel works on the frontier that Init
 * or an accepted load has set.
 */
#include "app/GameProgess.h"

#include "app/LevelId.h"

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

constexpr std::string_view kNoGameMode = "No TurretDefenseGameMode instance";

// Both fields are taken over only after the whole file has been read and accepted.
std::optional<GameProgess> ProgressFrom(const td::nrbf::ReadResult& read, std::string& error) {
    if (!read) {
        error = read.error.ToString();
        return std::nullopt;
    }
    td::nrbf::SaveGraph save(*read.graph);
    const saved::SavedClass<GameProgess>& table = saved::Tables::Progress();
    const td::nrbf::ClassObject* root = save.Root(table.name);
    // A missing root and a refused object both leave this empty, so the single check below reports
    // either with the save graph's error.
    std::optional<GameProgess> loaded;
    if (root != nullptr) loaded = saved::ReadObject(save, *root, table);
    if (!loaded) error = save.Error();
    return loaded;
}

}  // namespace

void GameProgess::Init(std::int32_t numWorlds, bool completed) {
    if (numWorlds < 1) {
        td::Debug::LogError(fmt::format("A progress needs at least one world, not {}", numWorlds));
        numWorlds = 1;
    }
    // Replaces whatever worlds were there with equal copies; for a progress that is not completed,
    // the lines below then open the first level of world 0.
    worlds.assign(static_cast<std::size_t>(numWorlds), WorldProgress(completed));
    if (completed) {
        // With 2 worlds the frontier world is index 1; its frontier level is the one
        // WorldProgress(completed) has set.
        currentWorldIndex = numWorlds - 1;
        return;
    }
    currentWorldIndex = 0;
    worlds[0].currentLevelIndex = 0;
    worlds[0].levels[0].Unlock();
}

// The world index is checked before it reaches into `worlds`, so a default progress (index 0, no
// worlds) gives false instead of an access out of range.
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
    // Everything below indexes worlds and levels without further checks and relies on this one.
    if (!HasFrontier()) {
        td::Debug::LogError("The progress has no frontier level; Init or LoadFromFile first");
        return;
    }
    const std::int32_t w = currentWorldIndex;
    WorldProgress& world = worlds[static_cast<std::size_t>(w)];
    const std::int32_t l = world.currentLevelIndex;
    // A replay of an earlier level unlocks nothing.
    if (LevelId{gameMode->currentWorld, gameMode->currentLevel} != LevelId::FromIndices(w, l)) return;
    // With 10 levels, l = 9 is the last: world 0 of 2 hands over to world 1, while in world 1
    // nothing is left to unlock. Only the world index moves; the next world keeps the
    // currentLevelIndex it already holds.
    if (static_cast<std::size_t>(l) + 1 == world.levels.size()) {
        if (static_cast<std::size_t>(w) + 1 == worlds.size()) return;
        currentWorldIndex = w + 1;
        worlds[static_cast<std::size_t>(w) + 1].levels.front().Unlock();
        return;
    }
    world.currentLevelIndex = l + 1;
    world.levels[static_cast<std::size_t>(l) + 1].Unlock();
}

td::nrbf::Graph GameProgess::ToGraph() const {
    saved::GraphWriter writer;
    const td::nrbf::ObjectRef root = writer.Object(saved::Tables::Progress(), *this);
    return writer.Take(root);
}

std::vector<std::uint8_t> GameProgess::Serialize() const {
    return td::nrbf::Write(ToGraph()).bytes;
}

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

bool GameProgess::LoadFromFile() {
    return Load() == SaveFile::Found::Loaded;
}

SaveFile::Found GameProgess::Load() {
    td::Debug::Log("Game saved at " + td::Application::PersistentDataPath().string());
    std::string reason;
    // Deserialize doubles as the acceptance test, so bytes are judged and taken over in one step.
    const SaveFile::Found found = SaveFile::Load(
        FilePath(),
        [this](std::span<const std::uint8_t> bytes, std::string& error) {
            return Deserialize(bytes, &error);
        },
        reason);
    // A missing file gets no warning; the caller learns of it from the returned value.
    if (found == SaveFile::Found::Rejected || found == SaveFile::Found::Unreadable)
        td::Debug::LogWarning(fmt::format("Cannot load {}: {}", kFileName, reason));
    return found;
}

}  // namespace game
