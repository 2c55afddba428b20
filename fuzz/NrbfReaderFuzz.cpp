// Feeds arbitrary bytes to the object-graph reader. Whatever the input, reading must end in a graph
// or an error inside the input, never a crash, a hang or a huge allocation; and a graph it accepts
// must survive being written and read again.

#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const td::nrbf::ReadOptions& Options() {
    static const td::nrbf::ReadOptions options{
        .allowedClasses = {"GameProgess", "WorldProgress", "LevelProgress", "PowerUpsController", "PowerUp",
                           "PowerUp+PUType",
                           "System.Collections.Generic.List`1[[PowerUp, TurretDefense, Version=0.0.0.0, "
                           "Culture=neutral, PublicKeyToken=null]]",
                           "Keeper", "Badge", "Sys", "Sys2", "Shelf", "Book", "Book+Kind", "Ok"},
    };
    return options;
}

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const td::nrbf::ReadResult read = td::nrbf::Read({data, size}, Options());
    if (!read) {
        Require(read.error.offset <= size && !read.error.message.empty());
        return 0;
    }
    const td::nrbf::WriteResult written = td::nrbf::Write(*read.graph);
    // The writer may refuse to place inlined objects deeper than a reader accepts; anything it
    // does write must read back.
    if (written) Require(static_cast<bool>(td::nrbf::Read(written.bytes, Options())));
    return 0;
}
