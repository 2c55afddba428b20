/*
 * Parses a .NET binary-formatter stream into a graph whose objects refer to each other by index.
 * Read() runs a single-use StreamReader: it checks the header, reads records until MessageEnd,
 * then verifies that referenced ids were defined and finds the root. Record methods call each
 * other recursively for nested objects, pulling bytes through one Cursor and sharing tables of
 * ids, libraries and class layouts. An object claims its slot before its body is read and fills it
 * afterwards, which lets references point forwards, backwards or in a cycle. Format errors are
 * thrown as FormatError with a byte offset and become a ReadError in Read().
 */
#include "platform/nrbf/Reader.h"

#include "platform/nrbf/Records.h"
#include "platform/nrbf/Utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <new>
#include <unordered_map>
#include <unordered_set>

namespace td::nrbf {
namespace {

// Depth beyond which even a caller's generous limit would risk the stack.
constexpr std::size_t kDepthCeiling = 256;
// Bounds the number of lengths and lower bounds that one array record can make the reader collect.
constexpr std::int32_t kMaxRank = 32;
constexpr std::size_t kMaxDecimalText = 64;
// Upper bound on the caller's maxValues. It lies well below kTotalClamp, so an array total that
// was clamped is still refused by CountValues.
constexpr std::size_t kValueCeiling = std::size_t{1} << 26;
constexpr std::uint64_t kTotalClamp = std::uint64_t{1} << 32;

// Thrown inside the reader only; Read() turns it into a ReadError.
struct FormatError {
    // Position in the input, counted from its first byte.
    std::size_t offset;
    std::string message;
};

// Never returns, so callers may use a value right after the check that guards it, and functions
// may end in a call to it without a return.
[[noreturn]] void Fail(std::size_t offset, std::string message) {
    throw FormatError{offset, std::move(message)};
}

std::string_view RecordName(RecordType type) {
    switch (type) {
        case RecordType::SerializedStreamHeader:
            return "SerializationHeader";
        case RecordType::ClassWithId:
            return "ClassWithId";
        case RecordType::SystemClassWithMembers:
            return "SystemClassWithMembers";
        case RecordType::ClassWithMembers:
            return "ClassWithMembers";
        case RecordType::SystemClassWithMembersAndTypes:
            return "SystemClassWithMembersAndTypes";
        case RecordType::ClassWithMembersAndTypes:
            return "ClassWithMembersAndTypes";
        case RecordType::BinaryObjectString:
            return "BinaryObjectString";
        case RecordType::BinaryArray:
            return "BinaryArray";
        case RecordType::MemberPrimitiveTyped:
            return "MemberPrimitiveTyped";
        case RecordType::MemberReference:
            return "MemberReference";
        case RecordType::ObjectNull:
            return "ObjectNull";
        case RecordType::MessageEnd:
            return "MessageEnd";
        case RecordType::BinaryLibrary:
            return "BinaryLibrary";
        case RecordType::ObjectNullMultiple256:
            return "ObjectNullMultiple256";
        case RecordType::ObjectNullMultiple:
            return "ObjectNullMultiple";
        case RecordType::ArraySinglePrimitive:
            return "ArraySinglePrimitive";
        case RecordType::ArraySingleObject:
            return "ArraySingleObject";
        case RecordType::ArraySingleString:
            return "ArraySingleString";
        case RecordType::MethodCall:
            return "BinaryMethodCall";
        case RecordType::MethodReturn:
            return "BinaryMethodReturn";
    }
    // Reached only for a value outside the cases above; the text goes into error messages alone.
    return "unknown";
}

bool IsKnownRecordType(std::uint8_t code) {
    // The codes 18 to 20 fall in the gap and are refused, as is everything above 22.
    return code <= 17 || code == 21 || code == 22;
}

// The smallest number of bytes a raw value of the type occupies; bounds counts against the input.
std::size_t MinimumSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        // One byte is a lower bound that also holds for the variable-length types: a Char takes at
        // least one byte and a Decimal starts with a length prefix.
        default:
            return 1;
    }
}

// Accepts an optional leading minus, digits and at most one point. "-.5" and "1." pass; "-", ".",
// "+1", "1e5" and "1.2.3" do not. The text is kept as text, so no precision is lost here.
bool IsDecimalText(std::string_view text) {
    if (text.empty() || text.size() > kMaxDecimalText) return false;
    std::size_t i = text[0] == '-' ? 1 : 0;
    std::size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] == '.' && !point) {
            point = true;
        } else if (text[i] >= '0' && text[i] <= '9') {
            ++digits;
        } else {
            return false;
        }
    }
    // Rules out a lone sign or point, which the loop lets through.
    return digits > 0;
}

// Bounds-checked little-endian access to the input.
class Cursor {
  public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Offset() const { return offset_; }
    // Cannot wrap, because Take moves offset_ only after checking the count against what is left.
    std::size_t Remaining() const { return bytes_.size() - offset_; }
    bool AtEnd() const { return offset_ == bytes_.size(); }

    // Nearly all reading ends up here, so this one check keeps the cursor inside the input. The
    // count is compared with the remainder instead of being added to the offset, which could
    // overflow. On failure the offset stays where the item began. The returned span points into
    // the caller's input and copies nothing.
    std::span<const std::uint8_t> Take(std::size_t count, std::string_view what) {
        if (count > Remaining()) {
            Fail(offset_, fmt::format("unexpected end of data: {} needs {} byte(s), {} left", what, count,
                                      Remaining()));
        }
        const auto taken = bytes_.subspan(offset_, count);
        offset_ += count;
        return taken;
    }

    std::uint8_t U8(std::string_view what) { return Take(1, what)[0]; }
    // Looks at the next byte without consuming it, for ReadChar, which has to know the sequence
    // length before taking the bytes.
    std::uint8_t Peek(std::string_view what) const {
        if (AtEnd()) Fail(offset_, fmt::format("unexpected end of data: {} needs 1 byte(s), 0 left", what));
        return bytes_[offset_];
    }

    template <typename T>
    T Fixed(std::string_view what) {
        const auto raw = Take(sizeof(T), what);
        std::uint64_t bits = 0;
        // Assembling by shifts gives the same result on a host of either byte order: the bytes 10
        // 27 00 00 (hex) become 0x2710, that is 10000. Each byte is widened to 64 bits first,
        // since the shift goes up to 56.
        for (std::size_t i = 0; i < sizeof(T); ++i) bits |= std::uint64_t{raw[i]} << (8 * i);
        // The bits are narrowed to an unsigned integer of T's own size because bit_cast needs
        // equal sizes; this one path then serves signed integers and floating-point values alike.
        if constexpr (sizeof(T) == 1) return std::bit_cast<T>(static_cast<std::uint8_t>(bits));
        if constexpr (sizeof(T) == 2) return std::bit_cast<T>(static_cast<std::uint16_t>(bits));
        if constexpr (sizeof(T) == 4) return std::bit_cast<T>(static_cast<std::uint32_t>(bits));
        if constexpr (sizeof(T) == 8) return std::bit_cast<T>(bits);
    }

    std::int32_t I32(std::string_view what) { return Fixed<std::int32_t>(what); }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

// What a class record with members carries, kept under the id of the object it came with so that
// ClassWithId records can refer to it.
struct ClassMetadata {
    std::string name;
    std::string library;
    std::vector<std::string> memberNames;
    // Runs parallel to memberNames when `typed` is set, so both are indexed by the same member
    // number.
    std::vector<TypeSpec> memberTypes;  // empty when untyped
    bool typed = false;
};

// Holds the state of one parse. Run() moves the graph out, so an instance is good for a single
// call, and the input bytes and options must outlive it.
class StreamReader {
  public:
    StreamReader(std::span<const std::uint8_t> bytes, const ReadOptions& options)
        : in_(bytes),
          options_(options),
          maxDepth_(std::min(options.maxDepth, kDepthCeiling)),
          maxValues_(std::min(options.maxValues, kValueCeiling)),
          allowed_(options.allowedClasses.begin(), options.allowedClasses.end()) {}

    // The order of the checks matters: once CheckAllDefined has passed, finding the root id in
    // objectIndex_ is enough to know that the object was really read.
    Graph Run() {
        const std::int32_t rootId = ReadHeader();
        ReadTopLevelRecords();
        if (!in_.AtEnd()) Fail(in_.Offset(), "data follows the MessageEnd record");
        CheckAllDefined();
        const auto root = objectIndex_.find(rootId);
        // Reported at byte 1, where the root id stands right after the header's one-byte record
        // type. A root id of 0 ends here too, because id 0 never gets into objectIndex_.
        if (root == objectIndex_.end())
            Fail(1, fmt::format("the root object id {} is never defined", rootId));
        graph_.root = ObjectRef{root->second};
        return std::move(graph_);
    }

  private:
    // A slot starts as Referenced, becomes Defining when its record begins and Defined when the
    // record is complete. Only a Referenced slot may begin a definition.
    enum class SlotState { Referenced, Defining, Defined };

    // ---- stream structure ----

    std::int32_t ReadHeader() {
        if (in_.AtEnd()) Fail(0, "the stream is empty");
        // Read as a raw byte, because ReadRecordType refuses a header record, which is valid only
        // in this place.
        if (in_.U8("the record type") != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
            Fail(0, "the stream does not start with a SerializationHeader record");
        }
        const std::int32_t rootId = in_.I32("the header's root id");
        // Consumed to keep the cursor in step; the value plays no part in the graph.
        in_.I32("the header's header id");
        const std::size_t versionOffset = in_.Offset();
        const std::int32_t major = in_.I32("the header's major version");
        const std::int32_t minor = in_.I32("the header's minor version");
        if (major != kMajorVersion || minor != kMinorVersion) {
            Fail(versionOffset, fmt::format("unsupported format version {}.{}", major, minor));
        }
        return rootId;
    }

    void ReadTopLevelRecords() {
        for (;;) {
            const std::size_t offset = in_.Offset();
            const RecordType type = ReadRecordType();
            // The only way out of the loop other than an error: a stream that stops without this
            // record fails in ReadRecordType with an unexpected end of data.
            if (type == RecordType::MessageEnd) return;
            if (type == RecordType::BinaryLibrary) {
                ReadLibrary();
            } else if (IsObjectRecord(type)) {
                // Objects at this level have depth 0, which FinishObject turns into `inlined`
                // being false for classes.
                ReadObjectRecord(type, offset, 0);
            } else {
                Fail(offset, fmt::format("a {} record cannot stand between objects", RecordName(type)));
            }
        }
    }

    RecordType ReadRecordType() {
        const std::size_t offset = in_.Offset();
        const std::uint8_t code = in_.U8("a record type");
        // Checked before the cast, so that the switches on RecordType see known codes only.
        if (!IsKnownRecordType(code)) Fail(offset, fmt::format("unknown record type {}", code));
        const auto type = static_cast<RecordType>(code);
        if (type == RecordType::MethodCall || type == RecordType::MethodReturn ||
            type == RecordType::SerializedStreamHeader) {
            Fail(offset, fmt::format("a {} record is not part of an object graph", RecordName(type)));
        }
        return type;
    }

    // Separates records that define an object with an id from those that merely stand for a value
    // or structure the stream. It must list the same types as ReadObjectRecord, which fails on the
    // others.
    static bool IsObjectRecord(RecordType type) {
        switch (type) {
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes:
            case RecordType::BinaryObjectString:
            case RecordType::BinaryArray:
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString:
                return true;
            default:
                return false;
        }
    }

    void ReadLibrary() {
        const std::size_t offset = in_.Offset();
        const std::int32_t id = in_.I32("a library id");
        std::string name = ReadString("a library name");
        // Libraries share the object limit, so a stream cannot grow the table without bound by
        // defining libraries alone.
        CountObject(offset);
        if (!libraries_.emplace(id, std::move(name)).second) {
            Fail(offset, fmt::format("library id {} is defined twice", id));
        }
    }

    // A library must be defined before its first use, since there is no forward reference for it
    // as there is for objects. The offset is the caller's, taken before the id was read, so the
    // error points at the id.
    const std::string& Library(std::int32_t id, std::size_t offset) const {
        const auto found = libraries_.find(id);
        if (found == libraries_.end()) Fail(offset, fmt::format("library id {} is not defined", id));
        return found->second;
    }

    // ---- objects ----

    ObjectRef ReadObjectRecord(RecordType type, std::size_t offset, std::size_t depth) {
        switch (type) {
            case RecordType::ClassWithId:
                return ReadClassWithId(depth);
            case RecordType::SystemClassWithMembers:
                return ReadClass(depth, false, false);
            case RecordType::ClassWithMembers:
                return ReadClass(depth, true, false);
            case RecordType::SystemClassWithMembersAndTypes:
                return ReadClass(depth, false, true);
            case RecordType::ClassWithMembersAndTypes:
                return ReadClass(depth, true, true);
            case RecordType::BinaryObjectString:
                return ReadObjectString();
            case RecordType::BinaryArray:
                return ReadBinaryArray(depth);
            case RecordType::ArraySinglePrimitive:
                return ReadArraySinglePrimitive();
            case RecordType::ArraySingleObject:
                return ReadArraySingle(depth, TypeSpec::Object());
            case RecordType::ArraySingleString:
                return ReadArraySingle(depth, TypeSpec::String());
            default:
                Fail(offset, fmt::format("a {} record is not an object", RecordName(type)));
        }
    }

    ObjectRef ReadClass(std::size_t depth, bool hasLibrary, bool typed) {
        const std::size_t idOffset = in_.Offset();
        const std::int32_t id = in_.I32("an object id");
        // Claims the slot before the body is read, so that members can refer back to their own
        // object and a nested record reusing the id is refused.
        const std::uint32_t index = BeginObject(id, idOffset);
        ClassMetadata metadata = ReadClassInfo();
        metadata.typed = typed;
        // The fields follow one another in the stream as names, types, library id and then member
        // values; the reads here must keep that order.
        if (typed) metadata.memberTypes = ReadMemberTypes(metadata.memberNames.size());
        if (hasLibrary) {
            const std::size_t libraryOffset = in_.Offset();
            metadata.library = Library(in_.I32("a library id"), libraryOffset);
        }
        // Registered before the members: a nested object of the same class may refer to it.
        const ClassMetadata& stored = metadata_.emplace(id, std::move(metadata)).first->second;
        return FinishObject(index, ReadMembers(stored, depth), depth);
    }

    // Reads an object that reuses the layout of an earlier one. If object 1 carried the members
    // "x" and "y", a record with id 5 and metadata id 1 holds just two values, which get the names
    // and types stored under 1.
    ObjectRef ReadClassWithId(std::size_t depth) {
        const std::size_t idOffset = in_.Offset();
        const std::int32_t id = in_.I32("an object id");
        const std::uint32_t index = BeginObject(id, idOffset);
        const std::size_t metadataOffset = in_.Offset();
        const std::int32_t metadataId = in_.I32("a metadata id");
        // The metadata id is the object id of the earlier class record, not an index. That record
        // may still be open, as when a list node holds another node of its class.
        const auto found = metadata_.find(metadataId);
        if (found == metadata_.end()) {
            Fail(metadataOffset,
                 fmt::format("no class record with members precedes metadata id {}", metadataId));
        }
        ClassObject object = ReadMembers(found->second, depth);
        return FinishObject(index, std::move(object), depth);
    }

    ClassMetadata ReadClassInfo() {
        ClassMetadata metadata;
        const std::size_t nameOffset = in_.Offset();
        metadata.name = ReadString("a class name");
        // Checked as soon as the name is known, before the members are read. The comparison is
        // exact and case-sensitive, on the full name as stored; an empty allow list refuses every
        // class.
        if (!allowed_.contains(metadata.name)) {
            Fail(nameOffset, fmt::format("class '{}' is not allowed here", metadata.name));
        }
        // A member name takes at least its one-byte length prefix, so a count above the remaining
        // bytes is refused before reserve() can allocate for it.
        const std::size_t count = ReadCount("a member count", 1);
        CountValues(count, nameOffset);
        metadata.memberNames.reserve(count);
        for (std::size_t i = 0; i < count; ++i) metadata.memberNames.push_back(ReadString("a member name"));
        return metadata;
    }

    std::vector<TypeSpec> ReadMemberTypes(std::size_t count) {
        std::vector<TypeSpec> types(count);
        // The stream holds the type codes of all members first and the extra details after them,
        // hence two passes. For Primitive, String, Primitive there are three type codes and then
        // two primitive codes, as String has no detail.
        for (TypeSpec& type : types) type.binaryType = ReadBinaryType();
        for (TypeSpec& type : types) ReadAdditionalInfo(type);
        return types;
    }

    BinaryType ReadBinaryType() {
        const std::size_t offset = in_.Offset();
        const std::uint8_t code = in_.U8("a binary type");
        // Relies on PrimitiveArray being the highest code of the enumeration; a type added above
        // it would need a new bound here.
        if (code > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
            Fail(offset, fmt::format("unknown binary type {}", code));
        }
        return static_cast<BinaryType>(code);
    }

    void ReadAdditionalInfo(TypeSpec& type) {
        switch (type.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                type.primitiveType = ReadPrimitiveType();
                break;
            case BinaryType::SystemClass:
                type.className = ReadString("a system class name");
                break;
            case BinaryType::Class: {
                type.className = ReadString("a class name");
                const std::size_t libraryOffset = in_.Offset();
                type.library = Library(in_.I32("a library id"), libraryOffset);
                break;
            }
            // The remaining types have no further data in the stream, so nothing may be consumed
            // for them.
            default:
                break;
        }
    }

    PrimitiveType ReadPrimitiveType() {
        const std::size_t offset = in_.Offset();
        const std::uint8_t code = in_.U8("a primitive type");
        const auto type = static_cast<PrimitiveType>(code);
        // The cast comes first and the check after it, on the enumeration's own predicate; a type
        // that cannot occur as a value is refused with its raw code in the message.
        if (!IsValuePrimitive(type)) Fail(offset, fmt::format("{} is not a primitive type of a value", code));
        return type;
    }

    ClassObject ReadMembers(const ClassMetadata& metadata, std::size_t depth) {
        ClassObject object;
        object.name = metadata.name;
        object.library = metadata.library;
        object.typed = metadata.typed;
        const std::size_t count = metadata.memberNames.size();
        std::vector<Value> values =
            ReadValues(count, metadata.typed ? &metadata.memberTypes : nullptr, depth);
        object.members.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            object.members.push_back(Member{metadata.memberNames[i],
                                            metadata.typed ? metadata.memberTypes[i] : TypeSpec::Object(),
                                            std::move(values[i])});
        }
        return object;
    }

    ObjectRef ReadObjectString() {
        const std::size_t idOffset = in_.Offset();
        const std::int32_t id = in_.I32("an object id");
        const std::uint32_t index = BeginObject(id, idOffset);
        // Depth 0 is passed because FinishObject looks at it for class objects only; the array
        // readers do the same.
        return FinishObject(index, StringObject{ReadString("a string")}, 0);
    }

    // ---- arrays ----

    ObjectRef ReadBinaryArray(std::size_t depth) {
        const std::size_t idOffset = in_.Offset();
        const std::int32_t id = in_.I32("an object id");
        const std::uint32_t index = BeginObject(id, idOffset);
        ArrayObject array;
        array.arrayType = ReadArrayType();
        const std::size_t rankOffset = in_.Offset();
        const std::int32_t rank = in_.I32("an array rank");
        // Single, jagged and their offset variants have exactly one dimension; only the two
        // rectangular kinds may have more.
        const bool singleDimension = array.arrayType != BinaryArrayType::Rectangular &&
                                     array.arrayType != BinaryArrayType::RectangularOffset;
        if (rank < 1 || rank > kMaxRank || (singleDimension && rank != 1)) {
            Fail(rankOffset, fmt::format("array rank {} does not fit its array type", rank));
        }
        const std::size_t lengthsOffset = in_.Offset();
        // The element count is the product of the lengths: 3 and 4 give 12. One length of 0 makes
        // the total 0, even after clamping, and the array has no elements.
        std::uint64_t total = 1;
        for (std::int32_t i = 0; i < rank; ++i) {
            // No minimum size is asked for, because a null run can describe many elements in a few
            // bytes. The limit on the total comes from CountValues further down.
            const std::size_t length = ReadCount("an array length", 0);
            array.lengths.push_back(static_cast<std::int32_t>(length));
            // Lengths stay below 2^31, so clamping at 2^32 keeps the product inside 64 bits.
            total = std::min<std::uint64_t>(total * length, kTotalClamp);
        }
        // Lower bounds are stored after all the lengths, one for each dimension, and may be
        // negative.
        if (IsOffsetArray(array.arrayType)) {
            for (std::int32_t i = 0; i < rank; ++i)
                array.lowerBounds.push_back(in_.I32("an array lower bound"));
        }
        array.elementType.binaryType = ReadBinaryType();
        ReadAdditionalInfo(array.elementType);
        // Must come before the elements are read: it refuses an excessive or clamped total while
        // nothing has been allocated for it.
        CountValues(static_cast<std::size_t>(total), lengthsOffset);
        // Only elements of type Primitive lie in the stream as bare values. PrimitiveArray
        // elements are arrays of their own and come as records, like objects and strings.
        const bool raw = array.elementType.binaryType == BinaryType::Primitive;
        array.elements = raw ? ReadRawPrimitives(total, array.elementType.primitiveType)
                             : ReadValues(total, nullptr, depth);
        return FinishObject(index, std::move(array), 0);
    }

    BinaryArrayType ReadArrayType() {
        const std::size_t offset = in_.Offset();
        const std::uint8_t code = in_.U8("an array type");
        if (code > static_cast<std::uint8_t>(BinaryArrayType::RectangularOffset)) {
            Fail(offset, fmt::format("unknown array type {}", code));
        }
        return static_cast<BinaryArrayType>(code);
    }

    static bool IsOffsetArray(BinaryArrayType type) {
        return type == BinaryArrayType::SingleOffset || type == BinaryArrayType::JaggedOffset ||
               type == BinaryArrayType::RectangularOffset;
    }

    // A one-dimensional array of bare values: the length comes before the element type, and no
    // record types stand between the elements.
    ObjectRef ReadArraySinglePrimitive() {
        const std::size_t idOffset = in_.Offset();
        const std::int32_t id = in_.I32("an object id");
        const std::uint32_t index = BeginObject(id, idOffset);
        const std::size_t lengthOffset = in_.Offset();
        const std::size_t length = ReadCount("an array length", 0);
        const PrimitiveType type = ReadPrimitiveType();
        CountValues(length, lengthOffset);
        ArrayObject array = ArrayObject::Single(TypeSpec::Primitive(type), ReadRawPrimitives(length, type));
        return FinishObject(index, std::move(array), 0);
    }

    // Serves both object and string arrays. The element type describes the result only; the
    // elements are read as general records and not compared with it.
    ObjectRef ReadArraySingle(std::size_t depth, TypeSpec elementType) {
        const std::size_t idOffset = in_.Offset();
        const std::int32_t id = in_.I32("an object id");
        const std::uint32_t index = BeginObject(id, idOffset);
        const std::size_t lengthOffset = in_.Offset();
        const std::size_t length = ReadCount("an array length", 0);
        CountValues(length, lengthOffset);
        ArrayObject array = ArrayObject::Single(std::move(elementType), ReadValues(length, nullptr, depth));
        return FinishObject(index, std::move(array), 0);
    }

    std::vector<Value> ReadRawPrimitives(std::size_t count, PrimitiveType type) {
        // Dividing the remainder avoids the overflow that multiplying the count could cause. With
        // 11 bytes left, three Int32 values are refused, since 11 / 4 is 2. This makes the full
        // reserve() below proportional to the input.
        if (count > in_.Remaining() / MinimumSize(type)) {
            Fail(in_.Offset(), fmt::format("{} values of type {} cannot fit in the {} bytes that remain",
                                           count, PrimitiveTypeName(type), in_.Remaining()));
        }
        std::vector<Value> values;
        values.reserve(count);
        for (std::size_t i = 0; i < count; ++i) values.push_back(ReadPrimitive(type));
        return values;
    }

    // ---- values ----

    // Reads `count` member values or array elements. With `types`, members declared primitive are
    // raw; everything else is a record.
    std::vector<Value> ReadValues(std::size_t count, const std::vector<TypeSpec>* types, std::size_t depth) {
        std::vector<Value> values;
        // The count comes from the stream, so no more slots are reserved up front than there are
        // bytes left. A long null run may still make the vector grow beyond that.
        values.reserve(std::min(count, in_.Remaining()));
        std::size_t nullRun = 0;
        for (std::size_t i = 0; i < count; ++i) {
            // A run read earlier fills this slot without consuming input.
            if (nullRun > 0) {
                --nullRun;
                values.emplace_back(Null{});
            } else if (types != nullptr && (*types)[i].binaryType == BinaryType::Primitive) {
                values.push_back(ReadPrimitive((*types)[i].primitiveType));
            } else {
                // `count - i` includes the current slot, which is what NullRun compares its count
                // with.
                values.push_back(ReadValueRecord(depth, count - i, nullRun));
            }
        }
        return values;
    }

    // Reads one value that is stored as a record. Libraries may be defined in front of the value,
    // so the loop goes on past them until a record yields one. `nullRun` is changed only by the
    // two multiple-null records.
    Value ReadValueRecord(std::size_t depth, std::size_t slotsLeft, std::size_t& nullRun) {
        for (;;) {
            const std::size_t offset = in_.Offset();
            const RecordType type = ReadRecordType();
            switch (type) {
                case RecordType::BinaryLibrary:
                    ReadLibrary();
                    continue;
                case RecordType::MemberPrimitiveTyped:
                    return ReadPrimitive(ReadPrimitiveType());
                case RecordType::MemberReference:
                    // The target may be defined later in the stream or still be open;
                    // CheckAllDefined settles at the end whether it exists.
                    return Reference(in_.I32("a referenced id"), offset);
                case RecordType::ObjectNull:
                    return Null{};
                case RecordType::ObjectNullMultiple256:
                    // A count of 3 yields one null here and leaves 2 in nullRun for the following
                    // slots.
                    nullRun = NullRun(in_.U8("a null count"), slotsLeft, offset);
                    return Null{};
                case RecordType::ObjectNullMultiple:
                    nullRun = NullRun(in_.I32("a null count"), slotsLeft, offset);
                    return Null{};
                default:
                    break;
            }
            if (!IsObjectRecord(type)) {
                Fail(offset, fmt::format("a {} record cannot stand for a value", RecordName(type)));
            }
            // Each nested record adds several stack frames, so the limit is checked before
            // descending. With a maxDepth of 1, a top-level object may contain objects but those
            // may contain none; references do not count as nesting.
            if (depth + 1 > maxDepth_) Fail(offset, fmt::format("records nest deeper than {}", maxDepth_));
            return ReadObjectRecord(type, offset, depth + 1);
        }
    }

    // The nulls that follow the current one.
    static std::size_t NullRun(std::int64_t count, std::size_t slotsLeft, std::size_t offset) {
        if (count < 1 || static_cast<std::uint64_t>(count) > slotsLeft) {
            Fail(offset, fmt::format("a run of {} nulls does not fit the {} values left", count, slotsLeft));
        }
        return static_cast<std::size_t>(count) - 1;
    }

    Value ReadPrimitive(PrimitiveType type) {
        const std::size_t offset = in_.Offset();
        switch (type) {
            case PrimitiveType::Boolean: {
                const std::uint8_t byte = in_.U8("a Boolean");
                // Other non-zero bytes are refused instead of being read as true.
                if (byte > 1) Fail(offset, fmt::format("{} is not a Boolean", byte));
                return byte == 1;
            }
            case PrimitiveType::Byte:
                return in_.U8("a Byte");
            case PrimitiveType::SByte:
                return in_.Fixed<std::int8_t>("an SByte");
            case PrimitiveType::Char:
                return ReadChar();
            case PrimitiveType::Decimal: {
                std::string text = ReadString("a Decimal");
                // The offset is that of the length prefix, where the value begins, not of the
                // first bad character.
                if (!IsDecimalText(text)) Fail(offset, fmt::format("'{}' is not a Decimal", text));
                return Decimal{std::move(text)};
            }
            case PrimitiveType::Double:
                return in_.Fixed<double>("a Double");
            case PrimitiveType::Int16:
                return in_.Fixed<std::int16_t>("an Int16");
            case PrimitiveType::Int32:
                return in_.Fixed<std::int32_t>("an Int32");
            case PrimitiveType::Int64:
                return in_.Fixed<std::int64_t>("an Int64");
            case PrimitiveType::Single:
                return in_.Fixed<float>("a Single");
            case PrimitiveType::TimeSpan:
                // The 64-bit content is kept as it stands, here and for DateTime below; nothing is
                // converted or range-checked.
                return TimeSpan{in_.Fixed<std::int64_t>("a TimeSpan")};
            case PrimitiveType::DateTime:
                return DateTime{in_.Fixed<std::uint64_t>("a DateTime")};
            case PrimitiveType::UInt16:
                return in_.Fixed<std::uint16_t>("a UInt16");
            case PrimitiveType::UInt32:
                return in_.Fixed<std::uint32_t>("a UInt32");
            case PrimitiveType::UInt64:
                return in_.Fixed<std::uint64_t>("a UInt64");
            default:
                Fail(offset, fmt::format("{} is not a primitive type of a value", PrimitiveTypeName(type)));
        }
    }

    Char ReadChar() {
        const std::size_t offset = in_.Offset();
        // A Char is stored as UTF-8 without a length, so its first byte has to tell how many to
        // take.
        const std::size_t length = Utf8SequenceLength(in_.Peek("a Char"));
        if (length == 0) Fail(offset, "a Char does not start with a UTF-8 lead byte");
        const auto bytes = in_.Take(length, "a Char");
        const auto decoded = DecodeUtf8({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        if (!decoded) Fail(offset, "a Char is not well-formed UTF-8");
        return Char{decoded->codePoint};
    }

    // LengthPrefixedString: a 7-bit encoded length, then that many UTF-8 bytes.
    std::string ReadString(std::string_view what) {
        const std::size_t offset = in_.Offset();
        const std::size_t length = ReadLength7(what);
        // Tested before the bytes are taken or copied, so the limit also bounds the allocation.
        // The limit is in bytes, not characters.
        if (length > options_.maxStringBytes) {
            Fail(offset, fmt::format("{} of {} bytes exceeds the limit of {}", what, length,
                                     options_.maxStringBytes));
        }
        const auto bytes = in_.Take(length, what);
        std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (const auto bad = FindInvalidUtf8(text)) {
            // The cursor already stands behind the string, so going back by its length gives the
            // first text byte. With the cursor at 50, a length of 10 and a bad byte at index 3,
            // the error is at 43.
            Fail(in_.Offset() - length + *bad, fmt::format("{} is not well-formed UTF-8", what));
        }
        return text;
    }

    // Each byte holds seven bits, lowest group first, and its top bit says that another follows.
    // The bytes AC 02 (hex) give 0x2C + (2 << 7) = 44 + 256 = 300.
    std::size_t ReadLength7(std::string_view what) {
        const std::size_t offset = in_.Offset();
        std::uint32_t length = 0;
        for (int i = 0; i < 5; ++i) {
            const std::uint8_t byte = in_.U8(what);
            // Four bytes supply 28 bits, which leaves three for the fifth. A value above 7 would
            // exceed 31 bits or carry a continuation bit, so a fifth byte that passes always ends
            // the length.
            if (i == 4 && byte > 0x07)
                Fail(offset, fmt::format("the length of {} does not fit 31 bits", what));
            length |= std::uint32_t{byte & 0x7Fu} << (7 * i);
            if ((byte & 0x80u) == 0) return length;
        }
        Fail(offset, fmt::format("the length of {} does not fit 31 bits", what));
    }

    // A non-negative 32-bit count; each counted item takes at least `minimumBytes` of what remains.
    std::size_t ReadCount(std::string_view what, std::size_t minimumBytes) {
        const std::size_t offset = in_.Offset();
        const std::int32_t count = in_.I32(what);
        if (count < 0) Fail(offset, fmt::format("{} of {} is negative", what, count));
        const auto size = static_cast<std::size_t>(count);
        // A minimum of 0 skips the test, both for items that may take no bytes of their own and to
        // avoid dividing by zero.
        if (minimumBytes > 0 && size > in_.Remaining() / minimumBytes) {
            Fail(offset, fmt::format("{} of {} cannot fit in the {} bytes that remain", what, count,
                                     in_.Remaining()));
        }
        return size;
    }

    // ---- bookkeeping of ids, references and limits ----

    void CountObject(std::size_t offset) {
        // Counts before comparing, so exactly maxObjects entries are accepted. Slots for ids seen
        // only in references count as well, since SlotFor calls this when it creates one.
        if (++objectCount_ > options_.maxObjects) {
            Fail(offset, fmt::format("more than {} objects", options_.maxObjects));
        }
    }

    void CountValues(std::size_t count, std::size_t offset) {
        // valueCount_ never exceeds maxValues_, so the subtraction cannot wrap, whereas adding a
        // huge count first could. With a limit of 100 and 90 used, 10 more pass and 11 fail.
        if (count > maxValues_ - valueCount_)
            Fail(offset, fmt::format("more than {} values in all", maxValues_));
        valueCount_ += count;
    }

    // Returns the index for an id, creating an entry at its first appearance, be it a reference or
    // a definition. Graph indices therefore follow the order in which ids first appear, not the
    // order of definition.
    std::uint32_t SlotFor(std::int32_t id, std::size_t offset) {
        const auto found = objectIndex_.find(id);
        if (found != objectIndex_.end()) return found->second;
        CountObject(offset);
        const auto index = static_cast<std::uint32_t>(graph_.objects.size());
        // A placeholder that keeps graph_.objects and slots_ the same length; FinishObject
        // replaces it with the real object.
        graph_.objects.emplace_back(StringObject{});
        slots_.push_back({SlotState::Referenced, offset});
        objectIndex_.emplace(id, index);
        return index;
    }

    std::uint32_t BeginObject(std::int32_t id, std::size_t offset) {
        // 0 is refused here and in Reference, which keeps it out of objectIndex_ altogether.
        if (id == 0) Fail(offset, "object id 0 is not allowed");
        const std::uint32_t index = SlotFor(id, offset);
        // Catches a second definition, both after the first one is complete and while it is still
        // being read.
        if (slots_[index].state != SlotState::Referenced) {
            Fail(offset, fmt::format("object id {} is defined twice", id));
        }
        slots_[index].state = SlotState::Defining;
        return index;
    }

    ObjectRef FinishObject(std::uint32_t index, Object object, std::size_t depth) {
        // True for a class object that was read in the place of a value, false for one that stood
        // at the top level.
        if (auto* classObject = std::get_if<ClassObject>(&object)) classObject->inlined = depth > 0;
        // Stored by index, not through a reference taken earlier: nested objects may have made the
        // vector grow and move its elements in the meantime.
        graph_.objects[index] = std::move(object);
        slots_[index].state = SlotState::Defined;
        return ObjectRef{index};
    }

    ObjectRef Reference(std::int32_t id, std::size_t offset) {
        if (id == 0) Fail(offset, "a reference to object id 0");
        // Gives an index at once, even for an id that has not been defined yet, so no references
        // need patching later.
        return ObjectRef{SlotFor(id, offset)};
    }

    void CheckAllDefined() const {
        // Runs after the last record, when no definition can follow. If several ids are undefined,
        // the one reported depends on the map's iteration order.
        for (const auto& [id, index] : objectIndex_) {
            if (slots_[index].state != SlotState::Defined) {
                Fail(slots_[index].firstUse, fmt::format("object id {} is referenced but never defined", id));
            }
        }
    }

    struct Slot {
        SlotState state;
        // Where the id first appeared. For an id that is never defined this is the first reference
        // to it, the place named in the error.
        std::size_t firstUse;
    };

    Cursor in_;
    // Kept by reference, so the options must live until Run() has returned.
    const ReadOptions& options_;
    const std::size_t maxDepth_;
    const std::size_t maxValues_;
    // A copy of the caller's list as a set, so each class name is looked up by hash.
    const std::unordered_set<std::string> allowed_;
    Graph graph_;
    std::unordered_map<std::int32_t, std::string> libraries_;
    // Maps ids of the stream to indices shared by graph_.objects and slots_. The ids may be sparse
    // or negative, so they cannot serve as indices themselves.
    std::unordered_map<std::int32_t, std::uint32_t> objectIndex_;
    std::vector<Slot> slots_;
    // Keyed by the id of the object whose record carried the layout; records of type ClassWithId
    // add nothing here.
    std::unordered_map<std::int32_t, ClassMetadata> metadata_;
    std::size_t objectCount_ = 0;
    std::size_t valueCount_ = 0;
};

}  // namespace

std::string ReadError::ToString() const {
    return fmt::format("at byte {}: {}", offset, message);
}

// Gives either a complete graph or an error. The reader is a temporary, so when parsing fails the
// partly built graph is destroyed during unwinding and does not reach the caller.
ReadResult Read(std::span<const std::uint8_t> bytes, const ReadOptions& options) {
    try {
        return ReadResult{StreamReader(bytes, options).Run(), {}};
    } catch (const FormatError& error) {
        return ReadResult{std::nullopt, ReadError{error.offset, error.message}};
    } catch (const std::bad_alloc&) {
        // Offset 0 is used because the exception carries no position in the input.
        return ReadResult{std::nullopt, ReadError{0, "out of memory while reading"}};
    }
}

}  // namespace td::nrbf
