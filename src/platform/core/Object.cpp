/*
 * Keeps each object registered in the table that Ref looks through, from construction to
 * destruction, taking the slot freed last before growing the table.
 */
#include "platform/core/Object.h"

namespace td {

Object::Object() {
    auto& slots = ObjectTable::slots_;
    auto& freeSlots = ObjectTable::freeSlots_;
    if (!freeSlots.empty()) {
        slot_ = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[slot_].object = this;
    generation_ = slots[slot_].generation;
}

void Object::Renew() {
    auto& slot = ObjectTable::slots_[slot_];
    // The slot still points at this object, so only the new generation makes older refs miss; 0
    // stays reserved for null refs.
    if (++slot.generation == 0) slot.generation = 1;
    generation_ = slot.generation;
}

Object::~Object() {
    auto& slot = ObjectTable::slots_[slot_];
    slot.object = nullptr;
    // Generation 0 marks a null ref; skip it on wrap-around.
    if (++slot.generation == 0) slot.generation = 1;
    ObjectTable::freeSlots_.push_back(slot_);
}

}  // namespace td
