#pragma once
// Marks on the key buttons of a device picture: the selected key, and the keys whose assignment
// differs from their default.
#include <vector>

#include "profile/ProfileRecords.h"

class CDeviceKeyButtonUI;

namespace keymarks {

enum class Overlay { KeySet, KeyUnset };

bool IsDefault(const KeyAssignRecord& entry);
// Moves the selection mark (the given overlay) to key selected; other marked keys keep it only
// while they differ from their defaults. strict also asks the extra bytes to match before a
// selected key loses its mark.
void MarkSelection(const std::vector<CDeviceKeyButtonUI*>& buttons, const std::vector<KeyAssignRecord>& keys,
                   int selected, Overlay overlay, bool strict);
// The "keysetimage" overlay on every key that differs from its default; the selection marks go.
void HighlightChangedKeys(const std::vector<CDeviceKeyButtonUI*>& buttons, const std::vector<KeyAssignRecord>& keys);

}  // namespace keymarks
