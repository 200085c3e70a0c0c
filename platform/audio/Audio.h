#pragma once
// Shared-mode loopback capture of what the machine plays, in the shape of Core Audio: the default
// render endpoint, its audio client (device period, mix format, loopback initialisation) and the
// capture client's packets. The mix format is reported as IEEE float, as the platform reports its
// shared mix format; packets come in the format the client was initialised with.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

inline constexpr uint16_t WAVE_FORMAT_PCM = 1;
inline constexpr uint16_t WAVE_FORMAT_IEEE_FLOAT = 3;
inline constexpr uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;
inline constexpr uint32_t AUDCLNT_STREAMFLAGS_LOOPBACK = 0x20000;
inline constexpr uint32_t AUDCLNT_BUFFERFLAGS_SILENT = 0x2;

#pragma pack(push, 1)
struct WAVEFORMATEX {
    uint16_t wFormatTag = 0;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0;
    uint16_t cbSize = 0;   // bytes of extra data after this record
};

struct AudioSubFormat {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
    friend bool operator==(const AudioSubFormat&, const AudioSubFormat&) = default;
};

struct WAVEFORMATEXTENSIBLE {
    WAVEFORMATEX Format;
    uint16_t wValidBitsPerSample = 0;
    uint32_t dwChannelMask = 0;
    AudioSubFormat SubFormat;
};
#pragma pack(pop)

inline constexpr uint16_t kWaveFormatExtensibleExtra = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);

inline constexpr AudioSubFormat KSDATAFORMAT_SUBTYPE_PCM{
    0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
inline constexpr AudioSubFormat KSDATAFORMAT_SUBTYPE_IEEE_FLOAT{
    0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

namespace audio {

// The audio client of one endpoint together with its capture service. Every call answers false
// on failure, as a failed HRESULT would.
class AudioClient {
public:
    virtual ~AudioClient() = default;
    // Default device period in 100-nanosecond units.
    virtual bool GetDevicePeriod(int64_t& period) = 0;
    virtual bool GetMixFormat(WAVEFORMATEXTENSIBLE& format) = 0;
    // Shared mode with AUDCLNT_STREAMFLAGS_LOOPBACK in streamFlags; packets then come in this format.
    virtual bool Initialize(uint32_t streamFlags, const WAVEFORMATEX& format) = 0;
    virtual bool Start() = 0;
    virtual bool Stop() = 0;
    // Frames of the next packet; 0 when none is waiting.
    virtual bool GetNextPacketSize(uint32_t& frames) = 0;
    // The next packet: interleaved frames valid until ReleaseBuffer; flags may hold AUDCLNT_BUFFERFLAGS_SILENT.
    virtual bool GetBuffer(const uint8_t*& data, uint32_t& frames, uint32_t& flags) = 0;
    virtual bool ReleaseBuffer(uint32_t frames) = 0;
};

class Endpoint {
public:
    virtual ~Endpoint() = default;
    // The endpoint's friendly name; nullopt when its properties cannot be read.
    virtual std::optional<std::wstring> FriendlyName() = 0;
    virtual std::unique_ptr<AudioClient> Activate() = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    // The default render endpoint for the console role; null when there is none.
    virtual std::shared_ptr<Endpoint> GetDefaultRenderEndpoint() = 0;
};

// The backend in use: the one installed, else the one SELA_AUDIO names ("synthetic" plays a
// tone), else PulseAudio.
Backend& CurrentBackend();
// Installs a backend for the whole process; nullptr returns to the environment's choice.
void InstallBackend(Backend* backend);

// Records the monitor of the default sink of the PulseAudio server (PipeWire's too).
std::unique_ptr<Backend> CreatePulseBackend();

// Interleaved 16-bit signals for the synthetic source.
std::vector<int16_t> ToneSignal(uint32_t frames, uint16_t channels, double cyclesPerFrame, double amplitude);
std::vector<int16_t> ImpulseSignal(uint32_t frames, uint16_t channels, int16_t height);
std::vector<int16_t> SilenceSignal(uint32_t frames, uint16_t channels);
// The samples of a 16-bit PCM WAV file; nullopt when the file is missing or not that format.
std::optional<std::vector<int16_t>> WavFileSignal(const std::string& path, uint16_t* channels = nullptr);

// A source for tests and demos: named devices, one of them the default, packets queued by the
// caller (or a signal repeated while the queue is empty), and a failure at any step.
class SyntheticBackend final : public Backend {
public:
    enum class Step {
        None, DefaultEndpoint, FriendlyName, Activate, DevicePeriod, MixFormat, Initialize,
        Start, NextPacketSize, GetBuffer, ReleaseBuffer
    };
    struct Device {
        std::wstring friendlyName = L"Speakers";
        WAVEFORMATEXTENSIBLE mixFormat = FloatMixFormat(2, 48000);
        int64_t period = 100000;   // 100-ns units
    };
    struct Packet {
        std::vector<int16_t> samples;   // interleaved; frames = size / channels
        uint32_t flags = 0;
    };

    SyntheticBackend();

    static WAVEFORMATEXTENSIBLE FloatMixFormat(uint16_t channels, uint32_t rate);

    // Makes this device the default; an endpoint obtained earlier keeps its own device.
    void SetDefaultDevice(const Device& device);
    void ClearDefaultDevice();
    // Queued packets are handed out in order, one per poll that finds data.
    void QueuePacket(Packet packet);
    // Handed out as one packet per poll whenever the queue is empty; empty: polls find nothing.
    void SetRepeatingPacket(Packet packet);
    // The step fails from now on (Step::None: nothing fails).
    void FailAt(Step step);

    // What the clients saw, for tests.
    std::optional<WAVEFORMATEX> InitializedFormat() const;
    uint32_t InitializedFlags() const;
    int ActiveClients() const;
    int StartedClients() const;
    size_t QueuedPackets() const;

    std::shared_ptr<Endpoint> GetDefaultRenderEndpoint() override;

    // Used by the synthetic endpoints and clients.
    bool Fails(Step step) const;
    bool NextPacket(Packet& packet);
    void NoteInitialized(uint32_t flags, const WAVEFORMATEX& format);
    void NoteActive(int delta);
    void NoteStarted(int delta);

private:
    mutable std::mutex mutex_;
    std::optional<Device> default_;
    std::deque<Packet> queue_;
    std::optional<Packet> repeating_;
    Step failing_ = Step::None;
    std::optional<WAVEFORMATEX> initializedFormat_;
    uint32_t initializedFlags_ = 0;
    int active_ = 0;
    int started_ = 0;
};

}  // namespace audio
