#pragma once
// The owner of the loopback capture: it keeps the capture format and turns every packet of played
// sound into a 500-value spectrum for the capture target.
#include <cstdint>
#include <vector>

#include "capture/PlaybackCaptureEvent.h"
#include "capture/PlaybackCaptureHolder.h"
#include "capture/SpectrumFrame.h"

class CAudioManager final : public IPlaybackCaptureEvent {
public:
    struct Complex {
        double re = 0;
        double im = 0;
    };
    static constexpr int kBufferSize = 9216;
    static constexpr uint16_t kFftSize = 1024;
    // The transform's angle constant, slightly short of 2 pi.
    static constexpr double kFftAngle = 6.2831852;

    CAudioManager();
    ~CAudioManager() override;
    CAudioManager(const CAudioManager&) = delete;
    CAudioManager& operator=(const CAudioManager&) = delete;

    // The process-wide manager.
    static CAudioManager& Instance();

    void OnCaptureStarted(uint32_t periodMs) override;
    void OnCaptureStopped() override;
    void OnCaptureFormat(const WAVEFORMATEX* format) override;
    void OnCaptureData(const uint8_t* samples, uint32_t bytes) override;
    int StartCapture() override;
    void StopCapture();

    // The spectrum of the packet's first 1024 16-bit values (zeros past a shorter packet).
    const SpectrumFrame& AnalysePacket(const uint8_t* samples, uint32_t bytes);
    const SpectrumFrame& Spectrum() const { return spectrum_; }
    // The last capture format, as it came (18 bytes plus its extra data); empty before the first.
    const std::vector<uint8_t>& CaptureFormat() const { return format_; }

    // Radix-2 decimation-in-time transform of n points (a power of two), bins in natural order.
    static void Fft(const Complex* in, Complex* out, uint16_t n, double angle);
    static uint16_t Log2(uint16_t n);
    static uint16_t ReverseBits(uint16_t index, uint16_t bits);

private:
    CPlaybackCaptureHolder capture_;
    std::vector<Complex> input_;
    std::vector<Complex> output_;
    SpectrumFrame spectrum_{};
    std::vector<uint8_t> format_;
};
