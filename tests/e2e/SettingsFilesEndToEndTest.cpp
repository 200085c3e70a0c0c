// The program's settings files when their disk or they themselves fail it, end to end: a full disk
// is told once and loses nothing the user set once space is back, files that are no regular files
// (a folder, a FIFO, a link out of the folders) neither stop the start nor leak what they name, and
// the read-only folder's notice is whole in its box in both languages at both scales.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "panels/LightControlUI.h"
#include "platform/dui/LabelUI.h"
#include "platform/dui/WindowImplBase.h"
#include "platform/win/Registry.h"
#include "profile/JsonFile.h"
#include "shell/FolderNotice.h"
#include "tests/shell/ModalScript.h"
#include "tests/support/ScriptedMsgBox.h"
// Last: the fixture brings Xlib.
#include "tests/e2e/DevicePageFixture.h"

namespace {

using e2etest::PumpUntil;
namespace fs = std::filesystem;

// A small tmpfs of its own over a folder, gone with the object. Mounting needs root, as CI runs
// the tests; elsewhere the scenario is skipped with the reason.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& folder) : folder_(folder)
    {
        fs::create_directories(folder);
        if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=4m,mode=0755") == 0)
            mounted_ = true;
        else
            error_ = std::strerror(errno);
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Error() const { return error_; }
    // Every block left taken by one file.
    bool Fill()
    {
        std::FILE* file = std::fopen(Filler().c_str(), "wb");
        if (file == nullptr)
            return false;
        static const std::vector<char> block(4096, 'f');
        while (std::fwrite(block.data(), 1, block.size(), file) == block.size()) {
        }
        std::fclose(file);
        return true;
    }
    void Free() { fs::remove(Filler()); }
    bool MakeReadOnly()
    {
        return ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, "size=4m") == 0;
    }

private:
    std::string Filler() const { return folder_ + "/filler"; }

    std::string folder_;
    bool mounted_ = false;
    std::string error_;
};

// The file as it stands on the disk, not as the running program sees it.
Json::Value OnDisk(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return CJsonFile::ParseJson(text.str());
}

class SettingsFilesEndToEndTest : public e2etest::DevicePageFixture {
protected:
    // Started, not waited for: a notice may be waiting in the queue, for the box the scenario puts
    // in the program's before the loop first runs.
    void SetUp() override
    {
        EndToEndFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        pm = window->GetPaintManager();
        if (scripted)
            box = std::make_unique<testsupport::ScriptedMsgBox>();
    }
    void TearDown() override
    {
        box.reset();
        DevicePageFixture::TearDown();
    }
    std::string DataFolder() const { return folders.DataHome() + "/KARVO Sela V2"; }
    std::string KeyboardFolder() const { return DataFolder() + "/keyboard"; }
    CControlUI* InBar(CZelvaronUSBDevice* device, const wchar_t* name)
    {
        CControlUI* control = window->GetPaintManager()->FindSubControlByName(device->GetProfilePanel(), name);
        EXPECT_NE(control, nullptr) << win::WideToUtf8(name);
        return control;
    }
    // The light mode chosen on the shown lighting page, by real clicks.
    void ChooseLightMode(CZelvaronUSBDevice* device, int mode)
    {
        auto* modes =
            dynamic_cast<CComboUI*>(window->GetPaintManager()->FindSubControlByName(device->GetLightPanel(), L"light_combo_modeSelect"));
        ASSERT_NO_FATAL_FAILURE(ChooseComboRow(modes, mode));
        ASSERT_TRUE(PumpUntil([&] { return device->GetLightInfo().SelectItem == mode; }));
    }

    bool scripted = true;
    std::unique_ptr<testsupport::ScriptedMsgBox> box;
};

class FullDiskEndToEndTest : public SettingsFilesEndToEndTest {
protected:
    void SetUp() override
    {
        disk = std::make_unique<SmallDisk>(folders.DataHome());
        if (!disk->Mounted())
            GTEST_SKIP() << "no small disk can be mounted here: " << disk->Error();
        ASSERT_TRUE(disk->Fill());
        SettingsFilesEndToEndTest::SetUp();
    }
    void TearDown() override
    {
        SettingsFilesEndToEndTest::TearDown();
        disk.reset();
    }

    std::unique_ptr<SmallDisk> disk;
};

// A first start on a full disk: the user is told once, in the window, why nothing is saved; the
// light mode and the name set meanwhile are saved once space is back, under the profile's own id.
TEST_F(FullDiskEndToEndTest, AFailedSaveIsToldOnceAndWhatWasSetIsSavedOnceThereIsSpace)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    auto* device = window->Keyboards().front();
    ASSERT_TRUE(PumpUntil([&] { return !device->GetProfilePath().IsEmpty(); }));
    ASSERT_TRUE(PumpUntil([&] { return !box->Calls().empty(); })) << "the user is told";
    EXPECT_EQ(box->Texts(), std::vector<std::wstring>{L"Your settings could not be saved: the disk is full."});
    EXPECT_EQ(box->Calls()[0].owner, window->GetHWND());
    const CDuiString id = device->GetProfilePanel()->GetSelectedProfileUUID();
    EXPECT_FALSE(id.IsEmpty()) << "the profile has its id though its list could not be written";
    EXPECT_EQ(CJsonFile::GetFileTitle(device->GetProfilePath()), id);

    ASSERT_NO_FATAL_FAILURE(ShowDevice(device));
    ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(device, L"deng_Op_tab", 1));
    constexpr int kStatic = 6;
    ASSERT_NO_FATAL_FAILURE(ChooseLightMode(device, kStatic));
    ASSERT_NO_FATAL_FAILURE(TypeInto(dynamic_cast<CEditUI*>(InBar(device, L"device_profile_name_edit")), "gaming"));
    Click(InBar(device, L"device_profile_edit_save_btn"));
    auto* combo = dynamic_cast<CComboUI*>(InBar(device, L"device_profile_combo"));
    ASSERT_TRUE(PumpUntil([&] { return combo->GetItemAt(combo->GetCurSel())->GetText() == CDuiString(L"gaming"); }));
    EXPECT_EQ(box->Calls().size(), 1u) << "told once";
    EXPECT_FALSE(fs::exists(KeyboardFolder() + "/.Json"));

    // Space is back: the next change saves it all.
    disk->Free();
    constexpr int kBreathing = 2;
    ASSERT_NO_FATAL_FAILURE(ChooseLightMode(device, kBreathing));
    const std::string profile = KeyboardFolder() + "/" + win::WideToUtf8(id.str()) + ".Json";
    ASSERT_TRUE(PumpUntil([&] { return OnDisk(profile)["Device"][0]["LightInfo"]["SelectItem"] == kBreathing; }))
        << "the profile is saved at the next change";
    const Json::Value list = OnDisk(KeyboardFolder() + "/ProfileList.ini");
    ASSERT_TRUE(list.isObject());
    EXPECT_EQ(list["profilelist"][0]["profilename"], "gaming") << "the name set while the disk was full";
    EXPECT_EQ(list["profilelist"][0]["profileUUID"], win::WideToUtf8(id.str()));
    EXPECT_EQ(OnDisk(profile)["profilename"], "gaming");
    EXPECT_EQ(box->Calls().size(), 1u);

    Restart();
    box = std::make_unique<testsupport::ScriptedMsgBox>();
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    auto* again = window->Keyboards().front();
    ASSERT_TRUE(PumpUntil([&] { return !again->GetProfilePath().IsEmpty(); }));
    EXPECT_EQ(again->GetProfilePanel()->GetSelectedProfileUUID(), id);
    EXPECT_EQ(again->GetProfilePanel()->GetSelectedProfileName(), CDuiString(L"gaming"));
    EXPECT_TRUE(PumpUntil([&] { return again->GetLightInfo().SelectItem == kBreathing; }));
    EXPECT_FALSE(fs::exists(KeyboardFolder() + "/.Json"));
    EXPECT_TRUE(box->Calls().empty()) << "nothing more to tell";
}

// What a settings file may have become: a folder (the keyboard's list), a link to a file only root
// may read (the mouse's list), a FIFO (the keyboard's macro list, the registry) and a link to an
// endless file (the headset library's settings).
class StrangeFilesEndToEndTest : public SettingsFilesEndToEndTest {
protected:
    void SetUp() override
    {
        fs::create_directories(KeyboardFolder() + "/ProfileList.ini");
        fs::create_directories(MouseFolder());
        fs::create_directories(folders.Root() + "/etc");
        std::ofstream(Secret()) << "root:$6$secret:19000:0:99999:7:::\n";
        ::chmod(Secret().c_str(), 0600);
        fs::create_symlink(Secret(), MouseFolder() + "/ProfileList.ini");
        ::mkfifo((KeyboardFolder() + "/macro.config").c_str(), 0600);
        fs::create_directories(folders.ConfigHome() + "/KARVO Sela V2");
        ::mkfifo((folders.ConfigHome() + "/KARVO Sela V2/registry.json").c_str(), 0600);
        fs::create_symlink("/dev/zero", DataFolder() + "/ConfLib.json");
        SettingsFilesEndToEndTest::SetUp();
    }
    std::string MouseFolder() const { return DataFolder() + "/mouse"; }
    std::string Secret() const { return folders.Root() + "/etc/shadow"; }
};

TEST_F(StrangeFilesEndToEndTest, TheProgramStartsWithItsDefaultsAndKeepsEachAsideAsItIs)
{
    ASSERT_NO_FATAL_FAILURE(WaitUntilStarted());
    auto* keyboardDevice = window->Keyboards().front();
    auto* mouseDevice = window->Mice().front();
    ASSERT_TRUE(PumpUntil([&] {
        return !keyboardDevice->GetProfilePath().IsEmpty() && !mouseDevice->GetProfilePath().IsEmpty();
    }));
    // Each list is the program's own again, and what stood in its place is kept beside it.
    for (const std::string& folder : {KeyboardFolder(), MouseFolder()}) {
        SCOPED_TRACE(folder);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder + "/ProfileList.ini")));
        EXPECT_TRUE(OnDisk(folder + "/ProfileList.ini")["profilelist"].isArray());
    }
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(KeyboardFolder() + "/ProfileList.ini.bak")));
    // The link is kept as a link: no copy of what it names, which stays as it was.
    EXPECT_TRUE(fs::is_symlink(MouseFolder() + "/ProfileList.ini.bak"));
    EXPECT_EQ(fs::read_symlink(MouseFolder() + "/ProfileList.ini.bak"), Secret());
    struct stat secret {};
    ASSERT_EQ(::stat(Secret().c_str(), &secret), 0);
    EXPECT_EQ(secret.st_mode & 07777, 0600u);
    for (const auto& entry : fs::recursive_directory_iterator(DataFolder()))
        if (fs::is_regular_file(fs::symlink_status(entry.path()))) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_EQ(text.str().find("$6$secret"), std::string::npos) << entry.path() << " holds the secret";
        }

    // The page works: a light mode is chosen and kept.
    ASSERT_NO_FATAL_FAILURE(ShowDevice(keyboardDevice));
    ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(keyboardDevice, L"deng_Op_tab", 1));
    ASSERT_NO_FATAL_FAILURE(ChooseLightMode(keyboardDevice, 6));
    EXPECT_TRUE(PumpUntil([&] { return OnDisk(win::WideToUtf8(keyboardDevice->GetProfilePath().str()))["Device"][0]["LightInfo"]["SelectItem"] == 6; }));
}

struct NoticeCase {
    const char* screen;  // 100 % below 1500 x 960, 150 % above
    DWORD language;      // Language.config's id
    const char* name;
};

class ReadOnlyFolderEndToEndTest : public SettingsFilesEndToEndTest, public ::testing::WithParamInterface<NoticeCase> {
protected:
    ReadOnlyFolderEndToEndTest()
    {
        screenMode = GetParam().screen;
        scripted = false;
    }
    void SetUp() override
    {
        disk = std::make_unique<SmallDisk>(DataFolder());
        if (!disk->Mounted())
            GTEST_SKIP() << "no small disk can be mounted here: " << disk->Error();
        ASSERT_TRUE(disk->MakeReadOnly()) << std::strerror(errno);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, L"SOFTWARE\\KARVO Sela V2", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                 nullptr),
                  ERROR_SUCCESS);
        const DWORD language = GetParam().language;
        RegSetValueEx(key, L"LANGUAGE", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&language), sizeof(language));
        RegCloseKey(key);
        SettingsFilesEndToEndTest::SetUp();
    }
    void TearDown() override
    {
        SettingsFilesEndToEndTest::TearDown();
        disk.reset();
    }

    std::unique_ptr<SmallDisk> disk;
};

// The notice names the data folder once, and all of it shows: the box is as high as its text.
TEST_P(ReadOnlyFolderEndToEndTest, TheWholeNoticeFitsItsBox)
{
    const auto notice = [] { return ::FindWindow(L"MsgWnd", nullptr); };
    CDuiString shown;
    int needed = 0;
    RECT room{};
    RECT inWindow{};
    SIZE client{};
    bool closed = false;
    {
        shelltest::ModalScript script(window->GetHWND(), notice);
        script.Then([&] { return notice() != nullptr && ::IsWindowVisible(notice()); },
                    [&] {
                        auto* shownBox = dynamic_cast<WindowImplBase*>(dui::WindowFromHandle(notice()));
                        ASSERT_NE(shownBox, nullptr);
                        CPaintManagerUI* boxPm = shownBox->GetPaintManager();
                        boxPm->UpdateLayout();
                        auto* message = dynamic_cast<CLabelUI*>(boxPm->FindControl(L"MessageText"));
                        ASSERT_NE(message, nullptr);
                        ASSERT_NE(boxPm->GetRenderTarget(), nullptr);
                        shown = message->GetText();
                        const RECT pos = message->GetPos();
                        const RECT pad = message->GetTextPadding();
                        room = RECT{pos.left + pad.left, pos.top + pad.top, pos.right - pad.right, pos.bottom - pad.bottom};
                        needed = boxPm->GetRenderTarget()
                                     ->MeasureWrappedText(shown, boxPm->GetFontInfo(message->GetFont()),
                                                          room.right - room.left, message->GetTextStyle())
                                     .cy;
                        inWindow = pos;
                        client = boxPm->GetClientSize();
                        ::PostMessage(notice(), WM_CLOSE, 0, 0);
                        closed = true;
                    });
        ASSERT_TRUE(PumpUntil([&] { return closed && notice() == nullptr; })) << "the notice comes and goes";
    }
    const std::wstring expected = FolderNoticeText({DataFolder()}).str();
    EXPECT_EQ(shown.str(), expected) << "the data folder alone is named";
    EXPECT_NE(expected.find(win::Utf8ToWide(DataFolder())), std::wstring::npos);
    EXPECT_LE(needed, room.bottom - room.top) << win::WideToUtf8(shown.str());
    EXPECT_GE(inWindow.top, 0);
    EXPECT_LE(inWindow.bottom, client.cy);
}

INSTANTIATE_TEST_SUITE_P(ScalesAndLanguages, ReadOnlyFolderEndToEndTest,
                         ::testing::Values(NoticeCase{"1280x800x24", 520, "English100"},
                                           NoticeCase{"1920x1080x24", 520, "English150"},
                                           NoticeCase{"1280x800x24", 2052, "Chinese100"},
                                           NoticeCase{"1920x1080x24", 2052, "Chinese150"}),
                         [](const ::testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

}  // namespace
