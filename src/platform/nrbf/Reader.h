#pragma once
// Reads one [MS-NRBF] stream into a Graph. The input is untrusted: every length and count is checked
// against the bytes that remain and against the limits below, references must resolve, nesting is
// bounded, and only class names the caller allows are accepted. A bad stream is reported as an error
// naming what was wrong and the byte offset where it was found; reading never throws.

#include "platform/nrbf/Graph.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace td::nrbf {

inline constexpr std::size_t kDefaultMaxDepth = 32;

struct ReadOptions {
    // Names a class record may carry ("GameProgess", "System.Collections.Generic.List`1[[...]]").
    // Any other class name fails the read. Strings and arrays need no entry.
    std::vector<std::string> allowedClasses;
    std::size_t maxDepth = kDefaultMaxDepth;  // records nested inside member values or array elements
    std::size_t maxObjects = 1u << 16;        // objects and libraries together
    std::size_t maxValues = 1u << 18;         // members and array elements of all objects together
    std::size_t maxStringBytes = 1u << 20;
};

struct ReadError {
    std::size_t offset = 0;
    std::string message;

    std::string ToString() const;  // "at byte 17: <message>"
};

struct ReadResult {
    std::optional<Graph> graph;  // set when the stream was read
    ReadError error;             // what went wrong otherwise

    explicit operator bool() const { return graph.has_value(); }
};

ReadResult Read(std::span<const std::uint8_t> bytes, const ReadOptions& options);

}  // namespace td::nrbf
