#pragma once
// One press binding of a Button in content: a named operation of a component on a target entity,
// with an optional int or string argument:
//     {"target": "Canvas/Menu", "component": "MenuManager", "method": "LoadScene", "argument": 2}

#include "platform/core/Entity.h"
#include "platform/core/Registry.h"

#include <string>

namespace td {

struct ButtonBinding {
    Ref<Entity> target;
    std::string component;  // the registered type name of a component on the target
    std::string method;     // one of that type's registered operations
    OperationArgument argument;

    // Calls the operation; false (and an error in the log naming `owner`) when the target or its
    // component is missing, or the registry refuses the call.
    bool Invoke(const Entity& owner, size_t index) const;
};

template <>
struct FieldCodec<OperationArgument> {
    static constexpr const char* name = "Argument";
    // null for none, an integer, or a string.
    static void Read(OperationArgument& v, const Json& j, ReadContext& c);
    static Json Write(const OperationArgument& v, WriteContext&);
    static uint64_t Digest(const OperationArgument& v, uint64_t d, WriteContext&) {
        d = DigestBits(d, static_cast<int>(v.kind));
        if (v.kind == OperationArgument::Kind::Int) return DigestBits(d, v.intValue);
        if (v.kind == OperationArgument::Kind::String) return DigestText(d, v.stringValue);
        return d;
    }
};

}  // namespace td
