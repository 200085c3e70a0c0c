/*
 * Turns a device's raw power report into the battery's bar, label, pictures and tooltips.
 * SetDeviceInfo has to set the kind before UpdatePowerStatus, since the kind decides whether the
 * wireless sign and the phone picture are touched. UpdatePowerStatus copies the report, has
 * FindControls look up the parts, and then applies the bytes one after another. Found controls are
 * kept for later reports.
 */
#include "panels/MpDevicePowerUI.h"

#include <algorithm>
#include <cstring>

#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/ProgressUI.h"
#include "platform/dui/ResourceManager.h"

namespace {

constexpr std::size_t kReportBuffer = 64;

}  // namespace

CControlUI* CMpDevicePowerUI::CreateControl() { return new CMpDevicePowerUI(); }

LPCTSTR CMpDevicePowerUI::GetClass() const { return L"MpDevicePower"; }

void* CMpDevicePowerUI::GetInterface(LPCTSTR pstrName) { return CHorizontalLayoutUI::GetInterface(pstrName); }

bool CMpDevicePowerUI::Activate() {
    if (!CHorizontalLayoutUI::Activate())
        return false;
    // Sent only after the base class has accepted the activation.
    if (m_pManager != nullptr)
        m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
    return true;
}

void CMpDevicePowerUI::SetDeviceInfo(int kind, int number) {
    m_nKind = kind;
    m_nNumber = number;
}

void CMpDevicePowerUI::ShowPowerLayout(bool show) {
    if (m_pPowerLayout == nullptr && m_pManager != nullptr)
        m_pPowerLayout = m_pManager->FindSubControlByName(this, L"device_power_Layout");
    if (m_pPowerLayout != nullptr)
        m_pPowerLayout->SetVisible(show);
}

// Gives false until every part it looks for is found, the phone picture too, whatever the kind. A
// part that was missing is looked up again with the next report.
bool CMpDevicePowerUI::FindControls() {
    if (m_pManager == nullptr)
        return false;
    auto find = [this](CControlUI*& cached, const wchar_t* name) {
        if (cached == nullptr)
            cached = m_pManager->FindSubControlByName(this, name);
        return cached != nullptr;
    };
    if (!find(m_pLevelLabel, L"device_power_value") || !find(m_pWirelessSign, L"device_wuxian_logo"))
        return false;
    if (m_pLevelBar == nullptr) {
        CControlUI* bar = m_pManager->FindSubControlByName(this, L"device_Power_progress");
        m_pLevelBar = bar != nullptr ? static_cast<CProgressUI*>(bar->GetInterface(L"Progress")) : nullptr;
    }
    return m_pLevelBar != nullptr && find(m_pChargePicture, L"device_power_status") &&
           find(m_pPhonePicture, L"device_phone_type");
}

void CMpDevicePowerUI::UpdatePowerStatus(const uint8_t* report, int length) {
    // Zero-filled, so a byte that a short report lacks reads as 0: with a length of 2, the
    // wireless and phone bytes count as 0. A null report or a length below 1 reads as all zeros,
    // and bytes past the buffer are dropped.
    uint8_t bytes[kReportBuffer] = {};
    if (report != nullptr && length > 0)
        std::memcpy(bytes, report, std::min<std::size_t>(static_cast<std::size_t>(length), kReportBuffer));
    if (!FindControls())
        return;
    // The label says what the bar shows: a level above 100 reads as full.
    const int level = std::min<int>(bytes[0], 100);
    // The bar's value is the empty part, not the charge: level 30 sets 70, and a full battery sets
    // 0.
    m_pLevelBar->SetValue(100 - level);
    CDuiString text;
    text.Format(L"%d%s", level, L"%");
    m_pLevelLabel->SetText(text);
    // Pointing at any part of the battery says what it shows.
    CDuiString tip;
    // The looked-up text is itself the format string and receives the level as its one argument.
    tip.Format(CResourceManager::GetInstance()->GetText(bytes[1] == 1 ? L"Power_Tip_Charging" : L"Power_Tip_Not_Charging"),
               level);
    for (CControlUI* part : {static_cast<CControlUI*>(m_pLevelBar), m_pLevelLabel, m_pChargePicture})
        part->SetToolTip(tip);
    const bool wireless = bytes[3] != 0;
    // For other kinds the sign keeps the visibility it had.
    if (m_nKind == 1 || m_nKind == 2)
        m_pWirelessSign->SetVisible(wireless);
    switch (bytes[1]) {
    case 0:
        m_pLevelBar->SetVisible(true);
        m_pChargePicture->SetBkImage(L"file='power/powered.png'");
        break;
    case 1:
        // Charging on a cable keeps the bar; charging while the wireless byte is set hides it.
        m_pLevelBar->SetVisible(!wireless);
        m_pChargePicture->SetBkImage(L"file='power/powering.png'");
        break;
    case 2:
        m_pLevelBar->SetVisible(true);
        m_pChargePicture->SetBkImage(L"file='power/power.png'");
        break;
    // An unknown charge state leaves the bar's visibility and the charge picture as the last
    // report set them.
    default:
        break;
    }
    // With the level bar hidden the battery shows that it charges, not an empty outline.
    if (m_pBattery == nullptr)
        m_pBattery = m_pManager->FindSubControlByName(this, L"device_power_battery");
    // Has to follow the switch, which decides whether the bar is visible.
    if (m_pBattery != nullptr)
        m_pBattery->SetBkImage(m_pLevelBar->IsVisible() ? L"file='power/battery_outline.png'"
                                                         : L"file='power/battery_charging.png'");
    if (m_nKind != 3)
        return;
    static const wchar_t* const kPhones[] = {L"Phone_type_no_device", L"Phone_type_iphone", L"Phone_type_samsung",
                                             L"Phone_type_other"};
    // The range check guards the table index: 3 takes the last entry, while 0 or 4 falls back to
    // the first.
    const wchar_t* phone = bytes[5] >= 1 && bytes[5] <= 3 ? kPhones[bytes[5]] : kPhones[0];
    // One name serves as both the tooltip and the picture's file name, so a new entry needs a
    // picture called after it.
    m_pPhonePicture->SetToolTip(phone);
    m_pPhonePicture->SetBkImage(CDuiString(L"file='power/") + phone + L".png'");
}
