#pragma once
// How a class of the save files is stored, described once: its stored name and, in stored order,
// each member's stored name, stored type and how its value is written and read. One such table per
// class drives the writer, the reader and the list of classes a save file may hold (SaveFile).
//
//     const SavedClass<LevelProgress> table{"LevelProgress", {
//         Int32<&LevelProgress::score>("score"), ...}};
//     ObjectRef ref = writer.Object(table, level);          // writing
//     std::optional<LevelProgress> level = ReadObject(save, object, table);   // reading

#include "app/SaveFile.h"

#include "platform/nrbf/Graph.h"
#include "platform/nrbf/SaveGraph.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game::saved {

class GraphWriter;

// One stored member of T.
template <typename T>
struct SavedMember {
    std::string_view name;
    td::nrbf::TypeSpec (*type)();
    td::nrbf::Value (*write)(const T& object, GraphWriter& out);
    // Reads the member `name` of `stored` into `object`; false with the mismatch recorded in `save`.
    bool (*read)(T& object, const td::nrbf::ClassObject& stored, std::string_view name,
                 td::nrbf::SaveGraph& save);
};

inline constexpr std::string_view kLibrary = SaveFile::kLibrary;

template <typename T>
struct SavedClass {
    std::string name;  // as stored
    std::vector<SavedMember<T>> members;
    // A class of the platform's system library (its record names no library).
    bool system = false;
    // Written in place at its first use, as the platform stores value types (enumerations).
    bool inlined = false;
    // What an object of the class is called in a message ("holds no list").
    std::string_view noun = "object";
    // What a read object must hold besides its members' types; false with the mismatch recorded.
    bool (*check)(const T& object, const td::nrbf::ClassObject& stored, td::nrbf::SaveGraph& save) = nullptr;

    td::nrbf::TypeSpec Type() const {
        return system ? td::nrbf::TypeSpec::SystemClass(name)
                      : td::nrbf::TypeSpec::Class(name, std::string(kLibrary));
    }
};

// An array of a saved class, as a member's type names it.
inline std::string ArrayOf(std::string_view className) {
    return std::string(className) + "[]";
}

// Builds a save file's graph, one object at a time.
class GraphWriter {
  public:
    template <typename T>
    td::nrbf::ObjectRef Object(const SavedClass<T>& saved, const T& object) {
        td::nrbf::ClassObject stored{saved.name, saved.system ? std::string() : std::string(kLibrary), {}};
        stored.members.reserve(saved.members.size());
        // Members first: the objects they refer to are added before the object that holds them.
        for (const SavedMember<T>& member : saved.members)
            stored.members.push_back({std::string(member.name), member.type(), member.write(object, *this)});
        stored.inlined = saved.inlined;
        return graph_.Add(std::move(stored));
    }

    // A single-dimension array of objects of `saved`, each element its own object.
    template <typename T>
    td::nrbf::ObjectRef Array(const SavedClass<T>& saved, const std::vector<T>& objects,
                              std::size_t capacity = 0) {
        std::vector<td::nrbf::Value> elements;
        elements.reserve(std::max(objects.size(), capacity));
        for (const T& object : objects) elements.emplace_back(Object(saved, object));
        if (capacity > elements.size()) elements.resize(capacity, td::nrbf::Null{});
        return graph_.Add(td::nrbf::ArrayObject::Single(saved.Type(), std::move(elements)));
    }

    // One string object per shared text: every use of the same text refers to it.
    td::nrbf::ObjectRef Text(const std::shared_ptr<const std::string>& text) {
        const auto [found, added] = texts_.try_emplace(text.get());
        if (added) found->second = graph_.AddString(*text);
        return found->second;
    }

    td::nrbf::Graph Take(td::nrbf::ObjectRef root) {
        graph_.root = root;
        return std::move(graph_);
    }

  private:
    td::nrbf::Graph graph_;
    std::unordered_map<const std::string*, td::nrbf::ObjectRef> texts_;
};

// Reads an object of `saved` from its stored form: its members in table order, then its check.
template <typename T>
std::optional<T> ReadObject(td::nrbf::SaveGraph& save, const td::nrbf::ClassObject& stored,
                            const SavedClass<T>& saved, T object = T()) {
    for (const SavedMember<T>& member : saved.members) {
        if (!member.read(object, stored, member.name, save)) return std::nullopt;
    }
    if (saved.check && !saved.check(object, stored, save)) return std::nullopt;
    return object;
}

// Reads the objects of an array member, each of the class `saved`; `count` limits them to the
// first elements (a list's items beyond its size are spare room).
template <typename T>
std::optional<std::vector<T>> ReadArray(td::nrbf::SaveGraph& save, const td::nrbf::ClassObject& owner,
                                        std::string_view member, const SavedClass<T>& saved,
                                        std::optional<std::size_t> count = std::nullopt) {
    const auto stored = save.Objects(owner, member, saved.name, count);
    if (!stored) return std::nullopt;
    std::vector<T> objects;
    objects.reserve(stored->size());
    for (const td::nrbf::ClassObject* element : *stored) {
        std::optional<T> object = ReadObject(save, *element, saved);
        if (!object) return std::nullopt;
        objects.push_back(std::move(*object));
    }
    return objects;
}

template <typename>
struct MemberPointer;
template <typename T, typename V>
struct MemberPointer<V T::*> {
    using Owner = T;
    using Value = V;
};
template <auto Field>
using OwnerOf = typename MemberPointer<decltype(Field)>::Owner;
template <auto Field>
using ValueOf = typename MemberPointer<decltype(Field)>::Value;

// A primitive member (bool, Int32, Int64, Single), stored as its own type.
template <auto Field>
SavedMember<OwnerOf<Field>> Primitive(std::string_view name) {
    using T = OwnerOf<Field>;
    using V = ValueOf<Field>;
    return {name,
            [] { return td::nrbf::TypeSpec::Primitive(*td::nrbf::PrimitiveTypeOf(td::nrbf::Value{V{}})); },
            [](const T& object, GraphWriter&) { return td::nrbf::Value{object.*Field}; },
            [](T& object, const td::nrbf::ClassObject& stored, std::string_view member,
               td::nrbf::SaveGraph& save) {
                const std::optional<V> value = save.Primitive<V>(stored, member);
                if (value) object.*Field = *value;
                return value.has_value();
            }};
}

// A member holding an array of objects of the class `Elements()` describes, each its own object.
template <auto Field, auto Elements>
SavedMember<OwnerOf<Field>> ObjectArray(std::string_view name) {
    using T = OwnerOf<Field>;
    return {name, [] { return td::nrbf::TypeSpec::Class(ArrayOf(Elements().name), std::string(kLibrary)); },
            [](const T& object, GraphWriter& out) {
                return td::nrbf::Value{out.Array(Elements(), object.*Field)};
            },
            [](T& object, const td::nrbf::ClassObject& stored, std::string_view member,
               td::nrbf::SaveGraph& save) {
                auto objects = ReadArray(save, stored, member, Elements());
                if (objects) object.*Field = std::move(*objects);
                return objects.has_value();
            }};
}

// A member holding one object of the class `Class()` describes; a null is refused.
template <auto Field, auto Class>
SavedMember<OwnerOf<Field>> ObjectMember(std::string_view name) {
    using T = OwnerOf<Field>;
    return {
        name, [] { return Class().Type(); },
        [](const T& object, GraphWriter& out) { return td::nrbf::Value{out.Object(Class(), object.*Field)}; },
        [](T& object, const td::nrbf::ClassObject& stored, std::string_view member,
           td::nrbf::SaveGraph& save) {
            const td::nrbf::Value* value = save.Member(stored, member);
            if (value == nullptr) return false;
            if (std::holds_alternative<td::nrbf::Null>(*value)) {
                save.Fail(stored, member, "holds no " + std::string(Class().noun));
                return false;
            }
            const td::nrbf::ClassObject* held =
                save.ClassAt(*value, Class().name, "member '" + std::string(member) + "' of " + stored.name);
            if (held == nullptr) return false;
            auto read = ReadObject(save, *held, Class());
            if (read) object.*Field = std::move(*read);
            return read.has_value();
        }};
}

}  // namespace game::saved
