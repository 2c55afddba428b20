/*
 * Provides the lookups and small builders for an object graph in which values refer to objects by
 * index into one vector. Objects enter through Graph::Add, which hands back the reference to store
 * in other values, and the ClassAt, StringAt and ArrayAt functions follow such a reference back to
 * a typed object. The remaining functions classify and name primitive types.
 */
#include "platform/nrbf/Graph.h"

#include <type_traits>

namespace td::nrbf {
namespace {

// Resolved at compile time by exact type. Null and ObjectRef match no line and reach nullopt, as
// would any alternative added to Value without a line here.
template <typename T>
constexpr std::optional<PrimitiveType> PrimitiveTypeOfAlternative() {
    if constexpr (std::is_same_v<T, bool>) return PrimitiveType::Boolean;
    if constexpr (std::is_same_v<T, std::uint8_t>) return PrimitiveType::Byte;
    if constexpr (std::is_same_v<T, std::int8_t>) return PrimitiveType::SByte;
    if constexpr (std::is_same_v<T, Char>) return PrimitiveType::Char;
    if constexpr (std::is_same_v<T, Decimal>) return PrimitiveType::Decimal;
    if constexpr (std::is_same_v<T, double>) return PrimitiveType::Double;
    if constexpr (std::is_same_v<T, std::int16_t>) return PrimitiveType::Int16;
    if constexpr (std::is_same_v<T, std::int32_t>) return PrimitiveType::Int32;
    if constexpr (std::is_same_v<T, std::int64_t>) return PrimitiveType::Int64;
    if constexpr (std::is_same_v<T, float>) return PrimitiveType::Single;
    if constexpr (std::is_same_v<T, TimeSpan>) return PrimitiveType::TimeSpan;
    if constexpr (std::is_same_v<T, DateTime>) return PrimitiveType::DateTime;
    if constexpr (std::is_same_v<T, std::uint16_t>) return PrimitiveType::UInt16;
    if constexpr (std::is_same_v<T, std::uint32_t>) return PrimitiveType::UInt32;
    if constexpr (std::is_same_v<T, std::uint64_t>) return PrimitiveType::UInt64;
    return std::nullopt;
}

}  // namespace

std::optional<PrimitiveType> PrimitiveTypeOf(const Value& value) {
    return std::visit(
        [](const auto& alternative) {
            // The lambda receives a const reference; decay_t strips that, since is_same would
            // otherwise match none of the types.
            return PrimitiveTypeOfAlternative<std::decay_t<decltype(alternative)>>();
        },
        value);
}

// The views refer to string literals and stay valid for good. A number cast to the enum without
// being one of its values falls past the switch to "unknown".
std::string_view PrimitiveTypeName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
            return "Boolean";
        case PrimitiveType::Byte:
            return "Byte";
        case PrimitiveType::Char:
            return "Char";
        case PrimitiveType::Decimal:
            return "Decimal";
        case PrimitiveType::Double:
            return "Double";
        case PrimitiveType::Int16:
            return "Int16";
        case PrimitiveType::Int32:
            return "Int32";
        case PrimitiveType::Int64:
            return "Int64";
        case PrimitiveType::SByte:
            return "SByte";
        case PrimitiveType::Single:
            return "Single";
        case PrimitiveType::TimeSpan:
            return "TimeSpan";
        case PrimitiveType::DateTime:
            return "DateTime";
        case PrimitiveType::UInt16:
            return "UInt16";
        case PrimitiveType::UInt32:
            return "UInt32";
        case PrimitiveType::UInt64:
            return "UInt64";
        case PrimitiveType::Null:
            return "Null";
        case PrimitiveType::String:
            return "String";
    }
    return "unknown";
}

// Works on the numeric code, so it also answers for a raw byte cast to the enum: 13 is accepted,
// while 0 and 200 are not.
bool IsValuePrimitive(PrimitiveType type) {
    const auto code = static_cast<std::uint8_t>(type);
    return code >= 1 && code <= 16 && code != 4;
}

// Returns the first member of that name, or null. The pointer goes stale when `members` grows or
// is reassigned.
const Member* ClassObject::Find(std::string_view memberName) const {
    for (const Member& member : members) {
        if (member.name == memberName) return &member;
    }
    return nullptr;
}

ArrayObject ArrayObject::Single(TypeSpec elementType, std::vector<Value> elements) {
    ArrayObject array;
    array.arrayType = BinaryArrayType::Single;
    array.elementType = std::move(elementType);
    // The length has to be read before the elements are moved away on the next line. lowerBounds
    // stays empty, as this array type carries none.
    array.lengths = {static_cast<std::int32_t>(elements.size())};
    array.elements = std::move(elements);
    return array;
}

// References are indices, so they stay valid while the vector grows; pointers obtained from
// ClassAt and its siblings may not survive an Add.
ObjectRef Graph::Add(Object object) {
    objects.push_back(std::move(object));
    // The new object is the last one, so the first Add returns index 0, which is also what a
    // default `root` refers to.
    return ObjectRef{static_cast<std::uint32_t>(objects.size() - 1)};
}

namespace {

// Gives null in three cases: the value is not a reference, its index is out of range (index 3 with
// three objects), or the object is of another kind.
template <typename T>
const T* ObjectAt(const std::vector<Object>& objects, const Value& value) {
    const auto* ref = std::get_if<ObjectRef>(&value);
    if (ref == nullptr || ref->index >= objects.size()) return nullptr;
    return std::get_if<T>(&objects[ref->index]);
}

}  // namespace

// A null result does not tell which check failed. RootClass comes through here too, so it yields
// null for an empty graph.
const ClassObject* Graph::ClassAt(const Value& value) const {
    return ObjectAt<ClassObject>(objects, value);
}
const StringObject* Graph::StringAt(const Value& value) const {
    return ObjectAt<StringObject>(objects, value);
}
const ArrayObject* Graph::ArrayAt(const Value& value) const {
    return ObjectAt<ArrayObject>(objects, value);
}

}  // namespace td::nrbf
