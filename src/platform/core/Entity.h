#pragma once
// An entity: a named node of the scene tree with a transform, an active flag and components.
// Entities are owned by the World; parents hold plain pointers to their children.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/ObjectArena.h"

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace td {

class World;
struct RecycleBin;
using SceneId = uint32_t;
// The scene of entities kept alive across scene loads.
inline constexpr SceneId kPersistentScene = 0xFFFFFFFFu;

class alignas(64) Entity : public Object {
  public:
    ~Entity() override;

    // Entities live in the object arena, beside their components.
    static void* operator new(std::size_t size, std::align_val_t) { return ObjectArena::Allocate(size); }
    static void operator delete(void* memory, std::size_t size, std::align_val_t) noexcept {
        ObjectArena::Free(memory, size);
    }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Transform. Rotation is the angle about the view axis in degrees, counter-clockwise.
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 position);
    float localRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale);
    // Grows whenever the world transform of this entity may have changed: the latest stamp of any
    // change to its own or an ancestor's transform or parent (stamps only grow within a world).
    uint64_t TransformStamp() const;

    Vector3 position() const;
    void SetPosition(Vector3 position);
    float rotation() const;
    void SetRotation(float degrees);
    Vector3 lossyScale() const;
    // The rotated y axis ("up") and x axis ("right") in world space.
    Vector3 up() const;
    Vector3 right() const;
    // Turns the entity so that its up axis points along `direction` (in the view plane).
    void SetUp(Vector3 direction);
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    // Hierarchy.
    Entity* parent() const { return parent_; }
    void SetParent(Entity* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Entity* GetChild(int index) const;
    const std::vector<Entity*>& children() const { return children_; }
    // A direct child by name, or a descendant by a path of names joined by '/'.
    Entity* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // Names from the scene root joined by '/'.
    std::string Path() const;
    Entity* Root();

    // The world that owns this entity.
    World& world() const { return *world_; }

    // Components.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <typename T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->destroyed_)
                return typed;
        }
        return nullptr;
    }
    // GetComponent for a base class that marks itself with an engine kind: the same answer
    // without a cast per component.
    template <typename T>
    T* GetComponentOfKind(uint32_t kind) const {
        for (const auto& component : components_) {
            if (component->IsKind(kind) && !component->destroyed_) return static_cast<T*>(component.get());
        }
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (const Entity* child : children_) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const Entity* e = this; e; e = e->parent_) {
            if (T* found = e->GetComponent<T>()) return found;
        }
        return nullptr;
    }
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    // Adds a component by its registered type name; null (and an error in the log) if unknown.
    Component* AddComponent(std::string_view typeName);

    SceneId scene() const { return scene_; }
    bool persistent() const { return persistent_; }
    bool destroyRequested() const { return destroyRequested_; }

    // Overlap reports: once every component is known to have no handler for a report, the
    // physics skips the entity for it until the entity gets another component.
    bool KnownIdleAt(Component::TriggerStep step) const { return (idleSteps_ & step) != 0; }
    void NoteIdleAt(Component::TriggerStep step) { idleSteps_ |= step; }

  private:
    friend class World;
    explicit Entity(World& world) : world_(&world) {}
    void Attach(std::unique_ptr<Component> component);
    void UpdateActiveInHierarchy(bool parentActive);
    void SetActiveInHierarchyFlag(bool active);
    void NoteTransformChanged();
    void NoteLayoutChangeIfWidget() const;

    // What the per-frame passes and the physics read of every entity comes first, in the object's
    // first two cache lines (the entity is aligned to them). The first holds the transform with
    // the flags that the walk over entities and the overlap reports test, so placing a moved
    // collider reads one line of its entity and one of each ancestor; the second the components.
    // Names, tags and the hierarchy below come after.
    Entity* parent_ = nullptr;
    uint64_t transformStamp_ = 0;  // the world's stamp of the last change to the local transform
    Vector3 localPosition_;
    float localRotation_ = 0;
    Vector3 localScale_{1, 1, 1};
    bool activeInHierarchy_ = false;
    bool dead_ = false;      // destroyed; freed at the end of the destroy pass
    uint8_t idleSteps_ = 0;  // per-frame steps at which every component is known to do nothing
    bool activeSelf_ = true;
    // Carries a component with an engine kind (a widget): its changes move the layout stamp.
    bool carriesEngineKinds_ = false;
    std::vector<std::unique_ptr<Component>> components_;
    World* world_;
    uint32_t index_ = 0;  // place in the world's creation order
    int layer_ = 0;
    SceneId scene_ = 0;
    bool persistent_ = false;
    bool destroyRequested_ = false;
    bool constructing_ = false;  // being built from content: no lifecycle calls yet
    std::string name_;
    std::string tag_ = "Untagged";
    std::vector<Entity*> children_;
    // Of a template instance kept for reuse: its bin, the instance and the place in it.
    RecycleBin* recycleBin_ = nullptr;
    uint64_t recycleInstance_ = 0;
    uint32_t recyclePlace_ = 0;
};

template <typename T>
T* Component::GetComponent() const {
    return entity_->GetComponent<T>();
}

}  // namespace td
