/*
 * Estimates the average colour and the spread of the middle of the screen from a sparse set of
 * pixels, over and over on a worker thread. Each pass goes from SampleScreenColors through
 * ComputeMeanStdDev, once per colour, to HandOver, which leaves the figures in a one-place slot
 * guarded by resultLock; SamplerWindowProc empties it on the window's thread. That thread must
 * therefore keep dispatching messages. The two handles and the window have no lock, so starting
 * and stopping belong on one thread.
 */
#include "capture/ScreenSampler.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>

#include "capture/CaptureTarget.h"
#include "devicelink/WindowMessages.h"
#include "platform/win/DebugLog.h"
#include "platform/win/Sync.h"
#include "platform/win/Thread.h"
#include "platform/win/Window.h"

namespace {

// Process-wide: at most one sampler runs.
HANDLE samplerStopEvent = nullptr;
HANDLE samplerThread = nullptr;
HWND samplerWindow = nullptr;
// The latest pass's result, until the sampler's window takes it.
std::mutex resultLock;
std::optional<ScreenColorStats> result;

std::optional<ScreenColorStats> TakeResult() {
    std::lock_guard<std::mutex> lock(resultLock);
    return std::exchange(result, std::nullopt);
}

// Leaves the result for the window, which is told only when none was waiting.
void HandOver(HWND window, const ScreenColorStats& stats) {
    bool waiting = false;
    {
        std::lock_guard<std::mutex> lock(resultLock);
        waiting = result.has_value();
        result = stats;
    }
    // A result still waiting has its message in the queue already, and that message will pick up
    // the newer figures, so the queue holds no backlog. The message is posted, not sent:
    // StopScreenSampler blocks the window's thread while it waits for the worker, and a send would
    // leave each waiting for the other.
    if (!waiting) {
        PostMessage(window, WM_SCREEN_COLORS_READY, 0, 0);
    }
}

LRESULT SamplerWindowProc(HWND, UINT message, WPARAM, LPARAM) {
    if (message == WM_SCREEN_COLORS_READY) {
        if (const std::optional<ScreenColorStats> stats = TakeResult()) {
            SendToCaptureTarget(COPYDATA_SCREEN_COLOR_STATS, sizeof *stats, &*stats);
        }
    }
    return 0;
}

void ReleaseSampler() {
    if (samplerThread) {
        CloseHandle(samplerThread);
        samplerThread = nullptr;
    }
    if (samplerStopEvent) {
        CloseHandle(samplerStopEvent);
        samplerStopEvent = nullptr;
    }
    // A window can be destroyed only by the thread that created it, which ties this function to
    // the thread that called StartScreenSampler.
    if (samplerWindow) {
        DestroyWindow(samplerWindow);
        samplerWindow = nullptr;
    }
    // A result left in the slot would make the first HandOver of the next run believe a message
    // was pending, and it would post none.
    TakeResult();
}

}  // namespace

void StartScreenSampler() {
    if (samplerStopEvent && samplerThread) {
        return;
    }
    samplerStopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    samplerWindow = CreateMessageWindow(SamplerWindowProc);
    if (!samplerStopEvent || !samplerWindow) {
        ReleaseSampler();
        return;
    }
    // The thread gets its own copies, so it never reads the globals, which have no lock.
    const HANDLE stop = samplerStopEvent;
    const HWND window = samplerWindow;
    samplerThread = win::StartThread([stop, window] { ScreenSampleThreadProc(stop, window); });
    if (!samplerThread) {
        ReleaseSampler();
        return;
    }
    if (win::DebugOn(win::DebugChannel::Capture))
        win::DebugPrint(win::DebugChannel::Capture, "screen colour sampling started");
    // The thread must end before the platform's own state goes at exit.
    static const bool stopAtExit = std::atexit(StopScreenSampler) == 0;
    (void)stopAtExit;
}

void StopScreenSampler() {
    if (samplerStopEvent && samplerThread) {
        SetEvent(samplerStopEvent);
        // The thread looks at the event between passes and never waits on the target, so it
        // ends within one pass.
        WaitForSingleObject(samplerThread, INFINITE);
        if (win::DebugOn(win::DebugChannel::Capture))
            win::DebugPrint(win::DebugChannel::Capture, "screen colour sampling stopped");
    }
    ReleaseSampler();
}

void ScreenSampleThreadProc(HANDLE stopEvent, HWND handOver) {
    win::NameCurrentThread("screen-sampler");
    const std::unique_ptr<screen::Source> source = screen::OpenScreen();
    // The wait of 1 ms is both the stop test and the pause between passes; any outcome but a
    // time-out ends the loop.
    while (WaitForSingleObject(stopEvent, 1) == WAIT_TIMEOUT) {
        HandOver(handOver, source ? SampleScreenColors(*source) : ScreenColorStats{});
    }
}

// Both divisions drop the fraction. For 10, 20 and 40 the sum 70 gives mean 23; the squares 169, 9
// and 289 add up to 467, halved to 233, and the root 15.26 becomes 15.
void ComputeMeanStdDev(const std::vector<int>& values, int& mean, int& deviation) {
    mean = 0;
    deviation = 0;
    if (values.size() < 2) {
        return;
    }
    const auto count = static_cast<int64_t>(values.size());
    int64_t sum = 0;
    for (int value : values) {
        sum += value;
    }
    mean = static_cast<int>(sum / count);
    int64_t squares = 0;
    for (int value : values) {
        squares += static_cast<int64_t>(value - mean) * (value - mean);
    }
    deviation = static_cast<int>(std::sqrt(static_cast<double>(squares / (count - 1))));
}

ScreenColorStats SampleScreenColors(screen::Source& source) {
    int width = 0;
    int height = 0;
    if (!source.WorkArea(width, height)) {
        return {};
    }
    // Two margins are cut from each side, leaving about the middle three fifths. A work area 1920
    // by 1080 has margins 192 and 108, so the sampled area starts at (384, 216) and measures 1152
    // by 648.
    const int marginX = width / 10;
    const int marginY = height / 10;
    const int64_t areaWidth = width - 4 * marginX;
    const int64_t areaHeight = height - 4 * marginY;
    // For 1920 by 1080 this is 54 * 96 = 5184. It is 0 when either side is under 20 pixels, and
    // the loop below would then never end, hence the test.
    const int64_t stride = static_cast<int64_t>(height / 20) * (width / 20);
    if (stride <= 0 || areaWidth <= 0 || areaHeight <= 0) {
        return {};
    }
    // Pixels are numbered row by row from the bottom row up, as in a bottom-up bitmap of the area.
    std::vector<screen::Point> points;
    // In the same example n starts at 746495, which is row 647 from the bottom and column 1151, so
    // the first point is (1535, 216), the area's top right corner. Steps of 5184 down to 5183 give
    // 144 points.
    for (int64_t n = areaWidth * areaHeight - 1; n >= 0; n -= stride) {
        const int64_t rowFromBottom = n / areaWidth;
        points.push_back({static_cast<int>(2 * marginX + n % areaWidth),
                          static_cast<int>(2 * marginY + (areaHeight - 1 - rowFromBottom))});
    }
    std::vector<uint32_t> pixels;
    // The pixel count must match the points asked for, so a partial read gives zeros and not
    // figures from part of the area.
    if (points.size() < 2 || !source.ReadPixels(points, pixels) || pixels.size() != points.size()) {
        return {};
    }
    std::vector<int> red;
    std::vector<int> green;
    std::vector<int> blue;
    for (uint32_t pixel : pixels) {
        red.push_back(static_cast<int>((pixel >> 16) & 0xFF));
        green.push_back(static_cast<int>((pixel >> 8) & 0xFF));
        blue.push_back(static_cast<int>(pixel & 0xFF));
    }
    ScreenColorStats stats;
    ComputeMeanStdDev(red, stats.meanRed, stats.deviationRed);
    ComputeMeanStdDev(green, stats.meanGreen, stats.deviationGreen);
    ComputeMeanStdDev(blue, stats.meanBlue, stats.deviationBlue);
    return stats;
}
