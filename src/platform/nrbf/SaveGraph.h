#pragma once
// Typed lookups into an object graph read from a save file. The file is untrusted: each lookup
// checks the class, member and type it expects and records the first mismatch, so a loader can
// give up with a message that says what did not fit.

#include "platform/nrbf/Graph.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace td::nrbf {

class SaveGraph {
  public:
    explicit SaveGraph(const td::nrbf::Graph& graph) : graph_(graph) {}

    // The object the value refers to, when it is of the class `className`.
    const td::nrbf::ClassObject* ClassAt(const td::nrbf::Value& value, std::string_view className,
                                         std::string_view what);
    const td::nrbf::ClassObject* Root(std::string_view className) {
        return ClassAt(graph_.root, className, "the root");
    }

    const td::nrbf::Value* Member(const td::nrbf::ClassObject& owner, std::string_view member);

    template <typename T>
    std::optional<T> Primitive(const td::nrbf::ClassObject& owner, std::string_view member) {
        const td::nrbf::Value* value = Member(owner, member);
        if (value == nullptr) return std::nullopt;
        if (const T* primitive = std::get_if<T>(value)) return *primitive;
        const auto expected = td::nrbf::PrimitiveTypeOf(td::nrbf::Value{T{}});
        Fail(owner, member, std::string("is not ") + std::string(td::nrbf::PrimitiveTypeName(*expected)));
        return std::nullopt;
    }

    // The first `count` elements of an array member, each an object of the class `elementClass`.
    std::optional<std::vector<const td::nrbf::ClassObject*>> Objects(
        const td::nrbf::ClassObject& owner, std::string_view member, std::string_view elementClass,
        std::optional<std::size_t> count = std::nullopt);

    // A string member as shared text: every use of one string object of the file gets the same
    // text, as the game shares it. A null string reads as empty text.
    std::optional<std::shared_ptr<const std::string>> Text(const td::nrbf::ClassObject& owner,
                                                           std::string_view member);

    const td::nrbf::Graph& Graph() const { return graph_; }

    // Records a mismatch unless one is recorded already.
    void Fail(std::string message);
    void Fail(const td::nrbf::ClassObject& owner, std::string_view member, std::string_view problem);
    const std::string& Error() const { return error_; }

  private:
    const td::nrbf::Graph& graph_;
    std::unordered_map<std::uint32_t, std::shared_ptr<const std::string>> texts_;
    std::string error_;
};

}  // namespace td::nrbf
