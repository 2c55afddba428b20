/*
 * Gives each field type three operations, read, write and digest, chosen at compile time and then
 * offered through one runtime interface. FieldCodec<T> holds them as static functions,
 * CodecFieldType<T> wraps them behind the virtual FieldType by casting an untyped address, and
 * FieldTypeOf<T> hands out the shared instance. Lists and arrays pass their elements on to the
 * element's codec, while records go back through the contexts to their registered fields. Write
 * and Digest of a codec belong together: a change to what one shows needs the same change in the
 * other.
 */
#pragma once
// How a field's value is read from content JSON and written to the state dump. FieldCodec<T> is
// specialised for the engine's value types; enumerations and registered records are handled by
// looking up their registration, lists by their element codec.

#include "platform/core/Entity.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace td {

using Json = nlohmann::json;

class Entity;
class Component;
class Registry;
class Resources;
struct TypeInfo;

// The registered names of an enumeration with their values as int. The codec takes a null pointer
// from either lookup to mean that there is no such value or name.
struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
    const std::string* NameOf(int value) const;
    const int* ValueOf(std::string_view valueName) const;
};

// Where a value is being read: the file and JSON path for errors, and how to resolve references
// to entities of the same file.
class ReadContext {
  public:
    // The registry and the resources are kept by reference and must outlive the context.
    ReadContext(std::string file, Registry& registry, Resources& resources);
    virtual ~ReadContext() = default;

    // Does not return, which is what lets callers use a pointer straight after testing it for
    // null.
    [[noreturn]] void Fail(const std::string& problem) const;
    std::string JsonPath() const;
    const std::string& file() const { return file_; }
    Registry& registry() const { return registry_; }
    Resources& resources() const { return resources_; }

    const std::vector<std::string>& PathParts() const { return path_; }
    // Replaces the whole path. A live Scope still removes one part when it ends, so the new path
    // needs at least as many parts as there are live scopes.
    void SetPathParts(std::vector<std::string> parts) { path_ = std::move(parts); }

    // Entities named by a path within the file; null if there is none.
    virtual Entity* ResolveEntity(std::string_view path) const;

    // Adds one part to the path for as long as it lives. The destructor also runs when Fail
    // throws, so the path is back to its earlier state for whoever catches the error. Scopes must
    // end in the reverse order of their start, since each removes whatever part is last.
    class Scope {
      public:
        Scope(ReadContext& context, std::string key) : context_(context) {
            context_.path_.push_back(std::move(key));
        }
        // A list index becomes a part as text: element 2 adds "2".
        Scope(ReadContext& context, size_t index) : context_(context) {
            context_.path_.push_back(std::to_string(index));
        }
        ~Scope() { context_.path_.pop_back(); }
        // A copy would remove a part that it never added.
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        ReadContext& context_;
    };

    // Reads the fields of a registered type from a JSON object; unknown fields are errors.
    void ReadFields(const TypeInfo& type, void* typedObject, const Json& fields);

  private:
    std::string file_;
    Registry& registry_;
    Resources& resources_;
    // A stack with the outermost key first; the last part names the value being read.
    std::vector<std::string> path_;
};

// Carries what a value needs in order to be written or digested. Unlike reading, writing goes on
// without a registration and falls back to a plainer form.
class WriteContext {
  public:
    virtual ~WriteContext() = default;
    // An override changes only what the dump shows: DigestEntity works from the names and parents
    // and does not call this.
    virtual Json EntityPath(const Entity* entity) const;
    Json WriteFields(const TypeInfo& type, const void* typedObject);
    // Folds what WriteFields shows into `digest`, field by field, allocating nothing.
    uint64_t DigestFields(const TypeInfo& type, const void* typedObject, uint64_t digest);
    // May be null. Enumerations are then written as numbers and records as null.
    Registry* registry = nullptr;
};

// Folding values into a 64-bit digest without building anything: what the state digest a recording
// takes every second uses, so that it sees what the dump shows without writing the dump.
uint64_t DigestMix(uint64_t digest, uint64_t bits);
// Copies the raw bytes into a zeroed word, so narrow values leave the other bytes zero. Floats are
// folded by their bits: 0.0 and -0.0 compare equal but give different digests.
template <typename T>
uint64_t DigestBits(uint64_t digest, const T& value) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(uint64_t));
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(T));
    return DigestMix(digest, bits);
}
uint64_t DigestText(uint64_t digest, std::string_view text);
// An entity as the dump names it (its path of names, null for none), from its names and parents.
uint64_t DigestEntity(uint64_t digest, const Entity* entity);
// A component reference as the dump shows it: its entity's path.
uint64_t DigestComponent(uint64_t digest, const Component* component);

// One kind of field value behind an untyped address. The address must point to an object of
// exactly the type that the implementation expects; nothing here can check it.
class FieldType {
  public:
    explicit FieldType(std::string name) : name_(std::move(name)) {}
    virtual ~FieldType() = default;
    const std::string& name() const { return name_; }
    virtual void Read(void* address, const Json& value, ReadContext& context) const = 0;
    virtual Json Write(const void* address, WriteContext& context) const = 0;
    // Folds what Write shows into `digest`, allocating nothing.
    virtual uint64_t Digest(const void* address, uint64_t digest, WriteContext& context) const = 0;
    // Whether a value may name entities or components of the file it is read from.
    virtual bool HoldsFileReferences() const = 0;

  private:
    std::string name_;
};

// Helpers shared by the codecs.
void ExpectType(const Json& value, Json::value_t type, const char* expected, const ReadContext& context);
std::string JsonTypeName(const Json& value);
float ReadFloat(const Json& value, const ReadContext& context);
int ReadInt(const Json& value, const ReadContext& context);
// For reading, a missing registration is an error, so the Require functions return references.
// Their ForWrite counterparts return null instead and leave the fallback to the codec.
const EnumInfo& RequireEnum(std::type_index type, const ReadContext& context);
const EnumInfo* FindEnumForWrite(std::type_index type, const WriteContext& context);
const TypeInfo& RequireRecord(std::type_index type, const ReadContext& context);
const TypeInfo* FindRecordForWrite(std::type_index type, const WriteContext& context);
Component* ResolveComponentPath(const Json& value, ReadContext& context,
                                const std::function<Component*(Entity&)>& pick);

// Declared here and defined near the end as the record case, so a type without a specialisation is
// treated as a registered record. Such a type compiles even if it was never registered, and fails
// only when it is read.
template <typename T, typename Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static constexpr const char* name = "bool";
    static void Read(bool& v, const Json& j, ReadContext& c) {
        // Only true and false are accepted; 0 and 1 are not taken as booleans.
        ExpectType(j, Json::value_t::boolean, "a boolean", c);
        v = j.get<bool>();
    }
    static Json Write(const bool& v, WriteContext&) { return v; }
    static uint64_t Digest(const bool& v, uint64_t d, WriteContext&) { return DigestBits(d, v); }
};

template <>
struct FieldCodec<int> {
    static constexpr const char* name = "int";
    static void Read(int& v, const Json& j, ReadContext& c) { v = ReadInt(j, c); }
    static Json Write(const int& v, WriteContext&) { return v; }
    static uint64_t Digest(const int& v, uint64_t d, WriteContext&) { return DigestBits(d, v); }
};

template <>
struct FieldCodec<float> {
    static constexpr const char* name = "float";
    static void Read(float& v, const Json& j, ReadContext& c) { v = ReadFloat(j, c); }
    static Json Write(const float& v, WriteContext&) { return v; }
    static uint64_t Digest(const float& v, uint64_t d, WriteContext&) { return DigestBits(d, v); }
};

template <>
struct FieldCodec<double> {
    static constexpr const char* name = "double";
    static void Read(double& v, const Json& j, ReadContext& c) { v = ReadFloat(j, c); }
    static Json Write(const double& v, WriteContext&) { return v; }
    static uint64_t Digest(const double& v, uint64_t d, WriteContext&) { return DigestBits(d, v); }
};

template <>
struct FieldCodec<std::string> {
    static constexpr const char* name = "string";
    static void Read(std::string& v, const Json& j, ReadContext& c) {
        ExpectType(j, Json::value_t::string, "a string", c);
        v = j.get<std::string>();
    }
    static Json Write(const std::string& v, WriteContext&) { return v; }
    static uint64_t Digest(const std::string& v, uint64_t d, WriteContext&) { return DigestText(d, v); }
};

template <>
struct FieldCodec<Vector2> {
    static constexpr const char* name = "Vector2";
    static void Read(Vector2& v, const Json& j, ReadContext& c);
    static Json Write(const Vector2& v, WriteContext&) { return Json::array({v.x, v.y}); }
    static uint64_t Digest(const Vector2& v, uint64_t d, WriteContext&) {
        return DigestBits(DigestBits(d, v.x), v.y);
    }
};

template <>
struct FieldCodec<Vector3> {
    static constexpr const char* name = "Vector3";
    static void Read(Vector3& v, const Json& j, ReadContext& c);
    // Writes all three numbers, even where the content gave only two.
    static Json Write(const Vector3& v, WriteContext&) { return Json::array({v.x, v.y, v.z}); }
    static uint64_t Digest(const Vector3& v, uint64_t d, WriteContext&) {
        return DigestBits(DigestBits(DigestBits(d, v.x), v.y), v.z);
    }
};

template <>
struct FieldCodec<Vector2Int> {
    static constexpr const char* name = "Vector2Int";
    static void Read(Vector2Int& v, const Json& j, ReadContext& c);
    static Json Write(const Vector2Int& v, WriteContext&) { return Json::array({v.x, v.y}); }
    static uint64_t Digest(const Vector2Int& v, uint64_t d, WriteContext&) {
        return DigestBits(DigestBits(d, v.x), v.y);
    }
};

template <>
struct FieldCodec<Color> {
    static constexpr const char* name = "Color";
    // [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
    static void Read(Color& v, const Json& j, ReadContext& c);
    // Written as four numbers whichever form was read: "#ff0000" comes out as [1, 0, 0, 1].
    static Json Write(const Color& v, WriteContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
    static uint64_t Digest(const Color& v, uint64_t d, WriteContext&) {
        return DigestBits(DigestBits(DigestBits(DigestBits(d, v.r), v.g), v.b), v.a);
    }
};

template <>
struct FieldCodec<Rect> {
    static constexpr const char* name = "Rect";
    static void Read(Rect& v, const Json& j, ReadContext& c);
    static Json Write(const Rect& v, WriteContext&) { return Json::array({v.x, v.y, v.width, v.height}); }
    static uint64_t Digest(const Rect& v, uint64_t d, WriteContext&) {
        return DigestBits(DigestBits(DigestBits(DigestBits(d, v.x), v.y), v.width), v.height);
    }
};

// Enumerations: by registered name (or by number).
template <typename E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr const char* name = "enum";
    static void Read(E& v, const Json& j, ReadContext& c) {
        // Needed for both forms, since a number is checked against the registered values too.
        const EnumInfo& info = RequireEnum(typeid(E), c);
        if (j.is_number_integer()) {
            const int raw = j.get<int>();
            // A number must match a registered value exactly, so a combination of flags without a
            // name of its own is refused.
            if (!info.NameOf(raw))
                c.Fail("expected a value of " + info.name + ", got " + std::to_string(raw));
            v = static_cast<E>(raw);
            return;
        }
        ExpectType(j, Json::value_t::string, "an enumeration name", c);
        const int* value = info.ValueOf(j.get<std::string>());
        if (!value) c.Fail("expected a value of " + info.name + ", got \"" + j.get<std::string>() + "\"");
        v = static_cast<E>(*value);
    }
    static Json Write(const E& v, WriteContext& c) {
        const EnumInfo* info = FindEnumForWrite(typeid(E), c);
        // Without a registry, a registration or a name for the value, the number itself is
        // written.
        const std::string* valueName = info ? info->NameOf(static_cast<int>(v)) : nullptr;
        return valueName ? Json(*valueName) : Json(static_cast<int>(v));
    }
    // By value: a value's name follows from it.
    static uint64_t Digest(const E& v, uint64_t d, WriteContext&) {
        return DigestBits(d, static_cast<int>(v));
    }
};

// Lists.
template <typename T>
struct FieldCodec<std::vector<T>> {
    static constexpr const char* name = "list";
    // Replaces the old contents entirely. Elements are bound by reference, which rules out
    // std::vector<bool>, whose elements are not real bool objects.
    static void Read(std::vector<T>& v, const Json& j, ReadContext& c) {
        ExpectType(j, Json::value_t::array, "an array", c);
        // Emptied first so that resize creates fresh elements. Otherwise a record that leaves out
        // a field would keep that field from the element that was there before.
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            // Lives for one turn, so an error names the element it happened in and the next
            // element starts from the list's own path.
            ReadContext::Scope scope(c, i);
            FieldCodec<T>::Read(v[i], j[i], c);
        }
    }
    static Json Write(const std::vector<T>& v, WriteContext& c) {
        Json out = Json::array();
        for (const T& element : v) out.push_back(FieldCodec<T>::Write(element, c));
        return out;
    }
    static uint64_t Digest(const std::vector<T>& v, uint64_t d, WriteContext& c) {
        // The length keeps nested lists apart: [[1], [2, 3]] and [[1, 2], [3]] hold the same
        // numbers in the same order.
        d = DigestBits(d, v.size());
        for (const T& element : v) d = FieldCodec<T>::Digest(element, d, c);
        return d;
    }
};

template <typename T, size_t N>

struct FieldCodec<std::array<T, N>> {
    static constexpr const char* name = "array";
    // A shorter JSON array is allowed, and the places it does not reach keep their values: [7]
    // read over {1, 2, 3} gives {7, 2, 3}. Only more than N elements are an error.
    static void Read(std::array<T, N>& v, const Json& j, ReadContext& c) {
        ExpectType(j, Json::value_t::array, "an array", c);
        if (j.size() > N) c.Fail("expected at most " + std::to_string(N) + " elements");
        for (size_t i = 0; i < j.size(); ++i) {
            ReadContext::Scope scope(c, i);
            FieldCodec<T>::Read(v[i], j[i], c);
        }
    }
    static Json Write(const std::array<T, N>& v, WriteContext& c) {
        Json out = Json::array();
        for (const T& element : v) out.push_back(FieldCodec<T>::Write(element, c));
        return out;
    }
    static uint64_t Digest(const std::array<T, N>& v, uint64_t d, WriteContext& c) {
        d = DigestBits(d, v.size());
        for (const T& element : v) d = FieldCodec<T>::Digest(element, d, c);
        return d;
    }
};

// Entity references: a path of names within the same file, or null.
template <>
struct FieldCodec<Ref<Entity>> {
    static constexpr const char* name = "Entity";
    static void Read(Ref<Entity>& v, const Json& j, ReadContext& c);
    static Json Write(const Ref<Entity>& v, WriteContext& c);
    // Follows the entity's names as they are at the time of the call, so renaming or moving the
    // entity changes the digest of a field that refers to it.
    static uint64_t Digest(const Ref<Entity>& v, uint64_t d, WriteContext&) {
        return DigestEntity(d, v.Get());
    }
};

Json WriteComponentRef(const Component* component, WriteContext& context);

// Component references: the path of the entity that holds it; the first component of the type.
template <typename T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static constexpr const char* name = "ComponentRef";
    static void Read(Ref<T>& v, const Json& j, ReadContext& c) {
        // The lambda is what brings the type T into the shared helper. The cast back down is valid
        // because the component came from GetComponent<T>, or is null.
        v = static_cast<T*>(
            ResolveComponentPath(j, c, [](Entity& e) -> Component* { return e.GetComponent<T>(); }));
    }
    static Json Write(const Ref<T>& v, WriteContext& c) { return WriteComponentRef(v.Get(), c); }
    static uint64_t Digest(const Ref<T>& v, uint64_t d, WriteContext&) { return DigestComponent(d, v.Get()); }
};

// Registered plain data records, read as nested objects.
template <typename T, typename Enable>
struct FieldCodec {
    static constexpr const char* name = "record";
    static void Read(T& v, const Json& j, ReadContext& c) {
        // Looked up before the JSON is examined, so an unregistered type is reported whatever the
        // value is.
        const TypeInfo& info = RequireRecord(typeid(T), c);
        ExpectType(j, Json::value_t::object, "an object", c);
        // Fields that the object leaves out keep the values that v came with, which gives a record
        // its defaults.
        c.ReadFields(info, &v, j);
    }
    static Json Write(const T& v, WriteContext& c) {
        const TypeInfo* info = FindRecordForWrite(typeid(T), c);
        // A record without a registration has no known fields, so null stands in for it.
        return info ? c.WriteFields(*info, &v) : Json(nullptr);
    }
    static uint64_t Digest(const T& v, uint64_t d, WriteContext& c) {
        const TypeInfo* info = FindRecordForWrite(typeid(T), c);
        // Folds a zero in place of the null that Write shows; the contents of an unregistered
        // record do not affect the digest.
        return info ? c.DigestFields(*info, &v, d) : DigestMix(d, 0);
    }
};

// Entity and component refs name things of their file; records may hold them (conservatively).
template <typename T>
struct CodecHoldsFileReferences {
    // The codec names are compared as text at compile time, so they are more than labels: renaming
    // "Entity", "ComponentRef" or "record" in a codec without changing the line below would turn
    // its answer to false.
    static constexpr std::string_view kName = FieldCodec<T>::name;
    static constexpr bool value = kName == "Entity" || kName == "ComponentRef" || kName == "record";
};
// A list answers for its elements, at any depth: a list of lists of entity references gives true,
// a list of int gives false. Without this and the array form below, the name "list" or "array"
// would be tested and give false.
template <typename T>
struct CodecHoldsFileReferences<std::vector<T>> : CodecHoldsFileReferences<T> {};
template <typename T, size_t N>
struct CodecHoldsFileReferences<std::array<T, N>> : CodecHoldsFileReferences<T> {};

// Joins a codec to the runtime interface. It has no state beyond the name, so one instance can
// serve all fields of type T.
template <typename T>
class CodecFieldType final : public FieldType {
  public:
    CodecFieldType() : FieldType(FieldCodec<T>::name) {}
    void Read(void* address, const Json& value, ReadContext& context) const override {
        // The cast trusts the caller: an address of another type is undefined behaviour, not an
        // error with a path.
        FieldCodec<T>::Read(*static_cast<T*>(address), value, context);
    }
    Json Write(const void* address, WriteContext& context) const override {
        return FieldCodec<T>::Write(*static_cast<const T*>(address), context);
    }
    uint64_t Digest(const void* address, uint64_t digest, WriteContext& context) const override {
        return FieldCodec<T>::Digest(*static_cast<const T*>(address), digest, context);
    }
    bool HoldsFileReferences() const override { return CodecHoldsFileReferences<T>::value; }
};

template <typename T>
const FieldType* FieldTypeOf() {
    // Created on the first call for T and shared by later ones. Callers get a pointer that they
    // must not delete, and can compare pointers to see whether two fields have the same type.
    static const CodecFieldType<T> type;
    return &type;
}

}  // namespace td
