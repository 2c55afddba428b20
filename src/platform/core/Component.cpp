/*
 * Connects a component to its entity and, through the entity's world, to the services that run
 * routines and delayed calls. The component keeps only its own flags; routines and pending calls
 * live in those services.
 */
#include "platform/core/Component.h"
#include "platform/core/Debug.h"

#include "platform/core/DelayedCalls.h"
#include "platform/core/Entity.h"
#include "platform/core/Registry.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/World.h"

namespace td {

World& Component::world() const {
    return entity_->world();
}

Component& Component::operator=(const Component& fresh) {
    // entity_, type_ and engineKinds_ stay (same type); the steps known to have no handler are
    // facts of the type, so they stay as well.
    enabled_ = fresh.enabled_;
    // With these cleared, the reused component counts as never awoken, enabled or started.
    awoken_ = false;
    started_ = false;
    enabledCalled_ = false;
    destroyed_ = false;
    startWaiting_ = false;
    startOrder_ = 0;
    return *this;
}

const std::string& Component::name() const {
    return entity_->name();
}

std::string_view Component::TypeName() const {
    return type_ ? std::string_view(type_->name) : "Component";
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // The flag changes before the world is told, so code run by that notice already sees the new
    // value. Without an entity, only the flag is kept.
    enabled_ = enabled;
    if (engineKinds_ != 0) NoteLayoutChange();
    if (entity_) entity_->world().OnComponentEnabledChanged(*this, enabled);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && entity_->activeInHierarchy();
}

RoutineId Component::StartRoutine(Routine routine) {
    // Only the entity's activity is checked, not enabled_; the id 0 means that nothing was
    // started.
    if (!entity_->activeInHierarchy()) {
        Debug::LogError(fmt::format("Routine not started: '{}' is inactive", entity_->name()));
        return 0;
    }
    return world().services().Get<RoutineScheduler>().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    world().services().Get<RoutineScheduler>().Stop(id);
}

void Component::StopAllRoutines() {
    world().services().Get<RoutineScheduler>().StopAllOf(*this);
}

void Component::Invoke(std::string_view operation, float seconds, bool realTime) {
    world().services().Get<DelayedCalls>().Add(*this, operation, seconds, realTime);
}

}  // namespace td
