#pragma once
// The key-assignment panel of the keyboard and mouse pages: shows a key's current assignment
// as a function choice with that function's controls.
#include <map>
#include <string>
#include <vector>

#include "platform/dui/HorizontalLayoutUI.h"
#include "profile/ProfileRecords.h"

class CComboUI;

class CKeySetControlUI : public CHorizontalLayoutUI {
public:
    static CControlUI* CreateControl();

    // Finds and keeps the panel's sub-controls.
    void BindControls();
    void SetOwnerWindow(HWND window) { m_hOwner = window; }
    // Mode 1 (keyboard) offers neither the DPI nor the gun-key function.
    void SetKeySetMode(int mode);
    void SetMacroNames(const std::vector<CDuiString>& names);
    void ShowPanel(bool show);
    // Stores a key's current and default code and shows the current one.
    void SetKeyCodes(KeyAssignRecord record);
    KeyAssignRecord GetKeyCodes() const { return m_record; }
    void ShowKeyCode(const KeyAssignCode& code);
    int FindFunctionRow(int number);

private:
    CControlUI* Control(const wchar_t* name);
    CComboUI* Combo(const wchar_t* name);
    void SelectRow(const wchar_t* combo, int row);
    void SetEditText(const wchar_t* edit, int value);
    void SelectComboKeyCheck(int index);
    void SetKeyboardKeyText(const wchar_t* textId);
    // The function number a code is shown as; -1: none.
    int ShowFunctionControls(const KeyAssignCode& code);

    HWND m_hOwner = nullptr;
    int m_nMode = 1;
    KeyAssignRecord m_record;
    std::map<std::wstring, CControlUI*> m_controls;
};
