#pragma once
// Digests that tell two runs apart: of the game's state as the dump shows it (without the real-time
// fields, which a window and a headless run of the same frames need not share) and of a content
// tree (every file's path and bytes). 64-bit FNV-1a: quick, stable, not for security.

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace td {

class Engine;

uint64_t Fnv1a64(std::string_view bytes, uint64_t digest = 0xcbf29ce484222325ull);

// The dump of this moment without "realtime", as JSON text, then hashed.
uint64_t StateDigest(Engine& engine);

// Every regular file under `root`, in the order of their relative paths: the path, its length
// and its bytes. 0 when the tree cannot be read.
uint64_t ContentDigest(const std::filesystem::path& root);

}  // namespace td
