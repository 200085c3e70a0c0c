/*
 * Prepares posix_spawn attributes so that the started program begins with no signals blocked.
 */
#include "platform/win/SpawnAttributes.h"

#include <signal.h>

namespace win {

bool InitSpawnAttributes(posix_spawnattr_t& attributes, short flags) {
    if (posix_spawnattr_init(&attributes) != 0) return false;
    sigset_t none;
    sigemptyset(&none);
    if (posix_spawnattr_setsigmask(&attributes, &none) != 0 ||
        posix_spawnattr_setflags(&attributes, static_cast<short>(flags | POSIX_SPAWN_SETSIGMASK)) != 0) {
        // After false the caller has nothing to destroy, so it is done here.
        posix_spawnattr_destroy(&attributes);
        return false;
    }
    return true;
}

}  // namespace win
