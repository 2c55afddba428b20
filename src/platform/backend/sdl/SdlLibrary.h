#pragma once
// SDL2, SDL2_image and SDL2_ttf, loaded when a window is about to open rather than at launch: a
// headless run (tests, tools, the reference plays) never loads them nor the forty-odd graphics,
// sound and font libraries they link, which took some 8 ms of each process's start. The window
// code calls them through Library(); SDL2_mixer is loaded later still (SdlMixer.h). The browser
// build links them instead, and Library() is a table of the linked calls.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>

namespace td::sdl {

// The calls the window code makes, by library.
#define TD_SDL_CALLS(X)               \
    X(SDL_ConvertSurfaceFormat)       \
    X(SDL_CreateRGBSurfaceWithFormat) \
    X(SDL_CreateRenderer)             \
    X(SDL_CreateTexture)              \
    X(SDL_CreateTextureFromSurface)   \
    X(SDL_CreateWindow)               \
    X(SDL_Delay)                      \
    X(SDL_DestroyRenderer)            \
    X(SDL_DestroyTexture)             \
    X(SDL_DestroyWindow)              \
    X(SDL_FreeSurface)                \
    X(SDL_GameControllerOpen)         \
    X(SDL_GetCurrentAudioDriver)      \
    X(SDL_GetCurrentDisplayMode)      \
    X(SDL_GetCurrentVideoDriver)      \
    X(SDL_GetDisplayUsableBounds)     \
    X(SDL_GetError)                   \
    X(SDL_GetPerformanceCounter)      \
    X(SDL_GetPerformanceFrequency)    \
    X(SDL_GetRendererInfo)            \
    X(SDL_GetRendererOutputSize)      \
    X(SDL_GetWindowDisplayIndex)      \
    X(SDL_GetWindowFlags)             \
    X(SDL_GetWindowSize)              \
    X(SDL_HasSSE2)                    \
    X(SDL_InitSubSystem)              \
    X(SDL_PollEvent)                  \
    X(SDL_Quit)                       \
    X(SDL_QuitSubSystem)              \
    X(SDL_RWFromFile)                 \
    X(SDL_RWclose)                    \
    X(SDL_RenderClear)                \
    X(SDL_RenderCopy)                 \
    X(SDL_RenderCopyExF)              \
    X(SDL_RenderCopyF)                \
    X(SDL_RenderFillRectF)            \
    X(SDL_RenderGeometry)             \
    X(SDL_RenderPresent)              \
    X(SDL_RenderReadPixels)           \
    X(SDL_RenderSetClipRect)          \
    X(SDL_SetHint)                    \
    X(SDL_SetRenderDrawBlendMode)     \
    X(SDL_SetRenderDrawColor)         \
    X(SDL_SetRenderTarget)            \
    X(SDL_SetSurfaceBlendMode)        \
    X(SDL_SetTextureAlphaMod)         \
    X(SDL_SetTextureBlendMode)        \
    X(SDL_SetTextureColorMod)         \
    X(SDL_SetTextureScaleMode)        \
    X(SDL_SetWindowFullscreen)        \
    X(SDL_SetWindowIcon)              \
    X(SDL_SetWindowMinimumSize)       \
    X(SDL_SetWindowSize)              \
    X(SDL_UpdateTexture)              \
    X(SDL_UpperBlit)                  \
    X(SDL_getenv)
#define TD_SDL_IMAGE_CALLS(X) \
    X(IMG_Init)               \
    X(IMG_Load)               \
    X(IMG_LoadSizedSVG_RW)    \
    X(IMG_Quit)               \
    X(IMG_SavePNG)
#define TD_SDL_TTF_CALLS(X)   \
    X(TTF_CloseFont)          \
    X(TTF_FontHeight)         \
    X(TTF_FontLineSkip)       \
    X(TTF_Init)               \
    X(TTF_OpenFont)           \
    X(TTF_Quit)               \
    X(TTF_RenderUTF8_Blended) \
    X(TTF_SetFontSize)        \
    X(TTF_SizeUTF8)

struct SdlLibrary {
#define TD_SDL_MEMBER(name) decltype(&::name) name = nullptr;
    TD_SDL_CALLS(TD_SDL_MEMBER)
    TD_SDL_IMAGE_CALLS(TD_SDL_MEMBER)
    TD_SDL_TTF_CALLS(TD_SDL_MEMBER)
#undef TD_SDL_MEMBER
};

// Loads the three libraries (once, kept for the run); false, with what is missing in `error`, when
// one cannot be loaded or lacks a call. A window opens only after this has succeeded; the main
// thread calls it before any other thread of the window starts.
bool LoadSdlLibraries(std::string& error);

#ifndef __EMSCRIPTEN__
// Looks `name` up in a library opened with dlopen into `function` (null when it is not there, and
// the name then added to `missing`, comma-separated): shared with the sound library's loading.
void* FindSymbol(void* library, const char* name, std::string& missing);
template <typename Function>
void FindSymbol(void* library, const char* name, Function& function, std::string& missing) {
    function = reinterpret_cast<Function>(FindSymbol(library, name, missing));
}
#endif

// The loaded calls. Loads them on first use (tests that build window parts without a window); a
// program that cannot load them stops there, with what is missing said on stderr.
const SdlLibrary& Library();

}  // namespace td::sdl
