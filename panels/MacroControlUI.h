#pragma once
// The macro editor of the keyboard and mouse pages: the device's named macros ("macro.config"
// and one ".mac" file per macro in the device's folder).
#include <vector>

#include "platform/dui/HorizontalLayoutUI.h"

class CMacroControlUI : public CHorizontalLayoutUI {
public:
    static CControlUI* CreateControl();

    // The folder ends with '/'.
    void SetMacroFolder(const CDuiString& folder) { m_sMacroFolder = folder; }
    const CDuiString& GetMacroFolder() const { return m_sMacroFolder; }
    void SetOwnerWindow(HWND window) { m_hOwner = window; }
    // Appends one row per "macro.config" entry to the macro list and its name to the name list.
    void LoadMacroList();
    std::vector<CDuiString> GetMacroNames() const { return m_macroNames; }

private:
    CDuiString m_sMacroFolder;
    HWND m_hOwner = nullptr;
    std::vector<CDuiString> m_macroNames;
};
