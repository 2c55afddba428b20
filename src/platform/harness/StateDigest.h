#pragma once
// Digests that tell two runs apart: of the game's state as the dump shows it (without the real-time
// fields: "realtime", which a window and a headless run of the same frames need not share) and of
// a content tree (every file's path and bytes). 64-bit FNV-1a: quick, stable, not for security.

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace td {

class Engine;

uint64_t Fnv1a64(std::string_view bytes, uint64_t digest = 0xcbf29ce484222325ull);

// The dump of this moment without "realtime", as JSON text, then hashed. It builds the dump, so
// it costs what the dump costs (milliseconds in a level): for the end of a session.
uint64_t StateDigest(Engine& engine);

// What a recording checks every second, without building anything: the frame, game time, time
// scale and scene, and each entity the dump lists with its name, tag, layer, active flags, local
// position and rotation, and each of its components' type, enabled flag and the fields that can be
// read in place (numbers, flags, text, vectors, colours). Enumerations, references, lists, records
// and read-only properties are left to the end's StateDigest.
uint64_t FrameDigest(Engine& engine);

// Every regular file under `root`, in the order of their relative paths: the path, its length
// and its bytes. 0 when the tree cannot be read.
uint64_t ContentDigest(const std::filesystem::path& root);

}  // namespace td
