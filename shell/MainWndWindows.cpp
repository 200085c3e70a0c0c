// The openers of the secondary windows: settings with the firmware list, about, and the colour
// picker of a DPI stage. Each runs its window's modal loop and keeps the window's handle meanwhile.
// Also the background the skin picker broadcasts.
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "panels/DeviceOptionUI.h"
#include "platform/dui/ContainerUI.h"
#include "platform/dui/DPI.h"
#include "platform/dui/WindowApi.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "shell/MainWnd.h"
#include "shell/windows/AboutWnd.h"
#include "shell/windows/ColorSelectWnd.h"
#include "shell/windows/SetWnd.h"
#include "shell/windows/SkinFrame.h"

namespace {

// Shown by their modal loop once placed: a shown window that moves is seen to jump.
constexpr DWORD kPopupStyle = WS_POPUP;
// The table's last row stands for the program itself: BuildFirmwareList gives it the installed
// version, and the about window shows its version text.
constexpr int kProgramRow = DeviceModelTableCount - 1;

// Runs the window's modal loop with its handle kept in the member meanwhile.
UINT RunModal(CWindowWnd& window, HWND& slot)
{
    // While the loop runs, the member both blocks a second window of the kind and tells
    // ClosePopups where to send WM_CLOSE. It must be null again afterwards, or the window could
    // not be opened a second time.
    slot = window.GetHWND();
    const UINT result = window.ShowModal();
    slot = nullptr;
    return result;
}

}  // namespace

void CMainWnd::OpenSettings(bool centred)
{
    if (GetSettingsWindow() != nullptr)
        return;
    CSetWnd settings;
    if (settings.Create(m_hWnd, L"SetWnd", kPopupStyle, WS_EX_TOOLWINDOW, 0, 0, CSetWnd::kWidth, CSetWnd::kHeight) ==
        nullptr)
        return;
    settings.SetDPI(dpi_);
    int width = 0;
    int height = 0;
    // Asked after SetDPI, since the position below needs the width at the current DPI.
    settings.GetWindowSize(width, height);
    RECT main{0, 0, 0, 0};
    ::GetWindowRect(m_hWnd, &main);
    // Puts the window inside the main window's upper right corner: with a right edge at 1500, a
    // width of 600 and a scaled margin of 30, x is 870.
    const int x = main.right - width - m_pm.GetDPIObj()->Scale(30);
    const int y = main.top + m_pm.GetDPIObj()->Scale(60);
    settings.SetParentAndLanguage(m_hWnd, languageIndex_);
    BuildFirmwareList();
    // Rows with version 0 are left out. BuildFirmwareList has to run first, because it clears the
    // versions and fills in those it can read.
    std::vector<DeviceModelInfo> entries;
    for (const DeviceModelInfo& entry : firmwareList_)
        if (entry.Version != 0)
            entries.push_back(entry);
    settings.SetUpdateEntries(entries);
    if (centred)
        settings.CenterWindow();
    else
        ::SetWindowPos(settings.GetHWND(), nullptr, x, y, width, height, SWP_HIDEWINDOW);
    SetSettingsWindow(settings.GetHWND());
    settings.ShowModal();
    SetSettingsWindow(nullptr);
}

// Starts from a copy of the model table with the versions cleared, lets the options of the device
// selector fill the rows of their devices, and sets the program's row last. The table itself is
// not changed.
void CMainWnd::BuildFirmwareList()
{
    firmwareList_.assign(DeviceModelTable.begin(), DeviceModelTable.end());
    for (DeviceModelInfo& entry : firmwareList_)
        entry.Version = 0;
    // Only device-model rows take a device's version: the program's row and the rows past the
    // table (the headset has a tab but no model row) are not the devices'.
    auto modelRow = [this](int row) -> DeviceModelInfo* {
        // The range is tested before the row is indexed, so a negative row gives null too.
        return row >= 0 && row < static_cast<int>(firmwareList_.size()) && firmwareList_[row].Type != 0
                   ? &firmwareList_[row]
                   : nullptr;
    };
    auto* selector = dynamic_cast<CContainerUI*>(m_pm.FindControl(L"device_select_layout"));
    // Without a selector the loop does not run, and just the program's version is set.
    for (int k = 0; selector != nullptr && k < selector->GetCount(); ++k) {
        auto* option = dynamic_cast<CDeviceOptionUI*>(selector->GetItemAt(k));
        if (option == nullptr)
            continue;
        CZelvaronUSBDevice* device = option->GetDevice();
        if (device == nullptr) {
            // An option without a device has no ids to look up, so its position in the selector
            // serves as the row.
            if (DeviceModelInfo* entry = modelRow(k); entry != nullptr)
                entry->Version = 0;
            continue;
        }
        const DeviceIdInfo identity = device->GetDeviceId();
        DeviceModelInfo* entry =
            modelRow(FindDeviceTabRow(identity.VendorId, identity.ProductId, identity.Kind, identity.SubKind));
        if (entry == nullptr)
            continue;
        CDeviceChannel& channel = device->CommandChannel();
        if (channel.IsOpen() == 0) {
            entry->Version = 0;
        } else if (channel.IsWireless() != 0) {
            // For a wireless channel the version is the receiver's, and it is taken only while the
            // option is shown; otherwise the row stays as it was. A cable connection has no such
            // condition.
            if (option->IsShown()) {
                entry->Version = channel.ReceiverInterface().GetVersionNumber();
                entry->LinkState = -1;
            }
        } else {
            entry->Version = channel.CableInterface().GetVersionNumber();
        }
    }
    // Set directly, because modelRow is for device rows. OpenSettings then lists the program
    // whenever this version is not 0.
    firmwareList_[kProgramRow].Version = GetInstalledVersion();
}

void CMainWnd::OpenAbout()
{
    // The member is set while the about window's loop runs, so a second request is dropped.
    if (aboutWindow_ != nullptr)
        return;
    CAboutWnd about;
    if (about.Create(m_hWnd, L"  ", kPopupStyle, WS_EX_TOOLWINDOW, 0, 0, 800, 572) == nullptr)
        return;
    about.SetDPI(dpi_);
    about.SetVersionText(DeviceModelTable[kProgramRow].VersionText);
    about.CenterWindow();
    RunModal(about, aboutWindow_);
}

void CMainWnd::PickDpiColor(int stage)
{
    // Kept for comparison after the modal loop: the pointer is used again only if CurrentMouse
    // still returns the same one.
    CZelvaronMouseDevice* mouse = CurrentMouse();
    // A negative stage is refused here because stage later indexes the vector of stage records.
    if (mouse == nullptr || colorWindow_ != nullptr || stage < 0)
        return;
    CColorSelectWnd picker;
    if (picker.Create(m_hWnd, L"PalletDialog", kPopupStyle, WS_EX_TOOLWINDOW, 0, 0, 800, 572) == nullptr)
        return;
    picker.SetDPI(dpi_);
    picker.SetColor(mouse->GetDpiColor(stage));
    picker.Enable7Color(false);
    picker.CenterWindow();
    // Any result other than 1 leaves the mouse and its profile unchanged.
    if (RunModal(picker, colorWindow_) != 1)
        return;
    // The device may have gone while the picker was open.
    if (CurrentMouse() != mouse)
        return;
    const DWORD colour = picker.GetColor();
    mouse->SetDpiColor(stage, colour);
    std::vector<DpiStageRecord> stages = mouse->GetDpiStages();
    // Grows a short list so that the index exists: stage 4 needs five records. A longer list keeps
    // its length.
    if (stages.size() < static_cast<size_t>(stage) + 1)
        stages.resize(static_cast<size_t>(stage) + 1);
    // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, and the casts drop what lies
    // above: 0xFF3366CC gives 0x33, 0x66 and 0xCC.
    stages[stage].StageColorR = static_cast<uint8_t>(colour >> 16);
    stages[stage].StageColorG = static_cast<uint8_t>(colour >> 8);
    stages[stage].StageColorB = static_cast<uint8_t>(colour);
    mouse->SetDpiStages(stages);
    // Comes after both the colour and the stage records are set, so the profile is saved with the
    // new colour before the record goes to the device.
    mouse->SaveProfile();
    mouse->WriteDeviceRecord(0, 0, 1, screenWidth_, screenHeight_);
}

void CMainWnd::ClosePopups()
{
    // Null handles are skipped. The members are not cleared here; RunModal does that when the
    // window's loop ends.
    for (HWND popup : {aboutWindow_, colorWindow_})
        if (popup != nullptr)
            ::SendMessage(popup, WM_CLOSE, 0, 0);
    CSkinFrame::CloseOpenFrame();
    CDeviceManager::ClosePopups();
    if (musicWindow_ != nullptr)
        ::SendMessage(musicWindow_, WM_CLOSE, 0, 0);
}

// Colour and image exclude each other: setting one resets the other, so no earlier background
// stays behind. The result is 0 with or without a root control.
int CMainWnd::Receive(SkinChangedParam param)
{
    CControlUI* root = m_pm.FindControl(L"root");
    if (root == nullptr)
        return 0;
    if (param.isColor) {
        root->SetBkColor(param.bkColor);
        root->SetBkImage(L"");
    } else {
        root->SetBkColor(0);
        root->SetBkImage(param.bkImage);
    }
    return 0;
}

// Names are compared without regard to case, and one that matches neither window goes on to the
// macro menu. From this menu the settings open centred rather than at the main window's corner.
void CMainWnd::OnMenuCommand(const CDuiString& name)
{
    if (name.CompareNoCase(L"about_menu") == 0)
        OpenAbout();
    else if (name.CompareNoCase(L"setwnd_menu") == 0)
        OpenSettings(true);
    else
        OnMacroMenuCommand(name);
}
