/*
 * Drives the two overlays on the key buttons of a device picture by comparing each key's current
 * assignment with its default. Buttons and key records are paired by index, and null buttons are
 * skipped. The assigned flag on a button carries the state between calls: MarkSelection reads it
 * to find the keys marked earlier, and HighlightChangedKeys clears it.
 */
#include "devices/base/KeyMarks.h"

#include "panels/DeviceKeyButtonUI.h"

namespace keymarks {
namespace {

void ShowMark(CDeviceKeyButtonUI* button, Overlay overlay, bool shown) {
    if (overlay == Overlay::KeySet)
        button->SetHideKeySetImage(!shown);
    else
        button->SetHideKeyUnsetImage(!shown);
    button->SetKeyAssignedFlag(shown ? 1 : 0);
}

}  // namespace

bool IsDefault(const KeyAssignRecord& entry) { return KeyAssignCode::IsSameAssignment(entry.Default, entry.Current); }

void MarkSelection(const std::vector<CDeviceKeyButtonUI*>& buttons, const std::vector<KeyAssignRecord>& keys,
                   int selected, Overlay overlay, bool strict) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        CDeviceKeyButtonUI* button = buttons[i];
        if (button == nullptr)
            continue;
        const bool isSelected = static_cast<int>(i) == selected;
        const bool atDefault = i < keys.size() && IsDefault(keys[i]);
        if (button->GetKeyAssignedFlag() == 0) {
            if (isSelected)
                ShowMark(button, overlay, true);
            continue;
        }
        if (atDefault)
            ShowMark(button, overlay, false);
        if (isSelected) {
            // Reached only for a key that was marked already, so selecting it again at its default
            // takes the mark off. keys[i] is in range here because atDefault is tested first.
            const bool unmark = atDefault && (!strict || keys[i].Default.Extra == keys[i].Current.Extra);
            ShowMark(button, overlay, !unmark);
        }
    }
}

void HighlightChangedKeys(const std::vector<CDeviceKeyButtonUI*>& buttons, const std::vector<KeyAssignRecord>& keys) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        CDeviceKeyButtonUI* button = buttons[i];
        if (button == nullptr)
            continue;
        button->SetHideKeySetImage(i >= keys.size() || IsDefault(keys[i]));
        button->SetHideKeyUnsetImage(true);
        button->SetKeyAssignedFlag(0);
    }
}

}  // namespace keymarks
