/*
 * Serializes a Graph into record bytes, starting at the root and following references. Write runs
 * one StreamWriter, whose out_ grows strictly in stream order, so whatever a record depends on has
 * to be emitted before its first byte. Strings and inlined class objects are written where they
 * are first met; other objects get an id at once, are referred to by it, and wait in queue_ for
 * their turn at the top level. Objects and libraries draw ids from one counter. A failure anywhere
 * unwinds as an exception that Write turns into a message.
 */
#include "platform/nrbf/Writer.h"

#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Records.h"
#include "platform/nrbf/Utf8.h"

#include <fmt/format.h>

#include <bit>
#include <deque>
#include <limits>
#include <map>
#include <type_traits>

namespace td::nrbf {
namespace {

// Thrown by Fail and caught in Write, so the nested writing methods need no error returns.
struct WriteFailure {
    std::string message;
};

[[noreturn]] void Fail(std::string message) {
    throw WriteFailure{std::move(message)};
}

// What makes two class records share their metadata.
struct MetadataKey {
    std::string name;
    std::string library;
    bool typed = false;
    std::vector<std::string> memberNames;
    std::vector<TypeSpec> memberTypes;

    bool operator==(const MetadataKey&) const = default;
};

MetadataKey KeyOf(const ClassObject& object) {
    MetadataKey key{object.name, object.library, object.typed, {}, {}};
    for (const Member& member : object.members) {
        key.memberNames.push_back(member.name);
        // Types are left out for untyped objects, whose records do not carry them, so a difference
        // in types alone does not stop two such objects from sharing metadata.
        if (object.typed) key.memberTypes.push_back(member.type);
    }
    return key;
}

bool IsOffsetArray(BinaryArrayType type) {
    return type == BinaryArrayType::SingleOffset || type == BinaryArrayType::JaggedOffset ||
           type == BinaryArrayType::RectangularOffset;
}

// Good for one Run, which moves the output away and leaves the ids assigned. The graph is held by
// reference and must outlive the writer.
class StreamWriter {
  public:
    explicit StreamWriter(const Graph& graph) : graph_(graph), idOf_(graph.objects.size(), 0) {}

    std::vector<std::uint8_t> Run() {
        // Ids are 32-bit and libraries take theirs from the same counter, so objects may use up
        // only half of the range.
        if (graph_.objects.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 2)) {
            Fail("the graph has too many objects");
        }
        // Must come before Assign, which indexes idOf_ without a check.
        CheckRef(graph_.root);
        // The header names the root before the root is written, so its id, always 1, is taken
        // here.
        const std::int32_t rootId = Assign(graph_.root.index);
        Byte(RecordType::SerializedStreamHeader);
        I32(rootId);
        I32(-1);  // header id: no headers follow
        I32(kMajorVersion);
        I32(kMinorVersion);
        queue_.push_back(graph_.root.index);
        // Writing an object may add more to the queue. Each one is queued only when it gets its
        // id, so none is written twice and cycles end. Depth restarts at 0 for every queued
        // object.
        while (!queue_.empty()) {
            const std::uint32_t index = queue_.front();
            queue_.pop_front();
            WriteObject(index, 0);
        }
        Byte(RecordType::MessageEnd);
        return std::move(out_);
    }

  private:
    // ---- objects ----

    void WriteObject(std::uint32_t index, std::size_t depth) {
        // The object's id must already be in idOf_, because the records below copy it from there.
        const Object& object = graph_.objects[index];
        if (const auto* text = std::get_if<StringObject>(&object)) {
            Byte(RecordType::BinaryObjectString);
            I32(idOf_[index]);
            String(text->text);
        } else if (const auto* classObject = std::get_if<ClassObject>(&object)) {
            WriteClass(idOf_[index], *classObject, depth);
        } else {
            WriteArray(idOf_[index], std::get<ArrayObject>(object), depth);
        }
    }

    void WriteClass(std::int32_t id, const ClassObject& object, std::size_t depth) {
        MetadataKey key = KeyOf(object);
        // The second object of the same shape writes only its own id and the id of the first one,
        // whose record holds the names and types.
        if (const std::int32_t metadataId = MetadataIdOf(key); metadataId != 0) {
            Byte(RecordType::ClassWithId);
            I32(id);
            I32(metadataId);
        } else {
            WriteClassHeader(id, object);
            // Registered before the members are written, so an inlined member of the same shape
            // can already refer to this record.
            metadata_.emplace_back(std::move(key), id);
        }
        for (const Member& member : object.members) {
            // The class header has already declared this type, so the bare bytes follow without a
            // record type. Other members need a record that says what they are.
            if (object.typed && member.type.binaryType == BinaryType::Primitive) {
                RawPrimitive(member.value, member.type.primitiveType, object.name, member.name);
            } else {
                WriteValueRecord(member.value, depth);
            }
        }
    }

    void WriteClassHeader(std::int32_t id, const ClassObject& object) {
        const bool system = object.library.empty();
        // LibraryId may write a whole BinaryLibrary record, so it has to run before this class
        // record begins. The same goes for the libraries of the member types below.
        const std::int32_t libraryId = system ? 0 : LibraryId(object.library);
        if (object.typed) {
            for (const Member& member : object.members) EnsureLibraryFor(member.type);
            Byte(system ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
        } else {
            Byte(system ? RecordType::SystemClassWithMembers : RecordType::ClassWithMembers);
        }
        I32(id);
        String(object.name);
        I32(static_cast<std::int32_t>(object.members.size()));
        for (const Member& member : object.members) String(member.name);
        if (object.typed) {
            // Two passes, because the type bytes of all members come first and the additional
            // details follow as a block.
            for (const Member& member : object.members) Byte(member.type.binaryType);
            for (const Member& member : object.members) AdditionalInfo(member.type);
        }
        if (!system) I32(libraryId);
    }

    // Returns 0 when no earlier record matches, which cannot be confused with an id because ids
    // start at 1.
    std::int32_t MetadataIdOf(const MetadataKey& key) const {
        for (const auto& [known, id] : metadata_) {
            if (known == key) return id;
        }
        return 0;
    }

    void WriteArray(std::int32_t id, const ArrayObject& array, std::size_t depth) {
        CheckShape(array);
        const BinaryType elementKind = array.elementType.binaryType;
        // These three element kinds have a shorter record when the array has one dimension and no
        // lower bound. Everything else needs the full BinaryArray header.
        const bool shorthand = array.arrayType == BinaryArrayType::Single &&
                               (elementKind == BinaryType::Primitive || elementKind == BinaryType::String ||
                                elementKind == BinaryType::Object);
        if (shorthand) {
            WriteSingleArrayHeader(id, array);
        } else {
            WriteBinaryArrayHeader(id, array);
        }
        if (elementKind == BinaryType::Primitive) {
            for (const Value& element : array.elements) {
                RawPrimitive(element, array.elementType.primitiveType, "an array", "its elements");
            }
        } else {
            WriteElements(array.elements, depth);
        }
    }

    // Rejects arrays whose header would disagree with the elements that follow it: lengths 2 and 3
    // need six elements. It also guarantees at least one length, which WriteSingleArrayHeader
    // reads unchecked.
    static void CheckShape(const ArrayObject& array) {
        std::uint64_t total = 1;
        for (const std::int32_t length : array.lengths) {
            if (length < 0) Fail("an array has a negative length");
            total *= static_cast<std::uint64_t>(length);
            if (total > array.elements.size()) break;
        }
        // Jagged arrays count as single here, since their inner arrays are separate objects.
        const bool single = array.arrayType != BinaryArrayType::Rectangular &&
                            array.arrayType != BinaryArrayType::RectangularOffset;
        if (array.lengths.empty() || (single && array.lengths.size() != 1) ||
            total != array.elements.size()) {
            Fail("an array's lengths do not match its elements");
        }
        // Offset arrays need one lower bound per dimension, and the others must have none, because
        // the header writes whatever lowerBounds holds.
        const std::size_t bounds = IsOffsetArray(array.arrayType) ? array.lengths.size() : 0;
        if (array.lowerBounds.size() != bounds) Fail("an array's lower bounds do not match its array type");
    }

    void WriteSingleArrayHeader(std::int32_t id, const ArrayObject& array) {
        switch (array.elementType.binaryType) {
            case BinaryType::Primitive:
                Byte(RecordType::ArraySinglePrimitive);
                break;
            case BinaryType::String:
                Byte(RecordType::ArraySingleString);
                break;
            // Only Object is left here, as WriteArray sends no other kind.
            default:
                Byte(RecordType::ArraySingleObject);
                break;
        }
        I32(id);
        I32(array.lengths[0]);
        if (array.elementType.binaryType == BinaryType::Primitive) Byte(array.elementType.primitiveType);
    }

    void WriteBinaryArrayHeader(std::int32_t id, const ArrayObject& array) {
        // Has to precede the record type byte: it may emit a library record, and AdditionalInfo
        // expects the library's id to exist.
        EnsureLibraryFor(array.elementType);
        Byte(RecordType::BinaryArray);
        I32(id);
        Byte(array.arrayType);
        I32(static_cast<std::int32_t>(array.lengths.size()));
        for (const std::int32_t length : array.lengths) I32(length);
        for (const std::int32_t bound : array.lowerBounds) I32(bound);
        Byte(array.elementType.binaryType);
        AdditionalInfo(array.elementType);
    }

    // Neighbouring nulls are merged into one record: for a, null, null, null, b it writes a, a run
    // of 3, then b.
    void WriteElements(const std::vector<Value>& elements, std::size_t depth) {
        std::size_t i = 0;
        while (i < elements.size()) {
            std::size_t nulls = 0;
            while (i + nulls < elements.size() && std::holds_alternative<Null>(elements[i + nulls])) ++nulls;
            if (nulls == 0) {
                WriteValueRecord(elements[i++], depth);
                continue;
            }
            WriteNullRun(nulls);
            i += nulls;
        }
    }

    // Picks the smallest form: one byte for a single null, two bytes for 2 to 255, where the count
    // fits a byte, and five bytes from 256 on.
    void WriteNullRun(std::size_t count) {
        if (count == 1) {
            Byte(RecordType::ObjectNull);
        } else if (count <= 255) {
            Byte(RecordType::ObjectNullMultiple256);
            out_.push_back(static_cast<std::uint8_t>(count));
        } else {
            Byte(RecordType::ObjectNullMultiple);
            I32(static_cast<std::int32_t>(count));
        }
    }

    // ---- values ----

    void WriteValueRecord(const Value& value, std::size_t depth) {
        if (std::holds_alternative<Null>(value)) {
            Byte(RecordType::ObjectNull);
            return;
        }
        if (const auto* ref = std::get_if<ObjectRef>(&value)) {
            WriteReferenceOrInline(*ref, depth);
            return;
        }
        // Null and ObjectRef have returned above, so the value left is expected to be a primitive.
        // Its type is written out because nothing declared it beforehand.
        const PrimitiveType type = *PrimitiveTypeOf(value);
        Byte(RecordType::MemberPrimitiveTyped);
        Byte(type);
        RawPrimitive(value, type, "a value", "itself");
    }

    void WriteReferenceOrInline(ObjectRef ref, std::size_t depth) {
        CheckRef(ref);
        // A known id may belong to an object that is still queued, so a reference can point
        // forward in the stream.
        if (const std::int32_t known = idOf_[ref.index]; known != 0) {
            Reference(known);
            return;
        }
        const Object& object = graph_.objects[ref.index];
        const auto* classObject = std::get_if<ClassObject>(&object);
        const bool inPlace =
            std::holds_alternative<StringObject>(object) || (classObject && classObject->inlined);
        // The id is set before the object is written, so an inlined object that leads back to
        // itself meets a reference instead of recursing.
        const std::int32_t id = Assign(ref.index);
        if (!inPlace) {
            queue_.push_back(ref.index);
            Reference(id);
            return;
        }
        // Strings count as a level too. From depth 31 one more level is allowed; from depth 32 the
        // write fails.
        if (depth + 1 > kMaxDepth) Fail(fmt::format("inlined objects nest deeper than {}", kMaxDepth));
        WriteObject(ref.index, depth + 1);
    }

    void Reference(std::int32_t id) {
        Byte(RecordType::MemberReference);
        I32(id);
    }

    void RawPrimitive(const Value& value, PrimitiveType type, std::string_view owner,
                      std::string_view member) {
        const auto actual = PrimitiveTypeOf(value);
        // Raw bytes carry no type, so a value of another width would shift everything after it.
        // Null and ObjectRef yield no type and fail here as well.
        if (actual != type) {
            Fail(fmt::format("{} of {} is declared {} but holds {}", member, owner, PrimitiveTypeName(type),
                             actual ? PrimitiveTypeName(*actual) : "no primitive"));
        }
        std::visit([this](const auto& primitive) { Raw(primitive); }, value);
    }

    // std::visit needs an overload for each alternative; these two do nothing because RawPrimitive
    // has already refused such values.
    void Raw(const Null&) {}
    void Raw(const ObjectRef&) {}
    // Chosen over the arithmetic template below, so a bool is written as exactly 0 or 1.
    void Raw(bool value) { out_.push_back(value ? 1 : 0); }
    // Takes one to four bytes with no length in front, as the lead byte tells how many follow.
    void Raw(const Char& value) {
        std::string encoded;
        if (!AppendUtf8(encoded, value.codePoint)) Fail("a Char is not a Unicode scalar value");
        out_.insert(out_.end(), encoded.begin(), encoded.end());
    }
    void Raw(const Decimal& value) { String(value.text); }
    void Raw(const TimeSpan& value) { Fixed(value.ticks); }
    void Raw(const DateTime& value) { Fixed(value.bits); }
    template <typename T>
    requires std::is_arithmetic_v<T>
    void Raw(T value) { Fixed(value); }

    // ---- ids and libraries ----

    std::int32_t Assign(std::uint32_t index) {
        // A nonzero entry marks the object as met, whether or not its record has been written yet.
        idOf_[index] = nextId_;
        return nextId_++;
    }

    void CheckRef(ObjectRef ref) const {
        if (ref.index >= graph_.objects.size()) {
            Fail(fmt::format("a reference to object {} of a graph of {}", ref.index, graph_.objects.size()));
        }
    }

    void EnsureLibraryFor(const TypeSpec& type) {
        if (type.binaryType == BinaryType::Class) LibraryId(type.library);
    }

    // Emits the library's record the first time it is needed.
    std::int32_t LibraryId(const std::string& library) {
        if (const auto found = libraryIds_.find(library); found != libraryIds_.end()) return found->second;
        // Shares the counter with the objects, so the two kinds of id never collide: if the root
        // has id 1, its library gets 2.
        const std::int32_t id = nextId_++;
        libraryIds_.emplace(library, id);
        Byte(RecordType::BinaryLibrary);
        I32(id);
        String(library);
        return id;
    }

    void AdditionalInfo(const TypeSpec& type) {
        switch (type.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                if (!IsValuePrimitive(type.primitiveType))
                    Fail("a declared primitive type is not one of a value");
                Byte(type.primitiveType);
                break;
            case BinaryType::SystemClass:
                String(type.className);
                break;
            case BinaryType::Class:
                String(type.className);
                // The lookup must not emit anything, since a record is half written at this point.
                // at() throws std::out_of_range for an unknown library, which Write does not
                // catch, so EnsureLibraryFor has to come first.
                I32(libraryIds_.at(type.library));
                break;
            default:
                break;
        }
    }

    // ---- bytes ----

    template <typename Enum>
    requires std::is_enum_v<Enum>
    void Byte(Enum value) { out_.push_back(static_cast<std::uint8_t>(value)); }

    void I32(std::int32_t value) { Fixed(value); }

    template <typename T>
    void Fixed(T value) {
        using Bits = std::conditional_t<
            sizeof(T) == 1, std::uint8_t,
            std::conditional_t<sizeof(T) == 2, std::uint16_t,
                               std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
        // Working on the unsigned bits lets floating-point and negative values share one loop. The
        // low byte goes first on any host: 258 as I32 becomes 02 01 00 00.
        const auto bits = std::bit_cast<Bits>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i)
            out_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }

    // LengthPrefixedString: the byte length in 7-bit groups, low group first, then the UTF-8 bytes.
    void String(std::string_view text) {
        if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
            Fail("a string is longer than the format allows");
        }
        // Tests whether an offset was returned, not its value, so a fault at offset 0 is caught
        // too.
        if (FindInvalidUtf8(text)) Fail("a string is not well-formed UTF-8");
        auto length = static_cast<std::uint32_t>(text.size());
        // The high bit says that another group follows. A length of 300 gives AC, then 02; a
        // length of 0 skips the loop and writes a single 00.
        while (length >= 0x80) {
            out_.push_back(static_cast<std::uint8_t>((length & 0x7F) | 0x80));
            length >>= 7;
        }
        out_.push_back(static_cast<std::uint8_t>(length));
        out_.insert(out_.end(), text.begin(), text.end());
    }

    // Tied to the reader's default limit, so that inlining does not nest deeper than a default
    // read accepts.
    static constexpr std::size_t kMaxDepth = kDefaultMaxDepth;

    const Graph& graph_;
    std::vector<std::uint8_t> out_;
    // Indexed like graph_.objects; 0 means not met yet. Objects the root does not lead to keep 0
    // and are not written.
    std::vector<std::int32_t> idOf_;
    std::deque<std::uint32_t> queue_;
    std::int32_t nextId_ = 1;
    std::map<std::string, std::int32_t> libraryIds_;
    // Each shape written so far, with the id of the object whose record spelled it out.
    std::vector<std::pair<MetadataKey, std::int32_t>> metadata_;
};

}  // namespace

// On failure the partial output is lost with the writer, so the result holds the message and no
// bytes. Other exceptions, such as std::bad_alloc, pass through.
WriteResult Write(const Graph& graph) {
    try {
        return WriteResult{StreamWriter(graph).Run(), {}};
    } catch (const WriteFailure& failure) {
        return WriteResult{{}, failure.message};
    }
}

}  // namespace td::nrbf
