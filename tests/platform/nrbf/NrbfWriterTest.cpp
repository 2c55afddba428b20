#include "platform/nrbf/Writer.h"

#include "platform/nrbf/NrbfTestBytes.h"
#include "platform/nrbf/Reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace td::nrbf {
namespace {

using test::Bytes;

// A shelf of two books: a typed class in a library, a class array with a run of nulls, a string
// array and a primitive array, a string shared three times, and an inlined enumeration per book.
Graph ShelfGraph() {
    Graph graph;
    const ObjectRef root = graph.Add(ClassObject{});
    const ObjectRef a = graph.AddString("A");
    auto kind = [&graph](std::int32_t value) {
        ClassObject object{
            "Book+Kind", "Lib", {{"value__", TypeSpec::Primitive(PrimitiveType::Int32), value}}};
        object.inlined = true;
        return graph.Add(std::move(object));
    };
    auto book = [&](ObjectRef name, std::int32_t kindValue) {
        return graph.Add(ClassObject{"Book",
                                     "Lib",
                                     {{"name", TypeSpec::String(), name},
                                      {"kind", TypeSpec::Class("Book+Kind", "Lib"), kind(kindValue)}}});
    };
    const ObjectRef first = book(a, 2);
    const ObjectRef second = book(graph.AddString("B"), 3);
    const ObjectRef books = graph.Add(
        ArrayObject::Single(TypeSpec::Class("Book", "Lib"), {first, second, Null{}, Null{}, Null{}}));
    const ObjectRef tags = graph.Add(ArrayObject::Single(TypeSpec::String(), {a, Null{}}));
    const ObjectRef weights =
        graph.Add(ArrayObject::Single(TypeSpec::Primitive(PrimitiveType::Single), {0.5f}));
    graph.objects[root.index] =
        ClassObject{"Shelf",
                    "Lib",
                    {{"title", TypeSpec::String(), a},
                     {"count", TypeSpec::Primitive(PrimitiveType::Int32), std::int32_t{2}},
                     {"books", TypeSpec::Class("Book[]", "Lib"), books},
                     {"tags", TypeSpec::StringArray(), tags},
                     {"weights", TypeSpec::PrimitiveArray(PrimitiveType::Single), weights}}};
    graph.root = root;
    return graph;
}

Bytes ShelfStream() {
    Bytes b;
    b.Header(1);  // root object 1
    // BinaryLibrary 2 "Lib", right before the first record that needs it.
    b.U8(0x0C).I32(2).Str("Lib");
    // ClassWithMembersAndTypes 1 "Shelf", 5 members.
    b.U8(0x05).I32(1).Str("Shelf").I32(5).Str("title").Str("count").Str("books").Str("tags").Str("weights");
    //   BinaryTypes: String, Primitive, Class, StringArray, PrimitiveArray.
    b.Raw({0x01, 0x00, 0x04, 0x06, 0x07});
    //   Additional infos: Int32; ClassTypeInfo "Book[]" in library 2; Single. Then library id 2.
    b.U8(8).Str("Book[]").I32(2).U8(11).I32(2);
    //   title: BinaryObjectString 3 "A" in place; count: raw Int32 2; books, tags, weights:
    //   MemberReferences to 4, 5, 6, written after the root.
    b.U8(0x06).I32(3).Str("A").I32(2).U8(0x09).I32(4).U8(0x09).I32(5).U8(0x09).I32(6);
    // BinaryArray 4: Single, rank 1, length 5, Class "Book" in library 2.
    b.U8(0x07).I32(4).U8(0).I32(1).I32(5).U8(4).Str("Book").I32(2);
    //   MemberReferences to the books 7 and 8, then ObjectNullMultiple256 of 3.
    b.U8(0x09).I32(7).U8(0x09).I32(8).U8(0x0D).U8(3);
    // ArraySingleString 5 of 2: a MemberReference to "A", ObjectNull.
    b.U8(0x11).I32(5).I32(2).U8(0x09).I32(3).U8(0x0A);
    // ArraySinglePrimitive 6 of 1 Single: 0.5.
    b.U8(0x0F).I32(6).I32(1).U8(11).F32(0.5f);
    // ClassWithMembersAndTypes 7 "Book": name String, kind Class "Book+Kind" in library 2.
    b.U8(0x05)
        .I32(7)
        .Str("Book")
        .I32(2)
        .Str("name")
        .Str("kind")
        .Raw({0x01, 0x04})
        .Str("Book+Kind")
        .I32(2)
        .I32(2);
    //   name: MemberReference to "A"; kind: ClassWithMembersAndTypes 9 "Book+Kind" in place,
    //   value__ Primitive Int32, library 2, value 2.
    b.U8(0x09).I32(3);
    b.U8(0x05).I32(9).Str("Book+Kind").I32(1).Str("value__").U8(0x00).U8(8).I32(2).I32(2);
    // ClassWithId 8 with the metadata of 7: name BinaryObjectString 10 "B"; kind ClassWithId 11
    // with the metadata of 9, value 3.
    b.U8(0x01).I32(8).I32(7).U8(0x06).I32(10).Str("B").U8(0x01).I32(11).I32(9).I32(3);
    b.U8(0x0B);  // MessageEnd
    return b;
}

const ReadOptions& ShelfOptions() {
    static const ReadOptions options{.allowedClasses = {"Shelf", "Book", "Book+Kind"}};
    return options;
}

TEST(NrbfWriter, LaysOutAGraphAsTheFormatDescribes) {
    const WriteResult written = Write(ShelfGraph());
    ASSERT_TRUE(written) << written.error;
    EXPECT_EQ(written.bytes, ShelfStream().Data());
}

TEST(NrbfWriter, WhatItWritesReadsBackAndWritesAgainTheSame) {
    const WriteResult first = Write(ShelfGraph());
    ASSERT_TRUE(first) << first.error;
    const ReadResult read = Read(first.bytes, ShelfOptions());
    ASSERT_TRUE(read) << read.error.ToString();
    const Graph& graph = *read.graph;
    const ClassObject* shelf = graph.RootClass();
    ASSERT_NE(shelf, nullptr);
    const ArrayObject* books = graph.ArrayAt(shelf->Find("books")->value);
    ASSERT_NE(books, nullptr);
    const ClassObject* second = graph.ClassAt(books->elements[1]);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(graph.StringAt(second->Find("name")->value)->text, "B");
    EXPECT_EQ(graph.ClassAt(second->Find("kind")->value)->members[0].value, Value{std::int32_t{3}});
    EXPECT_EQ(shelf->Find("title")->value, graph.ArrayAt(shelf->Find("tags")->value)->elements[0]);

    const WriteResult again = Write(graph);
    ASSERT_TRUE(again) << again.error;
    EXPECT_EQ(again.bytes, first.bytes);
}

struct NullRun {
    std::size_t count;
    std::vector<std::uint8_t> record;
};

TEST(NrbfWriter, RunsOfNullElementsUseTheShortestRecord) {
    const std::vector<NullRun> runs = {
        {1, {0x0A}},
        {2, {0x0D, 2}},
        {255, {0x0D, 255}},
        {256, {0x0E, 0x00, 0x01, 0x00, 0x00}},
        {70000, {0x0E, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const NullRun& run : runs) {
        Graph graph;
        graph.root =
            graph.Add(ArrayObject::Single(TypeSpec::Object(), std::vector<Value>(run.count, Null{})));
        const WriteResult written = Write(graph);
        ASSERT_TRUE(written) << written.error;
        // Header, then ArraySingleObject: record type, id, length; then the run; then MessageEnd.
        const std::vector<std::uint8_t> tail(written.bytes.begin() + 17 + 9, written.bytes.end() - 1);
        EXPECT_EQ(tail, run.record) << run.count;
        const ReadResult read = Read(written.bytes, ReadOptions{});
        ASSERT_TRUE(read) << read.error.ToString();
        EXPECT_EQ(graph.ArrayAt(graph.root)->elements, read.graph->ArrayAt(read.graph->root)->elements);
    }
}

struct StringLength {
    std::size_t length;
    std::vector<std::uint8_t> prefix;
};

TEST(NrbfWriter, StringLengthsUseSevenBitGroups) {
    const std::vector<StringLength> lengths = {
        {0, {0x00}}, {127, {0x7F}}, {128, {0x80, 0x01}}, {16383, {0xFF, 0x7F}}, {16384, {0x80, 0x80, 0x01}},
    };
    for (const StringLength& expected : lengths) {
        Graph graph;
        graph.root = graph.AddString(std::string(expected.length, 'x'));
        const WriteResult written = Write(graph);
        ASSERT_TRUE(written) << written.error;
        // Header, then BinaryObjectString: record type, id, then the length prefix.
        const std::vector<std::uint8_t> prefix(written.bytes.begin() + 22,
                                               written.bytes.begin() + 22 + expected.prefix.size());
        EXPECT_EQ(prefix, expected.prefix) << expected.length;
        const ReadResult read = Read(written.bytes, ReadOptions{});
        ASSERT_TRUE(read) << read.error.ToString();
        EXPECT_EQ(read.graph->StringAt(read.graph->root)->text.size(), expected.length);
    }
}

Graph WithRoot(Object object) {
    Graph graph;
    graph.root = graph.Add(std::move(object));
    return graph;
}

Graph InlinedChain(int length) {
    Graph graph;
    Value next = Null{};
    for (int i = 0; i < length; ++i) {
        ClassObject link{"Link", "Lib", {{"next", TypeSpec::Class("Link", "Lib"), next}}};
        link.inlined = true;
        next = graph.Add(std::move(link));
    }
    graph.root = std::get<ObjectRef>(next);
    return graph;
}

TEST(NrbfWriter, RefusesGraphsTheFormatCannotHold) {
    struct Case {
        const char* what;
        Graph graph;
        std::string error;
    };
    Graph dangling = WithRoot(StringObject{"a"});
    dangling.root = ObjectRef{5};
    Graph badMember =
        WithRoot(ClassObject{"Shelf", "Lib", {{"count", TypeSpec::Primitive(PrimitiveType::Int32), true}}});
    ArrayObject shortArray = ArrayObject::Single(TypeSpec::Object(), {Null{}, Null{}});
    shortArray.lengths = {3};
    const std::vector<Case> cases = {
        {"dangling root", dangling, "a reference to object 5 of a graph of 1"},
        {"mistyped member", badMember, "count of Shelf is declared Int32 but holds Boolean"},
        {"lengths and elements differ", WithRoot(shortArray), "an array's lengths do not match its elements"},
        {"text not UTF-8", WithRoot(StringObject{"\xFF"}), "a string is not well-formed UTF-8"},
        {"a surrogate Char",
         WithRoot(ArrayObject::Single(TypeSpec::Primitive(PrimitiveType::Char), {Char{0xD800}})),
         "a Char is not a Unicode scalar value"},
        {"inlined objects nested too deep", InlinedChain(40), "inlined objects nest deeper than 32"},
    };
    for (const Case& bad : cases) {
        const WriteResult written = Write(bad.graph);
        EXPECT_FALSE(written) << bad.what;
        EXPECT_EQ(written.error, bad.error) << bad.what;
        EXPECT_TRUE(written.bytes.empty()) << bad.what;
    }
}

}  // namespace
}  // namespace td::nrbf
