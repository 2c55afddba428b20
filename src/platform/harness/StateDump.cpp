/*
 * Describes the engine's present state as JSON: the clock values, the active scene and the
 * entities with their components' fields. There are two routes to the same content. DumpState and
 * DumpEntity build a JSON tree, while DumpWriter writes the text directly, which DumpStateText
 * returns and WriteStateDump puts into a file. Both skip entities waiting to be destroyed and read
 * fields through the registry's type information. A member added to one route has to be added to
 * the other, and in DumpWriter at its sorted place.
 */
#include "platform/harness/StateDump.h"

#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/core/RegularFile.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/physics/Physics2D.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace td {

using Json = nlohmann::json;

namespace {

// The dump's settings: one space a level, keys sorted, text as it is (invalid UTF-8 replaced).
constexpr int kIndentStep = 1;
// The library's default is to throw on invalid UTF-8, so one bad name would cost the whole dump.
constexpr Json::error_handler_t kOnInvalidText = Json::error_handler_t::replace;

// Writes the dump's text straight into one buffer, byte for byte what DumpState(engine).dump()
// with the dump's settings gives, without building the tree of every entity first: the tree, its
// maps and their destruction were most of what writing the dump of a level cost. The members of
// each object are written in the sorted order the tree would give them; each field's value (a
// small tree from the field codecs for lists and records) and every number go through the same
// serializer.
class DumpWriter {
  public:
    // The serializer appends to text_ through the adapter, so its output and the text added by
    // hand land in the same buffer in the order of the calls.
    DumpWriter() : serializer_(nlohmann::detail::output_adapter<char>(text_), ' ', kOnInvalidText) {}

    // Good for one call per writer, since the text is moved out at the end. The members must stay
    // in sorted order by hand, where "time" comes before "timeScale".
    std::string Write(Engine& engine) {
        const TimeState& time = engine.time();
        text_ += "{\n";
        Key("entities", 1);
        WriteEntities(engine);
        Member("frame", Json(time.frameCount), 1);
        Member("gameSpeed", Json(time.gameSpeed), 1);
        Member("realtime", Json(time.realtime), 1);
        StringMember("scene", engine.scenes().activeScene().name, 1);
        Member("time", Json(time.time), 1);
        // The last member is written with Key and Value because Member would leave a comma after
        // it.
        Key("timeScale", 1);
        Value(Json(time.timeScale), 1);
        text_ += "\n}\n";
        return std::move(text_);
    }

  private:
    // The opening bracket is written along with the first entity that is kept, so a world with
    // none, or with just doomed ones, gives "[]" as the serializer would. That is why `first` is a
    // flag and not a test of the position in the list.
    void WriteEntities(Engine& engine) {
        WriteContext context;
        context.registry = &engine.registry();
        bool first = true;
        for (const auto& entity : engine.world().entities()) {
            if (entity->destroyRequested()) continue;
            text_ += first ? "[\n" : ",\n";
            first = false;
            WriteEntity(engine, context, *entity, 2);
        }
        text_ += first ? "[],\n" : "\n ],\n";
    }

    // Members follow in sorted order, from "active" to "tag". The helpers ending in a comma serve
    // all but the last; after the components and the position the comma is added by hand, and
    // "tag" gets none.
    void WriteEntity(Engine& engine, WriteContext& context, const Entity& entity, int indent) {
        Indent(indent);
        text_ += "{\n";
        const int inner = indent + kIndentStep;
        Member("active", Json(entity.activeSelf()), inner);
        Member("activeInHierarchy", Json(entity.activeInHierarchy()), inner);
        Key("components", inner);
        WriteComponents(context, entity, inner);
        text_ += ",\n";
        StringMember("layer", engine.physics().LayerToName(entity.layer()), inner);
        StringMember("name", entity.name(), inner);
        StringMember("path", entity.Path(), inner);
        Key("position", inner);
        WritePosition(entity.position(), inner);
        text_ += ",\n";
        Key("tag", inner);
        String(entity.tag());
        text_ += '\n';
        Indent(indent);
        text_ += '}';
    }

    // Puts each coordinate on its own line, as the serializer lays out an array. The opening
    // bracket follows the key on its line, so `indent` matters just for the closing one.
    void WritePosition(Vector3 position, int indent) {
        const int element = indent + kIndentStep;
        text_ += "[\n";
        Indent(element);
        Value(Json(position.x), element);
        text_ += ",\n";
        Indent(element);
        Value(Json(position.y), element);
        text_ += ",\n";
        Indent(element);
        Value(Json(position.z), element);
        text_ += '\n';
        Indent(indent);
        text_ += ']';
    }

    // `indent` is the level of the "components" key; the objects stand one space deeper and their
    // members two. With the key at 3, the braces are at 4 and the members at 5.
    void WriteComponents(WriteContext& context, const Entity& entity, int indent) {
        if (entity.components().empty()) {
            text_ += "[]";
            return;
        }
        text_ += "[\n";
        const int element = indent + kIndentStep;
        const int inner = element + kIndentStep;
        bool first = true;
        for (const auto& component : entity.components()) {
            if (!first) text_ += ",\n";
            first = false;
            Indent(element);
            text_ += "{\n";
            Member("enabled", Json(component->enabled()), inner);
            Key("fields", inner);
            const TypeInfo* type = component->Type();
            // A component without type information still appears, with an empty "fields" object,
            // as in DumpEntity. The fields are read from the pointer that self returns, not from
            // the component pointer.
            if (type) {
                WriteFields(context, *type, type->self(component.get()), inner);
            } else {
                text_ += "{}";
            }
            text_ += ",\n";
            Key("type", inner);
            String(component->TypeName());
            text_ += '\n';
            Indent(element);
            text_ += '}';
        }
        text_ += '\n';
        Indent(indent);
        text_ += ']';
    }

    // What WriteContext::WriteFields makes of the fields, written without the object: its members
    // in the order of their names, the last of a repeated name.
    void WriteFields(WriteContext& context, const TypeInfo& type, const void* typedObject, int indent) {
        const std::vector<const FieldInfo*>& fields = FieldsByName(type);
        if (fields.empty()) {
            text_ += "{}";
            return;
        }
        text_ += "{\n";
        const int inner = indent + kIndentStep;
        bool first = true;
        for (const FieldInfo* field : fields) {
            if (!first) text_ += ",\n";
            first = false;
            Indent(inner);
            String(field->name);
            text_ += ": ";
            // A field with a property is read through that getter; the others are read at their
            // address by their type's codec. The const_cast is there because address takes a
            // non-const pointer.
            Value(field->property
                      ? field->property(typedObject, context)
                      : field->type->Write(field->address(const_cast<void*>(typedObject)), context),
                  inner);
        }
        text_ += '\n';
        Indent(indent);
        text_ += '}';
    }

    // Sorts a type's fields once and keeps the result for the other components of that type. For
    // fields a, b, a the reversed list is a(3), b(2), a(1), the stable sort gives a(3), a(1),
    // b(2), and unique keeps a(3) and b(2). The pointers lead into type.fields, so that list must
    // not change while the writer lives. The returned reference survives later insertions, because
    // an unordered_map does not move its elements.
    const std::vector<const FieldInfo*>& FieldsByName(const TypeInfo& type) {
        const auto known = fieldsByName_.find(&type);
        if (known != fieldsByName_.end()) return known->second;
        std::vector<const FieldInfo*> fields;
        for (auto field = type.fields.rbegin(); field != type.fields.rend(); ++field)
            fields.push_back(&*field);
        // Stable from the last field back, so of a repeated name the last field comes first.
        std::stable_sort(fields.begin(), fields.end(),
                         [](const FieldInfo* a, const FieldInfo* b) { return a->name < b->name; });
        fields.erase(std::unique(fields.begin(), fields.end(),
                                 [](const FieldInfo* a, const FieldInfo* b) { return a->name == b->name; }),
                     fields.end());
        return fieldsByName_.emplace(&type, std::move(fields)).first->second;
    }

    void Indent(int indent) { text_.append(static_cast<size_t>(indent), ' '); }

    // `indent` spaces, the key (the dump's own, plain ASCII) and its colon.
    void Key(std::string_view key, int indent) {
        Indent(indent);
        text_ += '"';
        text_ += key;
        text_ += "\": ";
    }

    void Member(std::string_view key, const Json& value, int indent) {
        Key(key, indent);
        Value(value, indent);
        text_ += ",\n";
    }

    void StringMember(std::string_view key, std::string_view value, int indent) {
        Key(key, indent);
        String(value);
        text_ += ",\n";
    }

    // `indent` is the level of the line the value starts on: lines inside a list or record go
    // deeper from there, and its closing bracket returns to it. The `true` asks for line breaks
    // and the `false` leaves non-ASCII characters unescaped.
    void Value(const Json& value, int indent) {
        serializer_.dump(value, true, false, kIndentStep, static_cast<unsigned int>(indent));
    }

    // Text of printable ASCII without quotes or backslashes is written as it is, which is what the
    // serializer would write; anything else goes through the serializer's escaping.
    void String(std::string_view text) {
        // Bytes of 0x80 and above fail this test whether char is signed (they are negative) or
        // unsigned (they exceed 0x7e), so UTF-8 text goes to the serializer, which checks it.
        const bool plain = std::all_of(
            text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7e && c != '"' && c != '\\'; });
        if (!plain) {
            Value(Json(text), 0);
            return;
        }
        text_ += '"';
        text_ += text;
        text_ += '"';
    }

    std::string text_;
    // Has to stay declared after text_, since members are constructed in that order and this one
    // is bound to the buffer. For the same reason a writer should not be copied or moved: the
    // serializer would go on writing to the old buffer.
    nlohmann::detail::serializer<Json> serializer_;
    std::unordered_map<const TypeInfo*, std::vector<const FieldInfo*>> fieldsByName_;
};

}  // namespace

// The tree form of one entity. The order of members here does not matter, as the JSON object sorts
// its keys; DumpWriter::WriteEntity has to match that sorted order.
Json DumpEntity(Engine& engine, const Entity& entity) {
    WriteContext context;
    context.registry = &engine.registry();
    const Vector3 position = entity.position();
    Json components = Json::array();
    for (const auto& component : entity.components()) {
        Json out = {{"type", component->TypeName()}, {"enabled", component->enabled()}};
        const TypeInfo* type = component->Type();
        out["fields"] = type ? context.WriteFields(*type, type->self(component.get())) : Json::object();
        components.push_back(std::move(out));
    }
    return {{"path", entity.Path()},
            {"name", entity.name()},
            {"tag", entity.tag()},
            {"layer", engine.physics().LayerToName(entity.layer())},
            {"active", entity.activeSelf()},
            {"activeInHierarchy", entity.activeInHierarchy()},
            {"position", {position.x, position.y, position.z}},
            {"components", std::move(components)}};
}

Json DumpState(Engine& engine) {
    const TimeState& time = engine.time();
    Json entities = Json::array();
    for (const auto& entity : engine.world().entities()) {
        // Entities already marked for destruction are left out, as in DumpWriter::WriteEntities.
        if (!entity->destroyRequested()) entities.push_back(DumpEntity(engine, *entity));
    }
    return {{"frame", time.frameCount},       {"time", time.time},
            {"realtime", time.realtime},      {"timeScale", time.timeScale},
            {"gameSpeed", time.gameSpeed},    {"scene", engine.scenes().activeScene().name},
            {"entities", std::move(entities)}};
}

std::string DumpStateText(Engine& engine) {
    // A fresh writer for each dump, because Write gives its buffer away.
    return DumpWriter().Write(engine);
}

// The text is complete before the file is opened. A failure is logged with its reason and returned
// as false, which Runner::Finish turns into exit status 2.
bool WriteStateDump(Engine& engine, const std::string& file) {
    const std::string text = DumpStateText(engine);
    std::string error;
    const int fd = OpenOutputFile(file, error);
    if (fd < 0) {
        Debug::LogError(fmt::format("Cannot write the state dump '{}': {}", file, error));
        return false;
    }
    std::string_view rest = text;
    while (!rest.empty()) {
        // write may take fewer bytes than it was offered, so the loop drops what was taken and
        // offers the rest. A call interrupted by a signal is simply repeated.
        const ssize_t written = ::write(fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        // Zero bytes written ends the loop too, which would otherwise spin without progress; the
        // unwritten rest then marks the failure.
        if (written <= 0) break;
        rest.remove_prefix(static_cast<size_t>(written));
    }
    // Saved before close, which may overwrite errno.
    const int writeError = rest.empty() ? 0 : errno;
    // close stands first in the condition so that it runs even after a failed write. Its own
    // result counts as well, since some file systems report a lost write only at this point. The
    // message prefers the error of the write over that of the close.
    if (::close(fd) != 0 || !rest.empty()) {
        Debug::LogError(fmt::format("Cannot write the state dump '{}': {}", file,
                                    std::strerror(writeError ? writeError : errno)));
        return false;
    }
    return true;
}

}  // namespace td
