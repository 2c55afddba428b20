#pragma once
// One entry of the scene index: the scene to load and, for a level, the world and level it
// stands for (counted from 0; -1 for a screen that is not a level).

#include <cstdint>
#include <string>

namespace game {

class SceneInfo {
  public:
    explicit SceneInfo(std::string sceneName, std::int32_t worldIndex = -1, std::int32_t levelIndex = -1)
        : sceneName_(std::move(sceneName)), worldIndex_(worldIndex), levelIndex_(levelIndex) {}

    std::int32_t WorldIndex() const { return worldIndex_; }
    std::int32_t LevelIndex() const { return levelIndex_; }
    const std::string& SceneName() const { return sceneName_; }

    bool operator==(const SceneInfo&) const = default;

  private:
    std::string sceneName_;
    std::int32_t worldIndex_;
    std::int32_t levelIndex_;
};

}  // namespace game
