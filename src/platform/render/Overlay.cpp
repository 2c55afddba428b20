#include "platform/render/Overlay.h"

namespace td {
namespace {

// Enough for a frame's full-screen transition and damage flash with room to spare.
constexpr size_t kReservedCommands = 64;

}  // namespace

Overlay::Overlay() {
    commands_.reserve(kReservedCommands);
}

void Overlay::BeginFrame() {
    commands_.clear();
    color_ = Color::White();
}

Color Overlay::Tinted(Color color) const {
    return {color.r * color_.r, color.g * color_.g, color.b * color_.b, color.a * color_.a};
}

void Overlay::DrawTexture(Rect screenRect, const SpriteRef& sprite) {
    if (!sprite) return;
    commands_.push_back({OverlayCommand::Kind::Texture, screenRect, color_, sprite});
}

void Overlay::DrawRect(Rect screenRect, Color color) {
    commands_.push_back({OverlayCommand::Kind::Rect, screenRect, Tinted(color), {}});
}

}  // namespace td
