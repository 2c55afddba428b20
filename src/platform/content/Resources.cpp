/*
 * Turns resource paths into files under the content root, and those files into JSON, entity
 * templates and data assets. Template() and ReadAsset() both start from Document(), so a file that
 * parses is read from disk once however it is asked for. Field codecs run by ReadAsset() may come
 * back into the same Resources, as TemplateRef does for templates. The throwing calls do the work;
 * LoadTemplate(), LoadAsset() and TextSetting() turn a ContentError into a log line and an empty
 * result. A result enters its cache once it is complete, and services() needs SetServices() first.
 */
#include "platform/content/Resources.h"

#include "platform/content/JsonText.h"
#include "platform/core/ContentError.h"
#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/core/RegularFile.h"

#include <fmt/format.h>

#include <stdexcept>

namespace td {
namespace {

// The largest shipped file is under 100 kB; this only stops a file made to exhaust memory.
constexpr std::size_t kMaxContentFileBytes = std::size_t{16} << 20;

bool IsSafeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    // The bound is <= so that a trailing slash is seen: "a/" comes round with start == 2 == size,
    // gives an empty part and is refused, as "a//b" is.
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string_view part =
            path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

}  // namespace

Resources::Resources(std::filesystem::path root, Registry& registry)
    : root_(std::move(root)), registry_(registry) {}

// Defined here because the header only forward-declares DataAsset, and the unique_ptrs in assets_
// need the complete type to delete.
Resources::~Resources() = default;

std::optional<std::filesystem::path> Resources::Find(
    std::string_view path, std::initializer_list<std::string_view> extensions) const {
    if (!IsSafeResourcePath(path)) return std::nullopt;
    for (const std::string_view extension : extensions) {
        std::filesystem::path candidate = root_ / std::string(path);
        // Appended, not set with replace_extension(), which would cut a dotted name: "v1.2" has to
        // become "v1.2.json", not "v1.json".
        candidate += std::string(extension);
        std::error_code error;
        // The error_code overload keeps a file system error from throwing; such a candidate counts
        // as absent. The first extension that matches wins.
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    return std::nullopt;
}

std::string Resources::DisplayName(std::string_view path, std::string_view extension) const {
    // The prefix is fixed, whatever root_ is: "Prefabs/Coin" gives "content/Prefabs/Coin.json".
    return fmt::format("content/{}{}", path, extension);
}

Json Resources::ParseFile(const std::filesystem::path& file, const std::string& displayName) {
    const RegularFileText read = ReadRegularFile(file, kMaxContentFileBytes);
    switch (read.status) {
        case RegularFileText::Status::Read:
            break;
        case RegularFileText::Status::NotRegular:
            throw ContentError(displayName, "", "not a regular file (a FIFO, a device or a directory)");
        case RegularFileText::Status::TooLarge:
            throw ContentError(
                displayName, "",
                fmt::format("larger than {} MB: not a content file", kMaxContentFileBytes >> 20));
        default:
            throw ContentError(displayName, "", fmt::format("cannot open the file: {}", read.error));
    }
    const std::string& text = read.text;
    try {
        return ParseJsonText(text);
    } catch (const JsonTextError& error) {
        // The parser reports a byte offset, so the text must still be at hand here to count it
        // into a line and column.
        throw ContentError(
            displayName, "",
            fmt::format("{} at {}: {}", error.kind, JsonLineAndColumn(text, error.offset), error.detail));
    }
}

Services& Resources::services() const {
    // A logic_error and not a ContentError, so the catch blocks of LoadAsset() and LoadTemplate()
    // let it through instead of logging it as bad content.
    if (!services_) throw std::logic_error("the content is read outside a running engine");
    return *services_;
}

const Json& Resources::Document(std::string_view path) {
    const std::string key(path);
    if (const auto found = documents_.find(key); found != documents_.end()) return found->second;
    const std::string display = DisplayName(path);
    const std::optional<std::filesystem::path> file = Find(path, {".json"});
    if (!file) throw ContentError(display, "", "no such content file");
    // ParseFile() runs before emplace, so a file that throws leaves no entry and is tried again
    // next time. References to unordered_map elements survive rehashing, so those handed out
    // earlier stay valid as documents are added.
    return documents_.emplace(key, ParseFile(*file, display)).first->second;
}

const EntityTemplate& Resources::Template(std::string_view path) {
    const std::string key(path);
    if (const auto found = templates_.find(key); found != templates_.end()) return *found->second;
    const Json& document = Document(path);
    if (!document.is_object()) throw ContentError(DisplayName(path), "", "expected an entity object");
    // The template holds its own copy of the document. The final true marks it as kept for the
    // run, which holds because templates_ does not drop entries.
    auto made = std::make_unique<EntityTemplate>(EntityTemplate{key, DisplayName(path), document, true});
    return *templates_.emplace(key, std::move(made)).first->second;
}

const EntityTemplate* Resources::LoadTemplate(std::string_view path) {
    try {
        return &Template(path);
    } catch (const ContentError& error) {
        // A missing file ends up here too, as an error; LoadAsset() makes only a warning of that
        // case.
        Debug::LogError(error.what());
        return nullptr;
    }
}

DataAsset* Resources::LoadAsset(std::string_view path) {
    if (const auto found = assets_.find(std::string(path)); found != assets_.end())
        return found->second.get();
    // Looked up ahead of Asset(), which would throw the same ContentError type for a missing file
    // as for a malformed one. A path that Find() refuses also ends in this warning.
    if (!Find(path, {".json"})) {
        Debug::LogWarning(fmt::format("No data asset at '{}'", path));
        return nullptr;
    }
    try {
        return &Asset(path);
    } catch (const ContentError& error) {
        Debug::LogError(error.what());
        return nullptr;
    }
}

DataAsset& Resources::Asset(std::string_view path) {
    const std::string key(path);
    if (const auto found = assets_.find(key); found != assets_.end()) return *found->second;
    std::unique_ptr<DataAsset> asset = ReadAsset(path);
    // Taken before the move: the unique_ptr changes hands but the asset stays where it is, so the
    // reference still holds.
    DataAsset& read = *asset;
    assets_.emplace(key, std::move(asset));
    return read;
}

std::unique_ptr<DataAsset> Resources::ReadAsset(std::string_view path) {
    const Json& document = Document(path);
    ReadContext context(DisplayName(path), registry_, *this);
    ExpectType(document, Json::value_t::object, "an object {\"type\": ..., \"fields\": {...}}", context);
    const auto type = document.find("type");
    if (type == document.end() || !type->is_string())
        context.Fail("expected \"type\": the data asset's type name");
    const TypeInfo* info = registry_.Find(type->get<std::string>());
    if (!info || info->kind != TypeKind::Asset) {
        ReadContext::Scope scope(context, "type");
        context.Fail(fmt::format("no data asset type named '{}'", type->get<std::string>()));
    }
    // Unknown keys are refused because a misspelt "feilds" would otherwise be skipped and leave
    // the asset at its defaults without a word.
    for (const auto& [key, value] : document.items()) {
        if (key != "type" && key != "fields") {
            ReadContext::Scope scope(context, key);
            context.Fail("unknown key (expected \"type\" and \"fields\")");
        }
    }
    std::unique_ptr<DataAsset> asset = info->createAsset();
    // "fields" may be left out; the asset then stays as createAsset() made it. Reading fields can
    // add to documents_ through template references, which does not move the document being
    // walked.
    if (const auto fields = document.find("fields"); fields != document.end()) {
        ReadContext::Scope scope(context, "fields");
        context.ReadFields(*info, info->self(asset.get()), *fields);
    }
    return asset;
}

void FieldCodec<TemplateRef>::Read(TemplateRef& v, const Json& j, ReadContext& c) {
    // Null is the written form of an empty reference, matching Write(). An empty string is not:
    // Find() refuses it and the read fails.
    if (j.is_null()) {
        v = {};
        return;
    }
    ExpectType(j, Json::value_t::string, "a template path", c);
    v.path = j.get<std::string>();
    if (!c.resources().Find(v.path, {".json"})) c.Fail(fmt::format("no template at \"{}\"", v.path));
    try {
        // Points into the template cache, so the reference is good only as long as the Resources
        // that resolved it.
        v.resolved = &c.resources().Template(v.path);
    } catch (const ContentError& error) {
        // The caught error names the template's file; failing again through the context also names
        // the place that refers to it.
        c.Fail(fmt::format("the template \"{}\" cannot be read: {}", v.path, error.what()));
    }
}

std::string Resources::TextSetting(std::string_view path, std::string_view key) {
    if (!Find(path, {".json"})) {
        Debug::LogError(fmt::format("{} is missing", DisplayName(path)));
        return {};
    }
    try {
        const Json& settings = Document(path);
        // A document that is not an object is treated like a missing key: end() stands for both.
        const auto found = settings.is_object() ? settings.find(key) : settings.end();
        if (found == settings.end() || !found->is_string()) {
            // Thrown to the catch below, so a missing text and a malformed file are logged the
            // same way. A text that is present but empty is returned without a log line.
            throw ContentError(DisplayName(path), "/" + std::string(key), "expected a text");
        }
        return found->get<std::string>();
    } catch (const ContentError& error) {
        Debug::LogError(error.what());
        return {};
    }
}

}  // namespace td
