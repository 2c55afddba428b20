/*
 * Holds the calling thread in the "C" locale, restoring the previous locale before freeing its
 * own.
 */
#include "platform/backend/sdl/ThreadLocale.h"

namespace td::sdl {

ThreadLocale::ThreadLocale() : locale_(newlocale(LC_ALL_MASK, "C", nullptr)) {
    if (locale_) previous_ = uselocale(locale_);
}

ThreadLocale::~ThreadLocale() {
    if (!locale_) return;
    uselocale(previous_);
    freelocale(locale_);
}

}  // namespace td::sdl
