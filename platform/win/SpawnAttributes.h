#pragma once
// What every program this one starts is given: none of this program's blocked signals. The exit
// signals are blocked in every thread for the thread that watches them, and a started program
// would keep them blocked, so SIGTERM would no longer end it.
#include <spawn.h>

namespace win {

// Initialises attributes with an empty signal mask and flags (besides POSIX_SPAWN_SETSIGMASK);
// false when they cannot be made. The caller destroys them with posix_spawnattr_destroy.
bool InitSpawnAttributes(posix_spawnattr_t& attributes, short flags = 0);

}  // namespace win
