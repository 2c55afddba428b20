/*
 * Reads go straight to the mixer, while writes take the audio system's route so that its backend
 * is told.
 */
#include "platform/audio/AudioMixerRef.h"

#include "platform/audio/AudioSystem.h"
#include "platform/content/Resources.h"
#include "platform/core/Services.h"

namespace td {

bool AudioMixerRef::GetFloat(std::string_view name, float& decibels) const {
    return audio_ && audio_->mixer().GetFloat(name, decibels);
}

bool AudioMixerRef::SetFloat(std::string_view name, float decibels) const {
    float current = 0;
    // This one probe covers both an empty reference and an unknown name, so the pointer below is
    // valid and the audio system has no cause to log its warning.
    if (!GetFloat(name, current)) return false;
    audio_->SetMixerFloat(name, decibels);
    return true;
}

void FieldCodec<AudioMixerRef>::Read(AudioMixerRef& v, const Json& j, ReadContext& c) {
    if (j.is_null()) {
        v = AudioMixerRef();
        return;
    }
    ExpectType(j, Json::value_t::string, "\"Master\" (the audio mixer) or null", c);
    // Names are matched exactly, including case.
    if (j.get<std::string>() != AudioMixerRef::kMixerName)
        c.Fail("expected \"Master\" (the audio mixer) or null, got \"" + j.get<std::string>() + "\"");
    v = AudioMixerRef(c.resources().services().Get<AudioSystem>());
}

}  // namespace td
