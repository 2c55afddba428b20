#pragma once
// The "C" locale for the thread that holds one, whatever the process's locale is meanwhile: SDL's
// X11 set-up switches the process's locale for a moment while it opens the input method, and
// numbers read on another thread then (content, SVG files) must read as they always do.

#include <clocale>

namespace td::sdl {

class ThreadLocale {
  public:
    ThreadLocale();
    ~ThreadLocale();
    ThreadLocale(const ThreadLocale&) = delete;
    ThreadLocale& operator=(const ThreadLocale&) = delete;

  private:
    locale_t locale_;
    locale_t previous_ = nullptr;
};

}  // namespace td::sdl
