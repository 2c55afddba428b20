#pragma once
// The state dump: every entity of every loaded scene (and those kept across loads) with its
// transform and each component's registered fields, as JSON.

#include <nlohmann/json.hpp>

#include <string>

namespace td {

class Engine;
class Entity;

nlohmann::json DumpState(Engine& engine);
nlohmann::json DumpEntity(Engine& engine, const Entity& entity);
// The text of DumpState as the dump file holds it (one space a level, keys sorted), written
// without building the tree.
std::string DumpStateText(Engine& engine);
// False (and an error in the log) when the file cannot be written.
bool WriteStateDump(Engine& engine, const std::string& file);

}  // namespace td
