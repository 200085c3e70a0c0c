#pragma once
// The program under openbox with a tray, on virtual devices that keep their memory in files as
// those of the program do: the ways a user quits it, and a start again as a new process meets
// it, on new devices with the memory their files keep.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "platform/dui/sdl/XEmbedTray.h"
#include "platform/win/Folders.h"

// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/WindowManagerFixture.h"

namespace e2etest {

enum class Way { AltF4, TrayExit, Sigterm };

class QuitFixture : public WindowManagerFixture {
protected:
    QuitFixture()
    {
        KeepDeviceMemory();
        withTray = true;
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WindowManagerFixture::SetUp());
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
        pm = window->GetPaintManager();
    }

    // The tray icon's menu, opened with a right click on the icon.
    HWND OpenTrayMenu()
    {
        sdl::XEmbedTray* host = program->XEmbedTrayHost();
        EXPECT_NE(host, nullptr) << "the icon is in the tray";
        if (host == nullptr)
            return nullptr;
        unsigned long icon = 0;
        EXPECT_TRUE(PumpUntil([&] {
            icon = host->IconWindow();
            return icon != 0 && Viewable(icon);
        }));
        HWND menu = RightClickTrayIcon(ScreenRect(icon));
        EXPECT_NE(menu, nullptr) << "the tray menu opens";
        return menu;
    }
    void PressAltF4()
    {
        // The window has the keyboard once it was clicked (openbox: click to focus).
        Click(pm->FindSubControlByName(window->GetCurrentDevice()->GetOptionItem(), L"device_select"));
        MoveTo(window->FindControl(L"main_title"));
        TypeAltF4();
    }
    // Tells the program to end the way given; it ends unless it asks first.
    void Quit(Way way)
    {
        switch (way) {
        case Way::AltF4: PressAltF4(); break;
        case Way::TrayExit:
            if (const HWND menu = OpenTrayMenu(); menu != nullptr)
                Click(ControlOf(menu, L"exit"));
            break;
        case Way::Sigterm: ::kill(::getpid(), SIGTERM); break;
        }
    }
    void WaitUntilEnded(HWND main)
    {
        ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(main); })) << "the main window closes";
        FinishProgram();
    }

    // The virtual devices keep their memory in the state folder, as those of the program do.
    void KeepDeviceMemory()
    {
        keyboard->KeepMemoryIn(MemoryFolder(), "keyboard");
        mouse->KeepMemoryIn(MemoryFolder(), "mouse");
        pad->KeepMemoryIn(MemoryFolder(), "mousepad");
        headset->KeepMemoryIn(MemoryFolder(), "headset");
    }
    // The program's process gone with its virtual devices, and started again: new devices with
    // the memory their files keep (the headset's sound card too), each reply of the keyboard and
    // the mouse after `latency`.
    void StartOnNewDevices(std::chrono::milliseconds latency = {})
    {
        for (sim::DeviceFirmware* firmware : Firmwares()) {
            firmware->Unplug(sim::Link::Cable);
            firmware->Unplug(sim::Link::Receiver);
        }
        keyboard = std::make_shared<sim::KeyboardFirmware>();
        mouse = std::make_shared<sim::MouseFirmware>();
        pad = std::make_shared<sim::MousePadFirmware>();
        headset = std::make_shared<sim::HeadsetFirmware>();
        keyboard->SetReplyLatency(latency);
        mouse->SetReplyLatency(latency);
        KeepDeviceMemory();
        ASSERT_NO_FATAL_FAILURE(PlugDevices());
        sim::InstallHeadsetSoundCard(MemoryFolder());
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        pm = window->GetPaintManager();
    }
    void StartAgainOnNewDevices()
    {
        ASSERT_NO_FATAL_FAILURE(StartOnNewDevices());
        ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    }
    // Every file under the folder whose name ends so, with its bytes.
    static std::map<std::string, std::string> FilesUnder(const std::string& folder, const std::string& ending = "")
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (const std::string name = entry.path().string(); entry.is_regular_file() && name.ends_with(ending)) {
                std::ostringstream bytes;
                bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
                files[name] = bytes.str();
            }
        return files;
    }
    // Every file under the user's data folder, where the profiles are, with its bytes.
    std::map<std::string, std::string> DataFiles() const { return FilesUnder(folders.DataHome()); }
    // The virtual devices' memory files.
    std::map<std::string, std::string> DeviceMemory() const { return FilesUnder(MemoryFolder(), ".memory"); }

    CPaintManagerUI* pm = nullptr;
};

}  // namespace e2etest
