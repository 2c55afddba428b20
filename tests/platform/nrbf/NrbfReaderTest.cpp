/*
 * Checks Read against streams spelled out by hand with Bytes, so no writer code takes part in
 * making the input. ForeignStream gives one large valid stream: two tests walk the graph read from
 * it, and others cut it short, damage it byte by byte or read it under tighter options. BadStreams
 * pairs small faulty streams with the message and offset expected of each. ClassOf and MemberValue
 * follow values through the graph and record a failure without ending the test. A change to
 * ForeignStream must be matched in ForeignOptions and in the values the tests expect.
 */
#include "platform/nrbf/Reader.h"

#include "platform/nrbf/NrbfTestBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace td::nrbf {
namespace {

using test::Bytes;

// Names every class that ForeignStream holds; a class added there must be added here too, or
// reading is refused. The object is shared, so a test that wants other limits changes a copy.
const ReadOptions& ForeignOptions() {
    static const ReadOptions options{.allowedClasses = {"Keeper", "Badge", "Sys", "Sys2"}};
    return options;
}

// A stream the way another writer may lay it out: every record kind a graph of objects can use,
// libraries out of order and announced mid-object, untyped and typed classes, references forward
// and backward, nested records with negative ids, and every raw primitive.
Bytes ForeignStream() {
    Bytes b;
    b.Header(1);
    // BinaryLibrary 5 "Zoo" and 3 "Aux": ids need not come in order.
    b.U8(0x0C).I32(5).Str("Zoo");
    b.U8(0x0C).I32(3).Str("Aux");
    // ClassWithMembers: object 1 "Keeper" in library 5, member names only.
    b.U8(0x03).I32(1).Str("Keeper").I32(8);
    // The eight member values that follow carry no names, so they must come in exactly this order.
    b.Str("name").Str("age").Str("pets").Str("tags").Str("scores").Str("grid").Str("badge").Str("self");
    b.I32(5);
    // name: BinaryObjectString 10 "Ann".
    b.U8(0x06).I32(10).Str("Ann");
    // age: MemberPrimitiveTyped Int32 41.
    b.U8(0x08).U8(8).I32(41);
    // pets, tags, scores, grid: MemberReferences to arrays defined later.
    b.U8(0x09).I32(20).U8(0x09).I32(21).U8(0x09).I32(22).U8(0x09).I32(23);
    // badge: BinaryLibrary 7 "Late" in the middle of the members, then a nested
    // ClassWithMembersAndTypes with a negative id: "Badge" { label: String, level: Primitive Int16 }.
    b.U8(0x0C).I32(7).Str("Late");
    // After the two names come the member kinds, 1 for String and 0 for Primitive. The first 7 is
    // a single byte, the Int16 type of level; the second is four bytes, the library id.
    b.U8(0x05).I32(-30).Str("Badge").I32(2).Str("label").Str("level").U8(1).U8(0).U8(7).I32(7);
    //   label: MemberReference back to "Ann"; level: raw Int16 3.
    b.U8(0x09).I32(10).I16(3);
    // self: MemberReference to the object being read.
    b.U8(0x09).I32(1);

    // ArraySingleObject 20 of 5 elements.
    b.U8(0x10).I32(20).I32(5);
    //   ClassWithId 24 with the metadata of -30: label ObjectNull, level 7.
    b.U8(0x01).I32(24).I32(-30).U8(0x0A).I16(7);
    //   ObjectNullMultiple256: 3 nulls.
    b.U8(0x0D).U8(3);
    //   MemberReference forward to 27.
    b.U8(0x09).I32(27);

    // ArraySingleString 21 of 4: BinaryObjectString 26 "x", a reference to "Ann", ObjectNullMultiple 2.
    b.U8(0x11).I32(21).I32(4).U8(0x06).I32(26).Str("x").U8(0x09).I32(10).U8(0x0E).I32(2);

    // ArraySinglePrimitive 22: 3 Doubles.
    b.U8(0x0F).I32(22).I32(3).U8(6).F64(1.5).F64(-2).F64(0.25);

    // BinaryArray 23: Rectangular, rank 2, lengths 2 x 3, Primitive Int32, row-major.
    b.U8(0x07).I32(23).U8(2).I32(2).I32(2).I32(3).U8(0).U8(8);
    // Row by row this gives 1 2 3 and 4 5 6, so the flat index of row 1, column 2 is 1 * 3 + 2 =
    // 5, which holds 6.
    for (int v = 1; v <= 6; ++v) b.I32(v);

    // SystemClassWithMembersAndTypes 27 "Sys": one raw member of every primitive type.
    b.U8(0x04).I32(27).Str("Sys").I32(15);
    // Names, type codes and raw values are three parallel lists: the nth entry of each belongs to
    // the same member, so a change to one needs the same change in the other two.
    for (const char* name :
         {"b", "u8", "c", "m", "d", "i16", "i32", "i64", "s8", "f", "ts", "dt", "u16", "u32", "u64"}) {
        b.Str(name);
    }
    for (int i = 0; i < 15; ++i) b.U8(0);                         // all Primitive
    // 4 is skipped because it is not a primitive type a value can have; BadStreams has a case for
    // it.
    b.Raw({1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});  // their PrimitiveTypes
    // Values for b through s8. C3 A9 is the UTF-8 form of é, so a Char takes as many bytes as its
    // encoding; the Decimal travels as text; 0xFB read as a signed byte is 251 - 256 = -5.
    b.Bool(true).U8(0xFE).Raw({0xC3, 0xA9}).Str("-12.50").F64(2.5).I16(-2).I32(-3).I64(-4).U8(0xFB);
    // Values for f through u64. The builder has no unsigned 32-bit call, so u32 is given as the
    // signed number with the same bits: 4294967296 - 294967296 = 4000000000.
    b.F32(0.5f).I64(600000000).U64(0x4000000000000001).Raw({0xFF, 0xFF}).I32(-294967296).U64(~0ull);

    // SystemClassWithMembers 28 "Sys2": untyped, flag = MemberPrimitiveTyped Boolean true.
    b.U8(0x02).I32(28).Str("Sys2").I32(1).Str("flag").U8(0x08).U8(1).Bool(true);

    // BinaryArray 29: SingleOffset, rank 1, length 1, lower bound 5, Class "Badge" of library 7.
    b.U8(0x07).I32(29).U8(3).I32(1).I32(1).I32(5).U8(4).Str("Badge").I32(7).U8(0x09).I32(24);

    // BinaryArray 30: Jagged, rank 1, length 1, PrimitiveArray Int32; its element is a nested
    // ArraySinglePrimitive 31 of 2 Int32.
    b.U8(0x07).I32(30).U8(1).I32(1).I32(1).U8(7).U8(8).U8(0x0F).I32(31).I32(2).U8(8).I32(8).I32(9);

    b.U8(0x0B);  // MessageEnd
    return b;
}

// ASSERT macros need a function returning void, so this records a failure with EXPECT and hands
// back an empty object. That one is static because the caller keeps a reference to it.
const ClassObject& ClassOf(const Graph& graph, const Value& value) {
    const ClassObject* object = graph.ClassAt(value);
    EXPECT_NE(object, nullptr);
    static const ClassObject kMissing;
    return object ? *object : kMissing;
}

// Works like ClassOf for a member looked up by name: a missing one is reported, and the static
// default value keeps the returned reference valid.
const Value& MemberValue(const ClassObject& object, std::string_view name) {
    const Member* member = object.Find(name);
    EXPECT_NE(member, nullptr) << name;
    static const Value kMissing;
    return member ? member->value : kMissing;
}

TEST(NrbfReader, ReadsEveryRecordKindOfAForeignWriter) {
    const ReadResult result = Read(ForeignStream().Data(), ForeignOptions());
    ASSERT_TRUE(result) << result.error.ToString();
    const Graph& graph = *result.graph;

    const ClassObject& keeper = ClassOf(graph, graph.root);
    EXPECT_EQ(keeper.name, "Keeper");
    EXPECT_EQ(keeper.library, "Zoo");
    // Keeper's record lists names without types, hence not typed; it stands at the top level
    // rather than inside another record, hence not inlined.
    EXPECT_FALSE(keeper.typed);
    EXPECT_FALSE(keeper.inlined);
    EXPECT_EQ(MemberValue(keeper, "age"), Value{std::int32_t{41}});
    // The object refers to itself, so its id must already resolve while its own members are still
    // being read.
    EXPECT_EQ(MemberValue(keeper, "self"), Value{graph.root});

    const Value& name = MemberValue(keeper, "name");
    ASSERT_NE(graph.StringAt(name), nullptr);
    EXPECT_EQ(graph.StringAt(name)->text, "Ann");

    const ClassObject& badge = ClassOf(graph, MemberValue(keeper, "badge"));
    EXPECT_EQ(badge.library, "Late");
    EXPECT_TRUE(badge.typed);
    EXPECT_TRUE(badge.inlined);
    EXPECT_EQ(badge.members[1].type, TypeSpec::Primitive(PrimitiveType::Int16));
    // Values that refer to objects compare by reference, so this fails if the text were read into
    // a second string object.
    EXPECT_EQ(MemberValue(badge, "label"), name) << "one string object, referred to twice";
    EXPECT_EQ(MemberValue(badge, "level"), Value{std::int16_t{3}});

    const ArrayObject* pets = graph.ArrayAt(MemberValue(keeper, "pets"));
    ASSERT_NE(pets, nullptr);
    // One record can stand for several elements: the object, a run of 3 nulls and the reference
    // make 1 + 3 + 1 = 5. The checks below index up to 4, so a wrong size has to stop the test.
    ASSERT_EQ(pets->elements.size(), 5u);
    // This record carries only its own id and the id -30. The class name and the member names and
    // types come from the earlier Badge record, while the values are its own: a null label and
    // level 7.
    const ClassObject& reused = ClassOf(graph, pets->elements[0]);
    EXPECT_EQ(reused.name, "Badge");
    EXPECT_EQ(MemberValue(reused, "label"), Value{Null{}});
    EXPECT_EQ(MemberValue(reused, "level"), Value{std::int16_t{7}});
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(pets->elements[i], Value{Null{}});

    const ClassObject& sys = ClassOf(graph, pets->elements[4]);
    // The record kind used for Sys has no library field.
    EXPECT_TRUE(sys.library.empty());
    // The literals are typed on purpose, because a Value distinguishes its kinds: 2.5 is a double
    // for d, 0.5f a float for f, and each integer has the exact width and sign of its member.
    const std::vector<std::pair<std::string, Value>> primitives = {
        {"b", true},
        {"u8", std::uint8_t{0xFE}},
        {"c", Char{U'é'}},
        {"m", Decimal{"-12.50"}},
        {"d", 2.5},
        {"i16", std::int16_t{-2}},
        {"i32", std::int32_t{-3}},
        {"i64", std::int64_t{-4}},
        {"s8", std::int8_t{-5}},
        {"f", 0.5f},
        {"ts", TimeSpan{600000000}},
        {"dt", DateTime{0x4000000000000001}},
        {"u16", std::uint16_t{0xFFFF}},
        {"u32", std::uint32_t{4000000000u}},
        {"u64", std::uint64_t{~0ull}},
    };
    for (const auto& [member, expected] : primitives) EXPECT_EQ(MemberValue(sys, member), expected) << member;

    const ArrayObject* tags = graph.ArrayAt(MemberValue(keeper, "tags"));
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(tags->elementType.binaryType, BinaryType::String);
    // The string, the reference and a run of 2 nulls make 4 elements.
    ASSERT_EQ(tags->elements.size(), 4u);
    EXPECT_EQ(graph.StringAt(tags->elements[0])->text, "x");
    EXPECT_EQ(tags->elements[1], name);
    EXPECT_EQ(tags->elements[3], Value{Null{}});

    const ArrayObject* scores = graph.ArrayAt(MemberValue(keeper, "scores"));
    ASSERT_NE(scores, nullptr);
    EXPECT_EQ(scores->elements, (std::vector<Value>{1.5, -2.0, 0.25}));

    const ArrayObject* grid = graph.ArrayAt(MemberValue(keeper, "grid"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->arrayType, BinaryArrayType::Rectangular);
    // Elements stay in one flat list whatever the rank, and lengths tells how to split it.
    EXPECT_EQ(grid->lengths, (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(grid->elements[5], Value{std::int32_t{6}});
}

TEST(NrbfReader, ReadsOffsetAndJaggedArraysWithNestedArrays) {
    const ReadResult result = Read(ForeignStream().Data(), ForeignOptions());
    ASSERT_TRUE(result) << result.error.ToString();
    const Graph& graph = *result.graph;
    const ArrayObject* offset = nullptr;
    const ArrayObject* jagged = nullptr;
    // Nothing reachable from the root refers to these two arrays, so they are looked for among all
    // objects by array type. ForeignStream has one of each; with a second of the same type the
    // last would win.
    for (const Object& object : graph.objects) {
        const auto* array = std::get_if<ArrayObject>(&object);
        if (array && array->arrayType == BinaryArrayType::SingleOffset) offset = array;
        if (array && array->arrayType == BinaryArrayType::Jagged) jagged = array;
    }
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset->lowerBounds, std::vector<std::int32_t>{5});
    EXPECT_EQ(offset->elementType, TypeSpec::Class("Badge", "Late"));
    EXPECT_EQ(ClassOf(graph, offset->elements[0]).name, "Badge");
    ASSERT_NE(jagged, nullptr);
    // The inner array is defined inside the outer one's element, yet it is reached through a
    // reference like any other object.
    const ArrayObject* inner = graph.ArrayAt(jagged->elements[0]);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->elements, (std::vector<Value>{std::int32_t{8}, std::int32_t{9}}));
}

TEST(NrbfReader, EveryPrefixOfAValidStreamFailsCleanly) {
    // Copied, because the Bytes returned by ForeignStream is gone at the end of this statement.
    const std::vector<std::uint8_t> whole = ForeignStream().Data();
    // Starts with no bytes at all and stops one short of the whole, so the last prefix lacks just
    // the MessageEnd byte.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const std::span<const std::uint8_t> prefix(whole.data(), size);
        const ReadResult result = Read(prefix, ForeignOptions());
        ASSERT_FALSE(result) << "a prefix of " << size << " bytes was accepted";
        // Equality is allowed: data that runs out is reported at the position just past the last
        // byte.
        EXPECT_LE(result.error.offset, size);
        EXPECT_FALSE(result.error.message.empty());
    }
}

TEST(NrbfReader, SingleByteCorruptionsNeverEscapeAsCrashesOrWildOffsets) {
    const std::vector<std::uint8_t> whole = ForeignStream().Data();
    for (std::size_t at = 0; at < whole.size(); ++at) {
        // The values sit at edges: 0x7F and 0x80 lie on either side of the sign bit, which is also
        // the continuation bit of a string length, and 0xFF in the top byte of a count makes it
        // negative.
        for (const std::uint8_t replacement : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
            std::vector<std::uint8_t> damaged = whole;
            damaged[at] = replacement;
            const ReadResult result = Read(damaged, ForeignOptions());
            // Success is accepted too, since a replacement may equal the old byte or change a
            // value without breaking the layout.
            if (!result) {
                EXPECT_LE(result.error.offset, damaged.size()) << result.error.ToString();
            }
        }
    }
}

// One faulty stream with the exact error expected. The offset is where the faulty item begins, not
// how far the reader got, and what labels the case in failure output.
struct BadStream {
    const char* what;
    Bytes bytes;
    std::size_t offset;
    std::string message;
};

// Starts a stream whose root id is 1. The result is returned by value, so the temporary that
// Header refers to is copied before it goes away.
Bytes AfterHeader() {
    return Bytes().Header();
}

// The offsets count from the start of the stream; the header takes bytes 0-16.
std::vector<BadStream> BadStreams() {
    // After the header, a record type byte sits at 17, its id at 18 and what follows at 22. A
    // class named Ok fills 22 to 24, so its member count is at 25; with one member "a" the kind is
    // at 31, the primitive type at 32 and the value at 33. A root that is never defined points
    // back to byte 1, the root id in the header. The billion nulls are refused at 22, the array's
    // length, before the null record is reached.
    return {
        {"empty", Bytes(), 0, "the stream is empty"},
        {"no header", Bytes().U8(0x0B), 0, "the stream does not start with a SerializationHeader record"},
        {"version 2.0", Bytes().U8(0).I32(1).I32(-1).I32(2).I32(0), 9, "unsupported format version 2.0"},
        {"header cut short", Bytes().U8(0).I32(1).U8(0xFF), 5,
         "unexpected end of data: the header's header id needs 4 byte(s), 1 left"},
        {"no message end", AfterHeader(), 17,
         "unexpected end of data: a record type needs 1 byte(s), 0 left"},
        {"unknown record type", AfterHeader().U8(0x30), 17, "unknown record type 48"},
        {"method call", AfterHeader().U8(21), 17, "a BinaryMethodCall record is not part of an object graph"},
        {"reference between objects", AfterHeader().U8(0x09).I32(1), 17,
         "a MemberReference record cannot stand between objects"},
        {"class not allowed", AfterHeader().U8(0x04).I32(1).Str("System.Diagnostics.Process").I32(0), 22,
         "class 'System.Diagnostics.Process' is not allowed here"},
        {"string past the end", AfterHeader().U8(0x06).I32(1).U8(0x10).Raw({'a', 'b'}), 23,
         "unexpected end of data: a string needs 16 byte(s), 2 left"},
        {"string length past 31 bits", AfterHeader().U8(0x06).I32(1).Raw({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), 22,
         "the length of a string does not fit 31 bits"},
        {"string not UTF-8", AfterHeader().U8(0x06).I32(1).Str("a\xC3\x28"), 24,
         "a string is not well-formed UTF-8"},
        {"negative member count", AfterHeader().U8(0x04).I32(1).Str("Ok").I32(-1), 25,
         "a member count of -1 is negative"},
        {"member count past the end", AfterHeader().U8(0x04).I32(1).Str("Ok").I32(1000), 25,
         "a member count of 1000 cannot fit in the 0 bytes that remain"},
        {"unknown binary type", AfterHeader().U8(0x04).I32(1).Str("Ok").I32(1).Str("a").U8(9), 31,
         "unknown binary type 9"},
        {"unused primitive type 4", AfterHeader().U8(0x04).I32(1).Str("Ok").I32(1).Str("a").U8(0).U8(4), 32,
         "4 is not a primitive type of a value"},
        {"Boolean of 2", AfterHeader().U8(0x04).I32(1).Str("Ok").I32(1).Str("a").U8(0).U8(1).U8(2), 33,
         "2 is not a Boolean"},
        {"undefined library", AfterHeader().U8(0x05).I32(1).Str("Ok").I32(0).I32(9), 29,
         "library id 9 is not defined"},
        {"library defined twice", AfterHeader().U8(0x0C).I32(2).Str("L").U8(0x0C).I32(2).Str("L"), 25,
         "library id 2 is defined twice"},
        {"reference never resolved",
         AfterHeader().U8(0x02).I32(1).Str("Ok").I32(1).Str("a").U8(0x09).I32(99).U8(0x0B), 31,
         "object id 99 is referenced but never defined"},
        {"object defined twice", AfterHeader().U8(0x06).I32(1).Str("a").U8(0x06).I32(1).Str("b"), 25,
         "object id 1 is defined twice"},
        {"object id 0", AfterHeader().U8(0x06).I32(0).Str("a"), 18, "object id 0 is not allowed"},
        {"unknown metadata", AfterHeader().U8(0x01).I32(1).I32(7), 22,
         "no class record with members precedes metadata id 7"},
        {"root never defined", Bytes().Header(5).U8(0x06).I32(1).Str("a").U8(0x0B), 1,
         "the root object id 5 is never defined"},
        {"data after the end", AfterHeader().U8(0x06).I32(1).Str("a").U8(0x0B).U8(0), 25,
         "data follows the MessageEnd record"},
        {"null run past the array", AfterHeader().U8(0x10).I32(1).I32(2).U8(0x0D).U8(3), 26,
         "a run of 3 nulls does not fit the 2 values left"},
        {"empty null run", AfterHeader().U8(0x10).I32(1).I32(2).U8(0x0E).I32(0), 26,
         "a run of 0 nulls does not fit the 2 values left"},
        {"a billion nulls", AfterHeader().U8(0x10).I32(1).I32(1 << 30).U8(0x0E).I32(1 << 30), 22,
         "more than 262144 values in all"},
        {"primitives past the end", AfterHeader().U8(0x0F).I32(1).I32(1000).U8(9).I64(0), 27,
         "1000 values of type Int64 cannot fit in the 8 bytes that remain"},
        {"negative array length", AfterHeader().U8(0x10).I32(1).I32(-5), 22,
         "an array length of -5 is negative"},
        {"array rank 0", AfterHeader().U8(0x07).I32(1).U8(2).I32(0), 23,
         "array rank 0 does not fit its array type"},
        {"single array of rank 2", AfterHeader().U8(0x07).I32(1).U8(0).I32(2), 23,
         "array rank 2 does not fit its array type"},
        {"typed null primitive", AfterHeader().U8(0x10).I32(1).I32(1).U8(0x08).U8(17), 27,
         "17 is not a primitive type of a value"},
        {"message end among elements", AfterHeader().U8(0x10).I32(1).I32(1).U8(0x0B), 26,
         "a MessageEnd record cannot stand for a value"},
        {"Char without a lead byte", AfterHeader().U8(0x0F).I32(1).I32(1).U8(3).U8(0xFF), 27,
         "a Char does not start with a UTF-8 lead byte"},
        {"Decimal that is not a number", AfterHeader().U8(0x0F).I32(1).I32(1).U8(5).Str("1e5"), 27,
         "'1e5' is not a Decimal"},
    };
}

TEST(NrbfReader, BadStreamsNameTheFaultAndWhereItIs) {
    // Ok is the one name the faulty streams use for an acceptable class, so their reading gets
    // past the class check and on to the intended fault.
    const ReadOptions options{.allowedClasses = {"Ok"}};
    for (const BadStream& bad : BadStreams()) {
        const ReadResult result = Read(bad.bytes.Data(), options);
        ASSERT_FALSE(result) << bad.what;
        EXPECT_EQ(result.error.message, bad.message) << bad.what;
        EXPECT_EQ(result.error.offset, bad.offset) << bad.what;
    }
}

TEST(NrbfReader, ErrorTextCarriesTheOffset) {
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((ReadError{17, "unknown record type 48"}.ToString()), "at byte 17: unknown record type 48");
}

TEST(NrbfReader, NestingIsBounded) {
    // Each "Ok" holds the next one as a nested record in its only member.
    Bytes b = AfterHeader();
    // Each record takes 1 + 4 + 3 + 4 + 2 = 14 bytes, so entry i is 17 + 14 * i and entry 33 is
    // 479.
    std::vector<std::size_t> starts;
    for (int id = 1; id <= 40; ++id) {
        starts.push_back(b.Size());
        b.U8(0x02).I32(id).Str("Ok").I32(1).Str("n");
    }
    // The innermost member has no value and there is no MessageEnd, but the depth error comes
    // first, so the missing tail is never reached.
    const ReadResult result = Read(b.Data(), ReadOptions{.allowedClasses = {"Ok"}});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error.message, "records nest deeper than 32");
    // The outermost record is not counted as nested: entry 32 is at depth 32 and still accepted,
    // entry 33 is the first one too deep.
    EXPECT_EQ(result.error.offset, starts[33]);
}

TEST(NrbfReader, CallerLimitsOnObjectsAndStringsHold) {
    ReadOptions fewObjects = ForeignOptions();
    fewObjects.maxObjects = 4;
    const ReadResult tooMany = Read(ForeignStream().Data(), fewObjects);
    ASSERT_FALSE(tooMany);
    EXPECT_EQ(tooMany.error.message, "more than 4 objects");

    ReadOptions shortStrings = ForeignOptions();
    // The first string in the stream is the library name Zoo, 3 bytes long, so the limit trips
    // there, before any class is read.
    shortStrings.maxStringBytes = 2;
    const ReadResult tooLong = Read(ForeignStream().Data(), shortStrings);
    ASSERT_FALSE(tooLong);
    EXPECT_EQ(tooLong.error.message, "a library name of 3 bytes exceeds the limit of 2");
}

TEST(NrbfReader, RefusesAClassThatIsOnlyNested) {
    ReadOptions withoutBadge = ForeignOptions();
    // Keeper stays allowed, so reading gets as far as its badge member, where the nested record
    // must pass the same name check as a top-level one.
    std::erase(withoutBadge.allowedClasses, "Badge");
    const ReadResult result = Read(ForeignStream().Data(), withoutBadge);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error.message, "class 'Badge' is not allowed here");
}

}  // namespace
}  // namespace td::nrbf
