/*
 * Turns the running session into a short text and reads such a text back. Of collects the level
 * from the active scene, checks the game mode and takes the round from the wave director, giving
 * up with an empty text at the first piece that does not fit. Parse applies the same level test
 * and the number limits.
 */
#include "app/SessionPlace.h"

#include "app/LevelId.h"
#include "enemies/EnemyWaveMaker.h"
#include "enemies/UpdateRoundText.h"
#include "match/GameMode.h"
#include "match/TurretDefenseGameMode.h"

#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

namespace game {
namespace {

// A whole number from 1 to 999 that takes all of `text`.
std::optional<int> SmallNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so "3x" parses as 3 and is refused
    // by the end test; an empty text is refused by the error code.
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 999)
        return std::nullopt;
    return value;
}

}  // namespace

std::string SessionPlace::Of(td::Engine& engine) {
    const std::string& path = engine.scenes().activeScene().path;
    const std::optional<LevelId> level = LevelId::FromScene(path);
    if (!level || level->ScenePath() != path) return {};
    const auto* mode = GameMode::InstanceAs<TurretDefenseGameMode>();
    if (!mode || mode->gameEnded) return {};
    const td::Entity* directorEntity = engine.world().FindWithTag(UpdateRoundText::kDirectorTag);
    const EnemyWaveMaker* director =
        directorEntity ? directorEntity->GetComponent<EnemyWaveMaker>() : nullptr;
    if (!director || !director->levelAsset) return {};
    // At least 1, because clamp below needs its upper bound no smaller than its lower one.
    const int rounds = std::max(static_cast<int>(director->levelAsset->rounds.size()), 1);
    // rIndex counts from 0: with 5 rounds, 2 gives round 3, and 5 stays at round 5.
    const int round = std::clamp(director->rIndex + 1, 1, rounds);
    return SessionPlace{.level = level->SceneName(), .round = round, .rounds = rounds}.Text();
}

std::optional<SessionPlace> SessionPlace::Parse(std::string_view text) {
    const size_t space = text.find(' ');
    const size_t slash = text.find('/');
    // In "01-04 3/5" the space is at 5 and the slash at 7, so the round is one character long. A
    // slash before the space would make that length wrap around.
    if (space == std::string_view::npos || slash == std::string_view::npos || slash < space)
        return std::nullopt;
    const std::string_view level = text.substr(0, space);
    const std::optional<LevelId> id = LevelId::FromScene(level);
    if (!id || id->SceneName() != level) return std::nullopt;
    const std::optional<int> round = SmallNumber(text.substr(space + 1, slash - space - 1));
    const std::optional<int> rounds = SmallNumber(text.substr(slash + 1));
    if (!round || !rounds || *round > *rounds) return std::nullopt;
    return SessionPlace{.level = std::string(level), .round = *round, .rounds = *rounds};
}

std::string SessionPlace::Text() const {
    return fmt::format("{} {}/{}", level, round, rounds);
}

}  // namespace game
