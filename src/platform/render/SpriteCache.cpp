/*
 * Looks sprites up by path and stores them for sharing; a path that was never added gives null.
 */
#include "platform/render/SpriteCache.h"

#include "platform/render/SpriteRef.h"

namespace td {

std::shared_ptr<const Sprite> SpriteCache::Find(std::string_view path) const {
    const auto found = sprites_.find(path);
    return found == sprites_.end() ? nullptr : found->second;
}

// emplace leaves an existing entry alone, so the first sprite stored for a path stays.
void SpriteCache::Add(std::string_view path, std::shared_ptr<const Sprite> sprite) {
    sprites_.emplace(std::string(path), std::move(sprite));
}

}  // namespace td
