/*
 * Reduces two engine input states to the parts that differ, and puts those parts back onto an
 * input. InputDifference copies the whole new value of a changed part, not a delta, so
 * ApplyInputDifference only has to set it. Parts left out are not touched, so the target input
 * must already equal the `expected` state the difference was taken from.
 */
#include "platform/harness/ReplayInputState.h"

#include "platform/input/Input.h"

#include <bit>

namespace td {
namespace {

constexpr int kKeys = static_cast<int>(KeyCode::Count);
// Each key takes one bit of a uint32_t in KeyBits; with more than 32 keys the shift `1u << k`
// would be undefined.
static_assert(kKeys <= 32, "a replay keeps 32 keys");
static_assert(Input::kMaxTouches == ReplayLimits::kTouches);

// Compares bits, not values: 0.0 and -0.0 count as different, and a NaN equals one with the same
// bits, so an unchanged NaN adds no new part.
bool Same(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// Button 1 pressed this frame and held gives bits 1 and 4, so 2 + 16 = 18. ApplyInputDifference
// shifts by the same 0, 3 and 6; change both together.
uint16_t ButtonBits(const Input& input) {
    uint16_t bits = 0;
    for (int b = 0; b < Input::kMouseButtons; ++b) {
        if (input.buttonDown(b)) bits |= static_cast<uint16_t>(1u << b);
        if (input.buttonHeld(b)) bits |= static_cast<uint16_t>(1u << (3 + b));
        if (input.buttonUp(b)) bits |= static_cast<uint16_t>(1u << (6 + b));
    }
    return bits;
}

uint32_t KeyBits(const Input& input, bool held) {
    uint32_t bits = 0;
    for (int k = 0; k < kKeys; ++k) {
        const auto key = static_cast<KeyCode>(k);
        if (held ? input.keyHeld(key) : input.keyDown(key)) bits |= 1u << k;
    }
    return bits;
}

bool SameTouch(const Touch& a, const Touch& b) {
    return a.fingerId == b.fingerId && a.phase == b.phase && Same(a.position.x, b.position.x) &&
           Same(a.position.y, b.position.y) && Same(a.deltaPosition.x, b.deltaPosition.x) &&
           Same(a.deltaPosition.y, b.deltaPosition.y);
}

bool SameTouches(const Input& a, const Input& b) {
    // Equal counts first, so that the index below is in range for both. The same fingers in
    // another order count as a change.
    if (a.touches() != b.touches()) return false;
    for (int i = 0; i < a.touches(); ++i) {
        if (!SameTouch(a.touch(i), b.touch(i))) return false;
    }
    return true;
}

}  // namespace

ReplayInput InputDifference(const Input& expected, const Input& actual) {
    ReplayInput difference;
    if (!Same(expected.pointer().x, actual.pointer().x) || !Same(expected.pointer().y, actual.pointer().y)) {
        difference.parts |= kInputPointer;
        difference.pointerX = actual.pointer().x;
        difference.pointerY = actual.pointer().y;
    }
    if (ButtonBits(expected) != ButtonBits(actual)) {
        difference.parts |= kInputButtons;
        difference.buttons = ButtonBits(actual);
    }
    if (KeyBits(expected, false) != KeyBits(actual, false) ||
        KeyBits(expected, true) != KeyBits(actual, true)) {
        difference.parts |= kInputKeys;
        difference.keysDown = KeyBits(actual, false);
        difference.keysHeld = KeyBits(actual, true);
    }
    if (!Same(expected.scroll(), actual.scroll())) {
        difference.parts |= kInputScroll;
        difference.scroll = actual.scroll();
    }
    if (!SameTouches(expected, actual)) {
        difference.parts |= kInputTouches;
        difference.touchCount = static_cast<uint8_t>(actual.touches());
        for (int i = 0; i < actual.touches(); ++i) {
            const Touch& touch = actual.touch(i);
            difference.touches[static_cast<size_t>(i)] = {
                touch.fingerId,        touch.position.x,      touch.position.y,
                touch.deltaPosition.x, touch.deltaPosition.y, static_cast<uint8_t>(touch.phase)};
        }
    }
    return difference;
}

void ApplyInputDifference(Input& input, const ReplayInput& difference) {
    if (difference.parts & kInputPointer)
        input.SetPointerPosition({difference.pointerX, difference.pointerY});
    if (difference.parts & kInputButtons) {
        // Goes over all the buttons, not only those with a bit set, so that a zero bit also clears
        // what the input held before.
        for (int b = 0; b < Input::kMouseButtons; ++b) {
            input.SetButton(b, (difference.buttons >> b) & 1, (difference.buttons >> (3 + b)) & 1,
                            (difference.buttons >> (6 + b)) & 1);
        }
    }
    if (difference.parts & kInputKeys) {
        for (int k = 0; k < kKeys; ++k)
            input.SetKey(static_cast<KeyCode>(k), (difference.keysDown >> k) & 1,
                         (difference.keysHeld >> k) & 1);
    }
    if (difference.parts & kInputScroll) input.SetScroll(difference.scroll);
    if (difference.parts & kInputTouches) {
        // touchCount must be at most kTouches, as it indexes both arrays. A count of 0 still
        // reaches SetTouches, which passes on that the last finger has gone.
        std::array<Touch, Input::kMaxTouches> touches{};
        for (int i = 0; i < difference.touchCount; ++i) {
            const ReplayTouch& touch = difference.touches[static_cast<size_t>(i)];
            touches[static_cast<size_t>(i)] = {touch.fingerId,
                                               {touch.x, touch.y},
                                               {touch.deltaX, touch.deltaY},
                                               static_cast<TouchPhase>(touch.phase)};
        }
        input.SetTouches(touches.data(), difference.touchCount);
    }
}

}  // namespace td
