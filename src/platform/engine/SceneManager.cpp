#include "platform/engine/SceneManager.h"

#include "platform/content/EntityBuilder.h"
#include "platform/content/Resources.h"
#include "platform/core/ContentError.h"
#include "platform/core/Debug.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"

#include <fmt/format.h>

namespace td {
namespace {

// Where a scene file is parsed: on a worker thread beside the frames, or, in a build without
// threads (the browser's, where a blocked worker would hang the page), on the frame thread when the
// load is polled.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr std::launch kParseLaunch = std::launch::deferred;
#else
constexpr std::launch kParseLaunch = std::launch::async;
#endif

std::string LastElement(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

SceneManager::~SceneManager() {
    // Let the workers finish before their results go.
    for (auto& load : pending_) {
        // The future is no longer valid once Poll has taken its result, and waiting on it then is
        // not allowed.
        if (load->document.valid()) load->document.wait();
    }
}

void SceneManager::LoadIndex() {
    index_.clear();
    Resources& resources = engine_.resources();
    ReadContext context(resources.DisplayName("Scenes/Index"), engine_.registry(), resources);
    if (!resources.Find("Scenes/Index", {".json"})) {
        // No index is allowed (scenes are then named on the command line); one that is there but
        // cannot be read, a link to nowhere or to a device, is a fault.
        std::error_code error;
        const auto status = std::filesystem::symlink_status(resources.root() / "Scenes/Index.json", error);
        if (std::filesystem::exists(status)) context.Fail("not a regular file that can be read");
        return;
    }
    const Json& document = resources.Document("Scenes/Index");
    ExpectType(document, Json::value_t::object, "an object {\"scenes\": [...]}", context);
    const auto scenes = document.find("scenes");
    if (scenes == document.end()) context.Fail("expected \"scenes\": the list of scene paths");
    ReadContext::Scope scope(context, "scenes");
    // Two worlds of levels and a few screens; far more is not an index of this game.
    constexpr size_t kMaxScenes = 10'000;
    if (scenes->is_array() && scenes->size() > kMaxScenes)
        context.Fail(fmt::format("{} scenes: an index lists at most {}", scenes->size(), kMaxScenes));
    FieldCodec<std::vector<std::string>>::Read(index_, *scenes, context);
    for (size_t i = 0; i < index_.size(); ++i) {
        if (!resources.Find(index_[i], {".json"})) {
            ReadContext::Scope item(context, i);
            context.Fail(fmt::format("no scene file for \"{}\"", index_[i]));
        }
    }
}

// The index goes first, by full path or last element: "Level1" finds "Scenes/Level1". If two
// entries share a last element, the earlier wins. An empty string means not found.
std::string SceneManager::ResolvePath(std::string_view pathOrName) const {
    for (const std::string& path : index_) {
        if (path == pathOrName || LastElement(path) == pathOrName) return path;
    }
    if (engine_.resources().Find(pathOrName, {".json"})) return std::string(pathOrName);
    return {};
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view pathOrName) {
    const std::string path = ResolvePath(pathOrName);
    if (path.empty()) {
        Debug::LogError(fmt::format("Scene '{}' is not in the scene index and has no file", pathOrName));
        return nullptr;
    }
    auto load = std::make_unique<PendingLoad>();
    load->path = path;
    load->operation = std::make_shared<AsyncOperation>();
    const std::filesystem::path file = *engine_.resources().Find(path, {".json"});
    const std::string display = engine_.resources().DisplayName(path);
    load->document =
        std::async(kParseLaunch, [file, display] { return Resources::ParseFile(file, display); });
    std::shared_ptr<AsyncOperation> operation = load->operation;
    pending_.push_back(std::move(load));
    return operation;
}

void SceneManager::LoadScene(std::string_view pathOrName) {
    LoadSceneAsync(pathOrName);
}

bool SceneManager::LoadSceneNow(std::string_view pathOrName) {
    const std::string path = ResolvePath(pathOrName);
    if (path.empty()) {
        Debug::LogError(fmt::format("Scene '{}' is not in the scene index and has no file", pathOrName));
        return false;
    }
    try {
        const Json& document = engine_.resources().Document(path);
        return SwitchTo(path, document);
    } catch (const ContentError& error) {
        Debug::LogError(error.what());
        return false;
    }
}

void SceneManager::Poll(PendingLoad& load, bool wait) {
    if (load.parsed) return;
    if (loadTiming_.due) {
        if (!loadTiming_.due()) return;
        wait = true;
    }
    // A deferred parse reads as due at once: get() runs it here.
    if (!wait && load.document.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) return;
    try {
        load.result = load.document.get();
    } catch (const ContentError& error) {
        load.error = error.what();
    }
    load.parsed = true;
    load.operation->progress_ = 0.9f;
    if (loadTiming_.finished) loadTiming_.finished();
}

void SceneManager::SwitchIfReady() {
    // A held load whose handle nobody keeps any more can never be let in; left in the queue it
    // would hold every load asked for after it.
    std::erase_if(pending_, [](const std::unique_ptr<PendingLoad>& load) {
        return !load->operation->allowSceneActivation && load->operation.use_count() == 1;
    });
    if (pending_.empty()) return;
    PendingLoad& load = *pending_.front();
    Poll(load, engine_.options().deterministicLoading);
    if (!load.parsed) return;
    if (!load.error.empty()) {
        Debug::LogError(load.error);
        load.operation->failed_ = true;
        load.operation->done_ = true;
        pending_.erase(pending_.begin());
        return;
    }
    if (!load.operation->allowSceneActivation) return;
    std::unique_ptr<PendingLoad> taken = std::move(pending_.front());
    pending_.erase(pending_.begin());
    const bool switched = SwitchTo(taken->path, taken->result);
    taken->operation->failed_ = !switched;
    taken->operation->progress_ = 1.0f;
    taken->operation->done_ = true;
}

bool SceneManager::SwitchTo(const std::string& path, const Json& document) {
    World& world = engine_.world();
    const Scene previous = active_;
    const Scene next{nextId_++, LastElement(path), path};
    std::vector<Entity*> roots;
    try {
        // Build first: bad content leaves the current scene as it is.
        roots = EntityBuilder(engine_.world())
                    .BuildSceneUnfinished(document, engine_.resources().DisplayName(path), next.id);
    } catch (const ContentError& error) {
        Debug::LogError(error.what());
        return false;
    }
    if (previous.IsValid()) world.DestroyScene(previous.id);
    active_ = next;
    world.SetActiveScene(next.id);
    for (Entity* root : roots) world.FinishConstruction(*root);
    activeSceneChanged_.Notify(previous, active_);
    sceneLoaded_.Notify(active_);
    return true;
}

}  // namespace td
