#include "shell/MainWnd.h"

#include "devicelink/WindowMessages.h"
#include "devices/base/ZelvaronUSBDevice.h"
#include "panels/DeviceProfileUI.h"
#include "platform/dui/DuiMessages.h"
#include "platform/dui/ResourceManager.h"
#include "platform/hid/Hid.h"
#include "platform/dui/WindowApi.h"
#include "platform/win/MessagePort.h"
#include "platform/win/RegisteredMessage.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "shell/ProgramNames.h"
#include "shell/routing/RouteTable.h"

namespace {

constexpr UINT kIconResource = 107;

constexpr const wchar_t* kCaptionNames[] = {L"closebtn", L"maxbtn",  L"restorebtn",   L"minbtn", L"skinbtn",
                                            L"gamemodebtn", L"cloudbtn", L"smarteyesbtn", L"setbtn", L"aboutbtn"};
static_assert(std::size(kCaptionNames) == static_cast<std::size_t>(CMainWnd::Caption::Count));

}  // namespace

DuiMessageMap CMainPage::GetMessageMap()
{
    const auto ignore = [](TNotifyUI&) {};
    return {{DUI_MSGTYPE_CLICK, L"", ignore}, {DUI_MSGTYPE_SELECTCHANGED, L"", ignore}, {DUI_MSGTYPE_ITEMCLICK, L"", ignore}};
}

CMainWnd::CMainWnd()
{
    AddVirtualWnd(L"mainpage", &mainPage_);
    mainPage_.SetPaintMgr(&m_pm);
}

CMainWnd::~CMainWnd()
{
    CMenuWnd::DestroyMenu();
    trayMenu_.reset();
    RemoveVirtualWnd(L"mainpage");
    DestroyAllDevicePages();
}

CControlUI* CMainWnd::CreateControl(LPCTSTR pstrClass) { return CDeviceManager::CreateControl(pstrClass); }

LPCTSTR CMainWnd::QueryControlText(LPCTSTR, LPCTSTR) { return nullptr; }

DuiMessageMap CMainWnd::GetMessageMap()
{
    // Not chained to the base's map: its handling of the caption buttons is the click router's.
    return {{DUI_MSGTYPE_ITEMACTIVATE, L"", [this](TNotifyUI& msg) { OnItemActivate(msg); }},
            {DUI_MSGTYPE_SETFOCUS, L"", [this](TNotifyUI& msg) { OnSetFocusNotify(msg); }}};
}

void CMainWnd::InitWindow()
{
    ::SetWindowLong(m_hWnd, GWL_STYLE, ::GetWindowLong(m_hWnd, GWL_STYLE) | static_cast<LONG>(WS_THICKFRAME));
    CResourceManager::GetInstance()->SetTextQueryInterface(this);
    CResourceManager::GetInstance()->LoadLanguage(kDefaultLanguageFile);
    // A long paint (the first opens the fonts) does not hold up an exit: the window manager's
    // close, the session's end or the tray's "exit", a menu click.
    m_pm.SetPaintGivesWayTo({WM_CLOSE, WM_ENDSESSION, WM_MENUCLICK});
    for (std::size_t i = 0; i < captionControls_.size(); ++i)
        captionControls_[i] = m_pm.FindControl(kCaptionNames[i]);
    // Nobody should take the virtual devices for plugged-in hardware.
    if (CControlUI* mark = m_pm.FindControl(L"demo_devices_mark"); mark != nullptr)
        mark->SetVisible(hid::UsesVirtualDevices());
    SetDevicePaintManager(&m_pm);
    SetDeviceNotifyWindow(m_hWnd);
    dpi_ = m_pm.GetDPIObj()->GetDPI();
    SetIcon(kIconResource);
    trayIcon_.CreateTrayIcon(m_hWnd, kIconResource, kProductName);
    GetSkinObserver().AddReceiver(this);
    // Shown, hidden, shown again and grown by the start: the display shows it once the start-up
    // timer has placed it.
    dui::HoldOffScreen(m_hWnd, true);
}

void CMainWnd::OnWindowInit()
{
    for (const wchar_t* name : msgname::kFilterAdmittedFirst) {
        ::ChangeWindowMessageFilterEx(m_hWnd, RegisterWindowMessage(name), MSGFLT_ALLOW, nullptr);
        win::AllowCrossProcess(name);
    }
    // A companion tool's query is answered to the tool that asked.
    win::AllowCrossProcessQuery(msgname::WM_TOOLWND_QUERY_MSG);
    // Outside light control and the game events come from other programs: the port delivers a
    // message only to the windows that let it through.
    for (const wchar_t* name : {msgname::WM_LIGHT_CONTROL_MSG, msgname::Game_Start, msgname::Game_End,
                                msgname::Game_Kill, msgname::Game_Death}) {
        ::ChangeWindowMessageFilterEx(m_hWnd, RegisterWindowMessage(name), MSGFLT_ALLOW, nullptr);
        win::AllowCrossProcess(name);
    }
    // The hook messages point into this process's memory: admitted, they still never cross.
    for (int i = 0; i < msgname::kSharedListHookAndMouseCount; ++i)
        ::ChangeWindowMessageFilterEx(m_hWnd, RegisterWindowMessage(msgname::kSharedList[i]), MSGFLT_ALLOW, nullptr);
    // Other programs learn who drives the lights by listening to this broadcast at the port.
    win::AllowCrossProcessListen(msgname::WM_LIGHT_OWNER_MSG);
    DWORD recipients = BSM_APPLICATIONS;
    BroadcastSystemMessage(BSF_POSTMESSAGE, &recipients, RegisterWindowMessage(msgname::WM_LIGHT_OWNER_MSG), 1, 1);
    ApplyLanguage(ReadLanguageIndex());
    InitDeviceSlots();
    CreateAllDevicePages();
    screenWidth_ = GetSystemMetrics(SM_CXSCREEN);
    screenHeight_ = GetSystemMetrics(SM_CYSCREEN);
    ShowWindow(false);
    CreateWorkerSlots();
    StartDeviceScan(stopEvents_[kDiscoverySlot]);
    StartLightSync();
    LoadAudioFile();
    ::SetTimer(m_hWnd, kStartupTimer, 100, nullptr);
}

LRESULT CMainWnd::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    trayIcon_.DeleteTrayIcon();
    PostQuitMessage(0);
    bHandled = FALSE;
    return 0;
}

LRESULT CMainWnd::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    const LRESULT result = WindowImplBase::OnSize(uMsg, wParam, lParam, bHandled);
    ::GetWindowRect(m_hWnd, &windowRect_);
    FollowWindowView();
    return result;
}

void CMainWnd::OnItemActivate(TNotifyUI& msg)
{
    static constexpr RouteStage kStages[] = {RouteStage::ItemActivate};
    RouteNotification(*this, msg, kStages);
}

void CMainWnd::OnSetFocusNotify(TNotifyUI& msg)
{
    static constexpr RouteStage kStages[] = {RouteStage::SetFocus};
    RouteNotification(*this, msg, kStages);
}

void CMainWnd::SelectFunctionTab(int tab)
{
    CZelvaronUSBDevice* device = GetCurrentDevice();
    if (device == nullptr)
        return;
    device->ShowFunctionPanel(tab);
    if (CDeviceProfileUI* profile = device->GetProfilePanel(); profile != nullptr)
        profile->SelectFunctionTab(tab);
}
