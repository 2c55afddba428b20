#pragma once
// Lays a Graph out as one [MS-NRBF] stream, the way the platform's own formatter does:
//  - the SerializationHeader, then the root object, then every object it refers to, breadth first;
//  - a BinaryLibrary record right before the first record that needs the library;
//  - the first record of a class carries its member names (and types, for typed classes); later
//    records of the same class are ClassWithId records that refer to it;
//  - single-dimension zero-based arrays of primitives, strings or objects use the Array Single*
//    shorthands, every other array a BinaryArray record;
//  - a string, or a class marked inlined, is written in place at its first use and referred to by
//    MemberReference afterwards; every other object is referred to and written in turn;
//  - runs of null array elements become ObjectNullMultiple256 / ObjectNullMultiple records;
//  - the MessageEnd record.
// Object ids count up from 1 in the order objects and libraries are first met.

#include "platform/nrbf/Graph.h"

#include <cstdint>
#include <string>
#include <vector>

namespace td::nrbf {

struct WriteResult {
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty when the graph was written

    explicit operator bool() const { return error.empty(); }
};

// Fails, without bytes, for a graph the format cannot hold: a reference outside the graph, a raw
// member whose value is not of its declared primitive type, array lengths that do not match the
// elements, text that is not UTF-8, or inlined objects nested deeper than a reader accepts.
WriteResult Write(const Graph& graph);

}  // namespace td::nrbf
