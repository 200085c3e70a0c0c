#pragma once
// Loopback capture of the default render endpoint on a thread of its own. The thread hands its
// notices (started, stopped, restart, format, each packet) to a message-only window of the thread
// that initialised the engine, which passes them to the event sink there.
#include <atomic>
#include <memory>

#include "capture/PlaybackCaptureEvent.h"
#include "platform/audio/Audio.h"
#include "platform/win/Types.h"

// Makes a floating-point mix format 16-bit integer PCM; false, unchanged, for any other format.
// An extensible format must be followed by the rest of its WAVEFORMATEXTENSIBLE.
bool ForcePcm16Format(WAVEFORMATEX* format);

class CPlaybackCapture {
public:
    CPlaybackCapture();
    ~CPlaybackCapture();
    CPlaybackCapture(const CPlaybackCapture&) = delete;
    CPlaybackCapture& operator=(const CPlaybackCapture&) = delete;

    int Init(IPlaybackCaptureEvent* sink);
    void Uninit();
    // 1 once the capture runs, 0 when it could not be started (a retry is then scheduled).
    int Start();
    // Ends the capture thread and waits for it; nothing of the run is freed before it has ended.
    void Stop();
    bool IsRunning() const;
    void CloseThreadHandle();

    // How the last capture thread ended; read when its final notice arrives.
    enum class Outcome { Running, Stopped, DeviceChanged, Failed };

private:
    LRESULT CaptureWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void OnStatus(WPARAM status, LPARAM value);
    void Restart();
    void ScheduleRetry();
    void ReleaseRun();
    void JoinEndedThread();

    int initialized_ = 0;
    HANDLE startedEvent_ = nullptr;
    HANDLE stopEvent_ = nullptr;
    std::shared_ptr<audio::Endpoint> endpoint_;
    HANDLE thread_ = nullptr;        // the capture thread while the engine counts it as running
    HANDLE endedThread_ = nullptr;   // a thread past its stopped notice, joined before its events go
    HWND window_ = nullptr;
    IPlaybackCaptureEvent* sink_ = nullptr;
    std::shared_ptr<std::atomic<Outcome>> outcome_;
    unsigned retryDelayMs_ = 0;      // 0: no retry pending
};
