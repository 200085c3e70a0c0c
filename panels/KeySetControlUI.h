#pragma once
// The key-assignment panel of the keyboard and mouse pages: shows a key's assignment as a
// function choice with that function's controls, and builds an assignment back from them. It
// writes neither profiles nor devices; the main window stores what it builds.
#include <map>
#include <string>
#include <vector>

#include "platform/dui/HorizontalLayoutUI.h"
#include "profile/ProfileRecords.h"

class CComboUI;

class CKeySetControlUI : public CHorizontalLayoutUI {
public:
    // Function numbers: the user data of the function rows and the pages of the function tabs.
    enum Function {
        kFunctionDefault = 0,
        kFunctionMouse = 1,
        kFunctionSwing = 2,
        kFunctionWheel = 3,
        kFunctionDpi = 4,
        kFunctionFire = 5,
        kFunctionKeyboard = 6,
        kFunctionMedia = 7,
        kFunctionSystem = 8,
        kFunctionMacro = 9,
        kFunctionGunKey = 10,
        kFunctionCombination = 11,
    };
    // The play-mode row that repeats a macro a number of times.
    static constexpr int kMacroRepeatRow = 4;

    static CControlUI* CreateControl();

    // Set-up by the device page: finds and keeps the sub-controls, then the mode (1 keyboard,
    // which offers neither the DPI nor the gun-key function; 2 mouse) and the macro rows.
    void BindControls();
    void SetOwnerWindow(HWND window) { m_hOwner = window; }
    HWND GetOwnerWindow() const { return m_hOwner; }
    void SetKeySetMode(int mode);
    int GetKeySetMode() const { return m_nMode; }
    void SetMacroNames(const std::vector<CDuiString>& names);
    void AddMacroName(const CDuiString& name);
    // -1 is ignored.
    void RemoveMacroAt(int index);
    // -1 and an empty name are ignored.
    void RenameMacroAt(int index, const CDuiString& name);

    // The heading over the function: the names of the keys it edits, in order.
    void ShowSelectionHeading(const std::vector<CDuiString>& names);
    CDuiString GetSelectionHeading() { return Text(L"keyset_selection_heading"); }

    // The selected key's current and default code.
    void SetKeyCodes(KeyAssignRecord record);
    KeyAssignRecord GetKeyCodes() const { return m_record; }
    void ShowKeyCode(const KeyAssignCode& code);
    void ApplyDefaultCode() { ShowKeyCode(m_record.Default); }
    void ApplyCurrentCode() { ShowKeyCode(m_record.Current); }
    // Stores a code as the current one without showing it (a captured key).
    void SetCurrentKeyCode(const KeyAssignCode& code) { m_record.Current = code; }
    // Builds the current code from the controls, stores it and returns current and default.
    // A number outside its field's range is clamped and the edit shows the value used.
    KeyAssignRecord GetKeyCodeFromPanel();
    // First rows and initial texts, without notifications.
    void ResetPanel();

    void ShowPanel(bool show) { SetVisible(L"keyset_layout", show); }
    void ShowVirtualKeyboard(bool show) { SetVisible(L"key_fictitious_keyboard", show); }
    void ShowMacroCycleLayout(bool show) { SetVisible(L"keyset_macro_cycle_layout", show); }
    // Save, cancel and write to the device.
    void EnableButtons(bool enable);

    // The modifier options "key_ComBox_check_0" (none) to 4 (Win); -1 selects none.
    void SelectComboKeyCheck(int index);
    int GetComboKeyCheck();
    // Shows the language text of the id in the keyboard-key edit.
    void SetKeyboardKeyText(const wchar_t* textId);
    CDuiString GetKeyboardKeyText() { return Text(L"keyset_keyboard_text_edit"); }

    // The function rows: the first row whose user data is the number, or -1; the row's number,
    // -1 when it has none.
    int FindFunctionRow(int number);
    int GetFunctionType(int row);
    void SelectFunctionRow(int row) { SelectRow(L"keyset_function_combo", row); }
    int GetFunctionRow() { return Row(L"keyset_function_combo"); }
    void SelectFunctionPage(int page);

    // Rows (-1: none) and edit texts of the functions' controls, set without notifications.
    void SelectMouseKeyRow(int row) { SelectRow(L"keyset_mousekey_combo", row); }
    int GetMouseKeyRow() { return Row(L"keyset_mousekey_combo"); }
    void SelectSwingRow(int row) { SelectRow(L"keyset_mouseswing_combo", row); }
    int GetSwingRow() { return Row(L"keyset_mouseswing_combo"); }
    void SetSwingCountText(const CDuiString& text) { SetText(L"keyset_mouseswing_num_edit", text); }
    CDuiString GetSwingCountText() { return Text(L"keyset_mouseswing_num_edit"); }
    void SetSwingDelayText(const CDuiString& text) { SetText(L"keyset_mouseswing_delay_edit", text); }
    CDuiString GetSwingDelayText() { return Text(L"keyset_mouseswing_delay_edit"); }
    void SetSwingSpeedText(const CDuiString& text) { SetText(L"keyset_mouseswing_speed_edit", text); }
    CDuiString GetSwingSpeedText() { return Text(L"keyset_mouseswing_speed_edit"); }
    void SelectWheelRow(int row) { SelectRow(L"keyset_mousewheel_combo", row); }
    int GetWheelRow() { return Row(L"keyset_mousewheel_combo"); }
    void SetWheelCountText(const CDuiString& text) { SetText(L"keyset_mousewheel_num_edit", text); }
    CDuiString GetWheelCountText() { return Text(L"keyset_mousewheel_num_edit"); }
    void SetWheelDelayText(const CDuiString& text) { SetText(L"keyset_mousewheel_delay_edit", text); }
    CDuiString GetWheelDelayText() { return Text(L"keyset_mousewheel_delay_edit"); }
    void SetWheelSpeedText(const CDuiString& text) { SetText(L"keyset_mousewheel_speed_edit", text); }
    CDuiString GetWheelSpeedText() { return Text(L"keyset_mousewheel_speed_edit"); }
    void SelectDpiRow(int row) { SelectRow(L"keyset_mousedpi_combo", row); }
    int GetDpiRow() { return Row(L"keyset_mousedpi_combo"); }
    void SetFireIntervalText(const CDuiString& text) { SetText(L"keyset_mousefire_interval_edit", text); }
    CDuiString GetFireIntervalText() { return Text(L"keyset_mousefire_interval_edit"); }
    void SetFireCountText(const CDuiString& text) { SetText(L"keyset_mousefire_num_edit", text); }
    CDuiString GetFireCountText() { return Text(L"keyset_mousefire_num_edit"); }
    void SelectMediaRow(int row) { SelectRow(L"keyset_media_combo", row); }
    int GetMediaRow() { return Row(L"keyset_media_combo"); }
    void SelectSystemRow(int row) { SelectRow(L"keyset_system_combo", row); }
    int GetSystemRow() { return Row(L"keyset_system_combo"); }
    void SelectMacroRow(int row) { SelectRow(L"keyset_macro_combo", row); }
    int GetMacroRow() { return Row(L"keyset_macro_combo"); }
    int GetMacroCount();
    void SelectMacroModeRow(int row) { SelectRow(L"keyset_macro_over_combo", row); }
    int GetMacroModeRow() { return Row(L"keyset_macro_over_combo"); }
    void SetMacroCycleText(const CDuiString& text) { SetText(L"keyset_macro_cycle_edit", text); }
    CDuiString GetMacroCycleText() { return Text(L"keyset_macro_cycle_edit"); }
    void SelectGunKeyRow(int row) { SelectRow(L"keyset_gunkey_combo", row); }
    int GetGunKeyRow() { return Row(L"keyset_gunkey_combo"); }
    void SelectComboKeyRow(int row) { SelectRow(L"keyset_combokey_combo", row); }
    int GetComboKeyRow() { return Row(L"keyset_combokey_combo"); }

private:
    CControlUI* Control(const wchar_t* name);
    CComboUI* Combo(const wchar_t* name);
    // A row the list does not have selects none.
    void SelectRow(const wchar_t* combo, int row);
    int Row(const wchar_t* combo);
    void SetText(const wchar_t* edit, const CDuiString& text);
    CDuiString Text(const wchar_t* edit);
    void SetVisible(const wchar_t* name, bool visible);
    // With no macro to choose, the macro choice tells where macros are made.
    void ShowMacroChoiceTip();
    // The edit's number clamped to [low, high]; the edit then shows the number used.
    int ReadClamped(const wchar_t* edit, int low, int high);
    // Sets the controls of a code; returns the function number it is shown as, -1: none.
    int ShowFunctionControls(const KeyAssignCode& code);
    int ShowKeyboardKey(const KeyAssignCode& code);
    int ShowMacro(const KeyAssignCode& code);
    // Sets type and parameters for a function; false leaves the code as it was.
    bool BuildFunction(int function, KeyAssignCode& code);
    bool BuildKeyboardKey(KeyAssignCode& code);
    bool BuildMacro(KeyAssignCode& code);

    HWND m_hOwner = nullptr;
    int m_nMode = 1;
    KeyAssignRecord m_record;
    std::map<std::wstring, CControlUI*> m_controls;
};
