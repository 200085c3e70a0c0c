#pragma once
// The headset page's voice-changer panel: an on/off tick and four voice choices. A view only:
// the headset device puts it into the state it has set; nothing here raises a selection event.
#include "platform/dui/HorizontalLayoutUI.h"

class COptionUI;

class CMagicControlUI : public CHorizontalLayoutUI {
public:
    static CControlUI* CreateControl();

    void SetDeviceType(int kind) { m_nKind = kind; }
    void EnableMagicOptions(bool enable);
    // Ticks or clears the voice changer and enables or disables the choices with it.
    void SetMagicEnabled(bool enable);
    bool IsMagicEnabled();
    // Shows voice 1-4 as chosen; any other value shows none.
    void SelectMagicType(int choice);
    int GetMagicType() const { return m_nMagicType; }

private:
    CControlUI* Find(const wchar_t* name);
    COptionUI* EnableOption();

    CControlUI* m_pOptionLayout = nullptr;
    COptionUI* m_pEnableOption = nullptr;
    int m_nKind = 0;
    int m_nMagicType = 0;
};
