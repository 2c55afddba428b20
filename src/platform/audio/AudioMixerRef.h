#pragma once
// A reference to the engine's audio mixer that content can set: "Master" names the one mixer, null
// none. Changes go through the audio system, so the sound backend follows them at once.
//
//     "masterMixer": "Master"

#include "platform/core/FieldCodec.h"

#include <string_view>

namespace td {

class AudioSystem;

class AudioMixerRef {
  public:
    static constexpr std::string_view kMixerName = "Master";

    AudioMixerRef() = default;
    explicit AudioMixerRef(AudioSystem& audio) : audio_(&audio) {}

    explicit operator bool() const { return audio_ != nullptr; }
    // False when there is no mixer or it exposes no such parameter.
    bool GetFloat(std::string_view name, float& decibels) const;
    bool SetFloat(std::string_view name, float decibels) const;

  private:
    AudioSystem* audio_ = nullptr;
};

template <>
struct FieldCodec<AudioMixerRef> {
    static constexpr const char* name = "AudioMixer";
    // "Master" (the running engine's mixer) or null.
    static void Read(AudioMixerRef& v, const Json& j, ReadContext& c);
    static Json Write(const AudioMixerRef& v, WriteContext&) {
        return v ? Json(AudioMixerRef::kMixerName) : Json(nullptr);
    }
    static uint64_t Digest(const AudioMixerRef& v, uint64_t d, WriteContext&) {
        return DigestMix(d, v ? 1 : 0);
    }
};

}  // namespace td
