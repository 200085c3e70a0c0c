#include "capture/AudioRecorImpl.h"

#include <cstdlib>

#include "capture/AudioManager.h"
#include "capture/CaptureTarget.h"
#include "capture/ScreenSampler.h"
#include "devicelink/WindowMessages.h"

namespace {

// The notices of a start and a stop carry a count but no data.
constexpr DWORD kNoticeBytes = 2000;

}  // namespace

void CAudioRecorImpl::Command(uint32_t magic, uint16_t command, UINT_PTR value) {
    if (magic != kCaptureCommandMagic) {
        return;
    }
    switch (command) {
    case kCaptureSetTarget:
        SetCaptureTarget(reinterpret_cast<HWND>(value));
        break;
    case kCaptureStartAudio:
        StartAudioCapture();
        break;
    case kCaptureStopAudio:
        StopAudioCapture();
        break;
    case kCaptureStartScreen:
        StartScreenSampler();
        break;
    case kCaptureStopScreen:
        StopScreenSampler();
        break;
    default:
        break;
    }
}

void StartAudioCapture() {
    SendToCaptureTarget(COPYDATA_CAPTURE_STARTED, kNoticeBytes, nullptr);
    CAudioManager::Instance().StartCapture();
    // The thread must end before the platform's own state goes at exit.
    static const bool stopAtExit = std::atexit([] { CAudioManager::Instance().StopCapture(); }) == 0;
    (void)stopAtExit;
}

void StopAudioCapture() {
    SendToCaptureTarget(COPYDATA_CAPTURE_STOPPED, kNoticeBytes, nullptr);
    CAudioManager::Instance().StopCapture();
}
