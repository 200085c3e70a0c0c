#include "panels/KeySetControlUI.h"

#include "panels/KeyTables.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/TabLayoutUI.h"
#include "platform/dui/ListLabelElementUI.h"

namespace {

constexpr const wchar_t* kCachedControls[] = {
    L"keyset_layout", L"keyset_function_combo", L"function_switch_tablayout", L"key_butt_keydefalut",
    L"key_butt_keysave", L"key_butt_keycancel", L"key_butt_prosave", L"key_fictitious_keyboard",
    L"keyset_mousekey_combo", L"keyset_mouseswing_combo", L"keyset_mouseswing_num_edit",
    L"keyset_mouseswing_delay_edit", L"keyset_mouseswing_speed_edit", L"keyset_mousewheel_combo",
    L"keyset_mousewheel_num_edit", L"keyset_mousewheel_delay_edit", L"keyset_mousewheel_speed_edit",
    L"keyset_mousedpi_combo", L"keyset_mousefire_interval_edit", L"keyset_mousefire_num_edit",
    L"keyset_keyboard_text_edit", L"keyset_media_combo", L"keyset_system_combo", L"keyset_macro_combo",
    L"keyset_macro_over_combo", L"keyset_macro_cycle_layout", L"keyset_macro_cycle_edit", L"keyset_gunkey_combo",
    L"keyset_combokey_combo"};

constexpr int kFunctionDpi = 4;
constexpr int kFunctionKeyboard = 6;
constexpr int kFunctionGunKey = 10;
constexpr int kFunctionCombination = 11;

template <typename Table>
int RowWithParams(const Table& table, const KeyAssignCode& code) {
    for (std::size_t row = 0; row < table.size(); ++row)
        if (table[row].Param1 == code.Param1 && table[row].Param2 == code.Param2)
            return static_cast<int>(row);
    return -1;
}

}  // namespace

CControlUI* CKeySetControlUI::CreateControl() { return new CKeySetControlUI(); }

void CKeySetControlUI::BindControls() {
    m_controls.clear();
    if (m_pManager == nullptr)
        return;
    for (const wchar_t* name : kCachedControls)
        if (CControlUI* control = m_pManager->FindSubControlByName(this, name))
            m_controls[name] = control;
}

CControlUI* CKeySetControlUI::Control(const wchar_t* name) {
    const auto found = m_controls.find(name);
    return found != m_controls.end() ? found->second : nullptr;
}

CComboUI* CKeySetControlUI::Combo(const wchar_t* name) {
    CControlUI* control = Control(name);
    return control != nullptr ? static_cast<CComboUI*>(control->GetInterface(L"Combo")) : nullptr;
}

void CKeySetControlUI::SelectRow(const wchar_t* combo, int row) {
    if (CComboUI* list = Combo(combo))
        list->SelectItem(row, false, false);
}

void CKeySetControlUI::SetEditText(const wchar_t* edit, int value) {
    if (CControlUI* control = Control(edit)) {
        CDuiString text;
        text.Format(L"%d", value);
        control->SetText(text);
    }
}

void CKeySetControlUI::SetKeySetMode(int mode) {
    m_nMode = mode;
    if (mode != 1)
        return;
    CComboUI* functions = Combo(L"keyset_function_combo");
    for (int number : {kFunctionDpi, kFunctionGunKey}) {
        const int row = FindFunctionRow(number);
        if (functions != nullptr && row >= 0)
            functions->GetItemAt(row)->SetVisible(false);
    }
}

void CKeySetControlUI::SetMacroNames(const std::vector<CDuiString>& names) {
    CComboUI* macros = Combo(L"keyset_macro_combo");
    if (macros == nullptr)
        return;
    for (const CDuiString& name : names) {
        auto* row = new CListLabelElementUI();
        row->SetFixedHeight(30);
        row->SetText(name);
        macros->Add(row);
    }
    macros->SelectItem(-1, false, false);
}

void CKeySetControlUI::ShowPanel(bool show) {
    if (CControlUI* layout = Control(L"keyset_layout"))
        layout->SetVisible(show);
}

void CKeySetControlUI::SetKeyCodes(KeyAssignRecord record) {
    m_record = record;
    ShowKeyCode(m_record.Current);
}

int CKeySetControlUI::FindFunctionRow(int number) {
    CComboUI* functions = Combo(L"keyset_function_combo");
    if (functions == nullptr)
        return -1;
    for (int row = 0; row < functions->GetCount(); ++row) {
        CControlUI* item = functions->GetItemAt(row);
        const CDuiString data = item != nullptr ? item->GetUserData() : CDuiString();
        if (!data.IsEmpty() && std::wcstol(data.GetData(), nullptr, 10) == number)
            return row;
    }
    return -1;
}

void CKeySetControlUI::SelectComboKeyCheck(int index) {
    if (m_pManager == nullptr)
        return;
    for (int i = 0; i < 5; ++i) {
        CDuiString name;
        name.Format(L"key_ComBox_check_%d", i);
        if (auto* option = static_cast<COptionUI*>(m_pManager->FindSubControlByName(this, name)))
            option->Selected(i == index, false);
    }
}

void CKeySetControlUI::SetKeyboardKeyText(const wchar_t* textId) {
    CControlUI* edit = Control(L"keyset_keyboard_text_edit");
    if (edit == nullptr || m_pManager == nullptr)
        return;
    CControlUI* label = m_pManager->FindSubControlByName(this, L"text_test");
    if (label == nullptr) {
        edit->SetText(textId);
        return;
    }
    label->SetText(textId);
    edit->SetText(label->GetText());
}

int CKeySetControlUI::ShowFunctionControls(const KeyAssignCode& code) {
    if (KeyAssignCode::IsSameAssignment(code, m_record.Default))
        return 0;
    switch (code.FunctionType) {
    case 0x10:
        SelectRow(L"keyset_mousekey_combo", RowWithParams(MouseKeyCodeTable, code));
        return 1;
    case 0x11:
    case 0x12: {
        const bool swing = code.FunctionType == 0x11;
        SetEditText(swing ? L"keyset_mouseswing_delay_edit" : L"keyset_mousewheel_delay_edit", code.Param1 >> 4);
        SetEditText(swing ? L"keyset_mouseswing_speed_edit" : L"keyset_mousewheel_speed_edit", code.Param1 & 0x0F);
        const bool second = (code.Param2 & 0x80) != 0;
        const int count = !second ? code.Param2 : swing ? code.Param2 & 0x7F : 128 - (code.Param2 & 0x7F);
        SetEditText(swing ? L"keyset_mouseswing_num_edit" : L"keyset_mousewheel_num_edit", count);
        SelectRow(swing ? L"keyset_mouseswing_combo" : L"keyset_mousewheel_combo", second ? 1 : 0);
        return swing ? 2 : 3;
    }
    case 0x13:
        SelectRow(L"keyset_mousedpi_combo", RowWithParams(DpiKeyCodeTable, code));
        return kFunctionDpi;
    case 0x14:
        SetEditText(L"keyset_mousefire_interval_edit", code.Param1);
        SetEditText(L"keyset_mousefire_num_edit", code.Param2);
        return 5;
    case 0x20: {
        auto keyRow = [&](std::size_t first) {
            for (std::size_t row = first; row < DeviceKeyTable.size(); ++row)
                if (DeviceKeyTable[row].FunctionType == 0x20 && DeviceKeyTable[row].Param1 == 0 &&
                    DeviceKeyTable[row].Param2 == code.Param2)
                    return static_cast<int>(row);
            return -1;
        };
        if (code.Param1 == 0) {
            const int row = keyRow(0);
            if (row >= 0) {
                SelectComboKeyCheck(0);
                SetKeyboardKeyText(KeyTextIdTable[kDeviceKeyTextIdBase + row]);
            } else {
                SelectComboKeyCheck(-1);
                if (CControlUI* edit = Control(L"keyset_keyboard_text_edit"))
                    edit->SetText(L"");
                m_record.Current.Param1 = 0;
                m_record.Current.Param2 = 0;
            }
            return kFunctionKeyboard;
        }
        if (code.Param1 == 0x10) {
            SelectRow(L"keyset_combokey_combo", RowWithParams(ComboKeyCodeTable, code));
            return kFunctionCombination;
        }
        if (code.Param1 > 128)
            return kFunctionKeyboard;
        int option = 0;
        for (int r = 0; r < 8; ++r)
            if (DeviceKeyTable[r].Param1 == code.Param1 && DeviceKeyTable[r].Param2 == 0)
                option = (r + 1) % 5 + (r + 1) / 5;
        SelectComboKeyCheck(option);
        const int row = keyRow(8);
        if (row >= 0)
            SetKeyboardKeyText(KeyTextIdTable[kDeviceKeyTextIdBase + row]);
        return kFunctionKeyboard;
    }
    case 0x30:
        SelectRow(L"keyset_media_combo", RowWithParams(MediaKeyCodeTable, code));
        return 7;
    case 0x40:
        SelectRow(L"keyset_system_combo", RowWithParams(SystemKeyCodeTable, code));
        return 8;
    case 0x70:
    case 0x71: {
        CComboUI* macros = Combo(L"keyset_macro_combo");
        const bool known = macros != nullptr && code.Param1 < macros->GetCount();
        const bool repeat = code.FunctionType == 0x71;
        SelectRow(L"keyset_macro_combo", known ? code.Param1 : -1);
        if (repeat) {
            SetEditText(L"keyset_macro_cycle_edit", code.Param2);
            SelectRow(L"keyset_macro_over_combo", 4);
        } else {
            SelectRow(L"keyset_macro_over_combo", known ? code.Param2 : -1);
        }
        if (CControlUI* cycle = Control(L"keyset_macro_cycle_layout"))
            cycle->SetVisible(repeat && known);
        return 9;
    }
    case 0x72:
        SelectRow(L"keyset_gunkey_combo", code.Param1);
        return kFunctionGunKey;
    case 0xB0:
        SelectRow(L"keyset_combokey_combo", -1);
        return kFunctionCombination;
    default:
        return -1;
    }
}

void CKeySetControlUI::ShowKeyCode(const KeyAssignCode& code) {
    const int function = ShowFunctionControls(code);
    const int row = function >= 0 ? FindFunctionRow(function) : -1;
    CControlUI* layout = Control(L"keyset_layout");
    if (row < 0) {
        if (layout != nullptr)
            layout->SetVisible(false);
        return;
    }
    if (layout != nullptr)
        layout->SetVisible(true);
    SelectRow(L"keyset_function_combo", row);
    if (CControlUI* keyboard = Control(L"key_fictitious_keyboard"))
        keyboard->SetVisible(function == kFunctionKeyboard);
    if (auto* pages = static_cast<CTabLayoutUI*>(Control(L"function_switch_tablayout")))
        pages->SelectItem(function);
}
