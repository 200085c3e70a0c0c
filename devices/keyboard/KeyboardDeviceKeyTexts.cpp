// The keyboard page's key tooltips: the name of each key and the function it is assigned to.
#include "devices/base/KeyAssignmentText.h"
#include "devices/keyboard/KeyboardPositionCodeTable.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/KeySetControlUI.h"
#include "panels/KeyTables.h"

CDuiString CZelvaronKeyboardDevice::KeyName(int index) {
    if (index < 0 || index >= kKeyboardPositionCount)
        return CDuiString();
    const KeyFactoryCode& factory = KeyboardPositionCodeTable[index];
    // The name is found by matching all three code bytes, not by index, because DeviceKeyTable has
    // its own row order. A code without a row gives an empty name.
    const int row = FindRow(DeviceKeyTable, [&](const KeyAssignCode& key) {
        return key.FunctionType == factory.FunctionType && key.Param1 == factory.Param1 && key.Param2 == factory.Param2;
    });
    return row >= 0 ? LanguageText(DeviceKeyTextId(row)) : CDuiString();
}

void CZelvaronKeyboardDevice::ShowSelectionHeading() {
    if (keySetPanel_ != nullptr && selectedKey_ >= 0)
        keySetPanel_->ShowSelectionHeading({KeyName(selectedKey_)});
}

void CZelvaronKeyboardDevice::SetKeyTooltip(int index, CDuiString text) {
    CDeviceKeyButtonUI* button = GetKeyButton(index);
    if (button == nullptr)
        return;
    const CDuiString name = KeyName(index);
    button->SetUserToolTitle(name);
    // A key whose function has the same name as the key itself counts as unchanged, so its mark is
    // hidden. The comparison ignores case.
    button->SetHideKeySetImage(name.CompareNoCase(text) == 0);
    button->SetUserToolText(name + LanguageText(L"Key_Set") + text);
}

void CZelvaronKeyboardDevice::RefreshKeyTooltips() {
    // Loops over a copy, so a change to keyList_ during the calls below cannot disturb the loop.
    const std::vector<KeyAssignRecord> keys = keyList_;
    const KeyTextSources sources{KeyTextFamily::Keyboard, [this](const wchar_t* id) { return LanguageText(id); },
                                 macroNames_};
    for (std::size_t k = 0; k < keys.size(); ++k) {
        CDuiString text;
        // A key whose assignment yields no text keeps the tooltip it had.
        if (KeyAssignmentText(keys[k].Current, sources, text))
            SetKeyTooltip(static_cast<int>(k), text);
    }
    SetRepeatDelayLabel(systemStages_.RepeatDelay);
    SetRepeatInputTip();
    // The heading is built from KeyName, so it is renewed here too when the language texts have
    // changed.
    ShowSelectionHeading();
}
