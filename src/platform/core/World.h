#pragma once
// The World owns every entity, in creation order, and runs the components' lifecycle: creation,
// enabling, the first-frame start, the per-frame steps, disabling and deferred destruction.

#include "platform/core/Entity.h"
#include "platform/core/Observers.h"
#include "platform/core/Services.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace td {

// Destroyed instances of one template, kept to be reset for the next instantiation (the Object
// Pool pattern): entities and components keep their memory, so a coin or an effect made again
// allocates nothing. Each entity of an instance has a place: its index in the fresh instance.
struct RecycleBin {
    bool judged = false;  // whether the template has been judged reusable or not
    bool reusable = false;
    // A fresh instance outside the world, never started: what a reused one is reset to. Its
    // entities in creation order (parents before children), and the place of each one's parent.
    std::vector<std::unique_ptr<Entity>> fresh;
    std::vector<uint32_t> freshParents;
    // An instance whose parts (an effect's child may go before the effect) are being gathered, by
    // place, as they are destroyed.
    struct Assembly {
        uint64_t instance = 0;
        size_t count = 0;
        std::vector<std::unique_ptr<Entity>> byPlace;
    };
    std::vector<Assembly> assembling;
    // Whole destroyed instances, by place; emptied lists wait in `spare`.
    std::vector<std::vector<std::unique_ptr<Entity>>> idle;
    std::vector<std::vector<std::unique_ptr<Entity>>> spare;
    uint64_t nextInstance = 1;
};

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // An empty, active entity in `scene` (0: the active scene), optionally under `parent`.
    Entity* CreateEntity(std::string name, Entity* parent = nullptr, SceneId scene = 0);

    // Content building: entities made between Begin and End get no lifecycle calls until End,
    // which then runs creation and enabling, parent first, for those active in the hierarchy.
    // With `outside`, the entity is kept there instead of in the world: it is never visited,
    // found or started (a fresh instance that reused ones are reset to).
    Entity* CreateUnderConstruction(std::string name, Entity* parent, SceneId scene, bool activeSelf,
                                    std::vector<std::unique_ptr<Entity>>* outside = nullptr);
    void FinishConstruction(Entity& root);

    // Reuse of destroyed template instances. The bin of a template (by its address) lives as long
    // as the world. The entities of an instance marked here go to its bin as they are destroyed;
    // once all are there, with the components the fresh instance has, it can be reused.
    RecycleBin& RecycleBinFor(const void* key);
    static void KeepForReuse(Entity& root, RecycleBin& bin);
    // A destroyed instance from the bin, reset to the fresh one's state (`takeFreshState` does
    // the components) and under construction in the world under `parent`, as
    // CreateUnderConstruction leaves its entities; null when the bin is empty.
    using TakeFreshState = void (*)(Component& to, const Component& from);
    Entity* Readmit(RecycleBin& bin, Entity* parent, SceneId scene, TakeFreshState takeFreshState);

    // Deferred to the end of the frame, or after `delay` seconds of game time.
    void Destroy(Entity* entity, float delay = 0);
    void Destroy(Component* component);
    // Destroys at once, running on-disable and on-destroy (the memory goes at the end of the
    // current pass over the entities).
    void DestroyImmediate(Entity* entity);
    void DontDestroyOnLoad(Entity* entity);

    // The first active entity with the tag, in creation order, or null.
    Entity* FindWithTag(std::string_view tag) const;
    void FindAllWithTag(std::string_view tag, std::vector<Entity*>& out) const;
    // A root entity of a loaded scene (or the persistent ones) by a path of names.
    Entity* FindByPath(std::string_view path) const;

    const std::vector<std::unique_ptr<Entity>>& entities() const { return entities_; }

    // The systems of this run (routines, delayed calls, clocks, physics, ...), through which the
    // entities and components reach them.
    Services& services() { return services_; }
    const Services& services() const { return services_; }
    // Hears each entity that stops being active in the hierarchy (deactivated or going), after its
    // components are disabled: the systems that hold work for an entity (tweens) drop it here.
    Observers<Entity&>& deactivated() { return deactivated_; }
    size_t EntityCount() const { return entities_.size(); }

    SceneId activeScene() const { return activeScene_; }
    void SetActiveScene(SceneId scene) { activeScene_ = scene; }
    // Destroys every entity of the scene at once (scene unload).
    void DestroyScene(SceneId scene);
    // Destroys every entity (engine shutdown); on-disable and on-destroy run.
    void DestroyAll();

    // While one lives, destroyed entities keep their memory (freed when the last guard goes), so
    // code walking entities or colliders may hold plain pointers across calls into the game.
    class IterationGuard {
      public:
        explicit IterationGuard(World& world) : world_(world) { ++world_.iterating_; }
        ~IterationGuard() {
            if (--world_.iterating_ == 0) world_.CollectDead();
        }
        IterationGuard(const IterationGuard&) = delete;
        IterationGuard& operator=(const IterationGuard&) = delete;

      private:
        World& world_;
    };

    // Frame steps.
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void RunOverlay();
    void ProcessDestroys(double gameTime);
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationQuit();
    // Hears every pause and resume before the components do (a session recording keeps them).
    void SetApplicationPauseListener(std::function<void(bool paused)> listener) {
        pauseListener_ = std::move(listener);
    }

    // Called by Entity and Component.
    void OnAttached(Component& component);
    void OnActivated(Entity& entity);
    void OnDeactivated(Entity& entity);
    void OnComponentEnabledChanged(Component& component, bool enabled);
    // Keeps the world's activity bits in step with the entity's active-in-hierarchy flag.
    void NoteActiveInHierarchy(const Entity& entity);
    // A new component may have work at any step: the entity is visited again.
    void NoteComponentAdded(Entity& entity);
    // Goes up whenever an entity of the world forgets the steps it was known to do nothing at
    // (other than one being reused, which has been inactive), so copies of them can be re-read.
    uint64_t idleResets() const { return idleResets_; }
    // Goes up whenever a component is attached to or removed from any entity of the world.
    uint64_t componentSetChanges() const { return componentSetChanges_; }
    // Ever larger stamps for the changes of entities' transforms.
    uint64_t NextTransformStamp() { return ++transformClock_; }

  private:
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void AwakeAndEnable(Component& component);
    void DestroyNow(Entity& entity);
    void RunOnDestroyRecursive(Entity& entity);
    void MarkDeadRecursive(Entity& entity);
    void CollectDead();
    void KeepDeadInstances(size_t from);
    static void ClearBitsFrom(std::vector<uint64_t>& bits, size_t from);
    void KeepDeadPart(Entity& top);
    static RecycleBin::Assembly& AssemblyFor(RecycleBin& bin, uint64_t instance);
    static void FinishAssembly(RecycleBin& bin, size_t which);
    void AppendEntity(std::unique_ptr<Entity> owned);
    // The first entity index in [from, end) that is active in the hierarchy and not idle, or end.
    size_t NextActiveEntity(size_t from, size_t end, const std::vector<uint64_t>* idle = nullptr) const {
        if (from >= end) return end;
        size_t word = from / 64;
        const auto live = [&](size_t w) { return activeBits_[w] & ~(idle ? (*idle)[w] : uint64_t{0}); };
        uint64_t bits = live(word) & (~uint64_t{0} << (from % 64));
        while (bits == 0) {
            if (++word * 64 >= end) return end;
            bits = live(word);
        }
        return std::min(end, word * 64 + static_cast<size_t>(std::countr_zero(bits)));
    }
    // The per-frame passes that skip entities known to do nothing at their step.
    static constexpr int kUpdatePass = 0;
    static constexpr int kLateUpdatePass = 1;
    static constexpr int kOverlayPass = 2;
    static constexpr std::array<Component::Step, 3> kPassSteps = {
        Component::kUpdateStep, Component::kLateUpdateStep, Component::kOverlayStep};
    // `pass` -1: every running component (application pause and quit).
    template <typename Call>
    void ForEachRunningComponent(Call call, int pass = -1);
    class PassPrefetcher;
    void NoteIdleSteps(const Entity& entity);

    struct DelayedDestroy {
        Ref<Entity> entity;
        double due;
    };

    Services services_;
    Observers<Entity&> deactivated_;
    std::vector<std::unique_ptr<Entity>> entities_;
    std::vector<std::pair<const void*, std::unique_ptr<RecycleBin>>> recycleBins_;
    std::vector<uint64_t> activeBits_;  // one bit per entity of entities_: active in the hierarchy
    std::array<std::vector<uint64_t>, 3> idleBits_;  // per pass: every component does nothing then
    struct ReturningStart {
        Ref<Component> component;
        uint64_t order;
        bool operator<(const ReturningStart& other) const { return order < other.order; }
    };
    void QueueStart(Component& component);
    void StartReturningComponents();
    void StartQueuedComponents();
    static void StartNow(Component& component);

    // Components enabled since the last start pass, in the order they were enabled.
    std::vector<Ref<Component>> pendingStarts_;
    std::function<void(bool)> pauseListener_;
    // The waiting components enabled again, by their first queueing: they start ahead of the rest.
    std::vector<ReturningStart> returningStarts_;
    uint64_t nextStartOrder_ = 1;
    uint64_t returningCursor_ = 0;  // inside the returning phase: the order being started
    bool startingReturning_ = false;
    std::vector<Ref<Entity>> pendingDestroys_;
    std::vector<Ref<Entity>> destroyBatch_;
    std::vector<Ref<Component>> pendingComponentDestroys_;
    std::vector<DelayedDestroy> delayedDestroys_;
    SceneId activeScene_ = 1;
    uint64_t transformClock_ = 0;
    uint64_t idleResets_ = 0;
    uint64_t componentSetChanges_ = 0;
    bool anyDead_ = false;
    size_t firstDead_ = SIZE_MAX;  // the lowest place of an entity that died since the last collection
    int iterating_ = 0;            // inside a pass over entities_: freeing waits
};

}  // namespace td
