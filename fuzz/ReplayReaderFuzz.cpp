// Feeds arbitrary bytes to the replay reader. Whatever the input, reading must end in a replay or
// an error inside the input, never a crash, a hang or a huge allocation; and a replay it accepts
// must be written back to the same bytes. Mutated bytes almost never carry the right CRC-32s,
// which would hold the fuzzer at the block checks, so the input is also read with its blocks'
// checksums made right: the records behind them are fuzzed too.

#include "platform/harness/ReplayFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

void PutCrc(std::vector<std::uint8_t>& bytes, std::size_t at, std::span<const std::uint8_t> of) {
    const std::uint32_t crc = td::ReplayCrc(of);
    std::memcpy(&bytes[at], &crc, sizeof crc);
}

// The input with the CRC-32s of every block that fits in it made right.
std::vector<std::uint8_t> Resealed(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    std::size_t at = td::kReplayPreambleBytes;
    while (size >= 8 && at <= size - 8) {
        std::uint32_t length = 0;
        std::memcpy(&length, &bytes[at], sizeof length);
        PutCrc(bytes, at + 4, std::span(bytes).subspan(at, 4));
        if (length == 0 || length > size - at - 8 || size - at - 8 - length < 4) break;
        PutCrc(bytes, at + 8 + length, std::span(bytes).subspan(at + 8, length));
        at += td::kReplayBlockOverhead + length;
    }
    return bytes;
}

int Check(const std::uint8_t* data, std::size_t size) {
    // Read to resume it (a damaged last block left out), any file stays inside its bytes.
    const td::ReplayReadResult resumable = td::ReadReplay({data, size}, td::ReplayEnding::Resumable);
    if (!resumable) {
        Require(resumable.error.offset <= size && !resumable.error.message.empty());
    } else {
        Require(resumable.replay->wholeBytes <= size);
        Require(!resumable.replay->droppedTail || resumable.replay->droppedTail->offset <= size);
    }
    const td::ReplayReadResult read = td::ReadReplay({data, size});
    if (!read) {
        Require(read.error.offset <= size && !read.error.message.empty());
        return 0;
    }
    const std::vector<std::uint8_t> written = td::WriteReplay(*read.replay);
    Require(written.size() == size && std::equal(written.begin(), written.end(), data));
    // Read as a session cut short, the same bytes give the same replay, and so does every prefix.
    const td::ReplayReadResult lenient = td::ReadReplay({data, size}, td::ReplayEnding::Optional);
    Require(lenient && lenient.replay->frames.size() == read.replay->frames.size());
    const td::ReplayReadResult cut = td::ReadReplay({data, size - 1}, td::ReplayEnding::Optional);
    Require(cut && cut.replay->frames.size() <= read.replay->frames.size() && !cut.replay->ended);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Check(data, size);
    const std::vector<std::uint8_t> resealed = Resealed(data, size);
    return Check(resealed.data(), resealed.size());
}
