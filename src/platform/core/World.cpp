#include "platform/core/World.h"

#include "platform/core/DelayedCalls.h"
#include "platform/core/LayoutStamp.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <bit>

namespace td {

World::World() {
    entities_.reserve(4096);
    activeBits_.reserve(4096 / 64);
    for (std::vector<uint64_t>& bits : idleBits_) bits.reserve(4096 / 64);
    pendingStarts_.reserve(1024);
    returningStarts_.reserve(256);
    pendingDestroys_.reserve(256);
    destroyBatch_.reserve(256);
}

World::~World() {
    DestroyAll();
}

Entity* World::CreateEntity(std::string name, Entity* parent, SceneId scene) {
    Entity* entity = CreateUnderConstruction(std::move(name), parent, scene, true);
    FinishConstruction(*entity);
    return entity;
}

Entity* World::CreateUnderConstruction(std::string name, Entity* parent, SceneId scene, bool activeSelf,
                                       std::vector<std::unique_ptr<Entity>>* outside) {
    auto owned = std::unique_ptr<Entity>(new Entity(*this));
    Entity* entity = owned.get();
    entity->name_ = std::move(name);
    entity->activeSelf_ = activeSelf;
    entity->constructing_ = true;
    entity->scene_ = scene ? scene : activeScene_;
    entity->persistent_ = entity->scene_ == kPersistentScene;
    if (parent) {
        entity->parent_ = parent;
        entity->scene_ = parent->scene_;
        entity->persistent_ = parent->persistent_;
        parent->children_.push_back(entity);
    }
    if (outside) {
        outside->push_back(std::move(owned));
        return entity;
    }
    AppendEntity(std::move(owned));
    return entity;
}

void World::AppendEntity(std::unique_ptr<Entity> owned) {
    owned->index_ = static_cast<uint32_t>(entities_.size());
    entities_.push_back(std::move(owned));
    if (activeBits_.size() * 64 < entities_.size()) {
        activeBits_.push_back(0);
        for (std::vector<uint64_t>& bits : idleBits_) bits.push_back(0);
    }
}

RecycleBin& World::RecycleBinFor(const void* key) {
    for (auto& [binKey, bin] : recycleBins_) {
        if (binKey == key) return *bin;
    }
    recycleBins_.emplace_back(key, std::make_unique<RecycleBin>());
    return *recycleBins_.back().second;
}

Entity* World::Readmit(RecycleBin& bin, Entity* parent, SceneId scene, TakeFreshState takeFreshState) {
    if (bin.idle.empty()) return nullptr;
    std::vector<std::unique_ptr<Entity>> tree = std::move(bin.idle.back());
    bin.idle.pop_back();
    Entity* const root = tree.front().get();
    const uint64_t instance = bin.nextInstance++;
    for (size_t i = 0; i < tree.size(); ++i) {
        Entity& entity = *tree[i];
        const Entity& fresh = *bin.fresh[i];
        entity.name_ = fresh.name_;
        entity.tag_ = fresh.tag_;
        entity.layer_ = fresh.layer_;
        entity.activeSelf_ = fresh.activeSelf_;
        entity.activeInHierarchy_ = false;
        entity.destroyRequested_ = false;
        entity.dead_ = false;
        entity.constructing_ = true;
        entity.idleSteps_ = 0;
        entity.localPosition_ = fresh.localPosition_;
        entity.localRotation_ = fresh.localRotation_;
        entity.localScale_ = fresh.localScale_;
        entity.NoteTransformChanged();
        for (size_t c = 0; c < entity.components_.size(); ++c)
            takeFreshState(*entity.components_[c], *fresh.components_[c]);
        if (&entity == root) {
            entity.parent_ = parent;
            entity.scene_ = scene ? scene : activeScene_;
            entity.persistent_ = entity.scene_ == kPersistentScene;
            if (parent) {
                entity.scene_ = parent->scene_;
                entity.persistent_ = parent->persistent_;
                parent->children_.push_back(&entity);
            }
        } else {
            entity.scene_ = entity.parent_->scene_;
            entity.persistent_ = entity.parent_->persistent_;
        }
        entity.recycleInstance_ = instance;
        AppendEntity(std::move(tree[i]));
    }
    tree.clear();
    bin.spare.push_back(std::move(tree));
    return root;
}

void World::NoteActiveInHierarchy(const Entity& entity) {
    const uint64_t bit = uint64_t{1} << (entity.index_ % 64);
    uint64_t& word = activeBits_[entity.index_ / 64];
    word = entity.activeInHierarchy_ ? word | bit : word & ~bit;
}

void World::FinishConstruction(Entity& root) {
    // Clear the flag over the whole tree first, so that creation steps see a finished tree.
    auto clear = [](auto& self, Entity& e) -> void {
        e.constructing_ = false;
        for (Entity* child : e.children_) self(self, *child);
    };
    clear(clear, root);
    auto reset = [](auto& self, Entity& e) -> void {
        e.SetActiveInHierarchyFlag(false);
        for (Entity* child : e.children_) self(self, *child);
    };
    reset(reset, root);
    root.UpdateActiveInHierarchy(root.parent_ ? root.parent_->activeInHierarchy_ : true);
}

void World::AwakeAndEnable(Component& component) {
    if (component.destroyed_) return;
    if (!component.awoken_) {
        component.awoken_ = true;
        component.Awake();
    }
    // Awake may have deactivated the entity or disabled the component.
    if (component.enabled_ && component.entity_->activeInHierarchy_ && !component.destroyed_) {
        EnableComponent(component);
    }
}

void World::EnableComponent(Component& component) {
    if (component.enabledCalled_) return;
    component.enabledCalled_ = true;
    component.OnEngineActivate();
    component.OnEnable();
    if (!component.started_) QueueStart(component);
}

void World::QueueStart(Component& component) {
    if (component.startOrder_ == 0) component.startOrder_ = nextStartOrder_++;
    pendingStarts_.emplace_back(&component);
    // A waiting component enabled by a start of the returning phase still takes its turn there
    // when that turn lies ahead.
    if (startingReturning_ && component.startWaiting_ && component.startOrder_ > returningCursor_) {
        const ReturningStart entry{&component, component.startOrder_};
        returningStarts_.insert(std::upper_bound(returningStarts_.begin(), returningStarts_.end(), entry),
                                entry);
    }
}

void World::DisableComponent(Component& component) {
    if (!component.enabledCalled_) return;
    component.enabledCalled_ = false;
    component.OnDisable();
    component.OnEngineDeactivate();
}

void World::OnAttached(Component& component) {
    if (component.entity_->activeInHierarchy_) AwakeAndEnable(component);
}

void World::OnActivated(Entity& entity) {
    // Index loops: a step may add components or children.
    for (size_t i = 0; i < entity.components_.size(); ++i) {
        if (!entity.activeInHierarchy_) return;
        AwakeAndEnable(*entity.components_[i]);
    }
    for (size_t i = 0; i < entity.children_.size(); ++i) {
        if (!entity.activeInHierarchy_) return;
        entity.children_[i]->UpdateActiveInHierarchy(true);
    }
}

void World::OnDeactivated(Entity& entity) {
    RoutineScheduler& routines = services_.Get<RoutineScheduler>();
    for (size_t i = 0; i < entity.components_.size(); ++i) {
        Component& component = *entity.components_[i];
        DisableComponent(component);
        routines.StopAllOf(component);
    }
    deactivated_.Notify(entity);
    for (size_t i = 0; i < entity.children_.size(); ++i) entity.children_[i]->UpdateActiveInHierarchy(false);
}

void World::OnComponentEnabledChanged(Component& component, bool enabled) {
    if (component.entity_->constructing_ || !component.entity_->activeInHierarchy_) return;
    if (enabled) {
        AwakeAndEnable(component);
    } else {
        DisableComponent(component);
    }
}

void World::Destroy(Entity* entity, float delay) {
    if (!entity) return;
    if (delay > 0) {
        // Asking again (a component may ask every frame) keeps the earliest time.
        const double due = services_.Get<TimeState>().time + delay;
        for (DelayedDestroy& pending : delayedDestroys_) {
            if (pending.entity.Get() == entity) {
                pending.due = std::min(pending.due, due);
                return;
            }
        }
        delayedDestroys_.push_back({entity, due});
        return;
    }
    if (entity->destroyRequested_) return;
    entity->destroyRequested_ = true;
    pendingDestroys_.emplace_back(entity);
}

void World::Destroy(Component* component) {
    if (!component || component->destroyed_) return;
    pendingComponentDestroys_.emplace_back(component);
}

void World::DestroyImmediate(Entity* entity) {
    if (!entity) return;
    DestroyNow(*entity);
    CollectDead();
}

void World::DontDestroyOnLoad(Entity* entity) {
    if (!entity) return;
    Entity* root = entity->Root();
    auto mark = [](auto& self, Entity& e) -> void {
        e.scene_ = kPersistentScene;
        e.persistent_ = true;
        for (Entity* child : e.children_) self(self, *child);
    };
    mark(mark, *root);
}

Entity* World::FindWithTag(std::string_view tag) const {
    const size_t count = entities_.size();
    for (size_t i = NextActiveEntity(0, count); i < count; i = NextActiveEntity(i + 1, count)) {
        const Entity& entity = *entities_[i];
        if (!entity.destroyRequested_ && entity.tag_ == tag) return entities_[i].get();
    }
    return nullptr;
}

void World::FindAllWithTag(std::string_view tag, std::vector<Entity*>& out) const {
    out.clear();
    const size_t count = entities_.size();
    for (size_t i = NextActiveEntity(0, count); i < count; i = NextActiveEntity(i + 1, count)) {
        if (entities_[i]->tag_ == tag) out.push_back(entities_[i].get());
    }
}

Entity* World::FindByPath(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const auto& entity : entities_) {
        if (entity->parent_ || entity->destroyRequested_ || entity->name_ != rootName) continue;
        if (rest.empty()) return entity.get();
        if (Entity* found = entity->Find(rest)) return found;
    }
    return nullptr;
}

void World::DestroyScene(SceneId scene) {
    // Index loop: on-destroy steps may create entities.
    for (size_t i = 0; i < entities_.size(); ++i) {
        Entity& entity = *entities_[i];
        if (!entity.parent_ && entity.scene_ == scene && !entity.dead_) DestroyNow(entity);
    }
    CollectDead();
}

void World::DestroyAll() {
    for (size_t i = 0; i < entities_.size(); ++i) {
        Entity& entity = *entities_[i];
        if (!entity.parent_ && !entity.dead_) DestroyNow(entity);
    }
    CollectDead();
}

void World::NoteComponentAdded(Entity& entity) {
    ++componentSetChanges_;
    if (entity.idleSteps_ == 0) return;
    entity.idleSteps_ = 0;
    ++idleResets_;
    NoteIdleSteps(entity);
}

void World::NoteIdleSteps(const Entity& entity) {
    const uint64_t bit = uint64_t{1} << (entity.index_ % 64);
    for (size_t pass = 0; pass < kPassSteps.size(); ++pass) {
        uint64_t& word = idleBits_[pass][entity.index_ / 64];
        word = (entity.idleSteps_ & kPassSteps[pass]) ? word | bit : word & ~bit;
    }
}

// Entities, their component lists and their components lie scattered over the heap, and with
// thousands of units the pass would wait on memory at each of them in turn. The entities a few
// places ahead are fetched while the current one runs, each level a few places behind the one it
// depends on. Only hints: the places ahead may change meanwhile, and nothing read here is acted on.
class World::PassPrefetcher {
  public:
    PassPrefetcher(const World& world, size_t count, const std::vector<uint64_t>* idle)
        : world_(world), count_(count), idle_(idle) {
        for (size_t k = 0; k < kEntityAhead; ++k) StepAhead();
    }
    // Called as the pass reaches its next entity.
    void Advance() {
        FetchEntity(StepAhead());
        FetchList(Ahead(kListAhead));
        FetchComponents(Ahead(kComponentsAhead));
    }

  private:
    static constexpr size_t kEntityAhead = 12;
    static constexpr size_t kListAhead = 6;
    static constexpr size_t kComponentsAhead = 2;
    static constexpr size_t kRing = 16;  // at least kEntityAhead, a power of two
    static_assert(kRing >= kEntityAhead && (kRing & (kRing - 1)) == 0);

    // The places of the next active entities, the farthest last.
    size_t StepAhead() {
        cursor_ = world_.NextActiveEntity(steps_ == 0 ? 0 : cursor_ + 1, count_, idle_);
        ring_[steps_++ % kRing] = cursor_;
        return cursor_;
    }
    size_t Ahead(size_t places) const { return ring_[(steps_ - 1 - (kEntityAhead - places)) % kRing]; }
    const Entity* At(size_t place) const { return place < count_ ? world_.entities_[place].get() : nullptr; }
    // An entity's first two lines: its flags and transform (which most per-frame steps read), and
    // its components.
    void FetchEntity(size_t place) const {
        if (const Entity* entity = At(place)) {
            __builtin_prefetch(entity);
            __builtin_prefetch(reinterpret_cast<const char*>(entity) + 64);
        }
    }
    void FetchList(size_t place) const {
        if (const Entity* entity = At(place)) __builtin_prefetch(entity->components_.data());
    }
    // The engine's flags of each component, and the first fields of the first one's own (an
    // entity's first component is mostly the one that runs).
    void FetchComponents(size_t place) const {
        const Entity* entity = At(place);
        if (!entity || entity->components_.empty()) return;
        const auto* first = reinterpret_cast<const char*>(entity->components_.front().get());
        __builtin_prefetch(first + 64);
        const size_t fetched = std::min<size_t>(entity->components_.size(), 4);
        for (size_t c = 0; c < fetched; ++c) __builtin_prefetch(entity->components_[c].get());
    }

    const World& world_;
    const size_t count_;
    const std::vector<uint64_t>* const idle_;
    std::array<size_t, kRing> ring_{};
    size_t steps_ = 0;
    size_t cursor_ = 0;
};

template <typename Call>
void World::ForEachRunningComponent(Call call, int pass) {
    // Entities made during the pass wait for the next frame; dead ones are freed after it.
    // Only entities active in the hierarchy are visited: pooled and hidden ones cost nothing. The
    // activity bits are read afresh at each step, so a step's activations count as before.
    // An entity whose every component is known to do nothing at this step is skipped until it
    // gets another component.
    const IterationGuard guard(*this);
    const size_t count = entities_.size();
    const Component::Step step = pass >= 0 ? kPassSteps[static_cast<size_t>(pass)] : Component::Step{};
    const std::vector<uint64_t>* idle = pass >= 0 ? &idleBits_[static_cast<size_t>(pass)] : nullptr;
    PassPrefetcher prefetcher(*this, count, idle);
    for (size_t i = NextActiveEntity(0, count, idle); i < count; i = NextActiveEntity(i + 1, count, idle)) {
        prefetcher.Advance();
        Entity& entity = *entities_[i];
        if (entity.dead_) continue;
        bool idleHere = pass >= 0;
        size_t c = 0;
        for (; c < entity.components_.size(); ++c) {
            Component& component = *entity.components_[c];
            if (component.enabledCalled_ && component.started_ && (pass < 0 || component.MayHandle(step)))
                call(component);
            idleHere = idleHere && !component.MayHandle(step);
            if (!entity.activeInHierarchy_) break;
        }
        if (idleHere && c == entity.components_.size()) {
            entity.idleSteps_ |= step;
            NoteIdleSteps(entity);
        }
    }
}

void World::RunStarts() {
    StartReturningComponents();
    StartQueuedComponents();
}

// A component that was disabled before its start waits, off every list, until it is enabled
// again (which queues it anew). It then starts in its first-queued order, ahead of the components
// queued for the first time: the order a start list that kept every waiting component would give.
void World::StartReturningComponents() {
    returningStarts_.clear();
    for (const Ref<Component>& ref : pendingStarts_) {
        Component* component = ref.Get();
        if (component && component->startWaiting_ && !component->started_)
            returningStarts_.push_back({component, component->startOrder_});
    }
    if (returningStarts_.empty()) return;
    std::sort(returningStarts_.begin(), returningStarts_.end());
    startingReturning_ = true;
    for (size_t i = 0; i < returningStarts_.size(); ++i) {
        returningCursor_ = returningStarts_[i].order;
        Component* component = returningStarts_[i].component.Get();
        if (!component || component->started_ || !component->IsActiveAndEnabled()) continue;
        StartNow(*component);
    }
    startingReturning_ = false;
    returningStarts_.clear();
}

void World::StartQueuedComponents() {
    // Starts may enable components that need starting too: keep going until none are left.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* component = pendingStarts_[i].Get();
        if (!component || component->started_ || component->destroyed_) continue;
        if (!component->IsActiveAndEnabled()) {
            component->startWaiting_ = true;
            continue;
        }
        StartNow(*component);
    }
    pendingStarts_.clear();
}

void World::StartNow(Component& component) {
    component.startWaiting_ = false;
    component.started_ = true;
    component.Start();
}

void World::RunUpdates() {
    ForEachRunningComponent([](Component& c) { c.Update(); }, kUpdatePass);
}

void World::RunLateUpdates() {
    ForEachRunningComponent([](Component& c) { c.LateUpdate(); }, kLateUpdatePass);
}

void World::RunOverlay() {
    ForEachRunningComponent([](Component& c) { c.OnGUI(); }, kOverlayPass);
}

void World::BroadcastApplicationPause(bool paused) {
    if (Trace::IsOpen()) Trace::Write("application", {{"paused", paused}});
    if (pauseListener_) pauseListener_(paused);
    ForEachRunningComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

void World::BroadcastApplicationQuit() {
    ForEachRunningComponent([](Component& c) { c.OnApplicationQuit(); });
}

void World::ProcessDestroys(double gameTime) {
    if (!delayedDestroys_.empty()) {
        std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
            if (gameTime + 1e-9 < d.due) return false;
            Destroy(d.entity.Get());
            return true;
        });
    }
    for (size_t i = 0; i < pendingComponentDestroys_.size(); ++i) {
        Component* component = pendingComponentDestroys_[i].Get();
        if (!component || component->destroyed_) continue;
        Entity& owner = *component->entity_;
        DisableComponent(*component);
        services_.Get<RoutineScheduler>().StopAllOf(*component);
        component->destroyed_ = true;
        if (component->engineKinds_ != 0) NoteLayoutChange();
        if (component->awoken_) component->OnDestroy();
        auto& list = owner.components_;
        std::erase_if(list,
                      [component](const std::unique_ptr<Component>& c) { return c.get() == component; });
        ++componentSetChanges_;
    }
    pendingComponentDestroys_.clear();
    // On-destroy steps may ask for more destroys; run until the queue is empty.
    while (!pendingDestroys_.empty()) {
        destroyBatch_.clear();
        destroyBatch_.swap(pendingDestroys_);
        for (const Ref<Entity>& ref : destroyBatch_) {
            if (Entity* entity = ref.Get(); entity && !entity->dead_) DestroyNow(*entity);
        }
    }
    CollectDead();
}

void World::DestroyNow(Entity& entity) {
    if (entity.dead_) return;
    entity.destroyRequested_ = true;
    if (entity.activeInHierarchy_) {
        entity.SetActiveInHierarchyFlag(false);
        OnDeactivated(entity);
    }
    RunOnDestroyRecursive(entity);
    if (entity.parent_) {
        std::erase(entity.parent_->children_, &entity);
        entity.parent_ = nullptr;
    }
    MarkDeadRecursive(entity);
}

void World::RunOnDestroyRecursive(Entity& entity) {
    entity.destroyRequested_ = true;
    for (size_t i = 0; i < entity.components_.size(); ++i) {
        Component& component = *entity.components_[i];
        if (component.destroyed_) continue;
        component.destroyed_ = true;
        if (component.engineKinds_ != 0) NoteLayoutChange();
        services_.Get<DelayedCalls>().CancelAll(component);
        if (component.awoken_) component.OnDestroy();
    }
    for (size_t i = 0; i < entity.children_.size(); ++i) RunOnDestroyRecursive(*entity.children_[i]);
}

void World::MarkDeadRecursive(Entity& entity) {
    entity.dead_ = true;
    anyDead_ = true;
    firstDead_ = std::min(firstDead_, static_cast<size_t>(entity.index_));
    for (Entity* child : entity.children_) MarkDeadRecursive(*child);
}

void World::CollectDead() {
    if (!anyDead_ || iterating_ > 0) return;
    anyDead_ = false;
    // Entities before the first dead one keep their places: only the rest is looked at again.
    const size_t from = std::min(firstDead_, entities_.size());
    firstDead_ = SIZE_MAX;
    KeepDeadInstances(from);
    // Children die with their parents, so the whole dead set can go at once.
    entities_.erase(std::remove_if(entities_.begin() + static_cast<std::ptrdiff_t>(from), entities_.end(),
                                   [](const std::unique_ptr<Entity>& e) { return !e || e->dead_; }),
                    entities_.end());
    ClearBitsFrom(activeBits_, from);
    for (std::vector<uint64_t>& bits : idleBits_) ClearBitsFrom(bits, from);
    for (size_t i = from; i < entities_.size(); ++i) {
        entities_[i]->index_ = static_cast<uint32_t>(i);
        NoteActiveInHierarchy(*entities_[i]);
        NoteIdleSteps(*entities_[i]);
    }
}

void World::ClearBitsFrom(std::vector<uint64_t>& bits, size_t from) {
    size_t word = from / 64;
    if (word >= bits.size()) return;
    bits[word] &= (uint64_t{1} << (from % 64)) - 1;
    std::fill(bits.begin() + static_cast<std::ptrdiff_t>(word + 1), bits.end(), 0);
}

void World::KeepForReuse(Entity& root, RecycleBin& bin) {
    const uint64_t instance = bin.nextInstance++;
    uint32_t place = 0;
    auto mark = [&](auto& self, Entity& entity) -> void {
        entity.recycleBin_ = &bin;
        entity.recycleInstance_ = instance;
        entity.recyclePlace_ = place++;
        for (Entity* child : entity.children_) self(self, *child);
    };
    mark(mark, root);
}

// The dead entities of instances kept for reuse go to their bins, each with the dead members of
// its instance below it, leaving holes in the list that CollectDead closes. Refs to them read as
// none from now on, as they would once freed. Other entities below them are freed as usual.
void World::KeepDeadInstances(size_t from) {
    for (size_t i = from; i < entities_.size(); ++i) {
        Entity* entity = entities_[i].get();
        if (!entity || !entity->dead_ || !entity->recycleBin_) continue;
        const Entity* parent = entity->parent_;
        const bool goesWithParent = parent && parent->recycleBin_ == entity->recycleBin_ &&
                                    parent->recycleInstance_ == entity->recycleInstance_;
        if (!goesWithParent) KeepDeadPart(*entity);
    }
}

void World::KeepDeadPart(Entity& top) {
    RecycleBin& bin = *top.recycleBin_;
    const uint64_t instance = top.recycleInstance_;
    RecycleBin::Assembly& assembly = AssemblyFor(bin, instance);
    auto keep = [&](auto& self, Entity& entity) -> void {
        entity.Renew();
        for (const auto& component : entity.components_) component->Renew();
        std::unique_ptr<Entity>& slot = assembly.byPlace[entity.recyclePlace_];
        if (slot) return;  // cannot happen: one entity a place
        slot = std::move(entities_[entity.index_]);
        ++assembly.count;
        for (Entity* child : entity.children_) {
            if (child->recycleBin_ == &bin && child->recycleInstance_ == instance) self(self, *child);
        }
    };
    keep(keep, top);
    if (assembly.count == bin.fresh.size())
        FinishAssembly(bin, static_cast<size_t>(&assembly - bin.assembling.data()));
}

RecycleBin::Assembly& World::AssemblyFor(RecycleBin& bin, uint64_t instance) {
    for (RecycleBin::Assembly& assembly : bin.assembling) {
        if (assembly.instance == instance) return assembly;
    }
    RecycleBin::Assembly& assembly = bin.assembling.emplace_back();
    assembly.instance = instance;
    if (!bin.spare.empty()) {
        assembly.byPlace = std::move(bin.spare.back());
        bin.spare.pop_back();
    }
    assembly.byPlace.resize(bin.fresh.size());
    return assembly;
}

// A whole instance: reusable when every entity still has the fresh one's components. Its
// entities are linked again as in the fresh instance (whatever was moved or added meanwhile).
void World::FinishAssembly(RecycleBin& bin, size_t which) {
    std::vector<std::unique_ptr<Entity>> tree = std::move(bin.assembling[which].byPlace);
    bin.assembling[which] = std::move(bin.assembling.back());
    bin.assembling.pop_back();
    bool whole = true;
    for (size_t place = 0; place < tree.size() && whole; ++place) {
        const Entity& entity = *tree[place];
        const Entity& fresh = *bin.fresh[place];
        whole = entity.components_.size() == fresh.components_.size();
        for (size_t c = 0; whole && c < entity.components_.size(); ++c)
            whole = entity.components_[c]->Type() == fresh.components_[c]->Type();
    }
    if (!whole) {
        tree.clear();  // freed
        bin.spare.push_back(std::move(tree));
        return;
    }
    for (const std::unique_ptr<Entity>& entity : tree) entity->children_.clear();
    for (size_t place = 1; place < tree.size(); ++place) {
        Entity& parent = *tree[bin.freshParents[place]];
        tree[place]->parent_ = &parent;
        parent.children_.push_back(tree[place].get());
    }
    bin.idle.push_back(std::move(tree));
}

}  // namespace td
