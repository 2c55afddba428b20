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

// What a recording checks every second, without building anything: everything the dump shows but
// "realtime". The frame, game time, time scale, game speed and scene, and each entity the dump
// lists with its parents' names, name, tag, layer, active flags, local position and rotation, and
// each of its components' type, enabled flag and every field the dump writes, folded through the
// same field codecs: numbers, flags, text, vectors and colours as they are, enumerations by value,
// references by the referenced entity's path of names, lists and records element by element, and
// read-only properties through their getters.
uint64_t FrameDigest(Engine& engine);

// Every regular file under `root`, in the order of their relative paths: the path, its length
// and its bytes. 0 when the tree cannot be read.
uint64_t ContentDigest(const std::filesystem::path& root);

}  // namespace td
