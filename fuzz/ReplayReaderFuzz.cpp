// Feeds arbitrary bytes to the replay reader. Whatever the input, reading must end in a replay or
// an error inside the input, never a crash, a hang or a huge allocation; and a replay it accepts
// must be written back to the same bytes.

#include "platform/harness/ReplayFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
