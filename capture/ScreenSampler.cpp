#include "capture/ScreenSampler.h"

#include <cmath>
#include <cstdlib>

#include "capture/CaptureTarget.h"
#include "devicelink/WindowMessages.h"
#include "platform/win/Sync.h"
#include "platform/win/Thread.h"

namespace {

// Process-wide: at most one sampler runs.
HANDLE samplerStopEvent = nullptr;
HANDLE samplerThread = nullptr;
// Written only by the sampler thread.
ScreenColorStats statistics;

}  // namespace

void StartScreenSampler() {
    if (samplerStopEvent && samplerThread) {
        return;
    }
    samplerStopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (!samplerStopEvent) {
        return;
    }
    const HANDLE stop = samplerStopEvent;
    samplerThread = win::StartThread([stop] { ScreenSampleThreadProc(stop); });
    if (!samplerThread) {
        CloseHandle(samplerStopEvent);
        samplerStopEvent = nullptr;
        return;
    }
    // The thread must end before the platform's own state goes at exit.
    static const bool stopAtExit = std::atexit(StopScreenSampler) == 0;
    (void)stopAtExit;
}

void StopScreenSampler() {
    if (samplerStopEvent && samplerThread) {
        SetEvent(samplerStopEvent);
        // The thread looks at the event between passes and its sends give way to it, so it ends
        // within one pass.
        WaitForSingleObject(samplerThread, INFINITE);
    }
    if (samplerThread) {
        CloseHandle(samplerThread);
        samplerThread = nullptr;
    }
    if (samplerStopEvent) {
        CloseHandle(samplerStopEvent);
        samplerStopEvent = nullptr;
    }
}

void ScreenSampleThreadProc(HANDLE stopEvent) {
    win::NameCurrentThread("screen-sampler");
    const std::unique_ptr<screen::Source> source = screen::OpenScreen();
    while (WaitForSingleObject(stopEvent, 1) == WAIT_TIMEOUT) {
        statistics = source ? SampleScreenColors(*source) : ScreenColorStats{};
        SendScreenColors(stopEvent);
    }
}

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
    const int marginX = width / 10;
    const int marginY = height / 10;
    const int64_t areaWidth = width - 4 * marginX;
    const int64_t areaHeight = height - 4 * marginY;
    const int64_t stride = static_cast<int64_t>(height / 20) * (width / 20);
    if (stride <= 0 || areaWidth <= 0 || areaHeight <= 0) {
        return {};
    }
    // Pixels are numbered row by row from the bottom row up, as in a bottom-up bitmap of the area.
    std::vector<screen::Point> points;
    for (int64_t n = areaWidth * areaHeight - 1; n >= 0; n -= stride) {
        const int64_t rowFromBottom = n / areaWidth;
        points.push_back({static_cast<int>(2 * marginX + n % areaWidth),
                          static_cast<int>(2 * marginY + (areaHeight - 1 - rowFromBottom))});
    }
    std::vector<uint32_t> pixels;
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

void SendScreenColors(HANDLE stopEvent) {
    if (SendToCaptureTarget(COPYDATA_SCREEN_COLOR_STATS, sizeof statistics, &statistics, stopEvent)) {
        statistics = {};
    }
}
