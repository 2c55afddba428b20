#pragma once
// A component: behaviour or data attached to an entity. The engine calls the virtual steps below
// (the Update Method pattern); components talk to each other through refs, tags and events.

#include "platform/core/Object.h"
#include "platform/core/ObjectArena.h"
#include "platform/core/Routine.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace td {

class Entity;
class World;
class Collider2D;
struct TypeInfo;

class Component : public Object {
  public:
    Component() = default;
    ~Component() override = default;

    // Components live in the object arena, beside their entities.
    static void* operator new(std::size_t size) { return ObjectArena::Allocate(size); }
    static void operator delete(void* memory, std::size_t size) noexcept { ObjectArena::Free(memory, size); }

    Entity& entity() const { return *entity_; }
    // The world of the component's entity, through which it reaches the systems of the run.
    World& world() const;
    const std::string& name() const;
    const TypeInfo* Type() const { return type_; }
    std::string_view TypeName() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an entity that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;

    // Starts a timed routine owned by this component: its first step runs inside this call.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Calls the registered operation `operation` of this component after `seconds` of game time
    // (or real time), if the component still exists then.
    void Invoke(std::string_view operation, float seconds, bool realTime = false);

    // The engine's calls, in the order of a frame (see the house plan).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The per-frame steps and the overlap reports below do nothing but note that the component
    // has no handler of its own for them, so the engine calls it no more for that step (a
    // component's type never changes). An override never calls them.
    virtual void Update() { missingSteps_ |= kUpdateStep; }
    virtual void LateUpdate() { missingSteps_ |= kLateUpdateStep; }
    virtual void OnGUI() { missingSteps_ |= kOverlayStep; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) { missingSteps_ |= kTriggerEnter; }
    virtual void OnTriggerStay2D(Collider2D& /*other*/) { missingSteps_ |= kTriggerStay; }
    virtual void OnTriggerExit2D(Collider2D& /*other*/) { missingSteps_ |= kTriggerExit; }
    enum Step : uint8_t {
        kUpdateStep = 1,
        kLateUpdateStep = 2,
        kOverlayStep = 4,
        kTriggerEnter = 8,
        kTriggerStay = 16,
        kTriggerExit = 32,
    };
    using TriggerStep = Step;
    // False once the component is known to do nothing at the step.
    bool MayHandle(Step step) const { return (missingSteps_ & step) == 0; }
    // A ref that, while it names a live entity, makes this component's OnTriggerStay2D return at
    // once without doing anything (null if there is none): the physics then passes the report
    // over without the call.
    const Ref<Entity>* stayIdleWhileSet() const { return stayIdleWhileSet_; }

    // Engine-internal hooks for engine components (colliders, renderers) that must follow the
    // entity's activation without relying on the game's virtual steps.
    virtual void OnEngineActivate() {}
    virtual void OnEngineDeactivate() {}

    // What an engine system recognises the component as without a cast: each system defines bits
    // for its own base classes, which set them in their constructors.
    uint32_t engineKinds() const { return engineKinds_; }
    bool IsKind(uint32_t kind) const { return (engineKinds_ & kind) != 0; }

  protected:
    void AddEngineKind(uint32_t kind) { engineKinds_ |= kind; }
    // `ref` is a member of the component itself, and its OnTriggerStay2D begins by returning when
    // the ref is set (see stayIdleWhileSet).
    void StayIdleWhileSet(const Ref<Entity>& ref) { stayIdleWhileSet_ = &ref; }
    // Reuse of a destroyed component (see World::Readmit): it takes a fresh one's state, as
    // content built it and before any engine call, but stays on its own entity.
    Component& operator=(const Component& fresh);

  private:
    friend class Entity;
    friend class World;
    Entity* entity_ = nullptr;
    const TypeInfo* type_ = nullptr;
    const Ref<Entity>* stayIdleWhileSet_ = nullptr;  // into this very component: operator= keeps it
    uint32_t engineKinds_ = 0;
    uint8_t missingSteps_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;
    // Disabled or deactivated before its start came: it waits until it is enabled again.
    bool startWaiting_ = false;
    // When the component was first queued for its start: starts run in this order.
    uint64_t startOrder_ = 0;
};

}  // namespace td
