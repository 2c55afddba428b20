/*
 * Computes 64-bit digests by folding values one after another into a running hash, so both the
 * values and their order decide the result. StateDigest hashes the JSON text of a full dump, while
 * FrameDigest walks the world directly and so gives a different number for the same state; compare
 * a digest only with one from the same function. ContentDigest applies the byte hash to a
 * directory tree.
 */
#include "platform/harness/StateDigest.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/harness/ReplayFile.h"
#include "platform/harness/StateDump.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

namespace td {

// Passing an earlier result as `digest` continues that hash: hashing "b" onto the digest of "a"
// equals hashing "ab". Nothing marks where one piece ends, so callers that join pieces of varying
// length must add their own separators.
uint64_t Fnv1a64(std::string_view bytes, uint64_t digest) {
    for (const char c : bytes) {
        // Without the cast a signed char of 0x80 or above would sign-extend and flip the upper 56
        // bits as well, making the digest depend on the platform's char type.
        digest ^= static_cast<unsigned char>(c);
        digest *= 0x100000001b3ull;
    }
    return digest;
}

uint64_t StateDigest(Engine& engine) {
    nlohmann::json state = DumpState(engine);
    // The field has to go before the text is made, or two runs of the same frames would differ by
    // their wall clock.
    state.erase("realtime");
    // An indent of -1 gives compact text on one line, and the replace handler keeps invalid UTF-8
    // in a name from throwing.
    return Fnv1a64(state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Everything the dump shows but "realtime", folded in place through the same field codecs.
uint64_t FrameDigest(Engine& engine) {
    WriteContext context;
    context.registry = &engine.registry();
    const TimeState& time = engine.time();
    uint64_t digest = DigestBits(DigestBits(Fnv1a64(""), time.frameCount), time.time);
    digest = DigestBits(DigestBits(digest, time.timeScale), time.gameSpeed);
    digest = DigestText(digest, engine.scenes().activeScene().name);
    for (const auto& entity : engine.world().entities()) {
        // Skips the same entities as the dump does, so one awaiting destruction counts in neither.
        if (entity->destroyRequested()) continue;
        // The path and the world position the dump shows follow from the names, the local
        // positions and the parents, which every listed entity adds.
        const Vector3 position = entity->localPosition();
        digest = DigestEntity(digest, entity->parent());
        digest = DigestText(DigestText(digest, entity->name()), entity->tag());
        digest = DigestBits(digest, entity->layer());
        // Packs both flags into one value, own state in bit 0 and hierarchy state in bit 1: an
        // active entity under an inactive parent gives 1, a fully active one 3.
        digest =
            DigestBits(digest, static_cast<uint8_t>(entity->activeSelf() | entity->activeInHierarchy() << 1));
        digest = DigestBits(DigestBits(DigestBits(digest, position.x), position.y), position.z);
        digest = DigestBits(digest, entity->localRotation());
        // The count goes in ahead of the components, so the end of one entity's list is
        // distinguishable from the start of the next entity.
        digest = DigestBits(digest, entity->components().size());
        for (const auto& component : entity->components()) {
            digest = DigestBits(DigestText(digest, component->TypeName()), component->enabled());
            const TypeInfo* type = component->Type();
            digest = type ? context.DigestFields(*type, type->self(component.get()), digest)
                          : DigestMix(digest, 0);
        }
    }
    return digest;
}

uint64_t ContentDigest(const std::filesystem::path& root) {
    constexpr size_t kContentFileBytes = 256u << 20;
    std::error_code error;
    std::vector<std::string> files;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // Paths relative to the root with forward slashes keep the digest independent of where the
        // tree lies and of the platform's separator.
        if (it->is_regular_file(error)) files.push_back(it->path().lexically_relative(root).generic_string());
    }
    if (error) return 0;
    // Directory iteration has no specified order, so the sort is what makes the digest repeatable.
    std::sort(files.begin(), files.end());
    uint64_t digest = Fnv1a64("");
    for (const std::string& file : files) {
        const std::vector<uint8_t> bytes =
            ReadFileBytes(root / file, kContentFileBytes).value_or(std::vector<uint8_t>{});
        const std::string length = std::to_string(bytes.size());
        digest = Fnv1a64(file, digest);
        // The zero byte keeps path and length apart: "a1" with length 2 would otherwise run
        // together like "a" with length 12. The explicit size of 1 is needed because "\0" taken as
        // a C string is empty.
        digest = Fnv1a64(std::string_view("\0", 1), digest);
        digest = Fnv1a64(length, digest);
        digest = Fnv1a64(std::string_view("\0", 1), digest);
        digest = Fnv1a64({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, digest);
    }
    return digest;
}

}  // namespace td
