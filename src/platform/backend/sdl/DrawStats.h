#pragma once
// What one drawn frame asked of the renderer: the drawing calls made to SDL, the batches SDL's
// OpenGL renderers make of them (consecutive drawings with the same texture, or consecutive plain
// ones, go in one draw call of the graphics driver), and the screen pixels each pass covers (what
// a software rasteriser pays for: every drawing's rectangle on the screen, overlaps counted).

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace td::sdl {

struct DrawStats {
    enum Pass : uint8_t { Clear, StillLayers, World, Widgets, Text, Overlay, kPasses };

    int calls = 0;
    int batches = 0;
    std::array<double, kPasses> pixels{};

    void Begin(SDL_Point screen) {
        *this = DrawStats();
        screen_ = screen;
        clip_ = {0, 0, screen.x, screen.y};
    }
    // A drawing call with `texture` (null: a plain colour); `breaks` when SDL cannot join it to
    // the one before (a clear, a change of target).
    void Call(const SDL_Texture* texture, bool breaks = false) {
        ++calls;
        if (breaks || !batchOpen_ || texture != batchTexture_) ++batches;
        batchTexture_ = texture;
        batchOpen_ = !breaks;
    }
    // Ends the current batch (the drawing target changes).
    void Break() { batchOpen_ = false; }
    // Drawings are cut to `clip` from now on (null: to the screen).
    void Clip(const SDL_Rect* clip) {
        clip_ = clip ? *clip : SDL_Rect{0, 0, screen_.x, screen_.y};
        Break();
    }
    // Pixels of the screen under `target` drawn by `pass`.
    void Cover(Pass pass, const SDL_FRect& target) {
        const float left = std::max(target.x, static_cast<float>(clip_.x));
        const float top = std::max(target.y, static_cast<float>(clip_.y));
        const float right = std::min(target.x + target.w, static_cast<float>(clip_.x + clip_.w));
        const float bottom = std::min(target.y + target.h, static_cast<float>(clip_.y + clip_.h));
        if (right > left && bottom > top)
            pixels[pass] += static_cast<double>((right - left) * (bottom - top));
    }
    double TotalPixels() const {
        double total = 0;
        for (const double each : pixels) total += each;
        return total;
    }

  private:
    SDL_Point screen_{};
    SDL_Rect clip_{};
    const SDL_Texture* batchTexture_ = nullptr;
    bool batchOpen_ = false;
};

}  // namespace td::sdl
