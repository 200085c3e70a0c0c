/*
 * Reduces the library's device lists to one render and one capture record, then splits a device's
 * feature text into three ints. The library is asked about the Info held in a record, so
 * FindConfDevices has to fill that record before ReadSupportFeature is called on it. Failures are
 * not reported while choosing devices; they show up as a record left unchanged.
 */
#include "platform/cmedia/ConfDevices.h"

#include <cwchar>
#include <string>
#include <vector>

namespace cmedia {
namespace {

constexpr uint32_t kStateActive = 1;
constexpr uint32_t kCaptureType = 2;
constexpr uint32_t kRenderTypes[] = {1, 12, 7, 4};
constexpr std::size_t kFeatureFieldsNeeded = 7;
// Index 6 is the highest one used, hence the seven fields needed. "131072,0,0,0,0,0,0" gives
// 131072, 0 and 0.
constexpr std::size_t kFeatureFieldIndex[3] = {0, 4, 6};

std::vector<ConfLibDeviceInfo> DeviceList(ConfLibrary& library, int flow) {
    unsigned count = 0;
    // The result is not checked: a failed call that leaves count at 0 gives an empty list.
    library.GetDeviceCount(flow, &count);
    std::vector<ConfLibDeviceInfo> devices;
    for (unsigned i = 0; i < count; ++i) {
        ConfLibDeviceInfo info;
        library.GetDeviceById(flow, i, &info);
        devices.push_back(info);
    }
    return devices;
}

// The leading decimal number of a field, 0 without one.
int FieldValue(std::wstring_view field) {
    // wcstol needs a terminator, which a view into the middle of the text lacks, so the field is
    // copied.
    const std::wstring text(field);
    return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
}

}  // namespace

void FindConfDevices(ConfLibrary& library, ConfDeviceRecord& render, ConfDeviceRecord& capture) {
    const std::vector<ConfLibDeviceInfo> renderDevices = DeviceList(library, kConfFlowRender);
    bool renderFound = false;
    // Types form the outer loop so that their order outranks list order: with active devices of
    // types 4 and 1, in that order, the second is chosen.
    for (uint32_t type : kRenderTypes) {
        for (const ConfLibDeviceInfo& info : renderDevices) {
            if (info.Type == type && info.State == kStateActive) {
                render.Info = info;
                renderFound = true;
                break;
            }
        }
        if (renderFound) break;
    }
    for (const ConfLibDeviceInfo& info : DeviceList(library, kConfFlowCapture)) {
        if (info.Type == kCaptureType) {
            capture.Info = info;
            break;
        }
    }
}

bool ParseSupportFeature(std::wstring_view text, int (&feature)[3]) {
    std::vector<std::wstring_view> fields;
    while (!text.empty()) {
        const std::size_t comma = text.find(L',');
        const std::wstring_view field = text.substr(0, comma);
        // Skipping an empty field moves the later ones down: "5,,6" yields two fields, with 6 at
        // index 1.
        if (!field.empty()) fields.push_back(field);
        if (comma == std::wstring_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (fields.size() < kFeatureFieldsNeeded) return false;
    for (std::size_t i = 0; i < 3; ++i) feature[i] = FieldValue(fields[kFeatureFieldIndex[i]]);
    return true;
}

bool ReadSupportFeature(ConfLibrary& library, ConfDeviceRecord& record) {
    wchar_t buffer[kConfPropertyBufferSize / sizeof(wchar_t)] = {};
    void* value = buffer;
    if (library.PropertyControl(record.Info, L"GetSupportFeature", &value, nullptr, kConfPropertyRead) != 0)
        return false;
    // Ends the text inside the buffer even if the library filled it completely, since the view's
    // length is found by searching for the terminator.
    buffer[std::size(buffer) - 1] = L'\0';
    return ParseSupportFeature(buffer, record.Feature);
}

}  // namespace cmedia
