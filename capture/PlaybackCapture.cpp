/*
 * Captures the sound of the default render endpoint on a worker thread and reports it through a
 * message window. Init prepares the window, endpoint and events; Start launches
 * LoopbackCaptureLoop and waits until it runs or ends. The worker sends its notices synchronously,
 * and CaptureWindowProc passes them to the sink on the window's thread. A run that ends by itself
 * reports stopped, then restart, which leads through Restart to the sink's StartCapture, at once
 * or after a growing delay. The stop event releases both the worker's waits and its sends, so it
 * must be set before the thread is joined.
 */
#include "capture/PlaybackCapture.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "devicelink/WindowMessages.h"
#include "platform/win/Messages.h"
#include "platform/win/Sync.h"
#include "platform/win/Thread.h"
#include "platform/win/Timer.h"
#include "platform/win/WaitableTimer.h"
#include "platform/win/Window.h"

namespace {

using Outcome = CPlaybackCapture::Outcome;

// Status values of WM_CAPTURE_STATUS.
constexpr WPARAM kStatusStarted = 0;
constexpr WPARAM kStatusStopped = 1;
// Sent after kStatusStopped, and only by a run that was not ended by the stop event.
constexpr WPARAM kStatusRestart = 2;

// The engine's own messages and timer on its window.
constexpr UINT kRestartMessage = WM_APP + 100;
constexpr UINT_PTR kRetryTimer = 1;
constexpr unsigned kFirstRetryMs = 500;
constexpr unsigned kLastRetryMs = 16000;

// Empty polls after which the default device is looked at again.
constexpr int kEmptyPollsBeforeCheck = 30;

// Touched only by the capture thread; one capture thread runs at a time.
std::atomic<int> emptyPolls{0};

// What the worker needs, copied into its closure so that it never touches the engine object. The
// endpoint and outcome are shared; the handles and window are borrowed and must outlive the
// thread.
struct CaptureRun {
    HANDLE started;
    HANDLE stop;
    HWND window;
    std::shared_ptr<audio::Endpoint> endpoint;
    std::shared_ptr<std::atomic<Outcome>> outcome;
};

// Hands a notice to the engine's window and waits until it is handled, or until stop is set.
void Notify(const CaptureRun& run, UINT message, WPARAM wParam, LPARAM lParam) {
    SendMessageUntil(run.window, message, wParam, lParam, run.stop);
}

bool SameNameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
        return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
    });
}

// Whether the default render endpoint is still the one captured; a check that cannot tell
// counts as the same device.
bool SameDefaultDevice(audio::Endpoint& captured) {
    const std::shared_ptr<audio::Endpoint> current = audio::CurrentBackend().GetDefaultRenderEndpoint();
    if (!current) {
        return true;
    }
    // Devices are told apart by friendly name; a name that cannot be read counts as no change.
    const std::optional<std::wstring> capturedName = captured.FriendlyName();
    const std::optional<std::wstring> currentName = current->FriendlyName();
    return !capturedName || !currentName || SameNameIgnoringCase(*capturedName, *currentName);
}

// Handles at most one packet per timer tick. The stop event stands first in the array because the
// wait reports the lowest index when both are set, so a stop wins over a tick.
Outcome CapturePackets(const CaptureRun& run, audio::AudioClient& client, HANDLE timer, uint16_t blockAlign) {
    std::vector<uint8_t> silence;
    const HANDLE waits[2] = {run.stop, timer};
    for (;;) {
        const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0) {
            return Outcome::Stopped;
        }
        if (woken != WAIT_OBJECT_0 + 1) {
            return Outcome::Failed;
        }
        uint32_t frames = 0;
        if (!client.GetNextPacketSize(frames)) {
            return Outcome::Failed;
        }
        if (frames == 0) {
            // Counting from 0, 31 empty polls raise the counter to 31 and the 32nd makes the
            // check. Packets in between do not reset it, and it carries over into the next run.
            if (emptyPolls > kEmptyPollsBeforeCheck) {
                emptyPolls = 0;
                if (!SameDefaultDevice(*run.endpoint)) {
                    return Outcome::DeviceChanged;
                }
                continue;
            }
            ++emptyPolls;
        }
        // An empty poll that makes no device check still goes through GetBuffer and ReleaseBuffer,
        // but sends no notice.
        const uint8_t* data = nullptr;
        uint32_t flags = 0;
        if (!client.GetBuffer(data, frames, flags)) {
            return Outcome::Failed;
        }
        if (frames != 0) {
            const uint32_t bytes = frames * blockAlign;
            // A packet flagged silent holds no meaningful samples: it is analysed as zeros.
            if ((flags & AUDCLNT_BUFFERFLAGS_SILENT) || !data) {
                // Grows to the largest silent packet seen and is never written to, so it stays all
                // zeros.
                if (silence.size() < bytes) {
                    silence.resize(bytes);
                }
                data = silence.data();
            }
            // The sink reads straight from the client's buffer, so the notice has to come before
            // ReleaseBuffer.
            Notify(run, WM_CAPTURE_DATA, bytes, reinterpret_cast<LPARAM>(data));
        }
        client.ReleaseBuffer(frames);
    }
}

// The capture thread. It sets the started event only once the client runs, and sends no
// notice before that: the engine's thread waits for the event without handling messages.
void LoopbackCaptureLoop(const CaptureRun& run) {
    win::NameCurrentThread("audio-capture");
    std::unique_ptr<audio::AudioClient> client = run.endpoint->Activate();
    int64_t period = 0;
    WAVEFORMATEXTENSIBLE format;
    if (!client || !client->GetDevicePeriod(period) || !client->GetMixFormat(format) || !ForcePcm16Format(&format.Format)) {
        // Returning without setting the started event is how a failure is reported: Start also
        // waits on the thread handle and sees it end.
        return;
    }
    // Auto-reset, so that one tick wakes the loop once.
    const HANDLE timer = CreateWaitableTimer(nullptr, FALSE, nullptr);
    if (!timer) {
        return;
    }
    // Poll at half the device period, never faster than every millisecond.
    const auto intervalMs = static_cast<LONG>(std::max<int64_t>(1, period / 20000));
    LARGE_INTEGER due;
    // A negative due time is relative, in units of 100 ns. A 10 ms period is 100000, so the first
    // tick comes after 50000 units, or 5 ms, and the interval is 100000 / 20000 = 5 ms as well.
    due.QuadPart = -(period / 2);
    if (!client->Initialize(AUDCLNT_STREAMFLAGS_LOOPBACK, format.Format)
        || !SetWaitableTimer(timer, &due, intervalMs, nullptr, nullptr, FALSE) || !client->Start()) {
        CancelWaitableTimer(timer);
        CloseHandle(timer);
        return;
    }
    SetEvent(run.started);
    // The format goes out first, so the sink has it before the started notice and the first
    // packet.
    Notify(run, WM_CAPTURE_FORMAT, 0, reinterpret_cast<LPARAM>(&format));
    Notify(run, WM_CAPTURE_STATUS, kStatusStarted, intervalMs);

    const Outcome outcome = CapturePackets(run, *client, timer, format.Format.nBlockAlign);

    CancelWaitableTimer(timer);
    CloseHandle(timer);
    client->Stop();
    client.reset();
    // Stored before the notices, because OnStatus reads it to choose between an immediate and a
    // delayed restart.
    run.outcome->store(outcome);
    Notify(run, WM_CAPTURE_STATUS, kStatusStopped, 0);
    if (outcome != Outcome::Stopped) {
        Notify(run, WM_CAPTURE_STATUS, kStatusRestart, 0);
    }
}

}  // namespace

// Rewrites the description only, not any samples. Stereo 32-bit float at 48000 Hz goes from 8 to 4
// bytes a frame and from 384000 to 192000 bytes a second. LoopbackCaptureLoop treats false as a
// failure to start.
bool ForcePcm16Format(WAVEFORMATEX* format) {
    if (format->wFormatTag == WAVE_FORMAT_IEEE_FLOAT) {
        format->wFormatTag = WAVE_FORMAT_PCM;
    } else if (format->wFormatTag == WAVE_FORMAT_EXTENSIBLE && format->cbSize >= kWaveFormatExtensibleExtra) {
        auto* extensible = reinterpret_cast<WAVEFORMATEXTENSIBLE*>(format);
        if (!(extensible->SubFormat == KSDATAFORMAT_SUBTYPE_IEEE_FLOAT)) {
            return false;
        }
        extensible->SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
        extensible->wValidBitsPerSample = 16;
    } else {
        return false;
    }
    format->wBitsPerSample = 16;
    format->nBlockAlign = static_cast<uint16_t>(format->nChannels * 2);
    // Uses the block size just set above, so the order matters.
    format->nAvgBytesPerSec = format->nBlockAlign * format->nSamplesPerSec;
    return true;
}

CPlaybackCapture::CPlaybackCapture() = default;

CPlaybackCapture::~CPlaybackCapture() {
    Uninit();
}

// While already initialised it returns at once and keeps the earlier sink. Otherwise it clears
// what a run that ended by itself left behind, and picks up the current default endpoint.
int CPlaybackCapture::Init(IPlaybackCaptureEvent* sink) {
    if (initialized_) {
        return 1;
    }
    ReleaseRun();
    sink_ = sink;
    if (!window_) {
        // The window belongs to the calling thread, so the sink is called there. It is kept from
        // run to run, and since its procedure captures this, Uninit destroys it before the engine
        // goes.
        window_ = CreateMessageWindow([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
            return CaptureWindowProc(message, wParam, lParam);
        });
    }
    endpoint_ = audio::CurrentBackend().GetDefaultRenderEndpoint();
    // Both events are manual-reset: once set, stop stays set for the packet loop and for every
    // later send of the same run.
    stopEvent_ = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    startedEvent_ = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (window_ && endpoint_ && stopEvent_ && startedEvent_) {
        initialized_ = 1;
    } else {
        ReleaseRun();
        ScheduleRetry();
    }
    return initialized_;
}

// The thread is joined before its events are closed and before the window it sends to is
// destroyed.
void CPlaybackCapture::Uninit() {
    Stop();
    ReleaseRun();
    if (window_) {
        DestroyWindow(window_);
        window_ = nullptr;
    }
}

int CPlaybackCapture::Start() {
    if (!initialized_) {
        return 0;
    }
    if (thread_) {
        return 1;
    }
    outcome_ = std::make_shared<std::atomic<Outcome>>(Outcome::Running);
    const CaptureRun run{startedEvent_, stopEvent_, window_, endpoint_, outcome_};
    thread_ = win::StartThread([run] { LoopbackCaptureLoop(run); });
    if (thread_) {
        // Waiting on the thread as well keeps a worker that fails early from blocking this call
        // forever.
        const HANDLE waits[2] = {startedEvent_, thread_};
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) {
            return 1;
        }
    }
    // Stop clears the delay, so it is saved around the call to let repeated failures keep
    // doubling: a pending 1000 leads to 2000, not back to 500.
    const unsigned pendingDelay = retryDelayMs_;
    Stop();
    retryDelayMs_ = pendingDelay;
    ScheduleRetry();
    return 0;
}

void CPlaybackCapture::Stop() {
    if (window_) {
        KillTimer(window_, kRetryTimer);
    }
    retryDelayMs_ = 0;
    // Set before the wait below: the worker may be blocked sending to a window of this very
    // thread, and without the event each would wait for the other.
    if (stopEvent_) {
        SetEvent(stopEvent_);
    }
    if (thread_) {
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        thread_ = nullptr;
    }
    JoinEndedThread();
    // The events are used up, so Start refuses until Init has made new ones.
    initialized_ = 0;
}

bool CPlaybackCapture::IsRunning() const {
    return thread_ != nullptr;
}

// OnStatus calls this while the worker may still be inside its stopped notice, so the handle is
// set aside rather than waited on. Clearing thread_ makes IsRunning false, which Restart requires.
void CPlaybackCapture::CloseThreadHandle() {
    if (thread_) {
        // The thread may still send its last notice; it is joined before its events are freed.
        endedThread_ = thread_;
        thread_ = nullptr;
        initialized_ = 0;
    }
}

LRESULT CPlaybackCapture::CaptureWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CAPTURE_STATUS:
        OnStatus(wParam, lParam);
        break;
    case WM_CAPTURE_FORMAT:
        // The format lies on the worker's stack and is valid only during this message, so a sink
        // that needs it later must copy it.
        sink_->OnCaptureFormat(reinterpret_cast<const WAVEFORMATEX*>(lParam));
        break;
    case WM_CAPTURE_DATA:
        sink_->OnCaptureData(reinterpret_cast<const uint8_t*>(lParam), static_cast<uint32_t>(wParam));
        break;
    case kRestartMessage:
        Restart();
        break;
    case WM_TIMER:
        if (wParam == kRetryTimer) {
            // Window timers repeat, so this one is ended to make it fire once.
            KillTimer(window_, kRetryTimer);
            Restart();
        }
        break;
    default:
        break;
    }
    return 0;
}

void CPlaybackCapture::OnStatus(WPARAM status, LPARAM value) {
    switch (status) {
    case kStatusStarted:
        // A run that started ends the series of failures; the next one begins again at the first
        // delay.
        retryDelayMs_ = 0;
        sink_->OnCaptureStarted(static_cast<uint32_t>(value));
        break;
    case kStatusStopped:
        sink_->OnCaptureStopped();
        CloseThreadHandle();
        break;
    case kStatusRestart:
        if (value != 0 || IsRunning()) {
            break;
        }
        // Restart once this notice has returned, so that the ending thread can be joined.
        if (outcome_ && outcome_->load() == Outcome::DeviceChanged) {
            PostMessage(window_, kRestartMessage, 0, 0);
        } else {
            // Any other ending waits, so that a device that keeps failing is not retried in a
            // tight loop.
            ScheduleRetry();
        }
        break;
    default:
        break;
    }
}

// Goes through the sink instead of calling Start, because the ended run left the engine
// uninitialised and a new one needs Init first. Nothing happens if a capture was started in the
// meantime.
void CPlaybackCapture::Restart() {
    if (sink_ && !IsRunning()) {
        sink_->StartCapture();
    }
}

void CPlaybackCapture::ScheduleRetry() {
    if (!window_) {
        return;
    }
    // Successive failures wait 500, 1000, 2000, 4000, 8000 and then 16000 ms each time. Setting
    // the timer again under the same number replaces a pending one.
    retryDelayMs_ = retryDelayMs_ == 0 ? kFirstRetryMs : std::min(retryDelayMs_ * 2, kLastRetryMs);
    SetTimer(window_, kRetryTimer, retryDelayMs_, nullptr);
}

// The ended thread is joined first, since it may still be using the events closed here. The window
// stays, as a retry timer needs it.
void CPlaybackCapture::ReleaseRun() {
    JoinEndedThread();
    endpoint_.reset();
    if (stopEvent_) {
        CloseHandle(stopEvent_);
        stopEvent_ = nullptr;
    }
    if (startedEvent_) {
        CloseHandle(startedEvent_);
        startedEvent_ = nullptr;
    }
    initialized_ = 0;
}

// stopEvent_ still belongs to the ended run here: ReleaseRun closes it only after this call, and
// Init creates the next one only after ReleaseRun.
void CPlaybackCapture::JoinEndedThread() {
    if (!endedThread_) {
        return;
    }
    // Its last notices are of no use any more: let them return at once.
    SetEvent(stopEvent_);
    WaitForSingleObject(endedThread_, INFINITE);
    CloseHandle(endedThread_);
    endedThread_ = nullptr;
}
