// The mouse page's key tooltips, its key-info list and the logo's tooltip.
#include <string>

#include "devices/base/KeyAssignmentText.h"
#include "devices/light/LightOps.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/KeySetControlUI.h"
#include "panels/NumberedRowUI.h"
#include "platform/dui/LabelUI.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/PaintManagerUI.h"

namespace {

constexpr wchar_t kKeyInfoList[] = L"device_setkeyinfo_list";
constexpr int kRowHeight = 25;
// The same bit as DT_END_ELLIPSIS in the Windows DrawText flags.
constexpr UINT kEndEllipsis = 0x8000;

// Returns null when the row is no container or has no item at the index, so callers test the
// result. The cast to a label is unchecked and holds because NewKeyInfoRow adds nothing but
// labels.
CLabelUI* RowLabel(CControlUI* row, int index) {
    auto* items = static_cast<IContainerUI*>(row->GetInterface(L"IContainer"));
    return items != nullptr && index < items->GetCount() ? static_cast<CLabelUI*>(items->GetItemAt(index)) : nullptr;
}

// The skin may restyle a row (its height and its number's badge) through the style "key_info_row" and
// its two labels (their palette) through "key_info_name" and "key_info_function". The number is the
// one of the button's callout in the picture.
CControlUI* NewKeyInfoRow(const CPaintManagerUI* manager, int index) {
    auto* row = new CNumberedRowUI();
    row->SetFixedHeight(kRowHeight);
    row->SetText(std::to_wstring(index + 1).c_str());
    // The skin's style is applied after the built-in values, so it wins where both set an
    // attribute. Without a manager the built-in values stay.
    if (manager != nullptr)
        row->ApplyAttributeList(manager->GetStyle(L"key_info_row"));
    auto* name = new CLabelUI();
    name->SetFixedWidth(200);
    name->SetTextColor(0xFFFFFFFF);
    auto* text = new CLabelUI();
    text->SetFixedWidth(180);
    text->SetTextColor(0xFF0099FF);
    if (manager != nullptr) {
        name->ApplyAttributeList(manager->GetStyle(L"key_info_name"));
        text->ApplyAttributeList(manager->GetStyle(L"key_info_function"));
    }
    // Added after the skin's style, so a text style set there cannot drop the ellipsis; the other
    // style bits are kept.
    text->SetTextStyle(text->GetTextStyle() | kEndEllipsis);
    // The order is fixed: SetKeyTooltip reads the name as item 0 and the assigned function as item
    // 1.
    row->Add(name);
    row->Add(text);
    // A row starts hidden because it may only fill a gap in the list; SetKeyTooltip shows it once
    // its own key has a text.
    row->SetVisible(false);
    row->SetEnabled(false);
    return row;
}

}  // namespace

// Puts the one-based button number and the translated key name into the heading format, so index 0
// is shown as button 1. An index outside the name table gives an empty string.
CDuiString CZelvaronMouseDevice::KeyName(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= MouseKeyNameTable.size())
        return CDuiString();
    CDuiString name;
    name.Format(LanguageText(L"keyset_mouse_button_heading").GetData(), index + 1,
                LanguageText(MouseKeyNameTable[static_cast<std::size_t>(index)]).GetData());
    return name;
}

void CZelvaronMouseDevice::ShowSelectionHeading() {
    // A negative selectedKey_ means that no key is selected, and the panel's heading is left as it
    // is.
    if (keySetPanel_ != nullptr && selectedKey_ >= 0)
        keySetPanel_->ShowSelectionHeading({KeyName(selectedKey_)});
}

// Writes the button first and then copies the button's title and text into the list row, so
// tooltip and list agree. A page without the list still gets the tooltip.
void CZelvaronMouseDevice::SetKeyTooltip(int index, CDuiString text) {
    CDeviceKeyButtonUI* button = GetKeyButton(index);
    if (button == nullptr)
        return;
    // A key beyond the name table keeps the title its button already has.
    if (static_cast<std::size_t>(index) < MouseKeyNameTable.size())
        button->SetUserToolTitle(LanguageText(MouseKeyNameTable[static_cast<std::size_t>(index)]));
    button->SetUserToolText(text);
    auto* list = static_cast<CListUI*>(FindPageControl(kKeyInfoList));
    if (list == nullptr)
        return;
    // Row positions equal key indexes, so gaps are filled: with 2 rows and index 4, rows 2, 3 and
    // 4 are added, numbered 3, 4 and 5.
    while (list->GetCount() <= index)
        list->Add(NewKeyInfoRow(list->GetManager(), list->GetCount()));
    CControlUI* row = list->GetItemAt(index);
    if (CLabelUI* name = RowLabel(row, 0))
        name->SetText(button->GetUserToolTitle());
    if (CLabelUI* assigned = RowLabel(row, 1))
        assigned->SetText(button->GetUserToolText());
    // The button's own flag: a key on another settings page still has its row.
    row->SetVisible(button->IsOwnVisible());
}

void CZelvaronMouseDevice::SetLogoTooltip() {
    if (logoButton_ == nullptr)
        return;
    logoButton_->SetUserToolTitle(L"Logo");
    CDuiString text = LanguageText(L"Light_Set") + L"\n" + LanguageText(L"Overall_Light_Set");
    const int mode = light::Load(lightState_.Mode());
    // Modes below kLightModeCount are built in and their names are translated. Higher ones count
    // into the custom effects, so mode kLightModeCount is custom effect 0.
    if (mode < kLightModeCount) {
        if (static_cast<std::size_t>(mode) < lightModeNames_.size())
            text += LanguageText(lightModeNames_[static_cast<std::size_t>(mode)]);
    } else if (static_cast<std::size_t>(mode - kLightModeCount) < customLightNames_.size()) {
        // A custom effect's name is shown as stored, without a language lookup.
        text += customLightNames_[static_cast<std::size_t>(mode - kLightModeCount)];
    }
    logoButton_->SetUserToolText(text);
}

void CZelvaronMouseDevice::RefreshKeyTooltips() {
    // The loop runs over a copy, so it does not depend on keyList_ staying unchanged during the
    // calls it makes.
    const std::vector<KeyAssignRecord> keys = keyList_;
    auto* list = static_cast<CListUI*>(FindPageControl(kKeyInfoList));
    if (list != nullptr)
        list->RemoveAll();
    const KeyTextSources sources{KeyTextFamily::Mouse, [this](const wchar_t* id) { return LanguageText(id); },
                                 macroNames_};
    // A key without an assignment text is skipped: its tooltip stays, and its row is absent or a
    // hidden filler.
    for (std::size_t k = 0; k < keys.size(); ++k) {
        CDuiString text;
        if (KeyAssignmentText(keys[k].Current, sources, text))
            SetKeyTooltip(static_cast<int>(k), text);
    }
    SetLogoTooltip();
    // Marking comes after the rows are rebuilt, since RemoveAll dropped the marked one with the
    // rest.
    MarkSelectedKeyRow();
    ShowSelectionHeading();
    if (list != nullptr) {
        list->SetVisible(true);
        list->Invalidate();
    }
}

// The mark is the skin's style "key_info_row_marked" over the row's own look; the rows are disabled,
// so the list's selection look cannot show it.
void CZelvaronMouseDevice::MarkSelectedKeyRow() {
    auto* list = static_cast<CListUI*>(FindPageControl(kKeyInfoList));
    if (list == nullptr)
        return;
    const CDeviceKeyButtonUI* selected = GetKeyButton(selectedKey_);
    // The mark needs a selected key whose button carries the assigned flag and does not hide its
    // key-set image.
    const bool shown = selected != nullptr && selected->GetKeyAssignedFlag() != 0 && !selected->IsKeySetImageHidden();
    const CDuiString mark = list->GetManager() != nullptr ? list->GetManager()->GetStyle(L"key_info_row_marked") : CDuiString();
    for (int i = 0; i < list->GetCount(); ++i) {
        CControlUI* row = list->GetItemAt(i);
        // Clearing the background image on each row takes the mark off the previously selected one
        // before the current row gets it.
        row->SetBkImage(L"");
        if (shown && i == selectedKey_)
            row->ApplyAttributeList(mark);
    }
}
