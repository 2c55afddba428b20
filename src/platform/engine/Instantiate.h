#pragma once
// Creating entities from templates, for game code: bad content is logged and gives null.

#include "platform/content/Resources.h"
#include "platform/core/Math.h"

namespace td {

class Entity;

// A new entity from the template at a world position and rotation (degrees), under `parent`.
Entity* Instantiate(const EntityTemplate& entityTemplate, Vector3 position, float rotation = 0,
                    Entity* parent = nullptr);
Entity* Instantiate(const TemplateRef& entityTemplate, Vector3 position, float rotation = 0,
                    Entity* parent = nullptr);
// By resource path ("Prefabs/Coin").
Entity* Instantiate(std::string_view path, Vector3 position, float rotation = 0, Entity* parent = nullptr);

}  // namespace td
