/*
 * Fills a table of SDL2_mixer calls and hands out a pointer to it, so callers reach the library
 * only through that table. The browser build takes the addresses from the program itself;
 * elsewhere the first call opens the shared library, looks up each name, and keeps the outcome,
 * success or failure, for later calls.
 */
#include "platform/backend/sdl/SdlMixer.h"

#include "platform/backend/sdl/SdlLibrary.h"

#include <fmt/format.h>

#ifdef __EMSCRIPTEN__

namespace td::sdl {

// The browser build links the library into the program.
const MixerLibrary* LoadMixer(std::string&) {
    // Cannot fail, so the caller's error string is left as it was.
    static const MixerLibrary mixer{
        .OpenAudioDevice = &::Mix_OpenAudioDevice,
        .CloseAudio = &::Mix_CloseAudio,
        .Quit = &::Mix_Quit,
        .QuerySpec = &::Mix_QuerySpec,
        .AllocateChannels = &::Mix_AllocateChannels,
        .SetPostMix = &::Mix_SetPostMix,
        .LoadWAV = &::Mix_LoadWAV,
        .QuickLoad_RAW = &::Mix_QuickLoad_RAW,
        .FreeChunk = &::Mix_FreeChunk,
        .PlayChannel = &::Mix_PlayChannel,
        .HaltChannel = &::Mix_HaltChannel,
        .Volume = &::Mix_Volume,
        .Playing = &::Mix_Playing,
    };
    return &mixer;
}

}  // namespace td::sdl

#else

#include <dlfcn.h>

namespace td::sdl {
namespace {

constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";

}  // namespace

const MixerLibrary* LoadMixer(std::string& error) {
    // Both flags unset means not tried yet; at most one of them is ever set.
    static MixerLibrary mixer;
    static bool loaded = false;
    static std::string failure;
    if (loaded) return &mixer;
    // A failed load is not tried again: the same message is given each time.
    if (!failure.empty()) {
        error = failure;
        return nullptr;
    }
    // RTLD_NOW makes an unresolved function fail here, not at a later call.
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = dlerror();
        failure = fmt::format("No sound library ({})", reason ? reason : kLibrary);
        error = failure;
        return nullptr;
    }
    std::string missing;
    // The cast takes its type from the field, so a name paired with the wrong field would still
    // compile.
    FindSymbol(library, "Mix_OpenAudioDevice", mixer.OpenAudioDevice, missing);
    FindSymbol(library, "Mix_CloseAudio", mixer.CloseAudio, missing);
    FindSymbol(library, "Mix_Quit", mixer.Quit, missing);
    FindSymbol(library, "Mix_QuerySpec", mixer.QuerySpec, missing);
    FindSymbol(library, "Mix_AllocateChannels", mixer.AllocateChannels, missing);
    FindSymbol(library, "Mix_SetPostMix", mixer.SetPostMix, missing);
    FindSymbol(library, "Mix_LoadWAV", mixer.LoadWAV, missing);
    FindSymbol(library, "Mix_QuickLoad_RAW", mixer.QuickLoad_RAW, missing);
    FindSymbol(library, "Mix_FreeChunk", mixer.FreeChunk, missing);
    FindSymbol(library, "Mix_PlayChannel", mixer.PlayChannel, missing);
    FindSymbol(library, "Mix_HaltChannel", mixer.HaltChannel, missing);
    FindSymbol(library, "Mix_Volume", mixer.Volume, missing);
    FindSymbol(library, "Mix_Playing", mixer.Playing, missing);
    // Lacking Mix_Volume and Mix_Playing, the list reads "Mix_Volume, Mix_Playing".
    if (!missing.empty()) {
        // Pointers already found now dangle, but the table is not handed out while loaded is
        // false.
        dlclose(library);
        failure = fmt::format("The sound library {} lacks {}", kLibrary, missing);
        error = failure;
        return nullptr;
    }
    loaded = true;  // kept loaded for the run: the audio device's thread runs in it
    return &mixer;
}

}  // namespace td::sdl

#endif
