/*
 * Every call passes straight through to the engine built in the constructor, after a test of the
 * pointer; the holder keeps no state of its own, and the engine is destroyed together with it.
 */
#pragma once
// Owns the capture engine; every call answers 0 when there is none.
#include <memory>

#include "capture/PlaybackCapture.h"

class CPlaybackCaptureHolder {
public:
    CPlaybackCaptureHolder() : capture_(std::make_unique<CPlaybackCapture>()) {}

    int Init(IPlaybackCaptureEvent* sink) { return capture_ ? capture_->Init(sink) : 0; }
    void Uninit() {
        if (capture_) capture_->Uninit();
    }
    int Start() { return capture_ ? capture_->Start() : 0; }
    void Stop() {
        if (capture_) capture_->Stop();
    }
    bool IsRunning() const { return capture_ && capture_->IsRunning(); }
    void CloseThreadHandle() {
        if (capture_) capture_->CloseThreadHandle();
    }

private:
    std::unique_ptr<CPlaybackCapture> capture_;
};
