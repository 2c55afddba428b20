/*
 * Numbers the service slots 0, 1, 2 in call order, from one counter for the whole process.
 */
#include "platform/core/Services.h"

namespace td {

size_t Services::NextSlot() {
    static size_t next = 0;
    return next++;
}

}  // namespace td
