// The clock outlives the process's static objects: a worker may read it while exit() runs.
#include <gtest/gtest.h>

#include <optional>

#include "tests/support/ChildProcess.h"
#include "tests/support/HangDeadline.h"

namespace {

TEST(ClockAtExit, AWorkerReadsTheClockWhileTheProcessEndsAndItsStaticObjectsGo) {
    testsupport::ChildProcess child({CLOCK_AT_EXIT_PROGRAM});
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.WaitForExit(testsupport::kHangDeadline), std::optional<int>(0)) << child.Errors();
}

}  // namespace
