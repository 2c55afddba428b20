#pragma once
// What changed on the screen from one drawn frame to the next, as a few rectangles: each frame's
// drawings are given with what identifies them across frames (their component), a hash of what
// they show and the screen pixels they may touch; the 32-pixel tiles under the previous and the
// current bounds of every drawing that changed, came or went are the change, gathered into
// rectangles. With the window's last picture kept, painting those rectangles again gives the new
// picture (see SdlRenderer).

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace td::sdl {

class ChangedRects {
  public:
    static constexpr int kTile = 32;

    // Starts a frame's drawings on a screen of `size` pixels.
    void Begin(SDL_Point size);
    void Add(const void* owner, uint64_t hash, const SDL_FRect& bounds);
    // Compares the frame's drawings with the previous frame's; false when there is no previous
    // frame to compare with (the first, another screen size, or after Forget).
    bool Compare();
    // The rectangles that changed, after Compare.
    const std::vector<SDL_Rect>& rects() const { return rects_; }
    // Their share of the screen.
    double share() const;
    // The next Compare has no previous frame.
    void Forget() { previousValid_ = false; }

  private:
    struct Drawing {
        const void* owner;
        uint64_t hash;
        SDL_FRect bounds;
        bool Same(const Drawing& other) const;
    };
    void Mark(const SDL_FRect& bounds);
    void Gather();

    SDL_Point size_{};
    SDL_Point previousSize_{};
    bool previousValid_ = false;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<Drawing> previous_;
    std::vector<Drawing> current_;
    std::vector<uint8_t> marked_;
    std::vector<SDL_Rect> rects_;
    std::vector<SDL_Rect> openRuns_;  // runs of the row above, still growing downwards
    std::vector<SDL_Rect> rowRuns_;
    std::vector<SDL_Rect> stillOpen_;
};

}  // namespace td::sdl
