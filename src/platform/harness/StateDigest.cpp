#include "platform/harness/StateDigest.h"

#include "platform/content/Registry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/harness/ReplayFile.h"
#include "platform/harness/StateDump.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

namespace td {

uint64_t Fnv1a64(std::string_view bytes, uint64_t digest) {
    for (const char c : bytes) {
        digest ^= static_cast<unsigned char>(c);
        digest *= 0x100000001b3ull;
    }
    return digest;
}

uint64_t StateDigest(Engine& engine) {
    nlohmann::json state = DumpState(engine);
    state.erase("realtime");
    return Fnv1a64(state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

namespace {

// One multiply and shift a value (bytes for text): quicker than FNV-1a's byte at a time.
template <typename T>
uint64_t Mix(uint64_t digest, const T& value) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(uint64_t));
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(T));
    digest = (digest ^ bits) * 0x9E3779B97F4A7C15ull;
    return digest ^ (digest >> 29);
}

uint64_t MixText(uint64_t digest, std::string_view text) {
    digest = Mix(digest, text.size());
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
        digest = Mix(digest, word);
    }
    uint64_t rest = 0;
    std::memcpy(&rest, text.data() + i, text.size() - i);
    return Mix(digest, rest);
}

}  // namespace

// The fields whose value can be read in place: numbers, flags, text, vectors and colours. The
// others (enumerations, references, lists, records, read-only properties) need the dump's writer.
uint64_t MixField(uint64_t digest, const FieldInfo& field, void* object) {
    if (!field.address) return digest;
    const FieldType* type = field.type;
    const void* value = field.address(object);
    if (type == FieldTypeOf<bool>()) return Mix(digest, *static_cast<const bool*>(value));
    if (type == FieldTypeOf<int>()) return Mix(digest, *static_cast<const int*>(value));
    if (type == FieldTypeOf<float>()) return Mix(digest, *static_cast<const float*>(value));
    if (type == FieldTypeOf<double>()) return Mix(digest, *static_cast<const double*>(value));
    if (type == FieldTypeOf<std::string>()) return MixText(digest, *static_cast<const std::string*>(value));
    if (type == FieldTypeOf<Vector2>()) {
        const auto& v = *static_cast<const Vector2*>(value);
        return Mix(Mix(digest, v.x), v.y);
    }
    if (type == FieldTypeOf<Vector3>()) {
        const auto& v = *static_cast<const Vector3*>(value);
        return Mix(Mix(Mix(digest, v.x), v.y), v.z);
    }
    if (type == FieldTypeOf<Color>()) {
        const auto& c = *static_cast<const Color*>(value);
        return Mix(Mix(Mix(Mix(digest, c.r), c.g), c.b), c.a);
    }
    return digest;
}

uint64_t FrameDigest(Engine& engine) {
    const TimeState& time = engine.time();
    uint64_t digest = Mix(Mix(Mix(Fnv1a64(""), time.frameCount), time.time), time.timeScale);
    digest = MixText(digest, engine.scenes().activeScene().name);
    for (const auto& entity : engine.world().entities()) {
        if (entity->destroyRequested()) continue;
        // The local transform: the world position the dump shows follows from the parents' ones.
        const Vector3 position = entity->localPosition();
        digest = MixText(MixText(digest, entity->name()), entity->tag());
        digest = Mix(digest, entity->layer());
        digest = Mix(digest, static_cast<uint8_t>(entity->activeSelf() | entity->activeInHierarchy() << 1));
        digest = Mix(Mix(Mix(Mix(digest, position.x), position.y), position.z), entity->localRotation());
        for (const auto& component : entity->components()) {
            digest = Mix(MixText(digest, component->TypeName()), component->enabled());
            const TypeInfo* type = component->Type();
            if (!type) continue;
            void* object = type->self(component.get());
            for (const FieldInfo& field : type->fields) digest = MixField(digest, field, object);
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
        if (it->is_regular_file(error)) files.push_back(it->path().lexically_relative(root).generic_string());
    }
    if (error) return 0;
    std::sort(files.begin(), files.end());
    uint64_t digest = Fnv1a64("");
    for (const std::string& file : files) {
        const std::vector<uint8_t> bytes =
            ReadFileBytes(root / file, kContentFileBytes).value_or(std::vector<uint8_t>{});
        const std::string length = std::to_string(bytes.size());
        digest = Fnv1a64(file, digest);
        digest = Fnv1a64(std::string_view("\0", 1), digest);
        digest = Fnv1a64(length, digest);
        digest = Fnv1a64(std::string_view("\0", 1), digest);
        digest = Fnv1a64({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, digest);
    }
    return digest;
}

}  // namespace td
