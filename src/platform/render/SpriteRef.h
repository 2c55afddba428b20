#pragma once
// Sprites by resource path ("Sprites/Enemies/ground_0" -> content/Sprites/Enemies/ground_0.svg or
// .png). A sprite knows its file and its size in pixels; the backend turns it into a texture.
// SpriteRef is a shared handle, so copying one (an animator changing frames, an overlay command)
// never allocates.

#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace td {

class Services;

struct Sprite {
    std::string path;  // resource path, without extension
    std::filesystem::path file;
    Vector2Int pixelSize;
};

class SpriteRef {
  public:
    SpriteRef() = default;
    explicit SpriteRef(std::shared_ptr<const Sprite> sprite) : sprite_(std::move(sprite)) {}

    // The sprite behind a resource path in the content of the run whose systems are `services`;
    // none (and an error in the debug log) when there is no such .svg/.png or its size cannot be read.
    static SpriteRef Load(const Services& services, std::string_view path);
    // The same in the running engine's content (for game code; implemented by the engine).
    static SpriteRef Load(std::string_view path);

    const Sprite* get() const { return sprite_.get(); }
    const Sprite* operator->() const { return sprite_.get(); }
    explicit operator bool() const { return sprite_ != nullptr; }
    // Empty when there is no sprite.
    const std::string& path() const;
    Vector2Int pixelSize() const { return sprite_ ? sprite_->pixelSize : Vector2Int{}; }
    bool operator==(const SpriteRef& other) const { return sprite_ == other.sprite_; }

  private:
    std::shared_ptr<const Sprite> sprite_;
};

// Reads the pixel size of a sprite file from its header: PNG (IHDR) or SVG (width/height, else
// the viewBox). False when the file cannot be understood.
bool ReadSpritePixelSize(const std::filesystem::path& file, Vector2Int& size);

template <>
struct FieldCodec<SpriteRef> {
    static constexpr const char* name = "Sprite";
    // A resource path string; null or "" for no sprite.
    static void Read(SpriteRef& v, const Json& j, ReadContext& c);
    static Json Write(const SpriteRef& v, WriteContext&) { return v ? Json(v.path()) : Json(nullptr); }
    static uint64_t Digest(const SpriteRef& v, uint64_t d, WriteContext&) {
        return v ? DigestText(DigestMix(d, 1), v.path()) : DigestMix(d, 0);
    }
};

}  // namespace td
