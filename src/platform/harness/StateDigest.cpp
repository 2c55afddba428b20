#include "platform/harness/StateDigest.h"

#include "platform/harness/StateDump.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace td {

uint64_t Fnv1a64(std::string_view bytes, uint64_t digest) {
    for (const char c : bytes) {
        digest ^= static_cast<unsigned char>(c);
        digest *= 0x100000001b3ull;
    }
    return digest;
}

uint64_t StateDigest(Engine& engine) {
    nlohmann::json state = DumpState(engine);
    state.erase("realtime");
    return Fnv1a64(state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

uint64_t ContentDigest(const std::filesystem::path& root) {
    std::error_code error;
    std::vector<std::string> files;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file(error)) files.push_back(it->path().lexically_relative(root).generic_string());
    }
    if (error) return 0;
    std::sort(files.begin(), files.end());
    uint64_t digest = Fnv1a64("");
    for (const std::string& file : files) {
        std::ifstream in(root / file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::string length = std::to_string(bytes.size());
        digest = Fnv1a64(file, digest);
        digest = Fnv1a64(std::string_view("\0", 1), digest);
        digest = Fnv1a64(length, digest);
        digest = Fnv1a64(std::string_view("\0", 1), digest);
        digest = Fnv1a64(bytes, digest);
    }
    return digest;
}

}  // namespace td
