/*
 * Turns a template, a reference to one or a resource path into an entity in the running engine's
 * world. The reference and path forms end in the first overload, where the builder runs and a
 * ContentError becomes a log line and null.
 */
#include "platform/engine/Instantiate.h"

#include "platform/content/EntityBuilder.h"
#include "platform/core/ContentError.h"
#include "platform/core/Debug.h"
#include "platform/engine/Engine.h"

#include <fmt/format.h>

namespace td {

Entity* Instantiate(const EntityTemplate& entityTemplate, Vector3 position, float rotation, Entity* parent) {
    try {
        return EntityBuilder(Engine::Get().world()).Instantiate(entityTemplate, position, rotation, parent);
    } catch (const ContentError& error) {
        Debug::LogError(error.what());
        return nullptr;
    }
}

Entity* Instantiate(const TemplateRef& entityTemplate, Vector3 position, float rotation, Entity* parent) {
    if (!entityTemplate) {
        Debug::LogError("Instantiate: no template given");
        return nullptr;
    }
    return Instantiate(*entityTemplate.get(), position, rotation, parent);
}

Entity* Instantiate(std::string_view path, Vector3 position, float rotation, Entity* parent) {
    const EntityTemplate* entityTemplate = Engine::Get().resources().LoadTemplate(path);
    // A null template is passed on as null, with no log line added here.
    return entityTemplate ? Instantiate(*entityTemplate, position, rotation, parent) : nullptr;
}

}  // namespace td
