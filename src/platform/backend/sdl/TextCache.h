#pragma once
// Rendered text labels, cached by what shapes them: the text, the pixel size, the line alignment,
// the line spacing and the wrap width. Labels are set every frame, so a texture is made only when
// one of these changes; colour and alpha are applied as texture modulation and never re-render. A
// label drawn where it shows nothing (off the screen) is only measured; its texture is made when
// it comes into view. Entries not drawn for a while are dropped, so a label counting down does not
// pile up textures.
//
// Lines break at '\n'; a layout with a wrap width also breaks a written line at its word gaps
// wherever it would run wider (only a label grown past its box's width by the player's text size
// is given one, so at 100 % every label keeps the lines it was written with).

#include "platform/backend/sdl/SdlDraw.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace td::sdl {

enum class LineAlign { Left, Center, Right };

struct TextSize {
    int width = 0;
    int height = 0;
};

struct TextLayout {
    int pixelSize = 14;
    LineAlign align = LineAlign::Left;
    float lineSpacing = 1;
    int wrapWidth = 0;  // pixels; 0 breaks lines at '\n' only
    bool operator==(const TextLayout&) const = default;
};

class TextCache {
  public:
    // Frames an entry may go undrawn before it is dropped.
    static constexpr uint64_t kKeepFrames = 120;

    // Opens the first font file of the list that loads; without one, text is not drawn (logged).
    TextCache(SDL_Renderer* renderer, const std::vector<std::filesystem::path>& fontFiles);
    // No renderer and no font, said nowhere: every text measures as nothing (for a forecast).
    TextCache() = default;
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    bool hasFont() const { return font_ != nullptr; }
    // The white texture of a text; empty for empty text or without a font.
    CachedTexture Get(std::string_view text, const TextLayout& layout);
    // The size of the texture Get makes for a text, kept like a texture but without making one
    // until Get is called: for a label that may be drawn where it shows nothing.
    TextSize SizeOf(std::string_view text, const TextLayout& layout);
    // The size in pixels of the texture Get makes for a text; zero for empty text or without a font.
    TextSize Measure(std::string_view text, const TextLayout& layout);
    // A label's layout at the player's text size: the largest pixel size from `base`'s up to
    // `largest` at which the text still fits `box` (width, height in pixels); `base` itself when
    // the text does not fit even at that (a label's size at 100 % is its author's to fit). When
    // its written lines stop it short of `largest` and the box has the height for more lines, the
    // layout wraps them at word gaps to the box's width, if that grows the text by a tenth of its
    // base size at the least (a line is not broken for a pixel or two).
    TextLayout FittedLayout(std::string_view text, const TextLayout& base, int largest, float boxWidth,
                            float boxHeight);
    // Ends a drawn frame: drops the entries that have not been drawn for kKeepFrames.
    void EndFrame();

    size_t created() const { return created_; }
    size_t size() const { return entries_.size(); }

  private:
    struct Key {
        std::string text;
        TextLayout layout;
    };
    struct KeyView {
        std::string_view text;
        TextLayout layout;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(const KeyView& key) const;
        size_t operator()(const Key& key) const { return (*this)(KeyView{key.text, key.layout}); }
    };
    struct KeyEqual {
        using is_transparent = void;
        static KeyView View(const Key& key) { return {key.text, key.layout}; }
        static KeyView View(const KeyView& key) { return key; }
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            return View(a).text == View(b).text && View(a).layout == View(b).layout;
        }
    };
    struct Entry {
        CachedTexture texture;  // only its size until Get makes it
        uint64_t lastUsed = 0;
    };

    CachedTexture Render(std::string_view text, const TextLayout& layout);
    // The largest pixel size from `low` (taken to fit) up to `high` at which the text fits the box.
    int LargestFitting(std::string_view text, TextLayout layout, int low, int high, float boxWidth,
                       float boxHeight);
    // Fills pieces_ with the lines a text is drawn in at the current font size.
    void BreakLines(std::string_view text, const TextLayout& layout);
    void Wrap(std::string_view line, int wrapWidth);
    size_t Greedy(std::string_view line, int wrapWidth, bool keep);
    int WidthOf(std::string_view line);
    SDL_Surface* RenderLines(std::string_view text, const TextLayout& layout);
    void UseSize(int pixelSize);
    int BlockHeight(size_t lineCount, const TextLayout& layout) const;

    SDL_Renderer* renderer_ = nullptr;
    TTF_Font* font_ = nullptr;
    int fontPixelSize_ = 0;
    std::unordered_map<Key, Entry, KeyHash, KeyEqual> entries_;
    std::vector<SDL_Surface*> lines_;
    std::vector<std::string_view> pieces_;
    std::string line_;
    uint64_t frame_ = 0;
    size_t created_ = 0;
};

}  // namespace td::sdl
