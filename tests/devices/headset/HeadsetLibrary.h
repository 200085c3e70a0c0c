#pragma once
// The headset's configuration library as a scripted fake: a render and a capture device and
// their feature texts.
#include <cstdint>
#include <memory>

#include "platform/cmedia/FakeConfLibrary.h"

namespace headsetpadtest {

inline constexpr uint32_t kRenderType = 1;
inline constexpr uint32_t kCaptureType = 2;
// Seven fields; the first of the capture device's enables the voice-changer read (0x20000).
inline constexpr const wchar_t* kRenderFeatures = L"1,0,0,0,0,0,0";
inline constexpr const wchar_t* kCaptureFeatures = L"131072,0,0,0,0,0,0";

// Scripts a fake with both devices and the features above.
inline std::unique_ptr<cmedia::FakeConfLibrary> HeadsetLibrary(const wchar_t* captureFeatures = kCaptureFeatures) {
    auto library = std::make_unique<cmedia::FakeConfLibrary>();
    library->SetDevices(kConfFlowRender, {{0, 12, 0, 0}, {7, kRenderType, 0, 1}});
    library->SetDevices(kConfFlowCapture, {{8, kCaptureType, 0, 1}});
    library->SetSupportFeature(kRenderType, kRenderFeatures);
    library->SetSupportFeature(kCaptureType, captureFeatures);
    for (const wchar_t* scalar : {L"VolumeScalarControl", L"AAVolumeScalarControl", L"VolumeControl", L"AAVolumeControl"})
        library->SetFloatProperty(scalar);
    return library;
}

}  // namespace headsetpadtest
