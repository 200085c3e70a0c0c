#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Without a sound server the backend finds no endpoint, at once and without a crash.
TEST(PulseBackendTest, NoServerMeansNoEndpoint) {
    ASSERT_EQ(setenv("PULSE_SERVER", "unix:/nonexistent/sela-test-socket", 1), 0);
    auto backend = audio::CreatePulseBackend();
    EXPECT_EQ(backend->GetDefaultRenderEndpoint(), nullptr);
    EXPECT_EQ(backend->GetDefaultRenderEndpoint(), nullptr);
    unsetenv("PULSE_SERVER");
}

}  // namespace
