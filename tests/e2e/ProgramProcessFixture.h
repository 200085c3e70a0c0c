#pragma once
// The real program started as its own process, as a user starts it, on a fresh account under
// openbox (and, where a scenario wants it, a tray), seen and driven only through the X server: its
// windows by their class and titles, their buttons where the skin lays them out at the window's
// scale. What it leaves is read from the user's folders: the profiles, the settings and the
// virtual devices' memory files.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/Utf8.h"
#include "tests/support/HangDeadline.h"

// Last: they bring Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/SkinLayout.h"
#include "tests/e2e/WindowManagerFixture.h"
#include <X11/Xutil.h>

namespace e2etest {

class ProgramProcessFixture : public WindowManagerFixture {
protected:
    ProgramProcessFixture() { programInProcess = false; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WindowManagerFixture::SetUp());
        if (IsSkipped())
            return;
        // The program's windows come and go while they are read: a window gone is no fault here.
        XSync(input, False);
        previousErrorHandler = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        CResourceManager::GetInstance()->LoadLanguage(L"lang/en.xml");
        const int screen = DefaultScreen(input);
        dpi = ChooseDpiForMonitor(RECT{0, 0, DisplayWidth(input, screen), DisplayHeight(input, screen)});
    }
    void TearDown() override
    {
        // A program that hangs is not waited for again here.
        if (process && process->Started() && !process->WaitForExit(std::chrono::milliseconds(0)))
            ::kill(process->Pid(), SIGKILL);
        process.reset();
        if (input != nullptr) {
            XSync(input, False);
            XSetErrorHandler(previousErrorHandler);
        }
        WindowManagerFixture::TearDown();
        tray.reset();
    }

    // The program started with SELA_HID as given (nullopt: unset, the machine's devices) and
    // SELA_DEBUG as given.
    void Start(const std::optional<std::string>& hid, const std::optional<std::string>& debug = std::nullopt)
    {
        process = std::make_unique<testsupport::ChildProcess>(std::vector<std::string>{SELA_E2E_PROGRAM_FOLDER "sela"},
                                                              std::map<std::string, std::optional<std::string>>{
                                                                  {"SELA_HID", hid}, {"SELA_DEBUG", debug}});
        ASSERT_TRUE(process->Started());
    }
    // The X server killed under the program, as a server that crashes or a session that ends
    // goes; this test's own connection closed first.
    void KillServer()
    {
        XCloseDisplay(input);
        input = nullptr;
        ::kill(server->Pid(), SIGKILL);
    }
    // A new X server, window manager (and tray) after KillServer.
    void StartDesktopAgain()
    {
        windowManager.reset();
        tray.reset();
        // Gone first: a server restores DISPLAY as it found it when it goes.
        server.reset();
        server = std::make_unique<sdltest::XvfbServer>(std::vector<std::string>{"-screen", "0", screenMode});
        ASSERT_TRUE(server->Running()) << server->Failure();
        input = XOpenDisplay(server->Display().c_str());
        ASSERT_NE(input, nullptr);
        ASSERT_NO_FATAL_FAILURE(StartDesktop());
        XSync(input, False);
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    // The main window once the window manager manages it and the server shows it; 0 until then.
    unsigned long MainWindow() const
    {
        return ShownWindowTitled(win::WideToUtf8(CResourceManager::GetInstance()->GetText(L"main_window_title").GetData()));
    }
    // The main window once it is shown as large as the skin makes it at the monitor's scale: the
    // start-up has applied the scale and placed it where it stays; 0 until then.
    unsigned long SettledMainWindow() const
    {
        const unsigned long xid = MainWindow();
        const RECT shown = ScreenRect(xid);
        const SIZE size = Layout(L"XML_MAIN").Size();
        return xid != 0 && shown.right - shown.left == size.cx && shown.bottom - shown.top == size.cy ? xid : 0;
    }
    // The window's skin laid out at the program's scale, built once.
    SkinLayout& Layout(const wchar_t* skin) const
    {
        std::unique_ptr<SkinLayout>& layout = layouts[skin];
        if (!layout)
            layout = std::make_unique<SkinLayout>(skin, dpi);
        return *layout;
    }
    // A click on the control that the window's skin lays out under that name.
    void ClickControl(unsigned long xid, const wchar_t* skin, const wchar_t* name)
    {
        const std::optional<POINT> at = Layout(skin).MiddleOf(name, ScreenRect(xid));
        ASSERT_TRUE(at.has_value()) << win::WideToUtf8(name) << " is laid out";
        ClickAt(*at);
    }
    // Alt+F4 once the window manager has given the window the keyboard.
    void PressAltF4(unsigned long xid)
    {
        ASSERT_TRUE(testsupport::WaitOnDisplay([&] {
            return testsupport::RootWindows(input, "_NET_ACTIVE_WINDOW") == std::vector<unsigned long>{xid};
        })) << "the window manager gives the window the keyboard";
        TypeAltF4();
    }
    // The tray icon's menu opened with a right click, and its "exit" clicked: the menu's rows are
    // 30 pixels high at 100 % inside a 4-pixel inset, "exit" the last.
    void ClickTrayExit(unsigned long main)
    {
        unsigned long icon = 0;
        ASSERT_TRUE(testsupport::WaitOnDisplay([&] { return (icon = ProgramWindow({main}, 64)) != 0; }))
            << "the icon is docked in the tray";
        const RECT docked = ScreenRect(icon);
        ClickAt(POINT{(docked.left + docked.right) / 2, (docked.top + docked.bottom) / 2}, 3);
        unsigned long menu = 0;
        ASSERT_TRUE(testsupport::WaitOnDisplay([&] { return (menu = ProgramWindow({main, icon}, 400)) != 0; }))
            << "the tray menu opens";
        const RECT rc = ScreenRect(menu);
        ClickAt(POINT{(rc.left + rc.right) / 2, rc.bottom - (4 + 15) * dpi / 96});
    }
    // A window of the program the server shows, other than those given, no larger than `size`.
    unsigned long ProgramWindow(const std::vector<unsigned long>& besides, int size) const
    {
        std::vector<unsigned long> windows{DefaultRootWindow(input)};
        for (std::size_t next = 0; next < windows.size(); ++next) {
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(input, windows[next], &root, &parent, &children, &count) != 0 && children != nullptr) {
                windows.insert(windows.end(), children, children + count);
                XFree(children);
            }
            XClassHint hint{};
            if (next == 0 || XGetClassHint(input, windows[next], &hint) == 0)
                continue;
            const bool ours = hint.res_name != nullptr && std::string(hint.res_name) == "karvo-sela-v2";
            XFree(hint.res_name);
            XFree(hint.res_class);
            const RECT rc = ScreenRect(windows[next]);
            if (ours && Viewable(windows[next]) && rc.right - rc.left <= size && rc.bottom - rc.top <= size &&
                std::find(besides.begin(), besides.end(), windows[next]) == besides.end())
                return windows[next];
        }
        return 0;
    }

    // How many times `what` stands in the text (the program's standard error).
    static int Count(const std::string& text, const std::string& what)
    {
        int count = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++count;
        return count;
    }
    // The exit status once the program has ended by itself; none if it hangs or a signal ends it.
    std::optional<int> ExitStatus() { return process->WaitForExit(testsupport::kHangDeadline); }

    // Every file under the folder (none while there is none), with its bytes.
    static std::map<std::string, std::string> FilesUnder(const std::string& folder)
    {
        std::map<std::string, std::string> files;
        std::error_code error;
        for (auto entry = std::filesystem::recursive_directory_iterator(folder, error);
             entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
            if (entry->is_regular_file()) {
                std::ostringstream bytes;
                bytes << std::ifstream(entry->path(), std::ios::binary).rdbuf();
                files[entry->path().string()] = bytes.str();
            }
        return files;
    }
    // What the program keeps of the user's: the profiles, the settings, the virtual devices' memory.
    std::map<std::string, std::string> UserFiles() const
    {
        std::map<std::string, std::string> files = FilesUnder(folders.DataHome());
        files.merge(FilesUnder(folders.ConfigHome()));
        for (auto& [name, bytes] : FilesUnder(folders.StateHome()))
            if (name.ends_with(".memory"))
                files[name] = bytes;
        return files;
    }

    std::unique_ptr<testsupport::ChildProcess> process;
    int dpi = 96;
    XErrorHandler previousErrorHandler = nullptr;
    mutable std::map<std::wstring, std::unique_ptr<SkinLayout>> layouts;
};

}  // namespace e2etest
