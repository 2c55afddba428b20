#pragma once
// SDL2_mixer, loaded when the audio device is first opened rather than at launch: the library and
// the codecs it links (some fifteen shared libraries, MIDI and trackers among them) are loaded
// then, not before main. (Loaded on the loading thread while the window opens, it held the
// dynamic loader the window's graphics driver was waiting for.)

#include <SDL_mixer.h>

#include <string>

namespace td::sdl {

// The SDL2_mixer calls the audio backend makes.
struct MixerLibrary {
    decltype(&::Mix_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_Quit) Quit = nullptr;
    decltype(&::Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_SetPostMix) SetPostMix = nullptr;
    decltype(&::Mix_LoadWAV) LoadWAV = nullptr;
    decltype(&::Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_Volume) Volume = nullptr;
    decltype(&::Mix_Playing) Playing = nullptr;
};

// The library, loaded on the first call and kept for the run; null, with what is missing in
// `error`, when it cannot be loaded. Main thread only.
const MixerLibrary* LoadMixer(std::string& error);

}  // namespace td::sdl
