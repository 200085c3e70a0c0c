// Marks on the keyboard page's key buttons: the selected key and the keys changed from their
// defaults.
#include "devices/base/KeyMarks.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/KeySetControlUI.h"

void CZelvaronKeyboardDevice::SelectKey(int index) {
    CZelvaronUSBDevice::SelectKey(index);
    // The panel opens even when the index names no key; only the marks, the key codes and the
    // heading need a valid row.
    if (keySetPanel_ != nullptr)
        keySetPanel_->ShowPanel(true);
    // The negative test comes first because the cast would turn -1 into a huge size.
    if (index < 0 || static_cast<std::size_t>(index) >= keyList_.size())
        return;
    keymarks::MarkSelection(keyButtons_, keyList_, index, keymarks::Overlay::KeyUnset, true);
    if (keySetPanel_ != nullptr)
        keySetPanel_->SetKeyCodes(keyList_[index]);
    ShowSelectionHeading();
}

void CZelvaronKeyboardDevice::SelectFnKey(int index) {
    CZelvaronUSBDevice::SelectFnKey(index);
    if (keySetPanel_ != nullptr)
        keySetPanel_->ShowPanel(true);
    if (index < 0 || static_cast<std::size_t>(index) >= fnKeyList_.size())
        return;
    // The Fn layer marks its selection with the other overlay and takes its rows from fnKeyList_.
    // The panel's key codes and heading are not updated here.
    keymarks::MarkSelection(keyButtons_, fnKeyList_, index, keymarks::Overlay::KeySet, false);
}

void CZelvaronKeyboardDevice::ResetKeyHighlights() {
    for (CDeviceKeyButtonUI* button : keyButtons_) {
        // A slot in keyButtons_ can be null, so it is tested before the marks are cleared.
        if (button == nullptr)
            continue;
        button->SetHideKeySetImage(true);
        button->SetHideKeyUnsetImage(true);
        button->SetKeyAssignedFlag(0);
    }
}

void CZelvaronKeyboardDevice::HighlightChangedKeys() { keymarks::HighlightChangedKeys(keyButtons_, keyList_); }
