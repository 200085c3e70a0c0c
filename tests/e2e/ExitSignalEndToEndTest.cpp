// End to end: SIGTERM, sent to the program by the system, ends it as the tray menu's "exit" does
// whatever modal loop is running (a question, the settings window, a file dialog program) and
// while the machine sleeps (logind's signal on a private system bus), and the next start finds
// everything as it was left.
#include <signal.h>
#include <sys/stat.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/shell/ModalScript.h"
#include "tests/support/PrivateBus.h"

// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/EndToEndFixture.h"

namespace {

using e2etest::PumpUntil;
using namespace std::chrono_literals;

// Whether every thread of this process blocks the signal, as the program's signal watch needs:
// a thread that does not would take the signal's default action and end the test with it.
bool EveryThreadBlocks(int signal)
{
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream status(task.path() / "status");
        bool blocked = false;
        for (std::string key, value; status >> key >> value;)
            if (key == "SigBlk:")
                blocked = (std::stoull(value, nullptr, 16) >> (signal - 1) & 1) != 0;
        if (!blocked)
            return false;
    }
    return true;
}

// What is open when the signal comes, and whether the machine sleeps.
enum class Open { Nothing, Question, Settings, FileDialog };
struct ExitCase {
    const char* name;
    std::vector<const wchar_t*> clicks;  // in the keyboard's profile bar, or the caption's "setbtn"
    Open open;
    bool asleep;
};

class ExitSignalEndToEndTest : public e2etest::EndToEndFixture, public ::testing::WithParamInterface<ExitCase> {
protected:
    void SetUp() override
    {
        if (!bus.Running())
            GTEST_SKIP() << bus.Failure();
        // No portal answers on the private bus: the file dialog is the zenity on PATH, a stand-in
        // that runs until it is ended and writes its process id.
        const std::string bin = folders.Root() + "/bin";
        ::mkdir(bin.c_str(), 0700);
        dialogLog = folders.Root() + "/zenity.log";
        std::ofstream(bin + "/zenity") << "#!/bin/sh\necho $$ >> '" << dialogLog << "'\nexec sleep 600\n";
        ::chmod((bin + "/zenity").c_str(), 0700);
        savedPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        ::setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
        ASSERT_NO_FATAL_FAILURE(EndToEndFixture::SetUp());
        if (IsSkipped())
            return;
        // Made once the program blocks the exit signals, so that its thread blocks them too.
        logind = std::make_unique<testsupport::BusPeer>(bus);
        logind->Call([](sd_bus* b) { sd_bus_request_name(b, "org.freedesktop.login1", 0); });
        ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    }
    void TearDown() override
    {
        EndToEndFixture::TearDown();
        logind.reset();
        if (const std::optional<pid_t> dialog = DialogProgram())
            ::kill(*dialog, SIGKILL);
        if (!savedPath.empty())
            ::setenv("PATH", savedPath.c_str(), 1);
    }

    std::optional<pid_t> DialogProgram() const
    {
        std::ifstream in(dialogLog);
        pid_t pid = 0;
        if (in >> pid)
            return pid;
        return std::nullopt;
    }
    bool IsOpen(Open open) const
    {
        switch (open) {
        case Open::Question:
            return FindWindow(L"MsgWnd", nullptr) != nullptr;
        case Open::Settings:
            return window->GetSettingsWindow() != nullptr;
        case Open::FileDialog:
            return DialogProgram().has_value();
        case Open::Nothing:
            break;
        }
        return true;
    }
    // logind's PrepareForSleep(true): the machine is about to sleep.
    void FallAsleep()
    {
        logind->Call([](sd_bus* b) {
            sd_bus_emit_signal(b, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", "b", 1);
        });
    }
    CControlUI* Control(const wchar_t* name) const
    {
        if (std::wstring(name) == L"setbtn")
            return window->FindControl(name);
        return window->GetPaintManager()->FindSubControlByName(window->Keyboards().at(0)->GetProfilePanel(), name);
    }

    testsupport::PrivateBus bus;
    std::unique_ptr<testsupport::BusPeer> logind;
    std::string dialogLog;
    std::string savedPath;
};

TEST_P(ExitSignalEndToEndTest, SigtermEndsTheProgramAndTheNextStartFindsItAsLeft)
{
    const ExitCase& c = GetParam();
    CZelvaronUSBDevice* device = window->Keyboards().at(0);
    ASSERT_NO_FATAL_FAILURE(ShowDevice(device));
    const int profiles = device->GetProfilePanel()->GetProfileCount();
    const HWND main = window->GetHWND();
    ASSERT_TRUE(EveryThreadBlocks(SIGTERM)) << "a thread would take the signal's default action";

    // A dialog program that does not hear the SIGTERM its chooser sends when the program ends
    // would hold the program for good: the watchdog ends it and tells, before the wait for the
    // window to close gives up, however long a loaded machine takes to end the program.
    std::atomic<bool> finished{false};
    std::atomic<bool> heldByTheDialog{false};
    std::thread watchdog([&] {
        const auto end = std::chrono::steady_clock::now() + 100s;
        while (!finished && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(20ms);
        if (const std::optional<pid_t> pid = DialogProgram(); !finished && pid && ::kill(*pid, SIGKILL) == 0)
            heldByTheDialog = true;
    });
    {
        shelltest::ModalScript script(main, [] { return nullptr; });
        script.Then([&] { return IsOpen(c.open); },
                    [&] {
                        if (c.asleep)
                            FallAsleep();
                    })
            .Then([&] { return !c.asleep || !window->IsPowerGateOpen(); }, [] { ::kill(::getpid(), SIGTERM); });
        for (const wchar_t* name : c.clicks)
            Click(Control(name));
        EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(main); })) << "the main window closes";
    }
    finished = true;
    watchdog.join();
    EXPECT_FALSE(heldByTheDialog) << "the program waited for the dialog program to end by itself";
    MSG quit;
    ASSERT_TRUE(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "the program's loop is told to end";
    FinishProgram();
    if (const std::optional<pid_t> pid = DialogProgram()) {
        EXPECT_NE(::kill(*pid, 0), 0) << "the dialog program ended with the program";
    }

    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    EXPECT_EQ(window->Keyboards().at(0)->GetProfilePanel()->GetProfileCount(), profiles)
        << "an open question was not taken as a yes";
}

INSTANTIATE_TEST_SUITE_P(WhatIsOpen, ExitSignalEndToEndTest,
                         ::testing::Values(ExitCase{"AQuestion", {L"device_add_btn"}, Open::Question, false},
                                           ExitCase{"TheSettingsWindow", {L"setbtn"}, Open::Settings, false},
                                           ExitCase{"AFileDialog", {L"profile_fun_spread_btn", L"device_export_btn"},
                                                    Open::FileDialog, false},
                                           ExitCase{"NothingWhileAsleep", {}, Open::Nothing, true},
                                           ExitCase{"AQuestionWhileAsleep", {L"device_add_btn"}, Open::Question, true}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

}  // namespace
