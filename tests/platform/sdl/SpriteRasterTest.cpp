// Every shipped SVG sprite rasterises to the same pixels whatever the heap held before. SDL2_image's
// nanosvg reads uninitialised memory when it dashes a rounded rectangle (stroke-dasharray), which
// drew a stray white line across every free build tile whose place changed from run to run.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace td::test {
namespace {

// From now on every block the heap hands out is filled with `byte` (glibc's perturbation), so
// that a read of memory nobody wrote shows up as different pixels.
void FillNewHeapBlocksWith(int byte) {
    mallopt(M_PERTURB, byte);
}

std::vector<unsigned char> Rasterise(const std::filesystem::path& file) {
    SDL_RWops* stream = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!stream) return {};
    SDL_Surface* surface = IMG_LoadSVG_RW(stream);
    SDL_RWclose(stream);
    if (!surface) return {};
    const auto* pixels = static_cast<const unsigned char*>(surface->pixels);
    std::vector<unsigned char> bytes(pixels,
                                     pixels + static_cast<std::ptrdiff_t>(surface->pitch) * surface->h);
    SDL_FreeSurface(surface);
    return bytes;
}

TEST(SpriteRasterTest, EveryShippedSpriteRasterisesTheSameWhateverTheHeapHeld) {
    const std::filesystem::path sprites = std::filesystem::path(TD_TEST_CONTENT_DIR) / "Sprites";
    int checked = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(sprites)) {
        if (file.path().extension() != ".svg") continue;
        FillNewHeapBlocksWith(0x3C);
        const std::vector<unsigned char> first = Rasterise(file.path());
        FillNewHeapBlocksWith(0xC3);
        const std::vector<unsigned char> second = Rasterise(file.path());
        ASSERT_FALSE(first.empty()) << file.path() << ": " << IMG_GetError();
        EXPECT_TRUE(first == second) << file.path() << " depends on what the heap held";
        ++checked;
    }
    FillNewHeapBlocksWith(0);
    EXPECT_GT(checked, 0) << "no sprites under " << sprites;
}

}  // namespace
}  // namespace td::test
