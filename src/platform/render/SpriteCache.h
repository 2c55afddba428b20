#pragma once
// The sprites of a run by resource path: each sprite file is found and measured once, and every
// later load of the same path (a coin's renderer, an animation frame) shares that sprite.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace td {

struct Sprite;

class SpriteCache {
  public:
    // The cached sprite of `path`, or null when it has not been loaded yet.
    std::shared_ptr<const Sprite> Find(std::string_view path) const;
    void Add(std::string_view path, std::shared_ptr<const Sprite> sprite);
    size_t size() const { return sprites_.size(); }

  private:
    struct PathHash {
        using is_transparent = void;
        size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
    };
    std::unordered_map<std::string, std::shared_ptr<const Sprite>, PathHash, std::equal_to<>> sprites_;
};

}  // namespace td
