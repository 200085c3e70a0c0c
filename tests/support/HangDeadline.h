#pragma once
// How long a test waits for a state another thread or process brings about before it calls the
// wait hung. Only a fault reaches it: on a machine with ten times more runnable threads than
// cores a thread may wait seconds for its turn, so a wait that holds there must not be short.
#include <chrono>
#include <cstdint>

namespace testsupport {

inline constexpr std::chrono::seconds kHangDeadline{300};
// The same in milliseconds, for the waits of the handle API (WaitForSingleObject).
inline constexpr std::uint32_t kHangDeadlineMs = std::chrono::milliseconds(kHangDeadline).count();

}  // namespace testsupport
