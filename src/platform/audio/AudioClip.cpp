/*
 * Measures WAV files from their headers alone and turns clip paths in content into references. A
 * duration is the size of the sample data divided by the byte rate, so no samples are decoded.
 * Reading a reference goes through the audio system's cache, which owns the clip; the reference
 * holds a bare pointer.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/AudioSystem.h"
#include "platform/content/Resources.h"
#include "platform/core/Services.h"

#include <fmt/format.h>

#include <array>
#include <cstring>
#include <fstream>

namespace td {
namespace {

// Built byte by byte, so the result does not depend on the host's byte order: 44 AC 00 00 (hex)
// gives 44100.
uint32_t ReadLittle32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

bool ReadWavDuration(const std::filesystem::path& file, float& seconds) {
    // Set first, so every failing return leaves the length at 0.
    seconds = 0;
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 12> riff{};
    if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size())) return false;
    if (std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(riff.data() + 8, "WAVE", 4) != 0)
        return false;
    uint32_t byteRate = 0;
    // Walk the chunks: "fmt " gives the byte rate, "data" the length.
    for (int guard = 0; guard < 64; ++guard) {
        std::array<unsigned char, 8> header{};
        if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return false;
        const uint32_t size = ReadLittle32(header.data() + 4);
        if (std::memcmp(header.data(), "fmt ", 4) == 0) {
            std::array<unsigned char, 16> format{};
            if (size < format.size() || !in.read(reinterpret_cast<char*>(format.data()), format.size()))
                return false;
            // The byte rate is at offset 8 of the format data, after the format tag, channel count
            // and sample rate.
            byteRate = ReadLittle32(format.data() + 8);
            // Skips what is left of a longer format chunk, plus the pad byte that follows an odd
            // size: 18 bytes skips 2 more.
            in.seekg(size - format.size() + (size & 1), std::ios::cur);
        } else if (std::memcmp(header.data(), "data", 4) == 0) {
            // Without an earlier format chunk there is nothing to divide by.
            if (byteRate == 0) return false;
            // For example, 176400 bytes at 88200 bytes per second last 2 seconds.
            seconds = static_cast<float>(size) / static_cast<float>(byteRate);
            return true;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    // Reached when the first 64 chunks hold no sample data, which bounds the work on a malformed
    // file.
    return false;
}

void FieldCodec<AudioClipRef>::Read(AudioClipRef& v, const Json& j, ReadContext& c) {
    if (j.is_null()) {
        v = {};
        return;
    }
    ExpectType(j, Json::value_t::string, "an audio clip path", c);
    v.clip = c.resources().services().Get<AudioSystem>().LoadClip(j.get<std::string>());
    if (!v.clip)
        c.Fail(fmt::format("no audio clip \"{}\" (a .wav file under content/)", j.get<std::string>()));
}

}  // namespace td
