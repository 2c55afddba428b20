#pragma once
// A sound by resource path ("Audio/coin_pickup"): the file and its length. The length is read
// from the WAV header so that headless runs know how long a sound plays.

#include "platform/core/FieldCodec.h"

#include <filesystem>
#include <string>

namespace td {

struct AudioClip {
    std::string path;
    std::filesystem::path file;
    float length = 0;  // seconds
};

// Reads the duration of a PCM WAV file; 0 (and false) when the header cannot be understood.
bool ReadWavDuration(const std::filesystem::path& file, float& seconds);

// A field naming a clip; checked and measured when the content is read.
struct AudioClipRef {
    const AudioClip* clip = nullptr;
    explicit operator bool() const { return clip != nullptr; }
};

template <>
struct FieldCodec<AudioClipRef> {
    static constexpr const char* name = "AudioClip";
    static void Read(AudioClipRef& v, const Json& j, ReadContext& c);
    static Json Write(const AudioClipRef& v, WriteContext&) {
        return v.clip ? Json(v.clip->path) : Json(nullptr);
    }
    static uint64_t Digest(const AudioClipRef& v, uint64_t d, WriteContext&) {
        return v.clip ? DigestText(DigestMix(d, 1), v.clip->path) : DigestMix(d, 0);
    }
};

}  // namespace td
