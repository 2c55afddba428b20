// Feeds arbitrary text to the content pipeline as a scene, an entity template, a map or a data
// asset (level data), on the shipped content: the JSON reader, the entity builder and the field
// codecs, then the creation steps and a few frames of whatever the scene holds; the map reader; the
// turret figures the help screen reads from a template. Whatever the text, the result is built or a
// ContentError naming the file; never a crash, a sanitizer report or a hang. Whatever the quick
// JSON reader reads must be exactly what the full parser builds from the same text.
//
// Besides libFuzzer's byte mutations, a structure-aware mutator changes valid JSON as content
// goes wrong: a value of another type, a number made huge or negative, a key dropped or copied
// under another name, a value nested deeper, a list grown long.

#include "enemies/LevelMap.h"
#include "game/GameRegistry.h"
#include "ui/TurretHelpText.h"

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
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(std::uint8_t* data, size_t size, size_t maxSize);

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

void ReadMap(td::Engine& engine, const td::Json& document) {
    const auto legend = document.find("legend");
    try {
        const td::Json& legendDocument =
            legend->is_string() ? engine.resources().Document(legend->get<std::string>()) : *legend;
        game::ReadLevelMap(document, legendDocument, "content/Maps/Fuzz.json", "content/Maps/Legend.json");
    } catch (const td::ContentError& error) {
        Require(error.file().starts_with("content/"));
    }
}

// The next input starts from the scene as it was, whatever this one did to it.
void ClearScene(td::Engine& engine) {
    for (const auto& entity : engine.world().entities()) engine.world().Destroy(entity.get());
    engine.Frame(1.0 / 60.0);
    td::Time::SetTimeScale(1);
    td::Application::ResetQuitRequest();
}

void PlayFrames(td::Engine& engine) {
    for (int frame = 0; frame < 3; ++frame) {
        engine.input().BeginFrame();
        engine.Frame(1.0 / 60.0);
    }
}

void InstantiateTemplate(td::Engine& engine, const td::Json& document) {
    const td::EntityTemplate entityTemplate{"Prefabs/Fuzz", "content/Prefabs/Fuzz.json", document, false};
    try {
        game::TurretHelpText::FiguresOf(entityTemplate);
    } catch (const td::ContentError& error) {
        Require(error.file() == "content/Prefabs/Fuzz.json");
    }
    try {
        td::EntityBuilder(engine.world()).Instantiate(entityTemplate, {}, 0, nullptr);
    } catch (const td::ContentError& error) {
        Require(error.file().starts_with("content/"));
        return;
    }
    PlayFrames(engine);
    ClearScene(engine);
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
    PlayFrames(engine);
    ClearScene(engine);
}

// The structure-aware mutations.
class JsonMutator {
  public:
    explicit JsonMutator(unsigned seed) : random_(seed) {}

    void Mutate(td::Json& document) {
        std::vector<td::Json*> values;
        Collect(document, values);
        td::Json& value = *values[Below(values.size())];
        switch (Below(7)) {
            case 0:
                value = OtherType(value);
                break;
            case 1:
                value = OddNumber();
                break;
            case 2:
                DropOne(value);
                break;
            case 3:
                CopyUnderAnotherKey(value);
                break;
            case 4:
                for (std::size_t depth = 1 + Below(3) * Below(40); depth > 0; --depth)
                    value = Below(2) ? td::Json::array({value}) : td::Json{{"nested", value}};
                break;
            case 5:
                Grow(value);
                break;
            default:
                value = *values[Below(values.size())];  // a value from elsewhere in the document
                break;
        }
    }

  private:
    std::size_t Below(std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_);
    }

    static void Collect(td::Json& value, std::vector<td::Json*>& out) {
        out.push_back(&value);
        if (value.is_structured()) {
            for (td::Json& child : value) Collect(child, out);
        }
    }

    td::Json OddNumber() {
        static const td::Json kNumbers[] = {2147483647, -2147483648LL, 2147483648LL, INT64_MAX, INT64_MIN,
                                            UINT64_MAX, 1e308,         -1e308,       1e-320,    -1,
                                            0,          3000,          100000,       0.5};
        return kNumbers[Below(std::size(kNumbers))];
    }

    td::Json OtherType(const td::Json& value) {
        switch (Below(7)) {
            case 0:
                return nullptr;
            case 1:
                return Below(2) == 0;
            case 2:
                return OddNumber();
            case 3:
                return Below(2) ? "lots" : "";
            case 4:
                return td::Json::array();
            case 5:
                return td::Json::object();
            default:
                return td::Json::array({value});
        }
    }

    void DropOne(td::Json& value) {
        if (!value.is_structured() || value.empty()) return;
        if (value.is_array()) {
            value.erase(Below(value.size()));
            return;
        }
        auto it = value.begin();
        std::advance(it, static_cast<std::ptrdiff_t>(Below(value.size())));
        value.erase(it);
    }

    // JSON objects here hold one value a key; a key copied under a name the readers know stands
    // for the same value given twice or in the wrong place.
    void CopyUnderAnotherKey(td::Json& value) {
        static const char* const kKeys[] = {"type",     "fields",     "path",     "template",
                                            "generate", "components", "children", "origin",
                                            "layout",   "legend",     "name",     "entities"};
        if (!value.is_object() || value.empty()) return;
        auto it = value.begin();
        std::advance(it, static_cast<std::ptrdiff_t>(Below(value.size())));
        const td::Json copy = it.value();
        value[kKeys[Below(std::size(kKeys))]] = copy;
    }

    void Grow(td::Json& value) {
        if (value.is_array() && !value.empty()) {
            const td::Json element = value[Below(value.size())];
            for (std::size_t i = 1 + Below(200); i > 0; --i) value.push_back(element);
        } else if (value.is_string()) {
            value = std::string(1 + Below(400),
                                value.get<std::string>().empty() ? '.' : value.get<std::string>()[0]);
        }
    }

    std::minstd_rand random_;
};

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
    } else if (document.is_object() && document.contains("legend")) {
        ReadMap(engine, document);
    } else if (document.is_object() && !document.contains("entities")) {
        InstantiateTemplate(engine, document);
    } else {
        BuildAndPlay(engine, document);
    }
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(std::uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    // One time in four, or when the input is no JSON, libFuzzer's byte mutations.
    const td::Json document = td::Json::parse(data, data + size, nullptr, false);
    if (document.is_discarded() || seed % 4 == 0) return LLVMFuzzerMutate(data, size, maxSize);
    td::Json mutated = document;
    JsonMutator(seed).Mutate(mutated);
    const std::string text = mutated.dump(1);
    if (text.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, text.data(), text.size());
    return text.size();
}
