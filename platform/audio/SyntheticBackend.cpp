/*
 * Provides an audio source that needs no sound server, along with the signals to feed it. The
 * backend keeps the devices, packets, chosen failure and counters behind one mutex; endpoints and
 * clients copy their device but refer back to the backend for the rest, so it must outlive them. A
 * client is initialised, then started, and then pulls packets from the backend, holding one until
 * it is released. The signal functions build interleaved 16-bit samples by calculation or from a
 * WAV file.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

namespace audio {

namespace {

using Step = SyntheticBackend::Step;

// Follows the order of calls a real client demands, and asks the backend before most steps whether
// that step should fail. It reports its life and its running state to the backend, where tests can
// read them.
class SyntheticClient final : public AudioClient {
public:
    SyntheticClient(SyntheticBackend& backend, SyntheticBackend::Device device)
        : backend_(backend), device_(std::move(device)) {
        backend_.NoteActive(1);
    }
    ~SyntheticClient() override {
        // A client destroyed while running is taken off the started count too, so both counts
        // return to zero once the clients are gone.
        if (started_) {
            backend_.NoteStarted(-1);
        }
        backend_.NoteActive(-1);
    }

    bool GetDevicePeriod(int64_t& period) override {
        if (backend_.Fails(Step::DevicePeriod)) {
            return false;
        }
        period = device_.period;
        return true;
    }
    bool GetMixFormat(WAVEFORMATEXTENSIBLE& format) override {
        if (backend_.Fails(Step::MixFormat)) {
            return false;
        }
        format = device_.mixFormat;
        return true;
    }
    bool Initialize(uint32_t streamFlags, const WAVEFORMATEX& format) override {
        // A forced failure leaves the client uninitialised, so a later attempt can succeed once
        // the failure is lifted. A second call after a success is refused.
        if (backend_.Fails(Step::Initialize) || initialized_) {
            return false;
        }
        initialized_ = true;
        blockAlign_ = format.nBlockAlign;
        backend_.NoteInitialized(streamFlags, format);
        return true;
    }
    bool Start() override {
        // Starting twice without Stop between is a failure, which keeps the client from being
        // counted twice.
        if (!initialized_ || started_ || backend_.Fails(Step::Start)) {
            return false;
        }
        started_ = true;
        backend_.NoteStarted(1);
        return true;
    }
    // Stopping a client that is not running succeeds without changing the count. A packet held at
    // that time stays held and is the first one handed out after a restart.
    bool Stop() override {
        if (started_) {
            started_ = false;
            backend_.NoteStarted(-1);
        }
        return true;
    }
    bool GetNextPacketSize(uint32_t& frames) override {
        // Polling a client that is not started is a failure, not an empty answer of 0 frames.
        if (!started_ || backend_.Fails(Step::NextPacketSize)) {
            return false;
        }
        // Takes a new packet only when none is held, so repeated polls do not use up the queue.
        if (!held_ && backend_.NextPacket(packet_)) {
            held_ = true;
        }
        frames = held_ ? Frames() : 0;
        return true;
    }
    bool GetBuffer(const uint8_t*& data, uint32_t& frames, uint32_t& flags) override {
        if (!started_ || backend_.Fails(Step::GetBuffer)) {
            return false;
        }
        // The same step as in GetNextPacketSize, so GetBuffer also works without asking for the
        // size first.
        if (!held_ && backend_.NextPacket(packet_)) {
            held_ = true;
        }
        data = held_ ? reinterpret_cast<const uint8_t*>(packet_.samples.data()) : nullptr;
        frames = held_ ? Frames() : 0;
        flags = held_ ? packet_.flags : 0;
        return true;
    }
    bool ReleaseBuffer(uint32_t frames) override {
        if (backend_.Fails(Step::ReleaseBuffer)) {
            return false;
        }
        // The packet is given up only when the count matches its full length. With any other count
        // the call still succeeds, but the same packet is handed out again.
        if (held_ && frames == Frames()) {
            held_ = false;
            packet_ = {};
        }
        return true;
    }

private:
    // Frames in the held packet, by the block size of the initialised format: 960 samples with 4
    // bytes per frame are 2 samples per frame, so 480 frames. A block size below one sample gives
    // 0 and avoids a division by zero.
    uint32_t Frames() const {
        const size_t samplesPerFrame = blockAlign_ / sizeof(int16_t);
        return samplesPerFrame ? static_cast<uint32_t>(packet_.samples.size() / samplesPerFrame) : 0;
    }

    SyntheticBackend& backend_;
    SyntheticBackend::Device device_;
    bool initialized_ = false;
    bool started_ = false;
    uint16_t blockAlign_ = 0;
    bool held_ = false;
    SyntheticBackend::Packet packet_;
};

// Keeps its own copy of the device, so changing or clearing the default does not affect an
// endpoint already obtained.
class SyntheticEndpoint final : public Endpoint {
public:
    SyntheticEndpoint(SyntheticBackend& backend, SyntheticBackend::Device device)
        : backend_(backend), device_(std::move(device)) {}

    std::optional<std::wstring> FriendlyName() override {
        if (backend_.Fails(Step::FriendlyName)) {
            return std::nullopt;
        }
        return device_.friendlyName;
    }
    std::unique_ptr<AudioClient> Activate() override {
        if (backend_.Fails(Step::Activate)) {
            return nullptr;
        }
        return std::make_unique<SyntheticClient>(backend_, device_);
    }

private:
    SyntheticBackend& backend_;
    SyntheticBackend::Device device_;
};

}  // namespace

// Starts with a default device, so a fresh backend has an endpoint without any setup.
SyntheticBackend::SyntheticBackend() : default_(Device{}) {}

// Describes 32-bit float samples in the extensible layout. Stereo at 48000 Hz gives 2 * 4 = 8
// bytes per frame and 8 * 48000 = 384000 bytes per second. The PulseAudio client uses it as well.
WAVEFORMATEXTENSIBLE SyntheticBackend::FloatMixFormat(uint16_t channels, uint32_t rate) {
    WAVEFORMATEXTENSIBLE format;
    format.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
    format.Format.nChannels = channels;
    format.Format.nSamplesPerSec = rate;
    format.Format.wBitsPerSample = 32;
    format.Format.nBlockAlign = static_cast<uint16_t>(channels * 4);
    format.Format.nAvgBytesPerSec = format.Format.nBlockAlign * rate;
    format.Format.cbSize = kWaveFormatExtensibleExtra;
    format.wValidBitsPerSample = 32;
    // The two lowest bits are front left and front right. For other channel counts, 0 leaves the
    // speaker positions unspecified.
    format.dwChannelMask = channels == 2 ? 0x3 : 0;
    format.SubFormat = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
    return format;
}

void SyntheticBackend::SetDefaultDevice(const Device& device) {
    std::lock_guard lock(mutex_);
    default_ = device;
}

void SyntheticBackend::ClearDefaultDevice() {
    std::lock_guard lock(mutex_);
    default_.reset();
}

void SyntheticBackend::QueuePacket(Packet packet) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(packet));
}

void SyntheticBackend::SetRepeatingPacket(Packet packet) {
    std::lock_guard lock(mutex_);
    // An empty packet switches repetition off; stored, it would make each poll find a packet of 0
    // frames.
    if (packet.samples.empty()) {
        repeating_.reset();
    } else {
        repeating_ = std::move(packet);
    }
}

void SyntheticBackend::FailAt(Step step) {
    std::lock_guard lock(mutex_);
    failing_ = step;
}

std::optional<WAVEFORMATEX> SyntheticBackend::InitializedFormat() const {
    std::lock_guard lock(mutex_);
    return initializedFormat_;
}

uint32_t SyntheticBackend::InitializedFlags() const {
    std::lock_guard lock(mutex_);
    return initializedFlags_;
}

int SyntheticBackend::ActiveClients() const {
    std::lock_guard lock(mutex_);
    return active_;
}

int SyntheticBackend::StartedClients() const {
    std::lock_guard lock(mutex_);
    return started_;
}

size_t SyntheticBackend::QueuedPackets() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

std::shared_ptr<Endpoint> SyntheticBackend::GetDefaultRenderEndpoint() {
    std::lock_guard lock(mutex_);
    // Reads failing_ directly, because Fails would lock mutex_ a second time and std::mutex is not
    // recursive.
    if (failing_ == Step::DefaultEndpoint || !default_) {
        return nullptr;
    }
    return std::make_shared<SyntheticEndpoint>(*this, *default_);
}

bool SyntheticBackend::Fails(Step step) const {
    std::lock_guard lock(mutex_);
    return failing_ == step;
}

// Queued packets come first and are moved out. The repeating one is copied so that it remains for
// the next poll. False means that neither exists.
bool SyntheticBackend::NextPacket(Packet& packet) {
    std::lock_guard lock(mutex_);
    if (!queue_.empty()) {
        packet = std::move(queue_.front());
        queue_.pop_front();
        return true;
    }
    if (repeating_) {
        packet = *repeating_;
        return true;
    }
    return false;
}

void SyntheticBackend::NoteInitialized(uint32_t flags, const WAVEFORMATEX& format) {
    std::lock_guard lock(mutex_);
    initializedFlags_ = flags;
    initializedFormat_ = format;
}

void SyntheticBackend::NoteActive(int delta) {
    std::lock_guard lock(mutex_);
    active_ += delta;
}

void SyntheticBackend::NoteStarted(int delta) {
    std::lock_guard lock(mutex_);
    started_ += delta;
}

// A sine starting at phase 0, the same in all channels. With 0.25 cycles per frame and amplitude
// 8000 the frames are 0, 8000, 0, -8000.
std::vector<int16_t> ToneSignal(uint32_t frames, uint16_t channels, double cyclesPerFrame, double amplitude) {
    std::vector<int16_t> samples(static_cast<size_t>(frames) * channels);
    for (uint32_t i = 0; i < frames; ++i) {
        const double value = amplitude * std::sin(2 * std::numbers::pi * cyclesPerFrame * i);
        // Clamped before the conversion, since an amplitude above the 16-bit range would not fit
        // the sample type.
        const auto sample = static_cast<int16_t>(std::lround(std::clamp(value, -32768.0, 32767.0)));
        for (uint16_t c = 0; c < channels; ++c) {
            samples[static_cast<size_t>(i) * channels + c] = sample;
        }
    }
    return samples;
}

// Only the first sample is set, so the impulse sits in frame 0 of the first channel; the rest is
// zero.
std::vector<int16_t> ImpulseSignal(uint32_t frames, uint16_t channels, int16_t height) {
    std::vector<int16_t> samples(static_cast<size_t>(frames) * channels);
    if (!samples.empty()) {
        samples[0] = height;
    }
    return samples;
}

std::vector<int16_t> SilenceSignal(uint32_t frames, uint16_t channels) {
    return std::vector<int16_t>(static_cast<size_t>(frames) * channels);
}

namespace {

// Reads count bytes, at most 4, lowest first: 0x44 0xAC gives 0xAC44 = 44100. The caller makes
// sure that they lie inside the buffer.
uint32_t ReadLe(const std::vector<char>& bytes, size_t at, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        // char may be signed, so it goes through uint8_t first; otherwise 0xAC would be
        // sign-extended and set the higher bits.
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    }
    return value;
}

}  // namespace

// Walks the file's chunks until the first data chunk and returns its samples. The format chunk
// must come before it and say plain 16-bit PCM; the extensible tag is refused. The channel count
// is written only on success.
std::optional<std::vector<int16_t>> WavFileSignal(const std::string& path, uint16_t* channels) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    std::optional<uint16_t> formatChannels;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = ReadLe(bytes, at + 4, 4);
        const size_t body = at + 8;
        // The loop condition guarantees that body is within the file, so the subtraction cannot
        // wrap. A chunk that claims more bytes than remain rejects the file.
        if (size > bytes.size() - body) {
            return std::nullopt;
        }
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
            // The size is tested first, since the last field read ends at byte 16 of the chunk.
            if (size < 16 || ReadLe(bytes, body, 2) != WAVE_FORMAT_PCM || ReadLe(bytes, body + 14, 2) != 16) {
                return std::nullopt;
            }
            formatChannels = static_cast<uint16_t>(ReadLe(bytes, body + 2, 2));
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            if (!formatChannels || *formatChannels == 0) {
                return std::nullopt;
            }
            // An odd last byte is dropped: 5 bytes give 2 samples.
            std::vector<int16_t> samples(size / sizeof(int16_t));
            for (size_t i = 0; i < samples.size(); ++i) {
                samples[i] = static_cast<int16_t>(ReadLe(bytes, body + 2 * i, 2));
            }
            if (channels) {
                *channels = *formatChannels;
            }
            return samples;
        }
        // Chunks are padded to an even length, and the padding is not counted in size. A chunk at
        // 12 with 5 bytes has its body at 20, so the next one starts at 26.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace audio
