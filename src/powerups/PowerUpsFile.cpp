/*
 * Turns a PowerUpsController into an NRBF object graph and back, and keeps it in a save file.
 * Saving goes from ToGraph to SaveFile::Write; loading goes from SaveFile::Load through
 * Deserialize to ControllerFrom. Both directions use the table from saved::Tables::Controller, so
 * the class name and members written are the ones looked for on reading. Failures to decode come
 * back as an empty optional with a reason.
 */
#include "powerups/PowerUpsFile.h"

#include "app/SaveFile.h"
#include "app/SavedClasses.h"

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/SaveGraph.h"
#include "platform/nrbf/Writer.h"

#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <unordered_map>

namespace game {
namespace {

std::optional<PowerUpsController> ControllerFrom(const td::nrbf::ReadResult& read, std::string& error) {
    if (!read) {
        error = read.error.ToString();
        return std::nullopt;
    }
    td::nrbf::SaveGraph save(*read.graph);
    const saved::SavedClass<saved::PowerUps>& table = saved::Tables::Controller();
    const td::nrbf::ClassObject* root = save.Root(table.name);
    std::optional<saved::PowerUps> powerUps;
    // A root that is not found and an object that cannot be read both leave `powerUps` empty, so
    // the one check below handles both and takes the reason from the SaveGraph.
    if (root != nullptr) powerUps = saved::ReadObject(save, *root, table);
    if (!powerUps) {
        error = save.Error();
        return std::nullopt;
    }
    return PowerUpsController(std::move(powerUps->available), std::move(powerUps->active));
}

}  // namespace

td::nrbf::Graph PowerUpsFile::ToGraph(const PowerUpsController& powerUps) {
    saved::GraphWriter writer;
    const td::nrbf::ObjectRef root =
        writer.Object(saved::Tables::Controller(),
                      saved::PowerUps{powerUps.AvailablePowerUps(), powerUps.ActivePowerUps()});
    return writer.Take(root);
}

std::vector<std::uint8_t> PowerUpsFile::Serialize(const PowerUpsController& powerUps) {
    return td::nrbf::Write(ToGraph(powerUps)).bytes;
}

std::optional<PowerUpsController> PowerUpsFile::Deserialize(std::span<const std::uint8_t> bytes,
                                                            std::string* error) {
    std::string reason;
    auto controller = ControllerFrom(td::nrbf::Read(bytes, SaveFile::ReadOptions()), reason);
    // `error` may be null, and it is written only on failure; after a success it still holds
    // whatever the caller had in it.
    if (!controller && error) *error = reason;
    return controller;
}

PowerUpsController PowerUpsFile::Load(std::string_view fileName) {
    // Starts with empty lists, and is returned only if Read fills it. Any other result leads to
    // CreateNew, which saves a fresh controller under the same file name.
    PowerUpsController powerUps(false);
    if (Read(powerUps, fileName) == SaveFile::Found::Loaded) return powerUps;
    return CreateNew(fileName);
}

SaveFile::Found PowerUpsFile::Read(PowerUpsController& powerUps, std::string_view fileName) {
    td::Debug::Log("Powerups saved at " + td::Application::PersistentDataPath().string());
    std::string reason;
    const SaveFile::Found found = SaveFile::Load(
        SaveFile::PathOf(fileName),
        [&powerUps](std::span<const std::uint8_t> bytes, std::string& error) {
            std::optional<PowerUpsController> read = Deserialize(bytes, &error);
            // Assigned only once the whole controller has been decoded, so bytes that fail part
            // way leave the caller's controller unchanged.
            if (read) powerUps = std::move(*read);
            return read.has_value();
        },
        reason);
    // Only these two results are logged as warnings; the caller learns of the others from the
    // returned value alone.
    if (found == SaveFile::Found::Rejected || found == SaveFile::Found::Unreadable)
        td::Debug::LogWarning(fmt::format("Cannot load {}: {}", fileName, reason));
    return found;
}

PowerUpsController PowerUpsFile::NewController() {
    td::Debug::Log("Creating new Power up controller");
    return PowerUpsController(true);
}

PowerUpsController PowerUpsFile::CreateNew(std::string_view fileName) {
    PowerUpsController powerUps = NewController();
    // The result of the save is not passed on: the caller gets a usable controller even when the
    // file could not be written.
    Save(powerUps, fileName);
    return powerUps;
}

bool PowerUpsFile::Save(const PowerUpsController& powerUps, std::string_view fileName) {
    return SaveFile::Write(SaveFile::PathOf(fileName), ToGraph(powerUps));
}

}  // namespace game
