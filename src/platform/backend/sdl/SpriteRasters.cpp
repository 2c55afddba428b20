/*
 * Rasterises a fixed list of SVG files on worker threads and hands each surface over at most once.
 * Workers and Take walk the same job list, and an atomic state per job decides by compare-and-swap
 * who makes it. The list must be complete before the first thread starts, since it is read without
 * a lock.
 */
#include "platform/backend/sdl/SpriteRasters.h"
#include "platform/backend/sdl/SdlLibrary.h"

#include "platform/backend/sdl/ThreadLocale.h"

#include <SDL_image.h>

#include <algorithm>

namespace td::sdl {

SDL_Surface* RasteriseSvg(const std::filesystem::path& file, Vector2Int size) {
    SDL_RWops* stream = sdl::Library().SDL_RWFromFile(file.string().c_str(), "rb");
    if (!stream) return nullptr;
    SDL_Surface* surface = sdl::Library().IMG_LoadSizedSVG_RW(stream, size.x, size.y);
    // The SVG loader leaves the stream open, so it is closed here whether or not loading worked.
    sdl::Library().SDL_RWclose(stream);
    return surface;
}

SpriteRasters::SpriteRasters(std::vector<RasterRequest> requests, int threads) {
    std::stable_sort(requests.begin(), requests.end(), [](const RasterRequest& a, const RasterRequest& b) {
        // The 64-bit product keeps large sizes from overflowing int.
        return static_cast<int64_t>(a.size.x) * a.size.y > static_cast<int64_t>(b.size.x) * b.size.y;
    });
    jobs_.reserve(requests.size());
    for (RasterRequest& request : requests) {
        jobs_.push_back(std::make_unique<Job>());
        jobs_.back()->request = std::move(request);
    }
    // With zero threads or fewer no worker starts, and Take makes each raster itself.
    const size_t count = std::min(static_cast<size_t>(std::max(0, threads)), jobs_.size());
    threads_.reserve(count);
    for (size_t i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
}

void SpriteRasters::Finish() {
    for (std::thread& thread : threads_) {
        if (thread.joinable()) thread.join();
    }
}

SpriteRasters::~SpriteRasters() {
    Finish();
    for (const std::unique_ptr<Job>& job : jobs_) {
        if (job->surface && job->state.load() != kTaken) sdl::Library().SDL_FreeSurface(job->surface);
    }
}

void SpriteRasters::Make(Job& job) {
    job.surface = RasteriseSvg(job.request.file, job.request.size);
    // The release store publishes the surface pointer written above to a Take that waits with
    // acquire.
    job.state.store(kMade, std::memory_order_release);
    job.state.notify_all();
}

void SpriteRasters::Work() {
    // SDL's X11 set-up may switch the process's locale meanwhile; the SVG parser reads numbers.
    const ThreadLocale c;
    for (const std::unique_ptr<Job>& job : jobs_) {
        int waiting = kWaiting;
        if (job->state.compare_exchange_strong(waiting, kMaking, std::memory_order_acq_rel)) Make(*job);
    }
}

SDL_Surface* SpriteRasters::Take(const std::filesystem::path& file, Vector2Int size) {
    for (const std::unique_ptr<Job>& job : jobs_) {
        if (job->request.size != size || job->request.file != file) continue;
        int state = kWaiting;
        // On failure the exchange leaves the state it found in `state`, which the branches below
        // read.
        if (job->state.compare_exchange_strong(state, kMaking, std::memory_order_acq_rel)) {
            Make(*job);
        } else if (state == kTaken) {
            return nullptr;
        } else {
            // Returns at once if the raster is already made.
            job->state.wait(kMaking, std::memory_order_acquire);
        }
        job->state.store(kTaken, std::memory_order_relaxed);
        ++taken_;
        return job->surface;
    }
    return nullptr;
}

int SpareThreads(int most) {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // An unknown core count is reported as 0 and still gives one thread; 8 cores with `most` 4
    // give 4.
    return std::clamp(cores - 1, 1, std::max(1, most));
}

}  // namespace td::sdl
