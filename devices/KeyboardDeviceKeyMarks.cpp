// Marks on the keyboard page's key buttons: the selected key and the keys changed from their
// defaults.
#include "devices/ZelvaronKeyboardDevice.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/KeySetControlUI.h"

namespace {

// Draws two overlay images on the key buttons and keeps one flag per button that tells whether it
// is marked. SelectKey and SelectFnKey run the base selection first, then hand their own key list
// to MarkSelection, which changes overlay and flag together through ShowMark. ResetKeyHighlights
// and HighlightChangedKeys clear the flags, so the next selection starts from unmarked buttons.
bool IsDefault(const KeyAssignRecord& entry) { return KeyAssignCode::IsSameAssignment(entry.Default, entry.Current); }

enum class MarkOverlay { KeySet, KeyUnset };

void ShowMark(CDeviceKeyButtonUI* button, MarkOverlay overlay, bool shown) {
    if (overlay == MarkOverlay::KeySet)
        button->SetHideKeySetImage(!shown);
    else
        button->SetHideKeyUnsetImage(!shown);
    // The flag serves both overlays: it tells that a button is marked, but not with which image.
    button->SetKeyAssignedFlag(shown ? 1 : 0);
}

// Moves the selection mark to key selected; other marked keys keep it only while they differ
// from their defaults. strict also asks the extra bytes to match before a selected key loses it.
void MarkSelection(const std::vector<CDeviceKeyButtonUI*>& buttons, const std::vector<KeyAssignRecord>& keys,
                   int selected, MarkOverlay overlay, bool strict) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        CDeviceKeyButtonUI* button = buttons[i];
        if (button == nullptr)
            continue;
        const bool isSelected = static_cast<int>(i) == selected;
        const bool atDefault = i < keys.size() && IsDefault(keys[i]);
        // An unmarked key gets the mark on selection even at its default. Selecting it again takes
        // the path below, which clears the mark if the key is at its default and, when strict, its
        // extra bytes match.
        if (button->GetKeyAssignedFlag() == 0) {
            if (isSelected)
                ShowMark(button, overlay, true);
            continue;
        }
        if (atDefault)
            ShowMark(button, overlay, false);
        if (isSelected) {
            // atDefault is tested first because it also proves that i lies within keys.
            const bool unmark = atDefault && (!strict || keys[i].Default.Extra == keys[i].Current.Extra);
            ShowMark(button, overlay, !unmark);
        }
    }
}

}  // namespace

void CZelvaronKeyboardDevice::SelectKey(int index) {
    CZelvaronUSBDevice::SelectKey(index);
    // The panel opens before the range check, so an index outside keyList_ still shows it.
    if (keySetPanel_ != nullptr)
        keySetPanel_->ShowPanel(true);
    if (index < 0 || static_cast<std::size_t>(index) >= keyList_.size())
        return;
    MarkSelection(keyButtons_, keyList_, index, MarkOverlay::KeyUnset, true);
    if (keySetPanel_ != nullptr)
        keySetPanel_->SetKeyCodes(keyList_[index]);
}

void CZelvaronKeyboardDevice::SelectFnKey(int index) {
    CZelvaronUSBDevice::SelectFnKey(index);
    if (keySetPanel_ != nullptr)
        keySetPanel_->ShowPanel(true);
    if (index < 0 || static_cast<std::size_t>(index) >= fnKeyList_.size())
        return;
    MarkSelection(keyButtons_, fnKeyList_, index, MarkOverlay::KeySet, false);
}

void CZelvaronKeyboardDevice::ResetKeyHighlights() {
    for (CDeviceKeyButtonUI* button : keyButtons_) {
        if (button == nullptr)
            continue;
        button->SetHideKeySetImage(true);
        button->SetHideKeyUnsetImage(true);
        button->SetKeyAssignedFlag(0);
    }
}

void CZelvaronKeyboardDevice::HighlightChangedKeys() {
    for (std::size_t i = 0; i < keyButtons_.size(); ++i) {
        CDeviceKeyButtonUI* button = keyButtons_[i];
        if (button == nullptr)
            continue;
        // A button past the end of keyList_ has no record to compare and counts as unchanged.
        button->SetHideKeySetImage(i >= keyList_.size() || IsDefault(keyList_[i]));
        button->SetHideKeyUnsetImage(true);
        button->SetKeyAssignedFlag(0);
    }
}
