/*
 * Drives the item that stands for one device: its icons, name and tab binding, and the timers that
 * connect the device and keep it served. DoEvent passes timer events to OnDeviceTimer, which stops
 * the timer and does one step; a step that must go on arms its timer again. The connect step comes
 * first and starts the light frames, the power queries and the link checks. Changes in whether the
 * device answers arrive through a mutex-guarded link and are handled as a timer event too.
 */
#include "panels/DeviceOptionUI.h"

#include "devicelink/WindowMessages.h"
#include "devices/base/ZelvaronUSBDevice.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/WindowApi.h"
#include "platform/win/DebugLog.h"
#include "platform/win/Window.h"

namespace {

constexpr UINT kConnectDelayMs = 500;
constexpr UINT kConnectRetryMs = 3000;
constexpr UINT kFirstFrameMs = 5;
// A frame each 10 ms is at most 100 a second by cable; 50 ms is at most 20 a second when wireless.
constexpr UINT kCableFrameMs = 10;
constexpr UINT kReceiverFrameMs = 50;
constexpr UINT kFirstPowerQueryMs = 50;
constexpr UINT kPowerQueryMs = 5000;
constexpr UINT kFirstLinkCheckMs = 2000;
constexpr UINT kLinkCheckMs = 3000;
constexpr UINT kFirstKeepAliveMs = 50;
constexpr UINT kKeepAliveMs = 150000;
// The connect sequence once a silent device answers again.
constexpr UINT kAnsweredConnectMs = 5;
constexpr UINT kWriteRetryMs = 2000;


// The icon prefix of a kind; null: leave the icons as they are.
const wchar_t* IconPrefix(int kind, int subKind) {
    switch (kind) {
    case 1: return L"kb";
    case 2: return L"ms";
    // A kind 3 with a subkind other than 0 or 1 yields null, and SetDeviceType then keeps the
    // paths it had.
    case 3: return subKind == 0 ? L"hard_mp" : subKind == 1 ? L"soft_mp" : nullptr;
    case 4:
    case 7: return L"hd";
    case 5: return L"hub";
    default: return L"unknow";
    }
}

CDuiString IconPath(const wchar_t* prefix, const wchar_t* suffix) {
    return CDuiString(L"common/device_ico/") + prefix + suffix;
}

}  // namespace

CControlUI* CDeviceOptionUI::CreateControl() { return new CDeviceOptionUI(); }

CDeviceOptionUI::CDeviceOptionUI()
    : m_sSynchroSelectedIcon(IconPath(L"unknow", L"_device_synchro_selected.png")),
      m_sSynchroNormalIcon(IconPath(L"unknow", L"_device_synchro_normal.png")),
      m_sSelectedIcon(IconPath(L"unknow", L"_device_selected.png")),
      m_sNormalIcon(IconPath(L"unknow", L"_device_normal.png")) {
    // The answering handler holds this link and not the item, so it can find out that the item is
    // gone.
    m_answeringLink->option = this;
}

CDeviceOptionUI::~CDeviceOptionUI() {
    // Whichever of the two goes first unlinks the other.
    if (m_pDevice != nullptr && m_pDevice->GetOptionItem() == this)
        m_pDevice->SetOptionItem(nullptr);
    // The handler uses the item with this mutex held, so the lock waits for a call in progress,
    // and later calls find null and do nothing.
    std::lock_guard<std::mutex> guard(m_answeringLink->mutex);
    m_answeringLink->option = nullptr;
}

LPCTSTR CDeviceOptionUI::GetClass() const { return L"DeviceOption"; }

void* CDeviceOptionUI::GetInterface(LPCTSTR pstrName) { return CHorizontalLayoutUI::GetInterface(pstrName); }

bool CDeviceOptionUI::Activate() {
    if (!CHorizontalLayoutUI::Activate())
        return false;
    if (m_pManager != nullptr)
        m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
    return true;
}

void CDeviceOptionUI::SetVisible(bool bVisible) {
    // Keeps what was asked of this item itself; CheckLink and the connect step compare the link
    // with it to tell a change from a repeat.
    m_bShown = bVisible;
    CHorizontalLayoutUI::SetVisible(bVisible);
}

void CDeviceOptionUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER)
        OnDeviceTimer(static_cast<UINT>(event.wParam));
    CHorizontalLayoutUI::DoEvent(event);
}

COptionUI* CDeviceOptionUI::DeviceOption() {
    // The lookup is repeated until the child is found, then the pointer is kept.
    if (m_pDeviceOption == nullptr && m_pManager != nullptr)
        m_pDeviceOption = static_cast<COptionUI*>(m_pManager->FindSubControlByName(this, L"device_select"));
    return m_pDeviceOption;
}

COptionUI* CDeviceOptionUI::SynchroOption() {
    if (m_pSynchroOption == nullptr && m_pManager != nullptr)
        m_pSynchroOption = static_cast<COptionUI*>(m_pManager->FindSubControlByName(this, L"synchro_device_select"));
    return m_pSynchroOption;
}

void CDeviceOptionUI::SetDeviceType(int kind, int subKind) {
    m_nKind = kind;
    m_nSubKind = subKind;
    const wchar_t* prefix = IconPrefix(kind, subKind);
    // The kind is recorded even when it has no icon prefix; the icons and the tooltip stay as they
    // were.
    if (prefix == nullptr)
        return;
    m_sNormalIcon = IconPath(prefix, L"_device_normal.png");
    m_sSelectedIcon = IconPath(prefix, L"_device_selected.png");
    m_sSynchroNormalIcon = IconPath(prefix, L"_device_synchro_normal.png");
    m_sSynchroSelectedIcon = IconPath(prefix, L"_device_synchro_selected.png");
    if (COptionUI* option = DeviceOption()) {
        option->SetNormalImage(m_sNormalIcon);
        option->SetSelectedImage(m_sSelectedIcon);
        option->SetDisabledImage(m_sNormalIcon);
        option->SetToolTip(CDuiString(prefix) + L"_device_name_text");
    }
}

void CDeviceOptionUI::BindTab(LPCTSTR layoutName, int index) {
    m_sTabLayoutName = layoutName;
    if (COptionUI* option = DeviceOption()) {
        option->BindTabLayoutName(layoutName);
        option->BindTabIndex(index);
    }
}

int CDeviceOptionUI::GetTabIndex() {
    COptionUI* option = DeviceOption();
    return option != nullptr ? option->GetBindTabLayoutIndex() : -1;
}

LPCTSTR CDeviceOptionUI::GetTabLayoutName() {
    COptionUI* option = DeviceOption();
    if (option == nullptr)
        return nullptr;
    // The name is copied into the member because the returned pointer points into it; it holds
    // until the name is next set.
    m_sTabLayoutName = option->GetBindTabLayoutName();
    return m_sTabLayoutName;
}

void CDeviceOptionUI::BindPowerTab(LPCTSTR layoutName, int index) {
    if (layoutName == nullptr)
        return;
    m_sPowerTabLayoutName = layoutName;
    // A negative index changes the layout name and keeps the earlier index.
    if (index >= 0)
        m_nPowerTabIndex = index;
}

void CDeviceOptionUI::SetGroup(LPCTSTR groupName) {
    if (COptionUI* option = DeviceOption())
        option->SetGroup(groupName);
}

CControlUI* CDeviceOptionUI::NameLabel() {
    if (m_pNameLabel == nullptr && m_pManager != nullptr)
        m_pNameLabel = m_pManager->FindSubControlByName(this, L"device_select_name");
    return m_pNameLabel;
}

void CDeviceOptionUI::SetDeviceName(LPCTSTR text) {
    // The name is stored even while the label says the device is not answering, so that
    // ShowAnswering can put it back later.
    m_sDeviceName = text != nullptr ? text : L"";
    if (CControlUI* label = NameLabel(); label != nullptr && !m_bNotAnswering)
        label->SetText(text);
}

void CDeviceOptionUI::SetSelected(bool on) {
    if (COptionUI* option = DeviceOption())
        option->Selected(on, true);
}

bool CDeviceOptionUI::IsSelected() {
    COptionUI* option = DeviceOption();
    return option != nullptr && option->IsSelected();
}

bool CDeviceOptionUI::IsPageInView() {
    // Without a paint manager there is no window to ask, and being selected is enough.
    return IsSelected() && (m_pManager == nullptr || dui::IsWindowInView(m_pManager->GetPaintWindow()));
}

void CDeviceOptionUI::ApplyIconPair(bool synchro) {
    COptionUI* option = DeviceOption();
    if (option == nullptr)
        return;
    option->SetNormalImage(synchro ? m_sSynchroNormalIcon : m_sNormalIcon);
    option->SetSelectedImage(synchro ? m_sSynchroSelectedIcon : m_sSelectedIcon);
}

void CDeviceOptionUI::ShowSynchroOption(bool on) {
    COptionUI* synchro = SynchroOption();
    if (synchro == nullptr)
        return;
    synchro->SetVisible(on);
    // The icons follow whether the synchro option is selected, not whether it is shown.
    ApplyIconPair(synchro->IsSelected());
}

void CDeviceOptionUI::SetSynchroSelected(bool on) {
    COptionUI* synchro = SynchroOption();
    if (synchro == nullptr)
        return;
    synchro->Selected(on, true);
    ApplyIconPair(on);
}

bool CDeviceOptionUI::IsSynchroSelected() {
    COptionUI* synchro = SynchroOption();
    return synchro != nullptr && synchro->IsSelected();
}

void CDeviceOptionUI::AttachDevice(CZelvaronUSBDevice* device) {
    m_pDevice = device;
    if (device == nullptr)
        return;
    device->SetOptionItem(this);
    // The handler ignores its argument and does no more than set a timer with no delay;
    // OnAnsweringChanged then reads the state afresh from the timer event. The lock keeps the item
    // from being destroyed meanwhile.
    device->CommandChannel().SetAnsweringHandler([link = m_answeringLink](bool) {
        std::lock_guard<std::mutex> guard(link->mutex);
        CDeviceOptionUI* option = link->option;
        if (option != nullptr && option->m_pManager != nullptr)
            option->m_pManager->SetTimer(option, kTimerAnswering, 0);
    });
}

bool CDeviceOptionUI::IsAnswering() const {
    // An item without a device counts as answering, so it keeps its own name.
    return m_pDevice == nullptr || m_pDevice->CommandChannel().IsAnswering();
}

void CDeviceOptionUI::ShowAnswering(bool answering) {
    // The flag is the inverse of the argument: answering true with the flag already false compares
    // equal, and the label is left alone.
    if (m_bNotAnswering == !answering)
        return;
    m_bNotAnswering = !answering;
    if (CControlUI* label = NameLabel(); label != nullptr)
        label->SetText(answering ? m_sDeviceName.GetData() : kNotAnsweringTextId);
}

void CDeviceOptionUI::OnAnsweringChanged() {
    const bool answering = IsAnswering();
    // Read before ShowAnswering, which flips the flag; afterwards a return from silence could not
    // be told from a device that had answered all along.
    const bool was = !m_bNotAnswering;
    ShowAnswering(answering);
    if (answering && !was && IsOpen())
        Arm(kTimerConnect, kAnsweredConnectMs);
}

void CDeviceOptionUI::Arm(UINT id, UINT milliseconds) {
    if (m_pManager == nullptr)
        return;
    // Stopping the timer first makes a repeated call start the wait again.
    m_pManager->KillTimer(this, id);
    m_pManager->SetTimer(this, id, milliseconds);
}

void CDeviceOptionUI::RequestLightFrame() {
    // The connect step sets this flag after OnDeviceConnected, so a request made earlier starts no
    // frame.
    if (m_bFramesBegun.load() && m_pManager != nullptr && IsOpen())
        m_pManager->SetTimer(this, kTimerLightFrame, kFirstFrameMs);
}

void CDeviceOptionUI::StartConnectTimer() { Arm(kTimerConnect, kConnectDelayMs); }

void CDeviceOptionUI::RestartKeepAlive() { Arm(kTimerKeepAlive, kFirstKeepAliveMs); }

void CDeviceOptionUI::ScheduleWriteRetry() { Arm(kTimerWriteRetry, kWriteRetryMs); }

void CDeviceOptionUI::ScheduleLinkCheck(UINT milliseconds) {
    if (IsOpen())
        Arm(kTimerLinkCheck, milliseconds);
}

bool CDeviceOptionUI::IsWireless() const {
    return m_pDevice != nullptr && m_pDevice->CommandChannel().IsWireless() != 0;
}

bool CDeviceOptionUI::IsOpen() const { return m_pDevice != nullptr && m_pDevice->CommandChannel().IsOpen() != 0; }

void CDeviceOptionUI::SendPairedChange(int shown) {
    // SendMessage returns once the window has handled the message. The device is used unchecked
    // here and in CheckLink, so callers must have one; OnDeviceTimer returns early without it.
    if (m_pDevice->GetNotifyWindow() != nullptr)
        SendMessage(m_pDevice->GetNotifyWindow(), WM_PAIRED_DEVICE_CHANGED, static_cast<WPARAM>(m_pDevice->GetModelIndex()),
                    shown);
}

void CDeviceOptionUI::CheckLink() {
    // A device that does not answer tells nothing of its link: the item stays as it is.
    if (!IsAnswering())
        return;
    const bool up = m_pDevice->IsLinkOnline();
    // The link query can itself find the device silent, and its result then says nothing about the
    // link.
    if (!IsAnswering())
        return;
    // Acts when the link and the shown state differ: up but hidden sends 1, down but shown sends
    // 0, and a match sends nothing.
    if (up && !m_bShown) {
        SendPairedChange(1);
        if (m_pDevice->HasPowerReporting() != 0)
            m_pDevice->QueryPowerState();
    } else if (!up && m_bShown) {
        SendPairedChange(0);
    }
}

void CDeviceOptionUI::OnDeviceTimer(UINT id) {
    // An id turned away here keeps its timer, since the KillTimer below is not reached.
    if (id < kTimerLightFrame || id > kTimerWriteRetry || id == 1006)
        return;
    // Stopped before the step runs, so each timer fires once per arming; with no device attached
    // it simply ends.
    if (m_pManager != nullptr)
        m_pManager->KillTimer(this, id);
    if (m_pDevice == nullptr)
        return;
    switch (id) {
    case kTimerLightFrame:
        m_pDevice->SendPacedLightFrame();
        // TakePreviewChange stands last in the test below, so it is not called while the page is
        // out of view or the preview is off.
        m_pRepaintTarget = m_pDevice->GetKeyLayoutContainer();
        // A picture that looks as it did, or that nobody sees, is not repainted.
        if (m_pRepaintTarget != nullptr && IsPageInView() && m_pDevice->IsPreviewEnabled() != 0 &&
            m_pDevice->TakePreviewChange())
            m_pRepaintTarget->Invalidate();
        // Frames the device shows go on at the frame pace; the page's picture alone takes a frame
        // when the light thread has turned, and nothing else needs one.
        if (IsOpen() && m_pDevice->UpdateLightUse() == CZelvaronUSBDevice::LightUse::Frames)
            Arm(kTimerLightFrame, IsWireless() ? kReceiverFrameMs : kCableFrameMs);
        break;
    case kTimerConnect:
        // A device that does not answer is connected once it answers again.
        if (!IsAnswering())
            return;
        // An open wireless channel does not prove that the device is linked. With the link down
        // the item is hidden, the window told, and the connect step tried again in 3 seconds.
        if (IsWireless() && IsOpen()) {
            const bool up = m_pDevice->IsLinkOnline();
            // No retry is armed here: OnAnsweringChanged arms the connect timer when the device
            // answers again.
            if (!IsAnswering())
                return;
            if (!up) {
                if (m_bShown) {
                    SetVisible(false);
                    SendPairedChange(0);
                }
                Arm(kTimerConnect, kConnectRetryMs);
                return;
            }
            Arm(kTimerKeepAlive, kFirstKeepAliveMs);
            SendPairedChange(1);
        }
        // Reached by cable devices directly, and by an open wireless one after its link was found
        // up.
        m_pDevice->OnDeviceConnected();
        if (win::DebugOn(win::DebugChannel::Hid))
            win::DebugPrint(win::DebugChannel::Hid, "%ls: connected, its profile read", m_pDevice->GetClass());
        m_bFramesBegun = true;
        Arm(kTimerLightFrame, kFirstFrameMs);
        if (m_pDevice->HasPowerReporting() != 0 && IsOpen())
            Arm(kTimerPower, kFirstPowerQueryMs);
        if (IsWireless())
            ScheduleLinkCheck(kFirstLinkCheckMs);
        break;
    case kTimerSync:
        m_pDevice->OnSyncRequest();
        break;
    case kTimer1003:
        m_pDevice->OnTimer1003();
        break;
    case kTimer1004:
        m_pDevice->OnTimer1004();
        break;
    case kTimerPower:
        // The query comes before the test, so one more is sent after power reporting ends, and
        // then the timer is not armed again.
        m_pDevice->QueryPowerState();
        if (m_pDevice->HasPowerReporting() != 0)
            Arm(kTimerPower, kPowerQueryMs);
        break;
    case kTimerLinkCheck:
        if (IsWireless()) {
            // CheckLink may return early for a silent device; the next check is still scheduled as
            // long as the channel is open.
            CheckLink();
            ScheduleLinkCheck(kLinkCheckMs);
        }
        break;
    case kTimerKeepAlive:
        // An empty begin and end pair, with no command between them, repeated every 150000 ms, or
        // two and a half minutes.
        m_pDevice->CommandChannel().CmdBegin();
        m_pDevice->CommandChannel().CmdEnd();
        Arm(kTimerKeepAlive, kKeepAliveMs);
        break;
    case kTimerAnswering:
        OnAnsweringChanged();
        break;
    // With the channel closed or nothing pending the retries end, until ScheduleWriteRetry starts
    // them again.
    case kTimerWriteRetry:
        // A write that fails again arms the next try itself; a device that does not answer is
        // sent nothing until it does.
        if (!IsOpen() || !m_pDevice->HasPendingWrites())
            break;
        if (IsAnswering())
            m_pDevice->WritePendingChanges();
        else
            Arm(kTimerWriteRetry, kWriteRetryMs);
        break;
    default:
        break;
    }
}
