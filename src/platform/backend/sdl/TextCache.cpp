/*
 * Measures, wraps and renders text with one font, and keeps the results by text and layout. An
 * entry may begin as a bare size from SizeOf and get its texture later from Get; both mark it as
 * used in the current frame, and EndFrame drops those left unused. Measure and RenderLines break
 * lines through the same BreakLines and take the height from the same BlockHeight, so a measured
 * label matches its texture. The font's current size, pieces_ and line_ are shared working state:
 * UseSize has to come before any measuring, and each pass over the lines overwrites what the last
 * one left.
 */
#include "platform/backend/sdl/TextCache.h"
#include "platform/backend/sdl/SdlLibrary.h"

#include "platform/core/Debug.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace td::sdl {
namespace {

// Texture modulation multiplies the colours, so white glyphs take on exactly the label's colour.
constexpr SDL_Color kWhite = {255, 255, 255, 255};

// Where a line starts within its block: for a line of 60 in a block of 100, 0, 20 or 40.
int AlignedX(LineAlign align, int blockWidth, int lineWidth) {
    switch (align) {
        case LineAlign::Left:
            return 0;
        case LineAlign::Center:
            return (blockWidth - lineWidth) / 2;
        case LineAlign::Right:
            return blockWidth - lineWidth;
    }
    return 0;
}

}  // namespace

// A stored Key is hashed through this same function, so a lookup by KeyView finds it without
// copying the text. Whatever is mixed in here must also be compared by KeyEqual, or equal keys
// could hash apart.
size_t TextCache::KeyHash::operator()(const KeyView& key) const {
    size_t hash = std::hash<std::string_view>{}(key.text);
    const auto mix = [&hash](size_t value) {
        hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    };
    mix(static_cast<size_t>(key.layout.pixelSize));
    mix(static_cast<size_t>(key.layout.align));
    mix(std::hash<float>{}(key.layout.lineSpacing));
    mix(static_cast<size_t>(key.layout.wrapWidth));
    return hash;
}

TextCache::TextCache(SDL_Renderer* renderer, const std::vector<std::filesystem::path>& fontFiles)
    : renderer_(renderer) {
    entries_.reserve(128);
    lines_.reserve(16);
    pieces_.reserve(16);
    constexpr int kOpenSize = 16;
    for (const std::filesystem::path& file : fontFiles) {
        // The size given here is only a start: UseSize changes it before a text is measured or
        // rendered.
        font_ = sdl::Library().TTF_OpenFont(file.string().c_str(), kOpenSize);
        if (font_) {
            fontPixelSize_ = kOpenSize;
            return;
        }
    }
    std::string tried;
    for (const std::filesystem::path& file : fontFiles) tried += (tried.empty() ? "" : ", ") + file.string();
    Debug::LogError(fmt::format("No font could be opened (tried {}); text is not drawn", tried));
}

TextCache::~TextCache() {
    for (auto& [key, entry] : entries_) {
        // Entries that were only measured have no texture to destroy.
        if (entry.texture) sdl::Library().SDL_DestroyTexture(entry.texture.texture);
    }
    if (font_) sdl::Library().TTF_CloseFont(font_);
}

CachedTexture TextCache::Get(std::string_view text, const TextLayout& layout) {
    if (!font_ || text.empty() || layout.pixelSize <= 0) return {};
    auto found = entries_.find(KeyView{text, layout});
    // An entry without a texture was only measured so far. A render that fails stores nothing, so
    // the next call tries again.
    if (found == entries_.end() || !found->second.texture) {
        const CachedTexture texture = Render(text, layout);
        if (!texture) return {};
        if (found == entries_.end())
            found = entries_.emplace(Key{std::string(text), layout}, Entry{texture, frame_}).first;
        // Replaces the measured size with the texture's own as well.
        found->second.texture = texture;
    }
    found->second.lastUsed = frame_;
    return found->second.texture;
}

TextSize TextCache::SizeOf(std::string_view text, const TextLayout& layout) {
    if (!font_ || text.empty() || layout.pixelSize <= 0) return {};
    auto found = entries_.find(KeyView{text, layout});
    if (found == entries_.end()) {
        const TextSize size = Measure(text, layout);
        // A text that measures as nothing is not kept, and is measured again at the next call.
        if (size.width <= 0) return {};
        found = entries_
                    .emplace(Key{std::string(text), layout},
                             Entry{CachedTexture{nullptr, size.width, size.height}, frame_})
                    .first;
    }
    found->second.lastUsed = frame_;
    return {found->second.texture.width, found->second.texture.height};
}

TextLayout TextCache::FittedLayout(std::string_view text, const TextLayout& base, int largest, float boxWidth,
                                   float boxHeight) {
    TextLayout layout = base;
    // The first search is for the written lines alone, whatever wrap width the base came with.
    layout.wrapWidth = 0;
    if (largest <= base.pixelSize) return layout;
    layout.pixelSize = LargestFitting(text, layout, base.pixelSize, largest, boxWidth, boxHeight);
    if (layout.pixelSize >= largest) return layout;
    // Its written lines stop it short: wrapped to the box, the text may grow further. At the size
    // found, the wrap breaks nothing (every line is narrower than the box), so that size fits.
    TextLayout wrapped = layout;
    // The same one pixel of slack as in LargestFitting: widths are whole pixels, so for a box of
    // 100.5 both allow 101.
    wrapped.wrapWidth = static_cast<int>(std::floor(boxWidth + 1));
    wrapped.pixelSize = LargestFitting(text, wrapped, layout.pixelSize, largest, boxWidth, boxHeight);
    // For a base size of 20 the wrapped text must come out at least 2 pixels larger; below 20 one
    // pixel is enough.
    const int worthWrapping = std::max(1, base.pixelSize / 10);
    return wrapped.pixelSize - layout.pixelSize >= worthWrapping ? wrapped : layout;
}

// Never measures `low`: when nothing larger fits, `low` comes back unchecked, as FittedLayout
// wants for the base size. Each size tried goes through SizeOf, so repeating the search in later
// frames mostly reads kept entries.
int TextCache::LargestFitting(std::string_view text, TextLayout layout, int low, int high, float boxWidth,
                              float boxHeight) {
    const auto fits = [&](int pixelSize) {
        layout.pixelSize = pixelSize;
        const TextSize size = SizeOf(text, layout);
        return static_cast<float>(size.width) <= boxWidth + 1 &&
               static_cast<float>(size.height) <= boxHeight + 1;
    };
    if (fits(high)) return high;
    // By halving the range: `low` is taken to fit, `high` does not.
    while (high - low > 1) {
        // From 14 to 20 with 17 the largest that fits: 17 fits and becomes `low`, 18 does not and
        // becomes `high`, and the loop ends at 17.
        const int middle = low + (high - low) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return low;
}

void TextCache::EndFrame() {
    ++frame_;
    // The entries are walked only every 30th frame, so one is dropped 121 to 150 frames after its
    // last use: one last used in frame 5 goes in frame 150.
    if (frame_ % 30 != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture) sdl::Library().SDL_DestroyTexture(it->second.texture.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextCache::UseSize(int pixelSize) {
    if (fontPixelSize_ == pixelSize) return;
    sdl::Library().TTF_SetFontSize(font_, pixelSize);
    fontPixelSize_ = pixelSize;
}

// The last line counts with its full font height, the others with the advance: a line skip of 20
// at spacing 1.2 and a font height of 19 make 24 * 2 + 19 = 67 for three lines. `lineCount` must
// be at least 1, since the subtraction is unsigned; BreakLines always gives a piece.
int TextCache::BlockHeight(size_t lineCount, const TextLayout& layout) const {
    const int advance = static_cast<int>(
        std::lround(static_cast<float>(sdl::Library().TTF_FontLineSkip(font_)) * layout.lineSpacing));
    return advance * static_cast<int>(lineCount - 1) + sdl::Library().TTF_FontHeight(font_);
}

TextSize TextCache::Measure(std::string_view text, const TextLayout& layout) {
    if (!font_ || text.empty() || layout.pixelSize <= 0) return {};
    UseSize(layout.pixelSize);
    BreakLines(text, layout);
    int width = 0;
    for (const std::string_view line : pieces_) width = std::max(width, WidthOf(line));
    const size_t lineCount = pieces_.size();
    // The pieces are views into the caller's text and must not outlive this call.
    pieces_.clear();
    return width > 0 ? TextSize{width, BlockHeight(lineCount, layout)} : TextSize{};
}

void TextCache::BreakLines(std::string_view text, const TextLayout& layout) {
    pieces_.clear();
    size_t start = 0;
    // Runs once more when the start equals the size, so a text ending in '\n' gets its last, empty
    // line. Without a further '\n' the start moves past the size and the loop ends.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        if (layout.wrapWidth > 0)
            Wrap(line, layout.wrapWidth);
        else
            pieces_.push_back(line);
        start = end + 1;
    }
}

// The line's pieces, as even as the width allows: the narrowest width at which the greedy breaks
// give no more pieces than at the wrap width (so "Upgrade / machine gun", not "Upgrade machine /
// gun").
void TextCache::Wrap(std::string_view line, int wrapWidth) {
    // Say each character is 10 wide: "aaaa bb cc" at 90 breaks greedily into "aaaa bb" and "cc",
    // two pieces. The search narrows the width to 50, the least that still gives two, and the line
    // becomes "aaaa" and "bb cc".
    const size_t pieces = Greedy(line, wrapWidth, false);
    int narrowest = wrapWidth;
    if (pieces > 1) {
        int low = 0;  // too narrow
        while (narrowest - low > 1) {
            const int middle = low + (narrowest - low) / 2;
            (Greedy(line, middle, false) <= pieces ? narrowest : low) = middle;
        }
    }
    Greedy(line, narrowest, true);
}

// Each piece takes as many words as fit the width; a word wider than that alone takes a piece
// (the text then does not fit, which the fitting sees). The gap a line breaks at is dropped; a
// written line's leading spaces are kept, and a dash that starts it stays with its first word.
// Returns the count of pieces, which go to pieces_ when `keep`.
size_t TextCache::Greedy(std::string_view line, int wrapWidth, bool keep) {
    size_t count = 0;
    while (WidthOf(line) > wrapWidth) {
        const size_t firstWord = line.find_first_not_of(' ');
        const bool dash = line.compare(firstWord, 2, "- ") == 0;
        size_t cut = std::string_view::npos;
        for (size_t gap = line.find(' ', firstWord); gap != std::string_view::npos;
             gap = line.find(' ', gap + 1)) {
            if (line[gap - 1] == ' ' || (dash && gap == firstWord + 1)) continue;  // no word ends here
            // The first gap is taken without measuring, so every pass removes at least one word
            // and the loop ends even when a word is wider than the width.
            if (cut != std::string_view::npos && WidthOf(line.substr(0, gap)) > wrapWidth) break;
            cut = gap;
        }
        if (cut == std::string_view::npos) break;  // one word
        if (keep) pieces_.push_back(line.substr(0, cut));
        ++count;
        const size_t next = line.find_first_not_of(' ', cut);
        // Only spaces were left after the cut; they make no piece.
        if (next == std::string_view::npos) return count;
        line = line.substr(next);
    }
    if (keep) pieces_.push_back(line);
    return count + 1;
}

// Measures at the font's current size. The copy in line_ ends in a null, which SDL_ttf needs and a
// view into a longer text lacks. A failed measure counts as 0.
int TextCache::WidthOf(std::string_view line) {
    if (line.empty()) return 0;
    line_.assign(line);
    int width = 0;
    return sdl::Library().TTF_SizeUTF8(font_, line_.c_str(), &width, nullptr) == 0 ? width : 0;
}

SDL_Surface* TextCache::RenderLines(std::string_view text, const TextLayout& layout) {
    UseSize(layout.pixelSize);
    BreakLines(text, layout);
    lines_.clear();
    int blockWidth = 0;
    for (const std::string_view piece : pieces_) {
        line_.assign(piece);
        SDL_Surface* line =
            line_.empty() ? nullptr : sdl::Library().TTF_RenderUTF8_Blended(font_, line_.c_str(), kWhite);
        if (line) blockWidth = std::max(blockWidth, line->w);
        // An empty or failed line is kept as null, so that the lines after it stay at their own
        // heights.
        lines_.push_back(line);
    }
    pieces_.clear();
    // Must be the advance BlockHeight uses, or the lines would not match the block's height.
    const int advance = static_cast<int>(
        std::lround(static_cast<float>(sdl::Library().TTF_FontLineSkip(font_)) * layout.lineSpacing));
    const int height = BlockHeight(lines_.size(), layout);
    SDL_Surface* block = blockWidth > 0 && height > 0
                             ? sdl::Library().SDL_CreateRGBSurfaceWithFormat(0, blockWidth, height, 32,
                                                                             SDL_PIXELFORMAT_ARGB8888)
                             : nullptr;
    // Runs even when the block could not be made, as each line's surface still has to be freed.
    for (size_t i = 0; i < lines_.size(); ++i) {
        SDL_Surface* line = lines_[i];
        if (!line) continue;
        if (block) {
            // Copies the pixels with their alpha. Blending onto the block's transparent black
            // would darken the glyphs' soft edges.
            sdl::Library().SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
            SDL_Rect place{AlignedX(layout.align, blockWidth, line->w), advance * static_cast<int>(i),
                           line->w, line->h};
            sdl::Library().SDL_UpperBlit(line, nullptr, block, &place);
        }
        sdl::Library().SDL_FreeSurface(line);
    }
    lines_.clear();
    return block;
}

CachedTexture TextCache::Render(std::string_view text, const TextLayout& layout) {
    SDL_Surface* surface = RenderLines(text, layout);
    if (!surface) return {};
    SDL_Texture* texture = sdl::Library().SDL_CreateTextureFromSurface(renderer_, surface);
    // The size is read before the surface is freed.
    const CachedTexture result{texture, surface->w, surface->h};
    sdl::Library().SDL_FreeSurface(surface);
    if (!texture) {
        Debug::LogError(fmt::format("Cannot make the texture of a text: {}", sdl::Library().SDL_GetError()));
        return {};
    }
    ++created_;
    sdl::Library().SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    sdl::Library().SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return result;
}

}  // namespace td::sdl
