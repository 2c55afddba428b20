/*
 * Appends an entry to one process-wide journal for each lifecycle call, so a test can compare the
 * order of calls across several probes; the two update calls can be muted with `logUpdates`.
 * `Ping` is recorded too, while `Add` and `Rename` change fields without an entry.
 */
#pragma once
// A component that writes each engine call it receives into a shared journal, for tests of the
// order of calls.

#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/Registry.h"

#include <string>
#include <vector>

namespace td::test {

// The static is one object for all files that include this header. It outlives engines and tests,
// so a test that compares the whole journal must start from an empty one.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class Probe : public Component {
  public:
    std::string label = "probe";
    int value = 0;
    Ref<Entity> other;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        if (logUpdates) Note("Update");
    }
    void LateUpdate() override {
        if (logUpdates) Note("LateUpdate");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }
    void Ping() { Note("Ping"); }
    void Add(int amount) { value += amount; }
    void Rename(const std::string& text) { label = text; }

    bool logUpdates = true;

    static void Register(Registry& registry) {
        registry.Component<Probe>("Probe")
            .Field("label", &Probe::label)
            .Field("value", &Probe::value)
            .Field("other", &Probe::other)
            .Field("logUpdates", &Probe::logUpdates)
            .Operation("Ping", &Probe::Ping)
            .Operation("Add", &Probe::Add)
            .Operation("Rename", &Probe::Rename);
    }

  private:
    // Reads the label at the time of the call: after Rename("a") a ping adds "a.Ping", while
    // earlier entries keep the old label.
    void Note(const char* step) { Journal().push_back(label + "." + step); }
};

}  // namespace td::test
