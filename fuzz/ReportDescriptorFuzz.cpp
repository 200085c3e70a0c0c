// Report descriptors of any device plugged in: the parser and the capabilities described from it.
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/hid/Hid.h"
#include "platform/hid/PreparsedData.h"
#include "platform/hid/ReportDescriptor.h"

namespace {

// The counts from HidP_GetCaps size the buffers, and the calls that fill them must then report the
// same counts.
void Describe(const hid::Collection& collection) {
    HidpPreparsedData preparsed{collection};
    HIDP_CAPS caps{};
    fuzz::Check(HidP_GetCaps(&preparsed, &caps) == HIDP_STATUS_SUCCESS, "every collection has capabilities");
    // The order input, output, feature follows the values 0, 1 and 2 of HIDP_REPORT_TYPE, so that
    // kind serves both as index and as type.
    const USHORT buttonCounts[] = {caps.NumberInputButtonCaps, caps.NumberOutputButtonCaps, caps.NumberFeatureButtonCaps};
    const USHORT valueCounts[] = {caps.NumberInputValueCaps, caps.NumberOutputValueCaps, caps.NumberFeatureValueCaps};
    for (int kind = 0; kind < hid::kReportKinds; ++kind) {
        const auto type = static_cast<HIDP_REPORT_TYPE>(kind);
        std::vector<HIDP_BUTTON_CAPS> buttons(buttonCounts[kind]);
        USHORT count = buttonCounts[kind];
        // Zero for page, link collection and usage sets no filter. count goes in as the room in
        // the buffer and comes out as the number written.
        HidP_GetSpecificButtonCaps(type, 0, 0, 0, buttons.data(), &count, &preparsed);
        fuzz::Check(count == buttonCounts[kind], "every button capability counted is handed out");
        for (const HIDP_BUTTON_CAPS& button : buttons) HidP_MaxUsageListLength(type, button.UsagePage, &preparsed);
        std::vector<HIDP_VALUE_CAPS> values(valueCounts[kind]);
        // The button call has overwritten count, so it is set again.
        count = valueCounts[kind];
        HidP_GetSpecificValueCaps(type, 0, 0, 0, values.data(), &count, &preparsed);
        fuzz::Check(count == valueCounts[kind], "every value capability counted is handed out");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto descriptor = hid::ParseReportDescriptor(data, size);
    if (!descriptor) return 0;
    for (const hid::Collection& collection : descriptor->collections) Describe(collection);
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int id = 0; id < 256; ++id) descriptor->CollectionOfInput(static_cast<uint8_t>(id));
    return 0;
}
