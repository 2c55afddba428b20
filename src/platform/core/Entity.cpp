/*
 * Keeps an entity's place in the scene tree: its transform, active state, sibling order and
 * components. Only local position, rotation and scale are stored; world values are worked out on
 * demand by walking up the parents, and the world setters convert to local values before storing.
 * Changes are announced through stamps that readers compare, so moving a parent does not touch its
 * children. While constructing_ is set, activation and attachment record their state without
 * reaching the world's OnActivated, OnDeactivated or OnAttached.
 */
#include "platform/core/Entity.h"

#include "platform/core/Debug.h"
#include "platform/core/LayoutStamp.h"
#include "platform/core/Registry.h"
#include "platform/core/Trig.h"
#include "platform/core/World.h"

#include <algorithm>

namespace td {
namespace {

// Counter-clockwise in the view plane, z untouched: (1, 0) turned by 90 degrees becomes (0, 1).
Vector3 Rotate(Vector3 v, float degrees) {
    const float radians = degrees * Mathf::Deg2Rad;
    const float c = Trig::Cos(radians);
    const float s = Trig::Sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

Vector3 Scale(Vector3 v, Vector3 s) {
    return {v.x * s.x, v.y * s.y, v.z * s.z};
}

// An axis scaled to zero has no inverse; it yields 0 instead of an infinity or NaN that would
// spread into stored positions.
Vector3 InverseScale(Vector3 v, Vector3 s) {
    auto safe = [](float value, float by) { return by != 0 ? value / by : 0.0f; };
    return {safe(v.x, s.x), safe(v.y, s.y), safe(v.z, s.z)};
}

}  // namespace

Entity::~Entity() = default;

void Entity::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (constructing_) return;
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// Under an inactive parent a change of activeSelf_ leaves the combined flag false, so the world
// hears nothing. The flag is already updated when the world is called.
void Entity::UpdateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    SetActiveInHierarchyFlag(now);
    if (now) {
        world_->OnActivated(*this);
    } else {
        world_->OnDeactivated(*this);
    }
}

void Entity::SetActiveInHierarchyFlag(bool active) {
    activeInHierarchy_ = active;
    world_->NoteActiveInHierarchy(*this);
    NoteLayoutChangeIfWidget();
}

void Entity::NoteTransformChanged() {
    // Stamped even when the value set is the same, unlike the layout note in the setters.
    transformStamp_ = world_->NextTransformStamp();
}

// The layout reads the active flags and the local transforms of the entities with widgets only:
// an entity without one is laid out as its parent, and its activation reaches the widgets below.
void Entity::NoteLayoutChangeIfWidget() const {
    if (carriesEngineKinds_) NoteLayoutChange();
}

// A widget set to where it already is (a panel that follows something still) leaves the layout.
void Entity::SetLocalPosition(Vector3 position) {
    if (!(position == localPosition_)) NoteLayoutChangeIfWidget();
    localPosition_ = position;
    NoteTransformChanged();
}

void Entity::SetLocalRotation(float degrees) {
    if (!(degrees == localRotation_)) NoteLayoutChangeIfWidget();
    localRotation_ = degrees;
    NoteTransformChanged();
}

void Entity::SetLocalScale(Vector3 scale) {
    if (!(scale == localScale_)) NoteLayoutChangeIfWidget();
    localScale_ = scale;
    NoteTransformChanged();
}

// Takes the maximum up the chain: own stamp 5, parent 9, grandparent 7 gives 9.
uint64_t Entity::TransformStamp() const {
    uint64_t latest = transformStamp_;
    for (const Entity* e = parent_; e; e = e->parent_) latest = std::max(latest, e->transformStamp_);
    return latest;
}

Vector3 Entity::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Entity::SetPosition(Vector3 position) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

// Angles simply add up and are not wrapped: 350 under a parent at 20 gives 370.
float Entity::rotation() const {
    return parent_ ? parent_->rotation() + localRotation_ : localRotation_;
}

void Entity::SetRotation(float degrees) {
    SetLocalRotation(parent_ ? degrees - parent_->rotation() : degrees);
}

// A product per axis that ignores rotation, so it is exact only while no turned entity sits below
// an unevenly scaled one.
Vector3 Entity::lossyScale() const {
    return parent_ ? Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vector3 Entity::up() const {
    const float radians = rotation() * Mathf::Deg2Rad;
    return {-Trig::Sin(radians), Trig::Cos(radians), 0};
}

Vector3 Entity::right() const {
    const float radians = rotation() * Mathf::Deg2Rad;
    return {Trig::Cos(radians), Trig::Sin(radians), 0};
}

void Entity::SetUp(Vector3 direction) {
    if (direction.x == 0 && direction.y == 0) return;
    // The inverse of up(): direction (1, 0) gives atan2(-1, 0), or -90 degrees, whose up axis is
    // (1, 0) again.
    SetRotation(Trig::Atan2(-direction.x, direction.y) * Mathf::Rad2Deg);
}

// The order is scale, rotate, move, then the parent's turn. With scale 2, rotation 90 and position
// (5, 0), local (1, 0) goes through (2, 0) and (0, 2) to (5, 2). InverseTransformPoint undoes
// these steps in reverse, outermost ancestor first.
Vector3 Entity::TransformPoint(Vector3 local) const {
    const Vector3 inParent = localPosition_ + Rotate(Scale(local, localScale_), localRotation_);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vector3 Entity::InverseTransformPoint(Vector3 world) const {
    const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    return InverseScale(Rotate(inParent - localPosition_, -localRotation_), localScale_);
}

void Entity::SetParent(Entity* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    // A cycle would leave the walks up the parents without an end, so it is refused before
    // anything has changed.
    for (const Entity* e = parent; e; e = e->parent_) {
        if (e == this) {
            Debug::LogError(fmt::format("Cannot make '{}' a child of its own descendant", name_));
            return;
        }
    }
    // Read while the old parent still applies. Scale is not carried over: the local scale stays,
    // so the world size may change.
    const Vector3 worldPosition = position();
    const float worldRotation = rotation();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    NoteLayoutChange();      // the drawing order, whatever is below
    // Without a fresh stamp, ancestors with older stamps could make TransformStamp() go down.
    NoteTransformChanged();  // new ancestors
    if (parent_) {
        parent_->children_.push_back(this);
        scene_ = parent_->scene_;
        persistent_ = parent_->persistent_;
    }
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
    }
    // Comes last, so that activation sees the entity in its final place.
    if (!constructing_) UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

Entity* Entity::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Empty and "." segments are skipped, so "a//./b" equals "a/b" and an empty path returns this
// entity. The first child with a matching name is followed without backtracking to a namesake; a
// missing name gives null.
Entity* Entity::Find(std::string_view path) const {
    const Entity* current = this;
    while (!path.empty() && current) {
        const size_t slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (head.empty() || head == ".") continue;
        const Entity* next = nullptr;
        for (const Entity* child : current->children_) {
            if (child->name_ == head) {
                next = child;
                break;
            }
        }
        current = next;
    }
    return const_cast<Entity*>(current);
}

int Entity::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Entity::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    // Removed first, so the index counts the remaining siblings: in A B C, moving A to 1 gives B A
    // C, and an index of 9 puts it last.
    std::erase(siblings, this);
    const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(siblings.size())));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), this);
    NoteLayoutChange();
}

std::string Entity::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

Entity* Entity::Root() {
    Entity* root = this;
    while (root->parent_) root = root->parent_;
    return root;
}

Component* Entity::AddComponent(std::string_view typeName) {
    const TypeInfo* type = world_->services().Get<Registry>().Find(typeName);
    if (!type || type->kind != TypeKind::Component || !type->createComponent) {
        Debug::LogError(fmt::format("No component type named '{}'", typeName));
        return nullptr;
    }
    std::unique_ptr<Component> component = type->createComponent();
    Component* raw = component.get();
    Attach(std::move(component));
    return raw;
}

void Entity::Attach(std::unique_ptr<Component> component) {
    Component& added = *component;
    added.entity_ = this;
    if (!added.type_) {
        // Components added by C++ type arrive without a type record; it is looked up by their
        // dynamic type, and stays null when there is no registry.
        if (const Registry* registry = world_->services().Find<Registry>())
            added.type_ = registry->Find(typeid(added));
    }
    components_.push_back(std::move(component));
    // Kinds are read only here, so a component must have set them by the time it is attached.
    if (added.engineKinds() != 0) {
        carriesEngineKinds_ = true;
        NoteLayoutChange();
    }
    world_->NoteComponentAdded(*this);
    if (!constructing_) world_->OnAttached(added);
}

}  // namespace td
