#include "ui/AdCallback.h"

namespace game {

bool AdCallback::Run() const {
    if (!action_ || !owner_) return false;
    // The owner is checked once, just before the call: the action may destroy it.
    action_();
    return true;
}

}  // namespace game
