#include "platform/core/Object.h"

namespace td {

std::vector<ObjectTable::Slot>& ObjectTable::Slots() {
    static std::vector<Slot> slots;
    return slots;
}

std::vector<uint32_t>& ObjectTable::FreeSlots() {
    static std::vector<uint32_t> freeSlots;
    return freeSlots;
}

Object* ObjectTable::Resolve(uint32_t slot, uint32_t generation) {
    const auto& slots = Slots();
    if (slot >= slots.size()) return nullptr;
    const Slot& entry = slots[slot];
    return entry.generation == generation ? entry.object : nullptr;
}

size_t ObjectTable::LiveCount() {
    return ObjectTable::Slots().size() - ObjectTable::FreeSlots().size();
}

Object::Object() {
    auto& slots = ObjectTable::Slots();
    auto& freeSlots = ObjectTable::FreeSlots();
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

Object::~Object() {
    auto& slot = ObjectTable::Slots()[slot_];
    slot.object = nullptr;
    // Generation 0 marks a null ref; skip it on wrap-around.
    if (++slot.generation == 0) slot.generation = 1;
    ObjectTable::FreeSlots().push_back(slot_);
}

}  // namespace td
