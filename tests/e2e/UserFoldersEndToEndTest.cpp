// The program's per-user folders end to end: a fresh account (a home without .config and .local)
// keeps a DPI stage and a key assignment across a restart and writes the headset's defaults once, a
// start with nothing changed writes no file, and a data folder that cannot be made is told once
// while the program goes on.
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "platform/dui/SliderUI.h"
#include "profile/JsonFile.h"
#include "sim/HeadsetSoundCard.h"
#include "tests/platform/win/ScopedVariable.h"
#include "tests/support/ScriptedMsgBox.h"

// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/EndToEndFixture.h"

namespace {

using e2etest::PumpUntil;
namespace fs = std::filesystem;

class UserFoldersEndToEndTest : public e2etest::EndToEndFixture {
protected:
    template <typename Device>
    Device* WaitForDevice(const std::vector<CZelvaronUSBDevice*>& list)
    {
        WaitUntilStarted();
        if (HasFatalFailure() || list.empty())
            return nullptr;
        auto* device = dynamic_cast<Device*>(list.front());
        EXPECT_TRUE(device != nullptr && PumpUntil([&] { return !device->GetProfilePath().IsEmpty(); }));
        return device;
    }
    CControlUI* Control(CControlUI* parent, const wchar_t* name)
    {
        CControlUI* control = window->GetPaintManager()->FindSubControlByName(parent, name);
        EXPECT_NE(control, nullptr) << win::WideToUtf8(name);
        return control;
    }
    // The device's page with one of its function tabs, by real clicks.
    void OpenTab(CZelvaronUSBDevice* device, const wchar_t* tab, int panel)
    {
        ASSERT_NO_FATAL_FAILURE(ShowDevice(device));
        ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(device, tab, panel));
    }
    static Json::Value DeviceProfile(CZelvaronUSBDevice* device)
    {
        const Json::Value profile = CJsonFile::ReadJson(device->GetProfilePath());
        return profile.isObject() && profile["Device"].isArray() ? profile["Device"][0] : Json::Value();
    }
    static int StageCode(CZelvaronUSBDevice* mouse)
    {
        return DeviceProfile(mouse)["DPIStages"]["StageDPIs"][1]["StageDPIX"].asInt();
    }
};

// A home without .config and .local, as a new account (or /root on a fresh machine) has it.
class FreshAccountEndToEndTest : public UserFoldersEndToEndTest {
protected:
    void SetUp() override
    {
        fs::create_directories(home);
        UserFoldersEndToEndTest::SetUp();
    }

    std::string home = folders.Root() + "/home";
    wintest::ScopedVariable homeVariable{"HOME", home.c_str()};
    wintest::ScopedVariable noData{"XDG_DATA_HOME", nullptr};
    wintest::ScopedVariable noConfig{"XDG_CONFIG_HOME", nullptr};
};

TEST_F(FreshAccountEndToEndTest, ADpiStageAndAKeyAreThereAfterARestart)
{
    auto* mouseDevice = WaitForDevice<CZelvaronMouseDevice>(window->Mice());
    ASSERT_NE(mouseDevice, nullptr);
    EXPECT_TRUE(fs::is_directory(home + "/.local/share/KARVO Sela V2"));
    EXPECT_TRUE(fs::is_directory(home + "/.config/KARVO Sela V2"));
    ASSERT_NO_FATAL_FAILURE(OpenTab(mouseDevice, L"system_Op_tab", 4));
    auto* slider = static_cast<CSliderUI*>(Control(mouseDevice, L"DPI_slider_1"));
    const int before = StageCode(mouseDevice);
    Click(slider);
    ASSERT_TRUE(PumpUntil([&] { return StageCode(mouseDevice) != before; })) << "the stage is stored";
    const int stage = StageCode(mouseDevice);

    auto* keyboardDevice = dynamic_cast<CZelvaronKeyboardDevice*>(window->Keyboards().front());
    ASSERT_NE(keyboardDevice, nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenTab(keyboardDevice, L"key_Op_tab", 2));
    constexpr int kKey = 10;
    Click(keyboardDevice->GetKeyButton(kKey));
    ASSERT_TRUE(PumpUntil([&] { return keyboardDevice->GetSelectedKey() == kKey; })) << "the click selects the key";
    CKeySetControlUI* keys = keyboardDevice->GetKeySetPanel();
    ASSERT_NE(keys, nullptr);
    ASSERT_NO_FATAL_FAILURE(ChooseComboRow(dynamic_cast<CComboUI*>(Control(keys, L"keyset_function_combo")),
                                           keys->FindFunctionRow(CKeySetControlUI::kFunctionMedia)));
    ASSERT_NO_FATAL_FAILURE(ChooseComboRow(dynamic_cast<CComboUI*>(Control(keys, L"keyset_media_combo")), 2));
    const Json::Value assigned = DeviceProfile(keyboardDevice)["KeyList"][kKey]["Assignment"];
    Click(Control(keys, L"key_butt_prosave"));
    const KeyAssignCode media = MediaKeyCodeTable[2];
    ASSERT_TRUE(PumpUntil([&] { return DeviceProfile(keyboardDevice)["KeyList"][kKey]["Assignment"] != assigned; }))
        << "the key is stored";

    Restart();
    auto* mouseAgain = WaitForDevice<CZelvaronMouseDevice>(window->Mice());
    ASSERT_NE(mouseAgain, nullptr);
    EXPECT_EQ(StageCode(mouseAgain), stage);
    EXPECT_TRUE(PumpUntil([&] { return static_cast<CSliderUI*>(Control(mouseAgain, L"DPI_slider_1"))->GetValue() == stage; }))
        << "the page shows the stage";
    auto* keyboardAgain = dynamic_cast<CZelvaronKeyboardDevice*>(window->Keyboards().front());
    ASSERT_NE(keyboardAgain, nullptr);
    EXPECT_TRUE(PumpUntil([&] {
        return keyboardAgain->GetKeyList().size() > kKey &&
               keyboardAgain->GetKeyList()[kKey].Current.FunctionType == media.FunctionType;
    })) << "the key keeps its media function";
}

// The files made, written, moved in or removed under the folders, as inotify tells them.
class FolderWatch {
public:
    explicit FolderWatch(const std::vector<std::string>& roots) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const std::string& root : roots) {
            Watch(root);
            for (const auto& entry : fs::recursive_directory_iterator(root))
                if (entry.is_directory())
                    Watch(entry.path().string());
        }
    }
    ~FolderWatch() { ::close(fd_); }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool Ready() const { return fd_ >= 0 && !folders_.empty(); }
    // The names of the files the events since the last call were about, one per event.
    std::vector<std::string> Changes()
    {
        std::vector<std::string> names;
        alignas(inotify_event) char buffer[16384];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                names.push_back(folders_[event->wd] + "/" + (event->len > 0 ? event->name : ""));
                at += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    void Watch(const std::string& folder)
    {
        const int wd = inotify_add_watch(fd_, folder.c_str(),
                                         IN_CREATE | IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_DELETE | IN_ATTRIB);
        if (wd >= 0)
            folders_[wd] = folder;
    }

    const int fd_;
    std::map<int, std::string> folders_;
};

using UnchangedStartEndToEndTest = FreshAccountEndToEndTest;

TEST_F(UnchangedStartEndToEndTest, AStartWithNothingChangedWritesNoFile)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilSettled());
    EndProgram();
    FolderWatch watch({home + "/.local/share", home + "/.config"});
    ASSERT_TRUE(watch.Ready());
    for (sim::DeviceFirmware* firmware : Firmwares())
        firmware->ClearReceived();

    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(WaitUntilSettled());
    // The start's own saves come within its first two seconds; the watch looks on past them.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    PumpUntil([&] { return std::chrono::steady_clock::now() >= until; });
    const std::vector<std::string> changes = watch.Changes();
    std::string named;
    for (const std::string& change : changes)
        named += "\n  " + change;
    EXPECT_TRUE(changes.empty()) << changes.size() << " changes:" << named;
}

// A fresh account's start gives every headset setting the library cannot read its default: the
// library's file takes them all in one write, not one write each.
TEST_F(FreshAccountEndToEndTest, TheHeadsetsDefaultsAreWrittenOnce)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    EndProgram();
    // As a fresh account has it: no file, and a library that has read none.
    const std::string file = home + "/.local/share/KARVO Sela V2/ConfLib.json";
    ASSERT_TRUE(fs::remove(file));
    sim::InstallHeadsetSoundCard();
    FolderWatch watch({home + "/.local/share"});
    ASSERT_TRUE(watch.Ready());

    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const auto settings = [&] {
        const Json::Value root = CJsonFile::ReadJson(win::Utf8ToWide(file).c_str());
        return root.isObject() ? root["virtual headset"] : Json::Value();
    };
    ASSERT_TRUE(PumpUntil([&] {
        const Json::Value saved = settings();
        return saved.isObject() && saved["render"].size() == 15 && saved["capture"].size() == 3;
    })) << "the render device's 15 settings and the capture device's 3 are saved";
    // Each write goes through a temporary of its own.
    std::set<std::string> writes;
    for (const std::string& change : watch.Changes())
        if (change.rfind(file + ".tmp-", 0) == 0)
            writes.insert(change);
    EXPECT_EQ(writes.size(), 1u);
    const Json::Value saved = settings();
    for (const char* flow : {"render", "capture"})
        for (const std::string& name : saved[flow].getMemberNames())
            EXPECT_EQ(saved[flow][name], 0) << flow << " " << name;
}

// A regular file where the data folder must be: no one can make the folder, root included (the
// tests run as root in CI, where permission bits stop nothing).
class BlockedDataFolderEndToEndTest : public UserFoldersEndToEndTest {
protected:
    void SetUp() override
    {
        std::ofstream(blocked) << "not a folder";
        UserFoldersEndToEndTest::SetUp();
    }

    std::string blocked = folders.DataHome() + "/KARVO Sela V2";
};

TEST_F(BlockedDataFolderEndToEndTest, TheUserIsToldOnceAndTheProgramGoesOn)
{
    testsupport::ScriptedMsgBox box;
    auto* mouseDevice = WaitForDevice<CZelvaronMouseDevice>(window->Mice());
    ASSERT_NE(mouseDevice, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !box.Calls().empty(); })) << "the message box comes";
    ASSERT_EQ(box.Calls().size(), 1u);
    EXPECT_EQ(box.Calls()[0].textIsId, 0);
    EXPECT_NE(box.Calls()[0].text.find(win::Utf8ToWide(blocked)), std::wstring::npos) << win::WideToUtf8(box.Calls()[0].text);
    EXPECT_EQ(box.Calls()[0].owner, window->GetHWND());

    // Every later save fails the same way and tells nothing more; the page still works.
    ASSERT_NO_FATAL_FAILURE(OpenTab(mouseDevice, L"system_Op_tab", 4));
    for (const wchar_t* name : {L"DPI_slider_1", L"DPI_slider_2"}) {
        auto* slider = static_cast<CSliderUI*>(Control(mouseDevice, name));
        const int before = slider->GetValue();
        Click(slider);
        EXPECT_TRUE(PumpUntil([&] { return slider->GetValue() != before; })) << "the slider takes the click";
    }
    EXPECT_EQ(box.Calls().size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(blocked)) << "the file is left as it was";
}

}  // namespace
