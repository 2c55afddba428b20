#pragma once
// Vector sprites rasterised ahead of their first draw, on threads of their own: the sprites a
// forecast of the first frame expects (SdlRenderer::Forecast), made while the window and its
// renderer are still being set up, so that the first draw only uploads them. A raster is taken by
// its file and its exact size, so a sprite drawn at another size than forecast is rasterised as
// usual; one asked for before a thread got to it is made by the asker. The rasteriser is the one
// the texture cache uses (RasteriseSvg): the pixels are the same whichever thread made them.

#include "platform/core/Math.h"

#include <SDL.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace td::sdl {

// An SVG file rasterised at `size` pixels, or null (SDL's error says why).
SDL_Surface* RasteriseSvg(const std::filesystem::path& file, Vector2Int size);

struct RasterRequest {
    std::filesystem::path file;
    Vector2Int size;
};

class SpriteRasters {
  public:
    // Starts rasterising `requests` on up to `threads` threads, the largest first.
    SpriteRasters(std::vector<RasterRequest> requests, int threads);
    // Finish, then frees the rasters nobody took.
    ~SpriteRasters();
    SpriteRasters(const SpriteRasters&) = delete;
    SpriteRasters& operator=(const SpriteRasters&) = delete;

    // The raster of `file` at exactly `size`, once, when it was requested (waiting for the thread
    // making it; made here when no thread has begun it); else null. The caller owns it.
    SDL_Surface* Take(const std::filesystem::path& file, Vector2Int size);
    // Waits for the threads to make every raster; those not taken stay to be taken.
    void Finish();
    size_t requested() const { return jobs_.size(); }
    size_t taken() const { return taken_; }

  private:
    enum State : int { kWaiting, kMaking, kMade, kTaken };
    struct Job {
        RasterRequest request;
        std::atomic<int> state{kWaiting};
        SDL_Surface* surface = nullptr;
    };

    void Work();
    static void Make(Job& job);

    std::vector<std::unique_ptr<Job>> jobs_;
    std::vector<std::thread> threads_;
    size_t taken_ = 0;
};

// The threads a machine can spare for rasterising beside the main thread: at least one.
int SpareThreads(int most);

}  // namespace td::sdl
