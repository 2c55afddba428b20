// Feeds arbitrary text to the content pipeline as a scene or a data asset (level data), on the
// shipped content: the JSON reader, the entity builder and the field codecs, then the creation
// steps and a few frames of whatever the scene holds. Whatever the text, the result is a built
// scene or a ContentError naming the file; never a crash, a sanitizer report or a hang. Whatever
// the quick JSON reader reads must be exactly what the full parser builds from the same text.

#include "game/GameRegistry.h"

#include "platform/content/EntityBuilder.h"
#include "platform/content/JsonText.h"
#include "platform/content/QuickJsonParser.h"
#include "platform/content/Resources.h"
#include "platform/core/Application.h"
#include "platform/core/ContentError.h"
#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

td::Engine& TheEngine() {
    static td::Engine* engine = [] {
        td::Application::SetPersistentDataPath(std::filesystem::temp_directory_path() / "td-content-fuzz");
        td::Application::SetOpenUrlDryRun(true);
        td::Engine::SetGameRegistration(&game::RegisterGameTypes);
        return new td::Engine(
            td::EngineOptions{.contentRoot = TD_FUZZ_CONTENT_DIR, .deterministicLoading = true, .seed = 1});
    }();
    return *engine;
}

// Equal in type (number types included) and in value, a double to the bit.
bool SameJson(const td::Json& a, const td::Json& b) {
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_object()) {
        for (auto it = a.begin(), other = b.begin(); it != a.end(); ++it, ++other) {
            if (it.key() != other.key() || !SameJson(it.value(), other.value())) return false;
        }
        return true;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!SameJson(a[i], b[i])) return false;
        }
        return true;
    }
    if (a.is_number_float()) {
        const double x = a.get<double>();
        const double y = b.get<double>();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a == b;
}

void CheckQuickReader(std::string_view text) {
    const std::optional<td::Json> quick = td::QuickParseJson(text);
    if (!quick) return;
    const td::Json full = td::Json::parse(text.begin(), text.end(), nullptr, false);
    Require(!full.is_discarded() && SameJson(*quick, full));
}

void ReadAsset(td::Engine& engine, const td::Json& document) {
    const auto type = document.find("type");
    const auto fields = document.find("fields");
    if (!type->is_string() || fields == document.end()) return;
    const td::TypeInfo* info = engine.registry().Find(type->get<std::string>());
    if (!info || info->kind != td::TypeKind::Asset) return;
    std::unique_ptr<td::DataAsset> asset = info->createAsset();
    td::ReadContext context("content/LevelData/Fuzz.json", engine.registry(), engine.resources());
    try {
        context.ReadFields(*info, info->self(asset.get()), *fields);
    } catch (const td::ContentError& error) {
        Require(error.file() == "content/LevelData/Fuzz.json");
    }
}

void BuildAndPlay(td::Engine& engine, const td::Json& document) {
    td::World& world = engine.world();
    std::vector<td::Entity*> roots;
    try {
        roots = td::EntityBuilder(engine.world())
                    .BuildScene(document, "content/Scenes/Fuzz.json", world.activeScene());
    } catch (const td::ContentError& error) {
        Require(error.file() == "content/Scenes/Fuzz.json" || error.file().starts_with("content/"));
        return;
    }
    for (int frame = 0; frame < 3; ++frame) {
        engine.input().BeginFrame();
        engine.Frame(1.0 / 60.0);
    }
    // The next input starts from the scene as it was, whatever this one did to it.
    for (const auto& entity : world.entities()) world.Destroy(entity.get());
    engine.Frame(1.0 / 60.0);
    td::Time::SetTimeScale(1);
    td::Application::ResetQuitRequest();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    td::Debug::SetStderrEnabled(false);
    TheEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    td::Engine& engine = TheEngine();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckQuickReader(text);
    td::Json document;
    try {
        document = td::ParseJsonText(text);
    } catch (const td::JsonTextError& error) {
        Require(error.offset <= size && !error.kind.empty());
        return 0;
    }
    if (document.is_object() && document.contains("type")) {
        ReadAsset(engine, document);
    } else {
        BuildAndPlay(engine, document);
    }
    return 0;
}
