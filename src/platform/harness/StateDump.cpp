#include "platform/harness/StateDump.h"

#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/physics/Physics2D.h"

#include <fstream>

namespace td {

using Json = nlohmann::json;

Json DumpEntity(Engine& engine, const Entity& entity) {
    WriteContext context;
    context.registry = &engine.registry();
    const Vector3 position = entity.position();
    Json components = Json::array();
    for (const auto& component : entity.components()) {
        Json out = {{"type", component->TypeName()}, {"enabled", component->enabled()}};
        const TypeInfo* type = component->Type();
        out["fields"] = type ? context.WriteFields(*type, type->self(component.get())) : Json::object();
        components.push_back(std::move(out));
    }
    return {{"path", entity.Path()},
            {"name", entity.name()},
            {"tag", entity.tag()},
            {"layer", engine.physics().LayerToName(entity.layer())},
            {"active", entity.activeSelf()},
            {"activeInHierarchy", entity.activeInHierarchy()},
            {"position", {position.x, position.y, position.z}},
            {"components", std::move(components)}};
}

Json DumpState(Engine& engine) {
    const TimeState& time = engine.time();
    Json entities = Json::array();
    for (const auto& entity : engine.world().entities()) {
        if (!entity->destroyRequested()) entities.push_back(DumpEntity(engine, *entity));
    }
    return {{"frame", time.frameCount},       {"time", time.time},
            {"realtime", time.realtime},      {"timeScale", time.timeScale},
            {"gameSpeed", time.gameSpeed},    {"scene", engine.scenes().activeScene().name},
            {"entities", std::move(entities)}};
}

bool WriteStateDump(Engine& engine, const std::string& file) {
    std::ofstream out(file);
    if (!out) {
        Debug::LogError(fmt::format("Cannot write the state dump '{}'", file));
        return false;
    }
    out << DumpState(engine).dump(1, ' ', false, Json::error_handler_t::replace) << '\n';
    return static_cast<bool>(out);
}

}  // namespace td
