#include "platform/core/SettingsFile.h"

#include "platform/core/RegularFile.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

namespace td {

namespace {

// A settings file is a few lines; a larger one is not ours.
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

}  // namespace

std::optional<nlohmann::json> ReadSettingsObject(const std::filesystem::path& file, std::string& problem) {
    const RegularFileText read = ReadRegularFile(file, kMaxSettingsBytes);
    if (read.status == RegularFileText::Status::Missing) return nlohmann::json::object();
    if (read.status != RegularFileText::Status::Read) {
        problem = read.status == RegularFileText::Status::TooLarge
                      ? fmt::format("is larger than {} bytes", kMaxSettingsBytes)
                      : fmt::format("cannot be read ({})", read.error);
        return std::nullopt;
    }
    nlohmann::json json = nlohmann::json::parse(read.text, nullptr, false);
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
    // A fresh file of our own: whatever lies at the temporary name (a link left there) goes
    // first, and the file is created only if nothing is there, so nothing is written through a link.
    std::filesystem::remove(temporary, error);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem = fmt::format("cannot create {}", temporary.string());
        return false;
    }
    const std::string text = json.dump(2) + "\n";
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    const bool flushed = written == text.size() && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !flushed) {
        problem = "cannot be written";
        std::filesystem::remove(temporary, error);
        return false;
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
