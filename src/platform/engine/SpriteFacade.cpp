// SpriteRef::Load for game code: the running engine's content and sprite cache.
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRef.h"

namespace td {

SpriteRef SpriteRef::Load(std::string_view path) {
    return Load(Engine::Get().world().services(), path);
}

}  // namespace td
