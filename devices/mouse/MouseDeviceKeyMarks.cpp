// Marks on the mouse page's key buttons, the key selection and the mouse's key lists. The
// selection mark is the "keysetimage" overlay, the one that also marks changed keys.
#include <cstring>

#include "devices/base/KeyMarks.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/KeySetControlUI.h"

// The key panel is shown even when the index is outside the key list; the marks, the key codes and
// the heading need a valid entry and are left as they are otherwise.
void CZelvaronMouseDevice::SelectKey(int index) {
    CZelvaronUSBDevice::SelectKey(index);
    if (keySetPanel_ != nullptr)
        keySetPanel_->ShowPanel(true);
    if (index < 0 || static_cast<std::size_t>(index) >= keyList_.size())
        return;
    keymarks::MarkSelection(keyButtons_, keyList_, index, keymarks::Overlay::KeySet, false);
    MarkSelectedKeyRow();
    if (keySetPanel_ != nullptr)
        keySetPanel_->SetKeyCodes(keyList_[static_cast<std::size_t>(index)]);
    ShowSelectionHeading();
}

// Hiding the overlay on every button takes the selection mark away together with the marks of
// changed keys, since both use the same image.
void CZelvaronMouseDevice::ResetKeyHighlights() {
    for (CDeviceKeyButtonUI* button : keyButtons_)
        if (button != nullptr)
            button->SetHideKeySetImage(true);
    MarkSelectedKeyRow();
}

void CZelvaronMouseDevice::HighlightChangedKeys() {
    keymarks::HighlightChangedKeys(keyButtons_, keyList_);
    MarkSelectedKeyRow();
}

// Taking the list by value lets a caller pass keyList_ itself, as ValidateMacroAssignments does.
// The member and the profile are set together so that they hold the same keys.
void CZelvaronMouseDevice::SetKeyList(std::vector<KeyAssignRecord> keys) {
    keyList_ = std::move(keys);
    profile_.SetKeyList(keyList_);
}

void CZelvaronMouseDevice::SetOtherKeyList(std::vector<KeyAssignRecord> keys) {
    otherKeyList_ = std::move(keys);
    profile_.SetOtherKeyList(otherKeyList_);
}

// Replaces the whole record of the selected key and hands the list to the profile; without a valid
// selection nothing changes. The device's table is written separately, by WriteCurrentKeyTable.
void CZelvaronMouseDevice::SetSelectedKeyAssignment(uint32_t word0, uint32_t word1, uint32_t word2) {
    if (selectedKey_ < 0 || static_cast<std::size_t>(selectedKey_) >= keyList_.size())
        return;
    // The copy below fills the record byte for byte from three words, so a record of another size
    // must not compile.
    static_assert(sizeof(KeyAssignRecord) == 3 * sizeof(uint32_t));
    const uint32_t words[3] = {word0, word1, word2};
    KeyAssignRecord record;
    std::memcpy(&record, words, sizeof(record));
    keyList_[static_cast<std::size_t>(selectedKey_)] = record;
    profile_.SetKeyList(keyList_);
}
