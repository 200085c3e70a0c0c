// End to end: the real program, as its own process, ends whenever and however it is told, on the
// machine's devices (the hidraw backend: no device is plugged here, its watch of the device folder
// runs) and on the virtual devices: at once (as soon as the process can hear a signal, its first
// thread blocking the exit signals), as its window first shows and once settled, by the
// caption's close button (no tray), Alt+F4, the tray's exit, SIGTERM, SIGINT and SIGHUP (the
// terminal closing). Each time it is gone within a deadline only a hang reaches, with exit status 0,
// and has left the user's files as a quit leaves them.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/ProgramProcessFixture.h"

namespace {

using testsupport::WaitOnDisplay;

enum class Backend { Hidraw, Virtual };
enum class End { CloseButton, AltF4, TrayExit, Sigterm, Sigint, Sighup };
enum class Moment { AtOnce, WindowShown, Settled };
struct EndCase {
    Backend backend;
    End end;
    Moment moment;
};

// Whether the process runs the program (no longer the test's fork before its exec, which may block
// every signal for a moment: a sanitizer's fork does) and its first thread blocks SIGTERM, SIGINT
// and SIGHUP.
bool ProgramBlocksExitSignals(pid_t pid)
{
    const std::string proc = "/proc/" + std::to_string(pid);
    std::error_code error;
    if (std::filesystem::read_symlink(proc + "/exe", error) !=
        std::filesystem::weakly_canonical(SELA_E2E_PROGRAM_FOLDER "sela", error))
        return false;
    std::ifstream status(proc + "/status");
    for (std::string key, value; status >> key >> value;)
        if (key == "SigBlk:") {
            const unsigned long long mask = std::stoull(value, nullptr, 16);
            for (const int signal : {SIGTERM, SIGINT, SIGHUP})
                if ((mask >> (signal - 1) & 1) == 0)
                    return false;
            return true;
        }
    return false;
}

class ProgramEndEndToEndTest : public e2etest::ProgramProcessFixture, public ::testing::WithParamInterface<EndCase> {
protected:
    ProgramEndEndToEndTest() { withTray = GetParam().end == End::TrayExit; }

    std::optional<std::string> Hid() const
    {
        return GetParam().backend == Backend::Virtual ? std::optional<std::string>("virtual") : std::nullopt;
    }
    // The program started, then told to end the case's way at its moment; when `connected`, only
    // once every device has also run its connect sequence, as in a start the user lets settle.
    void StartAndEnd(End end, Moment moment, bool connected = false)
    {
        ASSERT_NO_FATAL_FAILURE(Start(Hid(), connected ? std::optional<std::string>("hid") : std::nullopt));
        unsigned long main = 0;
        // The earliest the program can hear a signal: once its first thread blocks them.
        ASSERT_TRUE(WaitOnDisplay([&] { return ProgramBlocksExitSignals(process->Pid()); })) << process->Errors();
        if (moment != Moment::AtOnce) {
            ASSERT_TRUE(WaitOnDisplay([&] {
                return (main = moment == Moment::Settled ? SettledMainWindow() : MainWindow()) != 0;
            })) << "the main window shows: " << process->Errors();
        }
        // The virtual keyboard, mouse, mouse pad and headset; the receivers' devices are not linked.
        const int devices = GetParam().backend == Backend::Virtual ? 4 : 0;
        if (connected) {
            ASSERT_TRUE(WaitOnDisplay([&] {
                return Count(process->Errors(), ": connected, its profile read") >= devices;
            })) << process->Errors();
        }
        switch (end) {
        case End::CloseButton: ASSERT_NO_FATAL_FAILURE(ClickControl(main, L"XML_MAIN", L"closebtn")); break;
        case End::AltF4: ASSERT_NO_FATAL_FAILURE(PressAltF4(main)); break;
        case End::TrayExit: ASSERT_NO_FATAL_FAILURE(ClickTrayExit(main)); break;
        case End::Sigterm: ASSERT_EQ(::kill(process->Pid(), SIGTERM), 0); break;
        case End::Sigint: ASSERT_EQ(::kill(process->Pid(), SIGINT), 0); break;
        case End::Sighup: ASSERT_EQ(::kill(process->Pid(), SIGHUP), 0); break;
        }
        ASSERT_EQ(ExitStatus(), std::optional<int>(0)) << "it ends by itself: " << process->Errors();
    }
};

TEST_P(ProgramEndEndToEndTest, TheProcessEndsWithStatusZeroLeavingTheFilesAQuitLeaves)
{
    // A first start settles the fresh account and ends as the user quits it.
    ASSERT_NO_FATAL_FAILURE(
        StartAndEnd(GetParam().end == End::TrayExit ? End::TrayExit : End::AltF4, Moment::Settled, true));
    const std::map<std::string, std::string> quit = UserFiles();

    ASSERT_NO_FATAL_FAILURE(StartAndEnd(GetParam().end, GetParam().moment));
    EXPECT_EQ(UserFiles(), quit);
}

std::string CaseName(const ::testing::TestParamInfo<EndCase>& info)
{
    static const char* const ends[] = {"CloseButton", "AltF4", "TrayExit", "Sigterm", "Sigint", "Sighup"};
    static const char* const moments[] = {"AtOnce", "AsTheWindowShows", "OnceSettled"};
    return std::string(info.param.backend == Backend::Hidraw ? "Hidraw" : "Virtual") +
           ends[static_cast<int>(info.param.end)] + moments[static_cast<int>(info.param.moment)];
}

std::vector<EndCase> Cases()
{
    std::vector<EndCase> cases;
    for (const Backend backend : {Backend::Hidraw, Backend::Virtual}) {
        for (const End end : {End::Sigterm, End::Sigint, End::Sighup})
            for (const Moment moment : {Moment::AtOnce, Moment::WindowShown, Moment::Settled})
                cases.push_back({backend, end, moment});
        // A click needs a window to click on.
        for (const End end : {End::CloseButton, End::AltF4, End::TrayExit})
            for (const Moment moment : {Moment::WindowShown, Moment::Settled})
                cases.push_back({backend, end, moment});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Ends, ProgramEndEndToEndTest, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
