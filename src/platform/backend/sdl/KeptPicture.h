#pragma once
// Whether the window keeps its last picture from one frame to the next, so that a frame may draw
// only what changed over it. SDL does not promise it: a driver may show its pictures from two or
// more buffers in turn, clear after showing, or change its ways when the window is resized, shown
// again or moved to another display. So it is checked, and checked again: a frame ends with the
// corner pixel drawn one level off what the frame drew there, and the next frame reads it back
// before drawing. Three readings that come back unchanged (not another buffer's, not cleared) and
// the window is taken to keep its picture; while it does, one frame a second is checked the same
// way, and one reading that does not come back ends it. The pixel is drawn over by the frame after
// it (which draws the corner's tile again), so it shows for one frame, off by one level.

#include <SDL.h>

#include <cstddef>
#include <cstdint>

namespace td::sdl {

class KeptPicture {
  public:
    enum class State : uint8_t { Unknown, Yes, No };
    // Readings in a row that make the window one that keeps its picture.
    static constexpr int kFirstChecks = 3;
    // While it keeps it, frames drawn from one check to the next.
    static constexpr int kFramesBetweenChecks = 60;

    explicit KeptPicture(SDL_Renderer* renderer) : renderer_(renderer) {}

    // The window is never taken to keep its picture (a renderer whose frames of changes would be
    // drawn otherwise, or frames of changes turned off).
    void Never();
    // Unknown again, to be checked from the start: the window was resized, shown again, moved to
    // another display, or its renderer was reset.
    void Recheck();
    // At the start of a frame drawn at `output` pixels: reads back the pixel the frame before left,
    // if any (another size than the frame before's is checked again from the start).
    void BeforeFrame(SDL_Point output);
    // At the end of a frame: leaves the pixel for the next frame to read, when a check is due.
    void AfterFrame();

    State state() const { return state_; }
    // A pixel of the check shows: the next frame must be drawn, and its corner's tile with it.
    bool marked() const { return marked_; }
    // The pixels the check draws in.
    static SDL_FRect Corner() { return {0, 0, 1, 1}; }
    // Readings made so far (each a frame's pixel read back by the next).
    size_t readings() const { return readings_; }

  private:
    bool ReadCorner(uint32_t& pixel) const;

    SDL_Renderer* renderer_;
    State state_ = State::Unknown;
    bool never_ = false;
    bool marked_ = false;
    uint32_t markColor_ = 0;
    int passed_ = 0;  // readings in a row that came back, while Unknown
    int framesSinceCheck_ = 0;
    SDL_Point output_{};
    size_t readings_ = 0;
};

}  // namespace td::sdl
