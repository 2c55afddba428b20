/*
 * Looks up parts of a loaded object graph and turns a mismatch into an empty result plus a
 * message. Objects and Text start from Member, and Objects hands its elements to ClassAt, so a
 * failure further down ends the whole lookup. The messages share one error_, which keeps the
 * first, so a caller can stop at an empty result and read the cause there.
 */
#include "platform/nrbf/SaveGraph.h"

#include <fmt/format.h>

namespace td::nrbf {

using td::nrbf::ClassObject;
using td::nrbf::Value;

const ClassObject* SaveGraph::ClassAt(const Value& value, std::string_view className, std::string_view what) {
    const ClassObject* object = graph_.ClassAt(value);
    if (object == nullptr || object->name != className) {
        Fail(fmt::format("{} is not a {}", what, className));
        return nullptr;
    }
    return object;
}

const Value* SaveGraph::Member(const ClassObject& owner, std::string_view member) {
    // The type needs its namespace here, because inside the class the plain name Member means this
    // method.
    const td::nrbf::Member* found = owner.Find(member);
    if (found == nullptr) {
        Fail(owner, member, "is missing");
        return nullptr;
    }
    return &found->value;
}

std::optional<std::vector<const ClassObject*>> SaveGraph::Objects(const ClassObject& owner,
                                                                  std::string_view member,
                                                                  std::string_view elementClass,
                                                                  std::optional<std::size_t> count) {
    const Value* value = Member(owner, member);
    if (value == nullptr) return std::nullopt;
    const td::nrbf::ArrayObject* array = graph_.ArrayAt(*value);
    if (array == nullptr) {
        Fail(owner, member, "is not an array");
        return std::nullopt;
    }
    // Without a count the whole array is wanted. With a count of 3, an array of 10 yields its
    // first three elements and the rest go unchecked, while an array of 2 fails.
    const std::size_t wanted = count.value_or(array->elements.size());
    if (wanted > array->elements.size()) {
        Fail(owner, member, fmt::format("has {} elements, not {}", array->elements.size(), wanted));
        return std::nullopt;
    }
    std::vector<const ClassObject*> objects;
    for (std::size_t i = 0; i < wanted; ++i) {
        const ClassObject* object = ClassAt(array->elements[i], elementClass,
                                            fmt::format("element {} of '{}' of {}", i, member, owner.name));
        if (object == nullptr) return std::nullopt;
        objects.push_back(object);
    }
    return objects;
}

std::optional<std::shared_ptr<const std::string>> SaveGraph::Text(const ClassObject& owner,
                                                                  std::string_view member) {
    const Value* value = Member(owner, member);
    if (value == nullptr) return std::nullopt;
    // A null member gets a new empty string that is not kept in texts_, since it has no object
    // index to be filed under.
    if (std::holds_alternative<td::nrbf::Null>(*value)) return std::make_shared<const std::string>();
    const td::nrbf::StringObject* text = graph_.StringAt(*value);
    if (text == nullptr) {
        Fail(owner, member, "is not a String");
        return std::nullopt;
    }
    // std::get throws for anything but an ObjectRef, so this must stay behind the StringAt check.
    auto& shared = texts_[std::get<td::nrbf::ObjectRef>(*value).index];
    if (!shared) shared = std::make_shared<const std::string>(text->text);
    return shared;
}

void SaveGraph::Fail(std::string message) {
    // The first message names the root cause, so later ones are dropped.
    if (error_.empty()) error_ = std::move(message);
}

void SaveGraph::Fail(const ClassObject& owner, std::string_view member, std::string_view problem) {
    Fail(fmt::format("member '{}' of {} {}", member, owner.name, problem));
}

}  // namespace td::nrbf
