#pragma once
// The world selector's level buttons. Before the first frame it enables the buttons of the levels
// the saved progress unlocks and writes beside each button the level's best score and the lives
// it starts with. `maps` holds one entity per world, in world order; child l of a map is the
// button of level l, whose children 2 and 3 are the score and lives labels. A button's child named
// "Stars" (a StarRow) shows the stars its best score earns, none before the first win, and its
// child named "Lock" is shown while the level is locked. The map shows the progress as it was when
// the screen was loaded.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <vector>

namespace td {
class Entity;
class Registry;
}  // namespace td

namespace game {

class LevelProgress;

class GameProgressSetter : public td::Component {
  public:
    static constexpr int kScoreLabelChild = 2;
    static constexpr int kLivesLabelChild = 3;
    static constexpr const char* kStarsChild = "Stars";
    static constexpr const char* kLockChild = "Lock";

    std::vector<td::Ref<td::Entity>> maps;

    void Start() override;

    static void Register(td::Registry& registry);

  private:
    void FillLevelButton(const td::Entity& map, std::int32_t worldIndex, std::int32_t levelIndex,
                         const LevelProgress& level) const;
    static void ShowBestStars(const td::Entity& button, const LevelProgress& level,
                              std::int32_t startingLives);
    static void ShowLock(const td::Entity& button, const LevelProgress& level);
    td::Entity* Map(std::size_t worldIndex) const;
};

}  // namespace game
