#pragma once
// The in-memory form of an [MS-NRBF] object graph: the objects a stream holds, independent of how
// the records laid them out. The reader builds one, the writer lays one out again; callers bind it
// to their own types. Nothing here knows what the classes mean.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace td::nrbf {

// PrimitiveTypeEnumeration. 4 is unused by the format; Null and String never describe a value.
enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// BinaryTypeEnumeration: the declared type of a member or of array elements.
enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// BinaryArrayTypeEnumeration.
enum class BinaryArrayType : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

struct Null {
    bool operator==(const Null&) const = default;
};
struct Char {
    char32_t codePoint = 0;
    bool operator==(const Char&) const = default;
};
// The platform's decimal travels as its invariant text ("-12.5").
struct Decimal {
    std::string text;
    bool operator==(const Decimal&) const = default;
};
struct TimeSpan {
    std::int64_t ticks = 0;
    bool operator==(const TimeSpan&) const = default;
};
// Ticks in the low 62 bits, the kind (unspecified, UTC, local) in the top two.
struct DateTime {
    std::uint64_t bits = 0;
    bool operator==(const DateTime&) const = default;
};
// An index into Graph::objects.
struct ObjectRef {
    std::uint32_t index = 0;
    bool operator==(const ObjectRef&) const = default;
};

// A member value or an array element: null, a primitive, or a reference to an object of the graph.
using Value = std::variant<Null, bool, std::uint8_t, std::int8_t, Char, Decimal, double, std::int16_t,
                           std::int32_t, std::int64_t, float, TimeSpan, DateTime, std::uint16_t,
                           std::uint32_t, std::uint64_t, ObjectRef>;

// The primitive type of a value; none for Null and ObjectRef.
std::optional<PrimitiveType> PrimitiveTypeOf(const Value& value);
std::string_view PrimitiveTypeName(PrimitiveType type);
bool IsValuePrimitive(PrimitiveType type);  // false for the unused 4, Null and String

// A declared type (BinaryTypeEnumeration plus its additional information).
struct TypeSpec {
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitiveType = PrimitiveType::Int32;  // for Primitive and PrimitiveArray
    std::string className;                               // for SystemClass and Class
    std::string library;                                 // for Class: the library's full name

    static TypeSpec Primitive(PrimitiveType type) { return {BinaryType::Primitive, type, {}, {}}; }
    static TypeSpec String() { return {BinaryType::String, PrimitiveType::Int32, {}, {}}; }
    static TypeSpec Object() { return {BinaryType::Object, PrimitiveType::Int32, {}, {}}; }
    static TypeSpec SystemClass(std::string name) {
        return {BinaryType::SystemClass, PrimitiveType::Int32, std::move(name), {}};
    }
    static TypeSpec Class(std::string name, std::string libraryName) {
        return {BinaryType::Class, PrimitiveType::Int32, std::move(name), std::move(libraryName)};
    }
    static TypeSpec ObjectArray() { return {BinaryType::ObjectArray, PrimitiveType::Int32, {}, {}}; }
    static TypeSpec StringArray() { return {BinaryType::StringArray, PrimitiveType::Int32, {}, {}}; }
    static TypeSpec PrimitiveArray(PrimitiveType type) { return {BinaryType::PrimitiveArray, type, {}, {}}; }

    bool operator==(const TypeSpec&) const = default;
};

struct Member {
    std::string name;
    TypeSpec type;  // meaningful only when the owning class is typed
    Value value;
};

struct ClassObject {
    std::string name;
    std::string library;  // the library's full name; empty for a class of the platform's system library
    std::vector<Member> members;
    // Whether the stream describes the member types. Untyped classes store every value as a record.
    bool typed = true;
    // Written in place at its first use instead of by reference, the way the platform stores value
    // types such as enumerations; later uses refer to it.
    bool inlined = false;

    const Member* Find(std::string_view memberName) const;
};

struct StringObject {
    std::string text;  // UTF-8
};

struct ArrayObject {
    BinaryArrayType arrayType = BinaryArrayType::Single;
    TypeSpec elementType;
    std::vector<std::int32_t> lengths;      // one per dimension
    std::vector<std::int32_t> lowerBounds;  // one per dimension for the *Offset array types, else empty
    std::vector<Value> elements;            // row-major

    // A single-dimension, zero-based array.
    static ArrayObject Single(TypeSpec elementType, std::vector<Value> elements);
};

using Object = std::variant<ClassObject, StringObject, ArrayObject>;

struct Graph {
    std::vector<Object> objects;
    ObjectRef root;

    ObjectRef Add(Object object);
    ObjectRef AddString(std::string text) { return Add(StringObject{std::move(text)}); }

    // Typed views of a value; null when the value is not a reference to an object of that kind.
    const ClassObject* ClassAt(const Value& value) const;
    const StringObject* StringAt(const Value& value) const;
    const ArrayObject* ArrayAt(const Value& value) const;
    const ClassObject* RootClass() const { return ClassAt(root); }
};

}  // namespace td::nrbf
