#include "platform/core/WindowSettings.h"

#include "platform/core/Debug.h"
#include "platform/core/RegularFile.h"
#include "platform/core/XdgDirectories.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <system_error>

namespace td {
namespace {

constexpr int kSmallestSide = 64;
constexpr int kLargestSide = 16384;
// A settings file is a few lines; a larger one is not ours.
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

void WarnDamaged(const std::filesystem::path& file, const std::string& what) {
    Debug::LogWarning(fmt::format("{}: {}; using the default window settings", file.string(), what));
}

// One side of the window: an integer from 64 to 16384.
bool ReadSide(const nlohmann::json& json, const char* name, int& side, std::string& problem) {
    const auto found = json.find(name);
    if (found == json.end()) return true;
    if (!found->is_number_integer() || *found < kSmallestSide || *found > kLargestSide) {
        problem = fmt::format("\"{}\" must be a whole number of points from {} to {}", name, kSmallestSide,
                              kLargestSide);
        return false;
    }
    side = found->get<int>();
    return true;
}

}  // namespace

std::optional<std::filesystem::path> WindowSettingsFile() {
    const std::optional<std::filesystem::path> base = XdgConfigHome();
    if (!base) return std::nullopt;
    return *base / "turret-defense" / "settings.json";
}

WindowSettings LoadWindowSettings(const std::filesystem::path& file, const WindowSettings& defaults) {
    const RegularFileText read = ReadRegularFile(file, kMaxSettingsBytes);
    if (read.status == RegularFileText::Status::Missing) return defaults;
    if (read.status != RegularFileText::Status::Read) {
        WarnDamaged(file, read.status == RegularFileText::Status::TooLarge
                              ? fmt::format("is larger than {} bytes", kMaxSettingsBytes)
                              : fmt::format("cannot be read ({})", read.error));
        return defaults;
    }
    const nlohmann::json json = nlohmann::json::parse(read.text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        WarnDamaged(file, "is not a JSON object");
        return defaults;
    }
    WindowSettings settings = defaults;
    std::string problem;
    if (!ReadSide(json, "width", settings.width, problem) ||
        !ReadSide(json, "height", settings.height, problem)) {
        WarnDamaged(file, problem);
        return defaults;
    }
    if (const auto fullscreen = json.find("fullscreen"); fullscreen != json.end()) {
        if (!fullscreen->is_boolean()) {
            WarnDamaged(file, "\"fullscreen\" must be true or false");
            return defaults;
        }
        settings.fullscreen = fullscreen->get<bool>();
    }
    return settings;
}

bool SaveWindowSettings(const std::filesystem::path& file, const WindowSettings& settings) {
    const nlohmann::json json = {
        {"width", settings.width}, {"height", settings.height}, {"fullscreen", settings.fullscreen}};
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << json.dump(2) << '\n';
        out.close();
        if (!out) {
            Debug::LogWarning(fmt::format("Cannot write the window settings {}", file.string()));
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (error) {
        Debug::LogWarning(
            fmt::format("Cannot write the window settings {}: {}", file.string(), error.message()));
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace td
