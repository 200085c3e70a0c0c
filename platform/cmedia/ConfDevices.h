#pragma once
// The two audio devices the headset's settings go to, chosen from the library's device lists,
// with the feature words the library reports for each.
#include <string_view>

#include "platform/cmedia/ConfLib.h"

namespace cmedia {

struct ConfDeviceRecord {
    ConfLibDeviceInfo Info;
    // Fields 0, 4 and 6 of "GetSupportFeature".
    int Feature[3] = {};
};

// Capture feature bit that makes the voice changer readable.
inline constexpr int kFeatureMagicVoice = 0x20000;

// Render: flow 0's first device of type 1, else 12, else 7, else 4, each in state 1. Capture:
// flow 1's first device of type 2. A device not found leaves its record as it was.
void FindConfDevices(ConfLibrary& library, ConfDeviceRecord& render, ConfDeviceRecord& capture);

// Comma-separated fields, empty ones not counted; false (features untouched) with fewer than 7.
bool ParseSupportFeature(std::wstring_view text, int (&feature)[3]);
// Reads "GetSupportFeature" of the record's device into its feature words; false when the read
// fails or the text has fewer than 7 fields.
bool ReadSupportFeature(ConfLibrary& library, ConfDeviceRecord& record);

}  // namespace cmedia
