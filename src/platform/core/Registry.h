#pragma once
// The component registry: type name -> factory, the fields that content may set (and the dump
// shows), and the named operations that buttons and delayed calls invoke.
//
//     registry.Component<EnemyWaveMaker>("EnemyWaveMaker")
//         .Field("waitTimeHorde", &EnemyWaveMaker::waitTimeHorde)
//         .Operation("Restart", &EnemyWaveMaker::Restart);
//
// Field types are described by FieldCodec<T> (see FieldCodec.h); plain data records and
// enumerations are registered here too so that content can hold them.

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/LayoutStamp.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace td {

class DataAsset {
  public:
    virtual ~DataAsset() = default;
};

struct FieldInfo {
    std::string name;
    const FieldType* type = nullptr;
    std::function<void*(void*)> address;  // object -> field; null for a read-only property
    // A read-only property shown in the dump (content cannot set it).
    std::function<Json(const void*, WriteContext&)> property;
    // What `property` shows, folded into a digest without building it.
    std::function<uint64_t(const void*, uint64_t, WriteContext&)> propertyDigest;
    // Run-time state (a turret's last shot, its target): shown in the dump and digested like any
    // field, but the game sets it as it plays, so content that sets it is refused.
    bool runTimeState = false;
};

struct OperationArgument {
    enum class Kind { None, Int, String };
    Kind kind = Kind::None;
    int intValue = 0;
    std::string stringValue;
};

struct OperationInfo {
    std::string name;
    OperationArgument::Kind argument = OperationArgument::Kind::None;
    std::function<void(Component&, const OperationArgument&)> call;
};

enum class TypeKind { Component, Asset, Record };

struct TypeInfo {
    std::string name;
    TypeKind kind = TypeKind::Record;
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>()> createComponent;
    std::function<std::unique_ptr<DataAsset>()> createAsset;
    // Gives a destroyed component of this type the state of a fresh one (`from`, built from the
    // same content and never started); null for types that are not reused.
    void (*takeFreshState)(Component& to, const Component& from) = nullptr;
    // Casts the most-derived object (as Component* or DataAsset*) to this type's address space.
    std::function<void*(void*)> self;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* FindField(std::string_view fieldName) const;
    const OperationInfo* FindOperation(std::string_view operationName) const;
};

class Registry;
class Resources;

// Makes scene entries from content of another kind: an entry {"generate": NAME, ...} is replaced,
// where it stands, by the entity objects that the generator NAME returns for it (a JSON array that
// the generator keeps for as long as its registry lives, so a scene loaded again reuses it). A
// generator reports bad content by throwing ContentError naming its own file and place.
using EntityGenerator = std::function<const Json&(const Json& entry, Resources& resources)>;

template <typename T>
class TypeBuilder {
  public:
    TypeBuilder(Registry& registry, TypeInfo& info) : registry_(registry), info_(info) {}

    template <typename Owner, typename M>
    TypeBuilder& Field(std::string name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T> || std::is_same_v<Owner, T>);
        info_.fields.push_back(
            {std::move(name), FieldTypeOf<M>(),
             [member](void* object) -> void* { return &(static_cast<T*>(object)->*member); }, nullptr,
             nullptr});
        return *this;
    }

    // A field the component sets itself as it plays (see FieldInfo::runTimeState).
    template <typename Owner, typename M>
    TypeBuilder& State(std::string name, M Owner::*member) {
        Field(std::move(name), member);
        info_.fields.back().runTimeState = true;
        return *this;
    }

    // A layout value is read and written in place, as its plain value: content sets it only while
    // it builds the entity, before anything lays it out.
    template <typename Owner, typename M>
    TypeBuilder& Field(std::string name, LayoutValue<M> Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T> || std::is_same_v<Owner, T>);
        info_.fields.push_back(
            {std::move(name), FieldTypeOf<M>(),
             [member](void* object) -> void* { return (static_cast<T*>(object)->*member).address(); },
             nullptr, nullptr});
        return *this;
    }

    // A computed, read-only value shown in the state dump, e.g. whether a sound is playing.
    template <typename Owner, typename V>
    TypeBuilder& Property(std::string name, V (Owner::*getter)() const) {
        using Value = std::remove_cvref_t<V>;
        info_.fields.push_back({std::move(name), FieldTypeOf<Value>(), nullptr,
                                [getter](const void* object, WriteContext& context) {
                                    const Value value = (static_cast<const T*>(object)->*getter)();
                                    return FieldCodec<Value>::Write(value, context);
                                },
                                [getter](const void* object, uint64_t digest, WriteContext& context) {
                                    // A reference when the getter returns one: no copy.
                                    const Value& value = (static_cast<const T*>(object)->*getter)();
                                    return FieldCodec<Value>::Digest(value, digest, context);
                                }});
        return *this;
    }

    template <typename Owner>
    TypeBuilder& Operation(std::string name, void (Owner::*method)()) {
        info_.operations.push_back(
            {std::move(name), OperationArgument::Kind::None,
             [method](Component& c, const OperationArgument&) { (static_cast<T&>(c).*method)(); }});
        return *this;
    }
    template <typename Owner>
    TypeBuilder& Operation(std::string name, void (Owner::*method)(int)) {
        info_.operations.push_back({std::move(name), OperationArgument::Kind::Int,
                                    [method](Component& c, const OperationArgument& a) {
                                        (static_cast<T&>(c).*method)(a.intValue);
                                    }});
        return *this;
    }
    template <typename Owner>
    TypeBuilder& Operation(std::string name, void (Owner::*method)(const std::string&)) {
        info_.operations.push_back({std::move(name), OperationArgument::Kind::String,
                                    [method](Component& c, const OperationArgument& a) {
                                        (static_cast<T&>(c).*method)(a.stringValue);
                                    }});
        return *this;
    }

    // Destroyed instances of templates made only of reusable types are kept and reset for the next
    // instantiation instead of being built again. A type is reusable when copying a fresh
    // instance over a used one gives exactly a fresh one: every member a plain value, a resource
    // handle or a ref (null in a fresh instance), and nothing registered elsewhere on construction.
    TypeBuilder& Reusable() {
        static_assert(std::is_copy_assignable_v<T>, "a reusable component is reset by copy assignment");
        info_.takeFreshState = [](td::Component& to, const td::Component& from) {
            static_cast<T&>(to) = static_cast<const T&>(from);
        };
        return *this;
    }

    // Takes over the fields and operations of a registered base type (register bases first).
    template <typename Base>
    TypeBuilder& Inherits();

  private:
    Registry& registry_;
    TypeInfo& info_;
};

class Registry {
  public:
    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    template <typename T>
    TypeBuilder<T> Component(std::string name) {
        static_assert(std::is_base_of_v<td::Component, T>);
        TypeInfo& info = Add(std::move(name), TypeKind::Component, typeid(T));
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info.createComponent = [] { return std::unique_ptr<td::Component>(std::make_unique<T>()); };
        }
        info.self = [](void* object) -> void* {
            return static_cast<T*>(static_cast<td::Component*>(object));
        };
        return TypeBuilder<T>(*this, info);
    }

    template <typename T>
    TypeBuilder<T> Asset(std::string name) {
        static_assert(std::is_base_of_v<DataAsset, T>);
        TypeInfo& info = Add(std::move(name), TypeKind::Asset, typeid(T));
        info.createAsset = [] { return std::unique_ptr<DataAsset>(std::make_unique<T>()); };
        info.self = [](void* object) -> void* { return static_cast<T*>(static_cast<DataAsset*>(object)); };
        return TypeBuilder<T>(*this, info);
    }

    template <typename T>
    TypeBuilder<T> Record(std::string name) {
        TypeInfo& info = Add(std::move(name), TypeKind::Record, typeid(T));
        info.self = [](void* object) { return object; };
        return TypeBuilder<T>(*this, info);
    }

    template <typename E>
    void Enum(std::string name, std::vector<std::pair<std::string, int>> values) {
        static_assert(std::is_enum_v<E>);
        AddEnum(std::move(name), typeid(E), std::move(values));
    }

    void Generator(std::string name, EntityGenerator generator);
    const EntityGenerator* FindGenerator(std::string_view name) const;

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    const EnumInfo* FindEnum(std::type_index type) const;
    const EnumInfo* FindEnum(std::string_view name) const;
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

    // Calls a named operation; false (and an error in the log) if the type has no such operation
    // or the argument does not fit.
    static bool Call(td::Component& component, std::string_view operation,
                     const OperationArgument& argument = {});

  private:
    TypeInfo& Add(std::string name, TypeKind kind, std::type_index type);
    void AddEnum(std::string name, std::type_index type, std::vector<std::pair<std::string, int>> values);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    std::vector<std::unique_ptr<EnumInfo>> enums_;
    std::unordered_map<std::type_index, EnumInfo*> enumsByType_;
    std::unordered_map<std::string, EntityGenerator> generators_;
};

template <typename T>
template <typename Base>
TypeBuilder<T>& TypeBuilder<T>::Inherits() {
    const TypeInfo* base = registry_.Find(typeid(Base));
    if (!base) throw std::logic_error("Inherits: register the base type before " + info_.name);
    for (const FieldInfo& field : base->fields) {
        // The base's accessors expect a Base*; convert from T* first.
        FieldInfo inherited{field.name, field.type, nullptr, nullptr, nullptr, field.runTimeState};
        if (field.address) {
            inherited.address = [address = field.address](void* object) {
                return address(static_cast<Base*>(static_cast<T*>(object)));
            };
        }
        if (field.property) {
            inherited.property = [property = field.property](const void* object, WriteContext& context) {
                return property(static_cast<const Base*>(static_cast<const T*>(object)), context);
            };
            inherited.propertyDigest = [digestOf = field.propertyDigest](const void* object, uint64_t digest,
                                                                         WriteContext& context) {
                return digestOf(static_cast<const Base*>(static_cast<const T*>(object)), digest, context);
            };
        }
        info_.fields.push_back(std::move(inherited));
    }
    for (const OperationInfo& operation : base->operations) info_.operations.push_back(operation);
    return *this;
}

}  // namespace td
