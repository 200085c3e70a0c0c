/*
 * Shows the voice changer's state and reads the tick back. SetMagicEnabled sets the tick and
 * passes the same state to the layout of the choices, while SelectMagicType ticks one voice and
 * keeps its number for GetMagicType. The tick and the layout are looked up by name on first use
 * and kept once found; until the panel has its paint manager, every lookup gives null.
 */
#include "panels/MagicControlUI.h"

#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"

namespace {

constexpr int kVoiceCount = 4;

}  // namespace

CControlUI* CMagicControlUI::CreateControl() { return new CMagicControlUI(); }

CControlUI* CMagicControlUI::Find(const wchar_t* name) {
    return m_pManager != nullptr ? m_pManager->FindSubControlByName(this, name) : nullptr;
}

COptionUI* CMagicControlUI::EnableOption() {
    if (m_pEnableOption == nullptr)
        if (CControlUI* control = Find(L"magic_enable_option"))
            m_pEnableOption = static_cast<COptionUI*>(control->GetInterface(L"Option"));
    return m_pEnableOption;
}

void CMagicControlUI::EnableMagicOptions(bool enable) {
    if (m_pOptionLayout == nullptr)
        m_pOptionLayout = Find(L"magic_option_layout");
    if (m_pOptionLayout != nullptr)
        m_pOptionLayout->SetEnabled(enable);
}

void CMagicControlUI::SetMagicEnabled(bool enable) {
    COptionUI* option = EnableOption();
    // Without the tick the choices are left as they were.
    if (option == nullptr)
        return;
    option->Selected(enable, false);
    EnableMagicOptions(enable);
}

bool CMagicControlUI::IsMagicEnabled() {
    COptionUI* option = EnableOption();
    return option != nullptr && option->IsSelected();
}

void CMagicControlUI::SelectMagicType(int choice) {
    CDuiString name;
    for (int n = 1; n <= kVoiceCount; ++n) {
        name.Format(L"%s%d", L"magic_option_", n);
        if (CControlUI* control = Find(name.GetData()))
            if (auto* option = static_cast<COptionUI*>(control->GetInterface(L"Option")))
                option->Selected(n == choice, false);
    }
    // Stored even if no option was found: 3 stays 3, while 0 or 5 becomes 0.
    m_nMagicType = choice >= 1 && choice <= kVoiceCount ? choice : 0;
}
