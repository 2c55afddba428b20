#include "platform/backend/sdl/SdlMixer.h"

#include <fmt/format.h>

#include <dlfcn.h>

namespace td::sdl {
namespace {

constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";

template <typename Function>
bool Find(void* library, const char* name, Function& function, std::string& missing) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function) missing += (missing.empty() ? "" : ", ") + std::string(name);
    return function != nullptr;
}

}  // namespace

const MixerLibrary* LoadMixer(std::string& error) {
    static MixerLibrary mixer;
    static bool loaded = false;
    static std::string failure;
    if (loaded) return &mixer;
    if (!failure.empty()) {
        error = failure;
        return nullptr;
    }
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = dlerror();
        failure = fmt::format("No sound library ({})", reason ? reason : kLibrary);
        error = failure;
        return nullptr;
    }
    std::string missing;
    Find(library, "Mix_OpenAudioDevice", mixer.OpenAudioDevice, missing);
    Find(library, "Mix_CloseAudio", mixer.CloseAudio, missing);
    Find(library, "Mix_Quit", mixer.Quit, missing);
    Find(library, "Mix_QuerySpec", mixer.QuerySpec, missing);
    Find(library, "Mix_AllocateChannels", mixer.AllocateChannels, missing);
    Find(library, "Mix_SetPostMix", mixer.SetPostMix, missing);
    Find(library, "Mix_LoadWAV", mixer.LoadWAV, missing);
    Find(library, "Mix_QuickLoad_RAW", mixer.QuickLoad_RAW, missing);
    Find(library, "Mix_FreeChunk", mixer.FreeChunk, missing);
    Find(library, "Mix_PlayChannel", mixer.PlayChannel, missing);
    Find(library, "Mix_HaltChannel", mixer.HaltChannel, missing);
    Find(library, "Mix_Volume", mixer.Volume, missing);
    Find(library, "Mix_Playing", mixer.Playing, missing);
    if (!missing.empty()) {
        dlclose(library);
        failure = fmt::format("The sound library {} lacks {}", kLibrary, missing);
        error = failure;
        return nullptr;
    }
    loaded = true;  // kept loaded for the run: the audio device's thread runs in it
    return &mixer;
}

}  // namespace td::sdl
