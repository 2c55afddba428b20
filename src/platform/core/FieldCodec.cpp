/*
 * Converts the fields of registered types to JSON and back, and folds them into a 64-bit digest.
 * ReadFields, WriteFields and DigestFields walk a type's description and hand its fields to their
 * types' codecs or property functions, passing the context along so that a codec can look up
 * types, resolve entities and report errors. Reading is strict: a problem goes to Fail, which
 * throws with the file and the JSON path, so nothing after a failed check runs. The type lookups
 * for writing are lenient and give null instead.
 */
#include "platform/core/FieldCodec.h"

#include "platform/core/ContentError.h"
#include "platform/core/Entity.h"
#include "platform/core/Registry.h"

#include <fmt/format.h>

#include <cmath>

namespace td {

ReadContext::ReadContext(std::string file, Registry& registry, Resources& resources)
    : file_(std::move(file)), registry_(registry), resources_(resources) {}

// Throws, so it never returns. Callers rely on that: they use a pointer or an index straight after
// the check, with no else branch.
void ReadContext::Fail(const std::string& problem) const {
    throw ContentError(file_, JsonPath(), problem);
}

// Each key gets a slash before it: keys "a" and "b" give "/a/b", and no keys give an empty string.
std::string ReadContext::JsonPath() const {
    std::string out;
    for (const std::string& key : path_) {
        out += '/';
        out += key;
    }
    return out;
}

// Finds nothing, so through this implementation an entity field can only be read from null; a path
// string ends in the caller's "no entity at path" error.
Entity* ReadContext::ResolveEntity(std::string_view) const {
    return nullptr;
}

// Goes by the keys in the JSON, not by the type's fields, so a field the content leaves out keeps
// the value the object already had. Fields are set as their keys are met: when a later key fails,
// the earlier ones are already written. `typedObject` must point to an object of the type that
// `type` describes, as nothing here can check it.
void ReadContext::ReadFields(const TypeInfo& type, void* typedObject, const Json& fields) {
    ExpectType(fields, Json::value_t::object, "an object of fields", *this);
    for (const auto& [key, value] : fields.items()) {
        Scope scope(*this, key);
        const FieldInfo* field = type.FindField(key);
        if (!field) Fail(fmt::format("{} has no field '{}'", type.name, key));
        // Must stay ahead of the call to address() below, which would otherwise call an empty
        // function.
        if (!field->address) Fail(fmt::format("{}.{} is read-only", type.name, key));
        if (field->runTimeState)
            Fail(
                fmt::format("{}.{} is run-time state, which the game sets as it plays: content cannot set it",
                            type.name, key));
        field->type->Read(field->address(typedObject), value, *this);
    }
}

Json WriteContext::EntityPath(const Entity* entity) const {
    return entity ? Json(entity->Path()) : Json(nullptr);
}

// Includes the read-only and run-time fields, whose keys ReadFields refuses.
Json WriteContext::WriteFields(const TypeInfo& type, const void* typedObject) {
    Json out = Json::object();
    for (const FieldInfo& field : type.fields) {
        // A field without a property function must have an address, since that is called
        // unchecked. The cast is needed because address() takes a mutable pointer for reading too.
        out[field.name] = field.property
                              ? field.property(typedObject, *this)
                              : field.type->Write(field.address(const_cast<void*>(typedObject)), *this);
    }
    return out;
}

// Chooses between property and address as WriteFields does. Each result seeds the next call, so
// the order of the type's fields is part of the digest. A field with `property` needs
// `propertyDigest` as well: only the first is tested.
uint64_t WriteContext::DigestFields(const TypeInfo& type, const void* typedObject, uint64_t digest) {
    for (const FieldInfo& field : type.fields) {
        digest = field.property
                     ? field.propertyDigest(typedObject, digest, *this)
                     : field.type->Digest(field.address(const_cast<void*>(typedObject)), digest, *this);
    }
    return digest;
}

// One multiply and shift a value (eight bytes at a time for text): quicker than a byte at a time.
uint64_t DigestMix(uint64_t digest, uint64_t bits) {
    digest = (digest ^ bits) * 0x9E3779B97F4A7C15ull;
    // A multiply carries bits upwards only; the shift brings the high ones back down, so they
    // reach the low bits too.
    return digest ^ (digest >> 29);
}

uint64_t DigestText(uint64_t digest, std::string_view text) {
    // The length goes in first because the tail is padded with zeros: without it, "a" and "a"
    // followed by a zero byte would mix the same word.
    digest = DigestBits(digest, text.size());
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word = 0;
        // Copied rather than read through a cast pointer, as the text may start at any address.
        std::memcpy(&word, text.data() + i, 8);
        digest = DigestMix(digest, word);
    }
    uint64_t rest = 0;
    // The last 0 to 7 bytes, the rest of the word staying zero. A text of 11 bytes mixes one full
    // word, then 3 bytes; one of 8 bytes mixes its word, then a zero.
    if (i < text.size()) std::memcpy(&rest, text.data() + i, text.size() - i);
    return DigestMix(digest, rest);
}

// The names from the entity up to its root, then how many: the same path gives the same digest.
uint64_t DigestEntity(uint64_t digest, const Entity* entity) {
    uint64_t depth = 0;
    for (; entity; entity = entity->parent(), ++depth) digest = DigestText(digest, entity->name());
    return DigestBits(digest, depth);
}

// Stands for the component by its entity alone, so two components of one entity digest alike, and
// null digests as a null entity.
uint64_t DigestComponent(uint64_t digest, const Component* component) {
    return DigestEntity(digest, component ? &component->entity() : nullptr);
}

// The names carry their article because they are put straight after "got" in the error texts.
std::string JsonTypeName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "a value";
    }
}

// Compares the exact kind. JSON numbers have three kinds (signed, unsigned, float), so numbers are
// checked by ReadFloat and ReadInt instead.
void ExpectType(const Json& value, Json::value_t type, const char* expected, const ReadContext& context) {
    if (value.type() != type) context.Fail(fmt::format("expected {}, got {}", expected, JsonTypeName(value)));
}

float ReadFloat(const Json& value, const ReadContext& context) {
    if (!value.is_number()) context.Fail(fmt::format("expected a number, got {}", JsonTypeName(value)));
    const float number = value.get<float>();
    // A value that is finite as a double can be too big for a float: 1e39 becomes infinity and is
    // refused here.
    if (!std::isfinite(number)) context.Fail(fmt::format("number {} out of range", value.dump()));
    return number;
}

// Takes a float without a fraction as an integer: 3.0 reads as 3, while 3.5 fails.
int ReadInt(const Json& value, const ReadContext& context) {
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // Range first: converting a double outside int's range is undefined.
        if (!(number >= INT32_MIN && number <= INT32_MAX) || number != std::trunc(number)) {
            context.Fail(fmt::format("expected an integer, got {}", value.dump()));
        }
        return static_cast<int>(number);
    }
    if (!value.is_number_integer())
        context.Fail(fmt::format("expected an integer, got {}", JsonTypeName(value)));
    // Tested before the signed conversion, which would wrap: 18446744073709551615 would turn into
    // -1 and pass the range check below.
    if (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t{INT32_MAX})
        context.Fail(fmt::format("integer {} out of range", value.dump()));
    const int64_t number = value.get<int64_t>();
    if (number < INT32_MIN || number > INT32_MAX)
        context.Fail(fmt::format("integer {} out of range", number));
    return static_cast<int>(number);
}

namespace {

// Sets only as many elements of `out` as the array holds, so the caller's initial values stand for
// those left out. `out` needs room for `maximum` floats.
void ReadNumbers(const Json& value, float* out, size_t minimum, size_t maximum, const ReadContext& context) {
    if (!value.is_array() || value.size() < minimum || value.size() > maximum) {
        context.Fail(minimum == maximum ? fmt::format("expected an array of {} numbers, got {}", minimum,
                                                      JsonTypeName(value))
                                        : fmt::format("expected an array of {} to {} numbers, got {}",
                                                      minimum, maximum, JsonTypeName(value)));
    }
    for (size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) context.Fail(fmt::format("element {} is not a number", i));
        out[i] = value[i].get<float>();
        if (!std::isfinite(out[i])) context.Fail(fmt::format("element {} is out of range", i));
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Reads into a local array first, so `v` is unchanged when an element fails.
void FieldCodec<Vector2>::Read(Vector2& v, const Json& j, ReadContext& c) {
    float n[2]{};
    ReadNumbers(j, n, 2, 2, c);
    v = {n[0], n[1]};
}

// The third number is optional: [1, 2] gives (1, 2, 0).
void FieldCodec<Vector3>::Read(Vector3& v, const Json& j, ReadContext& c) {
    float n[3]{};
    ReadNumbers(j, n, 2, 3, c);
    v = {n[0], n[1], n[2]};
}

void FieldCodec<Vector2Int>::Read(Vector2Int& v, const Json& j, ReadContext& c) {
    if (!j.is_array() || j.size() != 2) c.Fail("expected an array of 2 integers");
    ReadContext::Scope x(c, size_t{0});
    v.x = ReadInt(j[0], c);
    v.y = ReadInt(j[1], c);
}

void FieldCodec<Rect>::Read(Rect& v, const Json& j, ReadContext& c) {
    float n[4]{};
    ReadNumbers(j, n, 4, 4, c);
    v = {n[0], n[1], n[2], n[3]};
}

void FieldCodec<Color>::Read(Color& v, const Json& j, ReadContext& c) {
    if (j.is_string()) {
        const std::string text = j.get<std::string>();
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
            c.Fail(fmt::format("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"{}\"", text));
        }
        float channels[4] = {1, 1, 1, 1};
        // Two digits a channel, after the '#'. "#ff8000" runs three times and gives 1, 128/255
        // (about 0.5) and 0, with alpha left at 1; the nine-character form runs a fourth time for
        // alpha. The length check above keeps both indices inside the text.
        for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
            const int high = HexDigit(text[1 + i * 2]);
            const int low = HexDigit(text[2 + i * 2]);
            if (high < 0 || low < 0) c.Fail(fmt::format("bad hex digit in colour \"{}\"", text));
            channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
        }
        v = {channels[0], channels[1], channels[2], channels[3]};
        return;
    }
    // Array channels are taken as they are, neither divided by 255 nor clamped; with three numbers
    // alpha stays 1.
    float n[4] = {1, 1, 1, 1};
    ReadNumbers(j, n, 3, 4, c);
    v = {n[0], n[1], n[2], n[3]};
}

void FieldCodec<Ref<Entity>>::Read(Ref<Entity>& v, const Json& j, ReadContext& c) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    ExpectType(j, Json::value_t::string, "an entity path", c);
    Entity* entity = c.ResolveEntity(j.get<std::string>());
    if (!entity) c.Fail(fmt::format("no entity at path \"{}\" in this file", j.get<std::string>()));
    v = entity;
}

// Get() gives null for a destroyed entity, so a stale reference is written as null, like an empty
// one.
Json FieldCodec<Ref<Entity>>::Write(const Ref<Entity>& v, WriteContext& c) {
    return c.EntityPath(v.Get());
}

// Writes the path of the component's entity, not which component it is; on reading,
// ResolveComponentPath finds that again through `pick`.
Json WriteComponentRef(const Component* component, WriteContext& context) {
    return component ? context.EntityPath(&component->entity()) : Json(nullptr);
}

// Null in the JSON is a valid empty reference and gives nullptr. A path that leads to no entity,
// or to one where `pick` finds no component, fails instead, so a null result means only that the
// content said null.
Component* ResolveComponentPath(const Json& value, ReadContext& context,
                                const std::function<Component*(Entity&)>& pick) {
    if (value.is_null()) return nullptr;
    ExpectType(value, Json::value_t::string, "an entity path", context);
    const std::string path = value.get<std::string>();
    Entity* entity = context.ResolveEntity(path);
    if (!entity) context.Fail(fmt::format("no entity at path \"{}\" in this file", path));
    Component* component = pick(*entity);
    if (!component) context.Fail(fmt::format("the entity \"{}\" has no component of the field's type", path));
    return component;
}

// The reading side cannot go on without the enumeration's description, so a missing one is an
// error; FindEnumForWrite returns null for it.
const EnumInfo& RequireEnum(std::type_index type, const ReadContext& context) {
    const EnumInfo* info = context.registry().FindEnum(type);
    if (!info) context.Fail("the field's enumeration is not registered");
    return *info;
}

// The registry is optional when writing, so callers must handle null both for no registry and for
// an unregistered type.
const EnumInfo* FindEnumForWrite(std::type_index type, const WriteContext& context) {
    return context.registry ? context.registry->FindEnum(type) : nullptr;
}

const TypeInfo& RequireRecord(std::type_index type, const ReadContext& context) {
    const TypeInfo* info = context.registry().Find(type);
    if (!info) context.Fail("the field's record type is not registered");
    return *info;
}

const TypeInfo* FindRecordForWrite(std::type_index type, const WriteContext& context) {
    return context.registry ? context.registry->Find(type) : nullptr;
}

}  // namespace td
