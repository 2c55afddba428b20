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
    return 0;
}
