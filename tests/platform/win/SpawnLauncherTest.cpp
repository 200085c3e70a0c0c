// The desktop's launcher starts real programs from the vector as it stands, and says when it
// could not.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/win/SpawnLauncher.h"
#include "tests/support/HangDeadline.h"

namespace {

namespace fs = std::filesystem;

bool AppearsWithin(const fs::path& path, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(SpawnLauncher, ArgumentsReachTheProgramAsTheyStandWithoutAShell) {
    const fs::path folder = fs::temp_directory_path() / ("sela-spawn-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string injected = "sela-injected-" + std::to_string(getpid());
    const fs::path odd = folder / ("a; touch " + injected + " $HOME");
    win::SpawnLauncher launcher;
    EXPECT_TRUE(launcher.Launch({"touch", odd.string()}, nullptr));
    EXPECT_TRUE(AppearsWithin(odd, std::chrono::seconds(10)));
    EXPECT_FALSE(fs::exists(fs::current_path() / injected));
    fs::remove_all(folder);
}

// The running flag is up from the start until the program has ended, and never up for a
// program that did not start.
TEST(SpawnLauncher, TheRunningFlagFollowsTheStartedProgramUntilItEnds) {
    const fs::path gate = fs::temp_directory_path() / ("sela-spawn-gate-" + std::to_string(getpid()));
    { std::ofstream{gate}; }
    win::SpawnLauncher launcher;
    auto running = std::make_shared<std::atomic<bool>>(false);
    ASSERT_TRUE(launcher.Launch({"sh", "-c", "while [ -e \"$0\" ]; do sleep 0.05; done", gate.string()}, running));
    EXPECT_TRUE(*running) << "it runs while the gate is there";
    fs::remove(gate);
    const auto end = std::chrono::steady_clock::now() + testsupport::kHangDeadline;
    while (*running && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(*running) << "it has ended";
    auto never = std::make_shared<std::atomic<bool>>(false);
    EXPECT_FALSE(launcher.Launch({"sela-no-such-program-here"}, never));
    EXPECT_FALSE(*never);
}

TEST(SpawnLauncher, AProgramThatCannotBeFoundIsNotStarted) {
    win::SpawnLauncher launcher;
    EXPECT_FALSE(launcher.Launch({"sela-no-such-program-here"}, nullptr));
    EXPECT_FALSE(launcher.Launch({"/nonexistent/folder/onboard"}, nullptr));
    EXPECT_FALSE(launcher.Launch({}, nullptr));
}

// The program forks beside its worker threads: a lock or the allocator held by one of them at the
// fork must not stop the start, and starts from several threads at once each get their own result.
TEST(SpawnLauncher, StartsFromSeveralThreadsWhileOthersHoldLocksAndAllocate) {
    std::atomic<bool> stop{false};
    std::mutex busy;
    std::vector<std::thread> workers;
    for (int i = 0; i < 3; ++i)
        workers.emplace_back([&] {
            while (!stop) {
                const std::lock_guard<std::mutex> hold(busy);
                auto block = std::make_unique<std::vector<int>>(1024, 7);
                (void)block;
            }
        });
    win::SpawnLauncher launcher;
    std::atomic<int> started{0};
    std::vector<std::thread> launchers;
    for (int i = 0; i < 4; ++i)
        launchers.emplace_back([&] {
            for (int round = 0; round < 5; ++round)
                if (launcher.Launch({"true"}, nullptr) && !launcher.Launch({"sela-no-such-program-here"}, nullptr)) ++started;
        });
    for (std::thread& thread : launchers) thread.join();
    stop = true;
    for (std::thread& thread : workers) thread.join();
    EXPECT_EQ(started, 20);
}

}  // namespace
