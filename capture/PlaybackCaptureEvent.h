#pragma once
// What the loopback capture engine tells its owner, on the thread that owns the engine's window.
#include <cstdint>

#include "platform/audio/Audio.h"

class IPlaybackCaptureEvent {
public:
    virtual ~IPlaybackCaptureEvent() = default;
    virtual void OnCaptureStarted(uint32_t periodMs) = 0;
    virtual void OnCaptureStopped() = 0;
    // format is the start of a whole WAVEFORMATEXTENSIBLE.
    virtual void OnCaptureFormat(const WAVEFORMATEX* format) = 0;
    virtual void OnCaptureData(const uint8_t* samples, uint32_t bytes) = 0;
    virtual int StartCapture() = 0;
};
