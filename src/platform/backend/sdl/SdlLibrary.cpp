#include "platform/backend/sdl/SdlLibrary.h"

#include <fmt/format.h>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <cstdio>
#include <cstdlib>

namespace td::sdl {
namespace {

#ifdef __EMSCRIPTEN__
// The browser build links the three libraries into the program: the table is filled from it.
struct Loaded {
    SdlLibrary library;
    std::string error;  // always empty
};

Loaded Load() {
    Loaded loaded;
#define TD_SDL_LINKED(name) loaded.library.name = &::name;
    TD_SDL_CALLS(TD_SDL_LINKED)
    TD_SDL_IMAGE_CALLS(TD_SDL_LINKED)
    TD_SDL_TTF_CALLS(TD_SDL_LINKED)
#undef TD_SDL_LINKED
    return loaded;
}
#else
// The sonames the distributions ship (the same the linker recorded when the binary linked them).
constexpr const char* kSdl = "libSDL2-2.0.so.0";
constexpr const char* kSdlImage = "libSDL2_image-2.0.so.0";
constexpr const char* kSdlTtf = "libSDL2_ttf-2.0.so.0";

// Lazy binding, as for a library linked to the binary: only the calls made are resolved.
void* Open(const char* soname, std::string& error) {
    void* library = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
    if (!library && error.empty()) {
        const char* reason = dlerror();
        error =
            fmt::format("The window library {} cannot be loaded ({})", soname, reason ? reason : "not found");
    }
    return library;
}

struct Loaded {
    SdlLibrary library;
    std::string error;  // empty when loaded
};

// Kept loaded for the run (never closed): SDL's threads run in these libraries.
Loaded Load() {
    Loaded loaded;
    std::string& error = loaded.error;
    void* const sdl = Open(kSdl, error);
    void* const image = Open(kSdlImage, error);
    void* const ttf = Open(kSdlTtf, error);
    if (!error.empty()) return loaded;
    std::string missing;
    SdlLibrary& library = loaded.library;
#define TD_SDL_FIND_IN(handle) \
    [&](const char* name, auto& function) { FindSymbol(handle, name, function, missing); }
    const auto inSdl = TD_SDL_FIND_IN(sdl);
    const auto inImage = TD_SDL_FIND_IN(image);
    const auto inTtf = TD_SDL_FIND_IN(ttf);
#undef TD_SDL_FIND_IN
#define TD_SDL_FIND(name) inSdl(#name, library.name);
    TD_SDL_CALLS(TD_SDL_FIND)
#undef TD_SDL_FIND
#define TD_SDL_FIND(name) inImage(#name, library.name);
    TD_SDL_IMAGE_CALLS(TD_SDL_FIND)
#undef TD_SDL_FIND
#define TD_SDL_FIND(name) inTtf(#name, library.name);
    TD_SDL_TTF_CALLS(TD_SDL_FIND)
#undef TD_SDL_FIND
    if (!missing.empty()) error = fmt::format("The window libraries lack {}", missing);
    return loaded;
}
#endif

const Loaded& Loads() {
    static const Loaded loaded = Load();  // thread-safe: the first caller loads
    return loaded;
}

}  // namespace

#ifndef __EMSCRIPTEN__
void* FindSymbol(void* library, const char* name, std::string& missing) {
    void* const symbol = dlsym(library, name);
    if (!symbol) missing += (missing.empty() ? "" : ", ") + std::string(name);
    return symbol;
}
#endif

bool LoadSdlLibraries(std::string& error) {
    const Loaded& loaded = Loads();
    error = loaded.error;
    return loaded.error.empty();
}

const SdlLibrary& Library() {
    const Loaded& loaded = Loads();
    if (!loaded.error.empty()) {
        std::fprintf(stderr, "turret-defense: %s\n", loaded.error.c_str());
        std::abort();
    }
    return loaded.library;
}

}  // namespace td::sdl
