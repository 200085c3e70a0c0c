// The key-assignment panel's set-up, its macro rows and the accessors of its controls.
#include "panels/KeySetControlUI.h"

#include <cwchar>

#include "platform/dui/ComboUI.h"
#include "platform/dui/ListLabelElementUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/TabLayoutUI.h"

namespace {

// Names that BindControls looks up and keeps. Control returns null for a name missing from this
// list, and the setters then do nothing while the getters give -1 or an empty text, so a new
// accessor needs its control's name here too.
constexpr const wchar_t* kCachedControls[] = {
    L"keyset_layout", L"keyset_function_combo", L"function_switch_tablayout", L"key_butt_keydefalut",
    L"key_butt_keysave", L"key_butt_keycancel", L"key_butt_prosave", L"key_fictitious_keyboard",
    L"keyset_mousekey_combo", L"keyset_mouseswing_combo", L"keyset_mouseswing_num_edit",
    L"keyset_mouseswing_delay_edit", L"keyset_mouseswing_speed_edit", L"keyset_mousewheel_combo",
    L"keyset_mousewheel_num_edit", L"keyset_mousewheel_delay_edit", L"keyset_mousewheel_speed_edit",
    L"keyset_mousedpi_combo", L"keyset_mousefire_interval_edit", L"keyset_mousefire_num_edit",
    L"keyset_keyboard_text_edit", L"keyset_media_combo", L"keyset_system_combo", L"keyset_macro_combo",
    L"keyset_macro_over_combo", L"keyset_macro_cycle_layout", L"keyset_macro_cycle_edit", L"keyset_gunkey_combo",
    L"keyset_combokey_combo", L"keyset_selection_heading"};

// Options 0 to 4. They are not in kCachedControls; the two modifier methods look them up by name
// on each call.
constexpr int kModifierOptions = 5;

CDuiString ModifierOptionName(int index) {
    CDuiString name;
    name.Format(L"key_ComBox_check_%d", index);
    return name;
}

}  // namespace

CControlUI* CKeySetControlUI::CreateControl() { return new CKeySetControlUI(); }

// Has to run before the accessors, which find nothing while the map is empty. The map holds plain
// pointers it does not own, so it must be filled again if the sub-controls are ever replaced.
// Clearing first leaves no old pointer behind when there is no paint manager.
void CKeySetControlUI::BindControls() {
    m_controls.clear();
    if (m_pManager == nullptr)
        return;
    // A name the layout lacks gets no entry, so a stored pointer is never null.
    for (const wchar_t* name : kCachedControls)
        if (CControlUI* control = m_pManager->FindSubControlByName(this, name))
            m_controls[name] = control;
}

// Uses find rather than the index operator, which would add a null entry for an unknown name.
CControlUI* CKeySetControlUI::Control(const wchar_t* name) {
    const auto found = m_controls.find(name);
    return found != m_controls.end() ? found->second : nullptr;
}

// Asks the control for its combo interface, so callers get null both for a missing control and for
// one of another kind.
CComboUI* CKeySetControlUI::Combo(const wchar_t* name) {
    CControlUI* control = Control(name);
    return control != nullptr ? static_cast<CComboUI*>(control->GetInterface(L"Combo")) : nullptr;
}

void CKeySetControlUI::SelectRow(const wchar_t* combo, int row) {
    // In a list of five rows, row 4 is selected, while 5 and -1 both become -1 and clear the old
    // selection.
    if (CComboUI* list = Combo(combo))
        list->SelectItem(row >= 0 && row < list->GetCount() ? row : -1, false, false);
}

int CKeySetControlUI::Row(const wchar_t* combo) {
    CComboUI* list = Combo(combo);
    return list != nullptr ? list->GetCurSel() : -1;
}

void CKeySetControlUI::SetText(const wchar_t* edit, const CDuiString& text) {
    if (CControlUI* control = Control(edit))
        control->SetText(text);
}

CDuiString CKeySetControlUI::Text(const wchar_t* edit) {
    CControlUI* control = Control(edit);
    return control != nullptr ? control->GetText() : CDuiString();
}

void CKeySetControlUI::SetVisible(const wchar_t* name, bool visible) {
    if (CControlUI* control = Control(name))
        control->SetVisible(visible);
}

void CKeySetControlUI::SetKeySetMode(int mode) {
    m_nMode = mode;
    if (mode != 1)
        return;
    // The rows are hidden, not removed, so the other rows keep their indices and FindFunctionRow
    // still finds these two. The function combo must already be bound.
    CComboUI* functions = Combo(L"keyset_function_combo");
    for (int number : {kFunctionDpi, kFunctionGunKey}) {
        const int row = FindFunctionRow(number);
        if (functions != nullptr && row >= 0)
            functions->GetItemAt(row)->SetVisible(false);
    }
}

void CKeySetControlUI::ShowSelectionHeading(const std::vector<CDuiString>& names) {
    CDuiString heading;
    // The separator depends on the heading so far, so the first name gets none: "A" and "B" give
    // "A, B". An empty list clears the heading.
    for (const CDuiString& name : names)
        heading += (heading.IsEmpty() ? L"" : L", ") + name;
    SetText(L"keyset_selection_heading", heading);
}

// The tip depends on the row count, so each method here that adds or removes a macro row calls
// this after the change.
void CKeySetControlUI::ShowMacroChoiceTip() {
    if (CComboUI* macros = Combo(L"keyset_macro_combo"))
        macros->SetTipValue(macros->GetCount() == 0 ? L"keyset_macro_none_tip" : L"keyset_choose_tip");
}

// Appends to the rows the list already has, then clears the selection so that no macro counts as
// chosen.
void CKeySetControlUI::SetMacroNames(const std::vector<CDuiString>& names) {
    for (const CDuiString& name : names)
        AddMacroName(name);
    SelectMacroRow(-1);
    // Needed for an empty list of names, for which AddMacroName never runs.
    ShowMacroChoiceTip();
}

void CKeySetControlUI::AddMacroName(const CDuiString& name) {
    CComboUI* macros = Combo(L"keyset_macro_combo");
    if (macros == nullptr)
        return;
    auto* row = new CListLabelElementUI();
    row->SetFixedHeight(30);
    // A macro's name is the user's own text, never a language id.
    row->SetResourceText(false);
    row->SetText(name);
    macros->Add(row);
    ShowMacroChoiceTip();
}

// The rows after the removed one move up by one, so row indices a caller holds beyond it are no
// longer valid.
void CKeySetControlUI::RemoveMacroAt(int index) {
    CComboUI* macros = Combo(L"keyset_macro_combo");
    if (macros != nullptr && index >= 0)
        macros->RemoveAt(index);
    ShowMacroChoiceTip();
}

// Changes the text in place: order, selection and count stay the same, so the tip needs no update.
void CKeySetControlUI::RenameMacroAt(int index, const CDuiString& name) {
    CComboUI* macros = Combo(L"keyset_macro_combo");
    if (macros == nullptr || index < 0 || name.IsEmpty())
        return;
    if (CControlUI* row = macros->GetItemAt(index))
        row->SetText(name);
}

int CKeySetControlUI::GetMacroCount() {
    CComboUI* macros = Combo(L"keyset_macro_combo");
    return macros != nullptr ? macros->GetCount() : 0;
}

// Only the current code is shown. The default one waits in m_record until ApplyDefaultCode shows
// it.
void CKeySetControlUI::SetKeyCodes(KeyAssignRecord record) {
    m_record = record;
    ShowKeyCode(m_record.Current);
}

// Changes the controls only; m_record keeps its codes. An empty list, such as the macro list
// before any macro exists, ends with no selection, because SelectRow turns row 0 into -1 there.
void CKeySetControlUI::ResetPanel() {
    for (const wchar_t* combo : {L"keyset_mousekey_combo", L"keyset_mousedpi_combo", L"keyset_media_combo",
                                 L"keyset_system_combo", L"keyset_macro_combo", L"keyset_macro_over_combo",
                                 L"keyset_gunkey_combo", L"keyset_combokey_combo"})
        SelectRow(combo, 0);
    SetFireIntervalText(L"50");
    SetFireCountText(L"2");
    SetMacroCycleText(L"1");
}

void CKeySetControlUI::EnableButtons(bool enable) {
    for (const wchar_t* button : {L"key_butt_keysave", L"key_butt_keycancel", L"key_butt_prosave"})
        if (CControlUI* control = Control(button))
            control->SetEnabled(enable);
}

void CKeySetControlUI::SelectComboKeyCheck(int index) {
    if (m_pManager == nullptr)
        return;
    // Every option is set, not just the chosen one, so at most one ends up selected. Index -1
    // matches none and clears them all.
    for (int i = 0; i < kModifierOptions; ++i)
        if (auto* option = static_cast<COptionUI*>(m_pManager->FindSubControlByName(this, ModifierOptionName(i))))
            option->Selected(i == index, false);
}

// The first selected option wins. -1 means that none is selected or that there is no paint manager
// yet.
int CKeySetControlUI::GetComboKeyCheck() {
    if (m_pManager == nullptr)
        return -1;
    for (int i = 0; i < kModifierOptions; ++i) {
        auto* option = static_cast<COptionUI*>(m_pManager->FindSubControlByName(this, ModifierOptionName(i)));
        if (option != nullptr && option->IsSelected())
            return i;
    }
    return -1;
}

void CKeySetControlUI::SetKeyboardKeyText(const wchar_t* textId) {
    CControlUI* edit = Control(L"keyset_keyboard_text_edit");
    if (edit == nullptr || m_pManager == nullptr)
        return;
    // The label "text_test" serves as a translator: it is given the id, and the text read back
    // from it goes into the edit. Without the label the edit shows the id itself.
    CControlUI* label = m_pManager->FindSubControlByName(this, L"text_test");
    if (label == nullptr) {
        edit->SetText(textId);
        return;
    }
    label->SetText(textId);
    edit->SetText(label->GetText());
}

// Goes by user data, not position, so the layout may list the functions in its own order: if row 2
// carries "5", looking for kFunctionFire returns 2.
int CKeySetControlUI::FindFunctionRow(int number) {
    CComboUI* functions = Combo(L"keyset_function_combo");
    if (functions == nullptr)
        return -1;
    for (int row = 0; row < functions->GetCount(); ++row)
        if (GetFunctionType(row) == number)
            return row;
    return -1;
}

int CKeySetControlUI::GetFunctionType(int row) {
    CComboUI* functions = Combo(L"keyset_function_combo");
    CControlUI* item = functions != nullptr && row >= 0 ? functions->GetItemAt(row) : nullptr;
    const CDuiString data = item != nullptr ? item->GetUserData() : CDuiString();
    // Only empty user data gives -1. Text that does not start with a number reads as 0, which is
    // kFunctionDefault.
    return data.IsEmpty() ? -1 : static_cast<int>(std::wcstol(data.GetData(), nullptr, 10));
}

void CKeySetControlUI::SelectFunctionPage(int page) {
    // Unlike Combo, this cast does not ask the control for its kind, so the layout must keep a tab
    // layout under this name.
    if (auto* pages = static_cast<CTabLayoutUI*>(Control(L"function_switch_tablayout")))
        pages->SelectItem(page, false);
}
