#pragma once
// The input state as a replay keeps it: the parts in which the engine's input differs from what
// the replay's own input holds at that point, and the way back.

#include "platform/harness/ReplayFile.h"

namespace td {

class Input;

// What differs between `expected` and `actual`; parts 0 when nothing does.
ReplayInput InputDifference(const Input& expected, const Input& actual);
// Sets the parts that `difference` carries; after it, `input` holds what the recording saw.
void ApplyInputDifference(Input& input, const ReplayInput& difference);

}  // namespace td
