/*
 * Keeps the descriptions of types, enumerations and entity generators, finds them by name or C++
 * type, and runs named operations on components. The vectors own the type and enumeration records,
 * while the maps beside them hold bare pointers to the same records. Registration fills a type
 * record through the reference that Add returns; later lookups answer with a pointer, or null when
 * nothing matches. Call goes from a component to its type and on to the operation, and checks the
 * kind of argument before invoking it.
 */
#include "platform/core/Registry.h"

#include "platform/core/Debug.h"
#include "platform/core/Entity.h"

#include <stdexcept>

namespace td {

// The first match wins. Inherits appends the base's fields, so a field registered before Inherits
// hides a base field of the same name.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const FieldInfo& field : fields) {
        if (field.name == fieldName) return &field;
    }
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view operationName) const {
    for (const OperationInfo& operation : operations) {
        if (operation.name == operationName) return &operation;
    }
    return nullptr;
}

// When two names share a number, the one listed first is returned.
const std::string* EnumInfo::NameOf(int value) const {
    for (const auto& [valueName, number] : values) {
        if (number == value) return &valueName;
    }
    return nullptr;
}

const int* EnumInfo::ValueOf(std::string_view valueName) const {
    for (const auto& [candidate, number] : values) {
        if (candidate == valueName) return &number;
    }
    return nullptr;
}

void Registry::Generator(std::string name, EntityGenerator generator) {
    // emplace would silently keep the old generator, so a duplicate name has to be caught first.
    if (generators_.contains(name)) throw std::logic_error("generator registered twice: " + name);
    generators_.emplace(std::move(name), std::move(generator));
}

const EntityGenerator* Registry::FindGenerator(std::string_view name) const {
    const auto found = generators_.find(std::string(name));
    return found == generators_.end() ? nullptr : &found->second;
}

TypeInfo& Registry::Add(std::string name, TypeKind kind, std::type_index type) {
    if (byName_.contains(name)) throw std::logic_error("type registered twice: " + name);
    // Each record has its own heap block, so the returned reference and the map pointers stay
    // valid when types_ grows.
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->kind = kind;
    info->cppType = type;
    TypeInfo& added = *info;
    // The parameter was moved from above, so the key is taken from the record.
    byName_[added.name] = &added;
    byType_[type] = &added;
    types_.push_back(std::move(info));
    return added;
}

void Registry::AddEnum(std::string name, std::type_index type,
                       std::vector<std::pair<std::string, int>> values) {
    auto info = std::make_unique<EnumInfo>(EnumInfo{std::move(name), std::move(values)});
    enumsByType_[type] = info.get();
    enums_.push_back(std::move(info));
}

const TypeInfo* Registry::Find(std::string_view name) const {
    const auto found = byName_.find(std::string(name));
    return found == byName_.end() ? nullptr : found->second;
}

const TypeInfo* Registry::Find(std::type_index type) const {
    const auto found = byType_.find(type);
    return found == byType_.end() ? nullptr : found->second;
}

const EnumInfo* Registry::FindEnum(std::type_index type) const {
    const auto found = enumsByType_.find(type);
    return found == enumsByType_.end() ? nullptr : found->second;
}

const EnumInfo* Registry::FindEnum(std::string_view name) const {
    for (const auto& info : enums_) {
        if (info->name == name) return info.get();
    }
    return nullptr;
}

bool Registry::Call(td::Component& component, std::string_view operation, const OperationArgument& argument) {
    const TypeInfo* type = component.Type();
    const OperationInfo* info = type ? type->FindOperation(operation) : nullptr;
    if (!info) {
        Debug::LogError(fmt::format("'{}' has no operation '{}' ({})", component.TypeName(), operation,
                                    component.entity().Path()));
        return false;
    }
    // An operation that takes no argument accepts one of any kind and ignores it.
    if (info->argument != OperationArgument::Kind::None && info->argument != argument.kind) {
        Debug::LogError(fmt::format("Operation '{}.{}' needs {} argument", component.TypeName(), operation,
                                    info->argument == OperationArgument::Kind::Int ? "an int" : "a string"));
        return false;
    }
    info->call(component, argument);
    return true;
}

}  // namespace td
