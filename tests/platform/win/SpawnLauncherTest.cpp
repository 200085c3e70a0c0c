// The desktop's launcher starts real programs from the vector as it stands, and says when it
// could not.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/win/SpawnLauncher.h"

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
    EXPECT_TRUE(launcher.Launch({"touch", odd.string()}));
    EXPECT_TRUE(AppearsWithin(odd, std::chrono::seconds(10)));
    EXPECT_FALSE(fs::exists(fs::current_path() / injected));
    fs::remove_all(folder);
}

TEST(SpawnLauncher, AProgramThatCannotBeFoundIsNotStarted) {
    win::SpawnLauncher launcher;
    EXPECT_FALSE(launcher.Launch({"sela-no-such-program-here"}));
    EXPECT_FALSE(launcher.Launch({"/nonexistent/folder/onboard"}));
    EXPECT_FALSE(launcher.Launch({}));
}

}  // namespace
