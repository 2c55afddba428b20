#pragma once
// Content loaded at run time by resource path ("Prefabs/Coin", "LevelData/01-01"): parsed JSON
// documents, entity templates and data assets, cached for the run.

#include "platform/core/FieldCodec.h"

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace td {

class Services;

class DataAsset;
class Registry;

struct EntityTemplate {
    std::string path;  // resource path, without extension
    std::string file;  // file name for error messages
    Json root;         // the template's root entity
    // Loaded by the resources, which keep it for the whole run: its instances may be reused.
    bool keptForTheRun = false;
};

class Resources {
  public:
    Resources(std::filesystem::path root, Registry& registry);
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    const std::filesystem::path& root() const { return root_; }

    // The systems of the run the content is read into: the readers of sprites, sounds and the
    // mixer find their caches there. The engine gives them once it has built them.
    void SetServices(Services& services) { services_ = &services; }
    Services& services() const;

    // The file behind a resource path with one of the extensions, if it exists. Paths that leave
    // the content root ("..", absolute) are refused.
    std::optional<std::filesystem::path> Find(std::string_view path,
                                              std::initializer_list<std::string_view> extensions) const;
    // "content/<path>.json", for messages.
    std::string DisplayName(std::string_view path, std::string_view extension = ".json") const;

    // Parses a JSON file; a syntax error is a ContentError with line and column. Thread-safe.
    static Json ParseFile(const std::filesystem::path& file, const std::string& displayName);
    // A parsed JSON document by resource path, cached. Throws ContentError.
    const Json& Document(std::string_view path);

    // An entity template by resource path, cached. Throws ContentError.
    const EntityTemplate& Template(std::string_view path);
    // The same, but a failure is logged and gives null.
    const EntityTemplate* LoadTemplate(std::string_view path);

    // A data asset ({"type": "Level", "fields": {...}}) by resource path, cached; null when the
    // file does not exist (a warning) or is malformed (an error).
    DataAsset* LoadAsset(std::string_view path);
    // The same, but a missing or malformed asset throws ContentError.
    DataAsset& Asset(std::string_view path);

    // A text of a settings file ("Settings/WebLinks"): empty, with the reason logged, when the file
    // or the text is missing or the file is malformed.
    std::string TextSetting(std::string_view path, std::string_view key);
    template <typename T>
    T* Load(std::string_view path) {
        return dynamic_cast<T*>(LoadAsset(path));
    }

  private:
    std::unique_ptr<DataAsset> ReadAsset(std::string_view path);

    std::filesystem::path root_;
    Registry& registry_;
    Services* services_ = nullptr;
    std::unordered_map<std::string, Json> documents_;
    std::unordered_map<std::string, std::unique_ptr<EntityTemplate>> templates_;
    std::unordered_map<std::string, std::unique_ptr<DataAsset>> assets_;
};

// A field that names an entity template by resource path; checked when the content is read.
struct TemplateRef {
    std::string path;
    const EntityTemplate* get() const { return resolved; }
    explicit operator bool() const { return resolved != nullptr; }
    const EntityTemplate* resolved = nullptr;
};

template <>
struct FieldCodec<TemplateRef> {
    static constexpr const char* name = "Template";
    static void Read(TemplateRef& v, const Json& j, ReadContext& c);
    static Json Write(const TemplateRef& v, WriteContext&) {
        return v.path.empty() ? Json(nullptr) : Json(v.path);
    }
    static uint64_t Digest(const TemplateRef& v, uint64_t d, WriteContext&) {
        return v.path.empty() ? DigestMix(d, 0) : DigestText(DigestMix(d, 1), v.path);
    }
};

}  // namespace td
