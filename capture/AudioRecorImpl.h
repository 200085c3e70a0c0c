#pragma once
// The one entry point of the sound and screen producers: it names the window that receives their
// results and starts and stops the loopback capture and the screen colour sampler.
#include <cstdint>

#include "capture/Singleton.h"
#include "platform/win/Types.h"

// The number every command must carry.
inline constexpr uint32_t kCaptureCommandMagic = 9963;

enum CaptureCommand : uint16_t {
    kCaptureSetTarget = 0,
    kCaptureStartAudio = 1,
    kCaptureStopAudio = 2,
    kCaptureStartScreen = 3,
    kCaptureStopScreen = 4,
};

class CAudioRecorImpl : public CSingleton<CAudioRecorImpl> {
public:
    // value: the target window of kCaptureSetTarget, unused otherwise. It is pointer-sized so
    // that a window handle fits.
    void Command(uint32_t magic, uint16_t command, UINT_PTR value);
};

void StartAudioCapture();
void StopAudioCapture();
