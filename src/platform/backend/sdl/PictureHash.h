#pragma once
// A running 64-bit hash of what a drawing shows (positions, sizes, colours, sprites, texts), to
// tell a picture that changed from one that did not without comparing pixels.

#include "platform/core/Math.h"

#include <bit>
#include <cstdint>
#include <string_view>

namespace td::sdl {

struct PictureHash {
    uint64_t value = 14695981039346656037ull;

    void Add(uint64_t word) {
        value = (value ^ word) * 1099511628211ull;
        value ^= value >> 31;
    }
    void Add(int number) { Add(static_cast<uint64_t>(static_cast<uint32_t>(number))); }
    void Add(bool flag) { Add(uint64_t{flag ? 1u : 0u}); }
    void Add(float number) { Add(uint64_t{std::bit_cast<uint32_t>(number)}); }
    void Add(const void* pointer) { Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer))); }
    void Add(Vector2 vector) {
        Add(vector.x);
        Add(vector.y);
    }
    void Add(Color color) {
        Add(color.r);
        Add(color.g);
        Add(color.b);
        Add(color.a);
    }
    void Add(std::string_view text) {
        for (const char c : text) value = (value ^ static_cast<uint8_t>(c)) * 1099511628211ull;
        Add(static_cast<uint64_t>(text.size()));
    }
};

}  // namespace td::sdl
