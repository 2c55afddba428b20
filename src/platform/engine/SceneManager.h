#pragma once
// Scenes: listed in the content index "Scenes/Index" (the first is the start scene), loaded by
// path or by name. Loading is asynchronous: the file is parsed on a worker thread and switched in
// on the frame thread at the end of a frame, once its activation is allowed.

#include "platform/core/Entity.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Observers.h"

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace td {

class Engine;

struct Scene {
    SceneId id = 0;
    std::string name;  // the last element of the path
    std::string path;  // "Scenes/World1/01-01"
    bool IsValid() const { return id != 0; }
};

class AsyncOperation {
  public:
    // 0 while the file is read, 0.9 once it is ready to switch in, 1 when done.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    int priority = 0;
    bool failed() const { return failed_; }

  private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

enum class ThreadPriority { Low, BelowNormal, Normal, High };

class SceneManager {
  public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Reads "Scenes/Index". Throws ContentError on bad content.
    void LoadIndex();
    const std::vector<std::string>& sceneIndex() const { return index_; }
    // A path from the index by name ("01-01") or the path itself; empty if unknown.
    std::string ResolvePath(std::string_view pathOrName) const;

    // Starts loading; the scene replaces the current one at the end of the frame in which it is
    // ready and allowed. Null (and an error in the log) for an unknown scene.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view pathOrName);
    // Replaces the current scene at the end of this frame.
    void LoadScene(std::string_view pathOrName);
    // Loads and switches in at once (start-up, tests). False with the error logged on failure.
    bool LoadSceneNow(std::string_view pathOrName);

    const Scene& activeScene() const { return active_; }

    // Hear each switch of the active scene, once its entities are built: the scene before (invalid
    // at the first load) and the new one; then the new one alone as loaded.
    Observers<const Scene&, const Scene&>& activeSceneChanged() { return activeSceneChanged_; }
    Observers<const Scene&>& sceneLoaded() { return sceneLoaded_; }

    ThreadPriority backgroundLoadingPriority = ThreadPriority::Normal;

    // Frame step 11: switches in a finished load whose activation is allowed.
    void SwitchIfReady();

    // When a background load is seen finished decides in which frame its scene can come in. A
    // recording hears that frame (`finished`); a replay says when it is (`due`: the load is seen
    // finished in this frame, waiting for it if need be, and not before).
    struct LoadTiming {
        std::function<bool()> due;
        std::function<void()> finished;
    };
    void SetLoadTiming(LoadTiming timing) { loadTiming_ = std::move(timing); }

  private:
    struct PendingLoad {
        std::string path;
        std::shared_ptr<AsyncOperation> operation;
        std::future<Json> document;
        bool parsed = false;
        Json result;
        std::string error;
    };
    void Poll(PendingLoad& load, bool wait);
    bool SwitchTo(const std::string& path, const Json& document);

    Engine& engine_;
    std::vector<std::string> index_;
    std::vector<std::unique_ptr<PendingLoad>> pending_;
    Scene active_;
    SceneId nextId_ = 1;
    Observers<const Scene&, const Scene&> activeSceneChanged_;
    Observers<const Scene&> sceneLoaded_;
    LoadTiming loadTiming_;
};

}  // namespace td
