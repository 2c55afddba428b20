#include "platform/backend/sdl/KeptPicture.h"
#include "platform/backend/sdl/SdlLibrary.h"

namespace td::sdl {
namespace {

constexpr uint32_t kColourBits = 0x00ffffffu;  // a window's alpha bits may read back as anything
constexpr uint32_t kOneLevelOff = 0x00010101u;

}  // namespace

void KeptPicture::Never() {
    never_ = true;
    state_ = State::No;
}

void KeptPicture::Recheck() {
    if (never_) return;
    state_ = State::Unknown;
    passed_ = 0;
    framesSinceCheck_ = 0;
    // A pixel left before is not read: the window's buffers may be new. The frame after a recheck
    // is drawn whole, over it.
    marked_ = false;
}

void KeptPicture::BeforeFrame(SDL_Point output) {
    const bool resized = output.x != output_.x || output.y != output_.y;
    if (resized && output_.x > 0) Recheck();
    output_ = output;
    if (!marked_) return;
    marked_ = false;
    if (never_) return;
    ++readings_;
    uint32_t pixel = 0;
    if (!ReadCorner(pixel) || (pixel & kColourBits) != (markColor_ & kColourBits)) {
        state_ = State::No;
        return;
    }
    if (state_ == State::Unknown && ++passed_ >= kFirstChecks) state_ = State::Yes;
}

void KeptPicture::AfterFrame() {
    if (state_ == State::No) return;
    if (state_ == State::Yes && ++framesSinceCheck_ < kFramesBetweenChecks) return;
    framesSinceCheck_ = 0;
    uint32_t pixel = 0;
    if (!ReadCorner(pixel)) {
        state_ = State::No;
        return;
    }
    // One level off in each channel: a colour no buffer but this one holds there, which the
    // player cannot tell from the frame's own.
    markColor_ = (pixel ^ kOneLevelOff) & kColourBits;
    const SDL_FRect corner = Corner();
    sdl::Library().SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    sdl::Library().SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(markColor_ >> 16),
                                          static_cast<Uint8>(markColor_ >> 8), static_cast<Uint8>(markColor_),
                                          255);
    sdl::Library().SDL_RenderFillRectF(renderer_, &corner);
    sdl::Library().SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    marked_ = true;
}

bool KeptPicture::ReadCorner(uint32_t& pixel) const {
    const SDL_Rect corner{0, 0, 1, 1};
    return sdl::Library().SDL_RenderReadPixels(renderer_, &corner, SDL_PIXELFORMAT_ARGB8888, &pixel,
                                               static_cast<int>(sizeof pixel)) == 0;
}

}  // namespace td::sdl
