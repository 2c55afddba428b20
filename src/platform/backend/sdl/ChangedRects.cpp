/*
 * Finds which parts of the screen differ from the frame before, as rectangles made of whole tiles.
 * Each frame runs Begin, then Add for each drawing, then Compare, which matches the two frames'
 * drawings by owner and marks the tiles under whatever appeared, vanished or changed. Gather then
 * joins the marked tiles into rectangles in pixels. Compare must run every frame, since it also
 * leaves the list sorted for the next comparison.
 */
#include "platform/backend/sdl/ChangedRects.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace td::sdl {

bool ChangedRects::Drawing::Same(const Drawing& other) const {
    return hash == other.hash && bounds.x == other.bounds.x && bounds.y == other.bounds.y &&
           bounds.w == other.bounds.w && bounds.h == other.bounds.h;
}

void ChangedRects::Begin(SDL_Point size) {
    // Swapping keeps both vectors' storage, so steady frames need no new allocation.
    std::swap(previous_, current_);
    current_.clear();
    previousSize_ = size_;
    size_ = size;
}

void ChangedRects::Add(const void* owner, uint64_t hash, const SDL_FRect& bounds) {
    current_.push_back({owner, hash, bounds});
}

void ChangedRects::Mark(const SDL_FRect& bounds) {
    if (bounds.w <= 0 || bounds.h <= 0) return;
    // Tiles are clamped to the grid. Bounds wholly past the right or bottom edge leave the first
    // index above the last, so nothing is marked.
    const int left = std::max(0, static_cast<int>(std::floor(bounds.x)) / kTile);
    const int top = std::max(0, static_cast<int>(std::floor(bounds.y)) / kTile);
    const int right = std::min(columns_ - 1, static_cast<int>(std::ceil(bounds.x + bounds.w)) / kTile);
    const int bottom = std::min(rows_ - 1, static_cast<int>(std::ceil(bounds.y + bounds.h)) / kTile);
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column)
            marked_[static_cast<size_t>(row * columns_ + column)] = 1;
    }
}

bool ChangedRects::Compare() {
    const bool comparable = previousValid_ && previousSize_.x == size_.x && previousSize_.y == size_.y;
    previousValid_ = true;
    rects_.clear();
    const auto byOwner = [](const Drawing& a, const Drawing& b) { return a.owner < b.owner; };
    // Sorted even when there is nothing to compare with, because this list is the previous one
    // next time and the merge below needs both in owner order.
    std::sort(current_.begin(), current_.end(), byOwner);
    // On the first frame or after a change of size there are no rectangles to go by; false tells
    // the caller so.
    if (!comparable) return false;
    // Rounds up so that a partly filled last tile counts: with tiles of 32, a width of 100 would
    // need 4 columns.
    columns_ = (size_.x + kTile - 1) / kTile;
    rows_ = (size_.y + kTile - 1) / kTile;
    marked_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), 0);
    size_t before = 0;
    // Walks both sorted lists side by side. With owners A, B, D before and A, C, D now, B is
    // marked as gone, C as new, and A and D only if they differ.
    for (const Drawing& now : current_) {
        while (before < previous_.size() && previous_[before].owner < now.owner)
            Mark(previous_[before++].bounds);
        if (before < previous_.size() && previous_[before].owner == now.owner) {
            if (!previous_[before].Same(now)) {
                // The old place counts as well as the new one, since a drawing that moved uncovers
                // what was behind it.
                Mark(previous_[before].bounds);
                Mark(now.bounds);
            }
            ++before;
        } else {
            Mark(now.bounds);
        }
    }
    while (before < previous_.size()) Mark(previous_[before++].bounds);
    Gather();
    return true;
}

void ChangedRects::Gather() {
    // Runs of marked tiles along each row; a run the same as one in the row above extends it.
    openRuns_.clear();
    std::vector<SDL_Rect>& rowRuns = rowRuns_;
    // Goes one row past the last; that row has no runs, so every rectangle still open is closed
    // there.
    for (int row = 0; row <= rows_; ++row) {
        rowRuns.clear();
        for (int column = 0; row < rows_ && column < columns_;) {
            if (!marked_[static_cast<size_t>(row * columns_ + column)]) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < columns_ && marked_[static_cast<size_t>(row * columns_ + column)]) ++column;
            rowRuns.push_back({first, row, column - first, 1});
        }
        std::vector<SDL_Rect>& stillOpen = stillOpen_;
        stillOpen.clear();
        for (const SDL_Rect& open : openRuns_) {
            // Only a run with the same start and width extends a rectangle. Columns 2 to 4 marked
            // in rows 1 and 2 give one rectangle of 3 by 2 tiles; columns 2 to 5 in row 3 close it
            // and open another.
            const auto same = std::find_if(rowRuns.begin(), rowRuns.end(), [&](const SDL_Rect& run) {
                return run.x == open.x && run.w == open.w;
            });
            if (same != rowRuns.end()) {
                stillOpen.push_back({open.x, open.y, open.w, open.h + 1});
                // Removed so that the runs left over are exactly those that start new rectangles.
                rowRuns.erase(same);
            } else {
                rects_.push_back(open);
            }
        }
        for (const SDL_Rect& run : rowRuns) stillOpen.push_back(run);
        std::swap(openRuns_, stillOpen);
    }
    for (SDL_Rect& rect : rects_) {
        // From tiles to pixels, cutting the last column and row to the real size.
        rect = {rect.x * kTile, rect.y * kTile, std::min(rect.w * kTile, size_.x - rect.x * kTile),
                std::min(rect.h * kTile, size_.y - rect.y * kTile)};
    }
}

double ChangedRects::share() const {
    double area = 0;
    // The rectangles never overlap, as each marked tile lies in one run, so their areas can simply
    // be added. An empty screen counts as wholly changed.
    for (const SDL_Rect& rect : rects_) area += static_cast<double>(rect.w) * rect.h;
    return size_.x > 0 && size_.y > 0 ? area / (static_cast<double>(size_.x) * size_.y) : 1;
}

}  // namespace td::sdl
