/*
 * Carries out a button's content binding and converts its argument from and to JSON. The target
 * and its component are looked up on every click, by reference and by type name, and the registry
 * then calls the named operation. A failed lookup is logged with the button's path and the
 * binding's index, so the content entry can be found.
 */
#include "platform/widgets/ButtonBinding.h"

#include "platform/core/Debug.h"

namespace td {
namespace {

// Returns the first match in component order, looking only at the entity itself and not at its
// children.
Component* FindComponentByTypeName(const Entity& entity, std::string_view typeName) {
    for (const auto& component : entity.components()) {
        if (component->TypeName() == typeName) return component.get();
    }
    return nullptr;
}

}  // namespace

bool ButtonBinding::Invoke(const Entity& owner, size_t index) const {
    Entity* targetEntity = target.Get();
    if (!targetEntity) {
        Debug::Logf(LogLevel::Error, "Button '{}': onClick {} has no target", owner.Path(), index);
        return false;
    }
    Component* handler = FindComponentByTypeName(*targetEntity, component);
    if (!handler) {
        Debug::Logf(LogLevel::Error, "Button '{}': onClick {} target '{}' has no component '{}'",
                    owner.Path(), index, targetEntity->Path(), component);
        return false;
    }
    return Registry::Call(*handler, method, argument);
}

void FieldCodec<OperationArgument>::Read(OperationArgument& v, const Json& j, ReadContext& c) {
    // Reset first, so a value read over an older one keeps no stale kind or text; null then stops
    // at this state.
    v = {};
    if (j.is_null()) return;
    if (j.is_string()) {
        v.kind = OperationArgument::Kind::String;
        v.stringValue = j.get<std::string>();
        return;
    }
    if (!j.is_number()) c.Fail("expected an int or a string argument, got " + JsonTypeName(j));
    v.kind = OperationArgument::Kind::Int;
    v.intValue = ReadInt(j, c);
}

Json FieldCodec<OperationArgument>::Write(const OperationArgument& v, WriteContext&) {
    switch (v.kind) {
        case OperationArgument::Kind::Int:
            return v.intValue;
        case OperationArgument::Kind::String:
            return v.stringValue;
        case OperationArgument::Kind::None:
            break;
    }
    // No argument is written as null, which Read accepts back.
    return nullptr;
}

}  // namespace td
