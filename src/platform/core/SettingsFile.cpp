#include "platform/core/SettingsFile.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>
#include <system_error>

namespace td {

std::optional<nlohmann::json> ReadSettingsObject(const std::filesystem::path& file, std::string& problem) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return nlohmann::json::object();
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        problem = "cannot be read";
        return std::nullopt;
    }
    nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        problem = "is not a JSON object";
        return std::nullopt;
    }
    return json;
}

bool UpdateSettingsObject(const std::filesystem::path& file, const nlohmann::json& keys,
                          std::string& problem) {
    std::string unreadable;
    nlohmann::json json = ReadSettingsObject(file, unreadable).value_or(nlohmann::json::object());
    for (const auto& [key, value] : keys.items()) json[key] = value;
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << json.dump(2) << '\n';
        out.close();
        if (!out) {
            problem = "cannot be written";
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (error) {
        problem = error.message();
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace td
