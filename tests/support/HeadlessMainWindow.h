#pragma once
// What the main window needs around it to run headless over the virtual bus, for the tests and
// benchmarks that make one: the virtual devices' bus, the source skin with the program's control
// classes, a screen of a known size, and quiet sources for the capture producers it starts.
#include <cstdint>
#include <vector>

#include "capture/AudioRecorImpl.h"
#include "devicelink/WindowMessages.h"
#include "platform/audio/Audio.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/WindowApi.h"
#include "platform/hid/Hid.h"
#include "platform/hid/VirtualBus.h"
#include "platform/screen/Screen.h"
#include "shell/Startup.h"
#include "tests/support/SourceSkin.h"

namespace testsupport {

// The sound and screen the capture producers see once the window starts them: no sound device
// and a black screen, whatever the machine has. The producers run until the process ends, so
// their sources live as long.
inline void UseQuietCapture()
{
    static audio::SyntheticBackend* const sound = [] {
        auto* backend = new audio::SyntheticBackend;
        backend->ClearDefaultDevice();
        return backend;
    }();
    static screen::SyntheticScreen* const display = [] {
        auto* black = new screen::SyntheticScreen;
        black->SetImage(64, 64, std::vector<uint32_t>(64 * 64, 0));
        return black;
    }();
    audio::InstallBackend(sound);
    screen::InstallSource(display);
}

// Before the window is made; the bus is empty.
inline void PrepareHeadlessMainWindow()
{
    hid::UseVirtualBackend();
    hid::TheVirtualBus().Reset();
    UseQuietCapture();
    UseSourceSkin();
    SetupSkinAndControls();
    dui::SetScreenSize(SIZE{1920, 1080});
}

// Once the window has gone: the producers it started would outlive the clock of the one who made it.
inline void StopCaptureProducers()
{
    CAudioRecorImpl* capture = CSingleton<CAudioRecorImpl>::GetInstance();
    capture->Command(kCaptureCommandMagic, kCaptureStopScreen, 0);
    capture->Command(kCaptureCommandMagic, kCaptureStopAudio, 0);
}

}  // namespace testsupport
