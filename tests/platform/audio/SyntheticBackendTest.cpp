/*
 * Exercises the scripted audio backend through the calls a loopback capture makes: endpoint,
 * client, Initialize, Start, then rounds of GetNextPacketSize, GetBuffer and ReleaseBuffer. The
 * tests queue packets or name a failing step on the backend and watch the effect at the client.
 * The backend object is the shared state: it holds the default device, the packets and the step to
 * fail, and it counts the clients.
 */
#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

namespace {

using audio::SyntheticBackend;
using Step = SyntheticBackend::Step;

// The sizes follow from 16-bit samples: stereo gives 4 bytes a frame and 192000 bytes a second.
WAVEFORMATEX Pcm16(uint16_t channels) {
    WAVEFORMATEX format;
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = 48000;
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<uint16_t>(channels * 2);
    format.nAvgBytesPerSec = format.nBlockAlign * 48000;
    return format;
}

class SyntheticBackendTest : public ::testing::Test {
protected:
    // A started client on the default device (stereo).
    std::unique_ptr<audio::AudioClient> StartedClient() {
        auto endpoint = backend.GetDefaultRenderEndpoint();
        auto client = endpoint->Activate();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so
        // do not compile in a function that returns a client.
        EXPECT_TRUE(client->Initialize(AUDCLNT_STREAMFLAGS_LOOPBACK, Pcm16(2)));
        EXPECT_TRUE(client->Start());
        return client;
    }

    SyntheticBackend backend;
};

TEST_F(SyntheticBackendTest, DefaultDeviceReportsFloatMixFormatAndPeriod) {
    auto client = backend.GetDefaultRenderEndpoint()->Activate();
    WAVEFORMATEXTENSIBLE format;
    int64_t period = 0;
    ASSERT_TRUE(client->GetMixFormat(format));
    ASSERT_TRUE(client->GetDevicePeriod(period));
    EXPECT_EQ(format.Format.wFormatTag, WAVE_FORMAT_EXTENSIBLE);
    // An extensible format carries its real sample type in SubFormat, so the tag alone does not
    // show that the mix is float; cbSize announces the extra fields.
    EXPECT_EQ(format.Format.cbSize, kWaveFormatExtensibleExtra);
    EXPECT_TRUE(format.SubFormat == KSDATAFORMAT_SUBTYPE_IEEE_FLOAT);
    EXPECT_EQ(format.Format.nChannels, 2);
    EXPECT_EQ(period, 100000);
}

// An endpoint is bound to the device that was the default when it was fetched. Later changes show
// only in endpoints fetched afterwards, and without a default device the fetch gives null.
TEST_F(SyntheticBackendTest, AnEndpointKeepsItsDeviceWhenTheDefaultChanges) {
    auto before = backend.GetDefaultRenderEndpoint();
    backend.SetDefaultDevice({L"Headphones", SyntheticBackend::FloatMixFormat(1, 44100), 30000});
    EXPECT_EQ(before->FriendlyName(), std::wstring(L"Speakers"));
    EXPECT_EQ(backend.GetDefaultRenderEndpoint()->FriendlyName(), std::wstring(L"Headphones"));
    backend.ClearDefaultDevice();
    EXPECT_EQ(backend.GetDefaultRenderEndpoint(), nullptr);
}

TEST_F(SyntheticBackendTest, PacketsComeInOrderThenThePollsAreEmpty) {
    auto client = StartedClient();
    // Samples are interleaved for the stereo client, so four values are two frames and two values
    // are one.
    backend.QueuePacket({{1, 2, 3, 4}, 0});
    backend.QueuePacket({{5, 6}, AUDCLNT_BUFFERFLAGS_SILENT});
    for (const auto& [frames, first, flags] : {std::tuple{2u, 1, 0u}, std::tuple{1u, 5, AUDCLNT_BUFFERFLAGS_SILENT}}) {
        uint32_t size = 0;
        ASSERT_TRUE(client->GetNextPacketSize(size));
        EXPECT_EQ(size, frames);
        const uint8_t* data = nullptr;
        uint32_t got = 0;
        uint32_t gotFlags = 0;
        ASSERT_TRUE(client->GetBuffer(data, got, gotFlags));
        EXPECT_EQ(got, frames);
        EXPECT_EQ(gotFlags, flags);
        // The silent flag does not blank the data: the second packet still delivers its 5.
        EXPECT_EQ(reinterpret_cast<const int16_t*>(data)[0], first);
        // Releasing is what moves the queue on, so the next turn sees the following packet.
        ASSERT_TRUE(client->ReleaseBuffer(got));
    }
    // Starts at 1 so that the 0 below must have been written by the call.
    uint32_t size = 1;
    ASSERT_TRUE(client->GetNextPacketSize(size));
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(backend.InitializedFlags(), AUDCLNT_STREAMFLAGS_LOOPBACK);
    EXPECT_EQ(backend.InitializedFormat()->wBitsPerSample, 16);
}

// Queued packets go ahead of the repeating one, although that was set first: two frames from the
// queue, then one frame on each further poll. Here ReleaseBuffer alone uses a packet up, without a
// GetBuffer before it.
TEST_F(SyntheticBackendTest, ARepeatingPacketFillsEveryPollOnceTheQueueIsEmpty) {
    auto client = StartedClient();
    backend.SetRepeatingPacket({{7, 7}, 0});
    backend.QueuePacket({{1, 1, 1, 1}, 0});
    for (uint32_t expected : {2u, 1u, 1u}) {
        uint32_t size = 0;
        ASSERT_TRUE(client->GetNextPacketSize(size));
        EXPECT_EQ(size, expected);
        ASSERT_TRUE(client->ReleaseBuffer(size));
    }
}

TEST_F(SyntheticBackendTest, EachStepCanFail) {
    struct Case {
        Step step;
        // A plain function pointer is enough because the lambdas capture nothing; each gets the
        // backend as its argument and walks the steps up to the one it tries.
        bool (*attempt)(SyntheticBackend&);
    };
    const Case cases[] = {
        {Step::DefaultEndpoint, [](SyntheticBackend& b) { return b.GetDefaultRenderEndpoint() != nullptr; }},
        {Step::FriendlyName, [](SyntheticBackend& b) { return b.GetDefaultRenderEndpoint()->FriendlyName().has_value(); }},
        {Step::Activate, [](SyntheticBackend& b) { return b.GetDefaultRenderEndpoint()->Activate() != nullptr; }},
        {Step::DevicePeriod, [](SyntheticBackend& b) {
             int64_t period;
             return b.GetDefaultRenderEndpoint()->Activate()->GetDevicePeriod(period);
         }},
        {Step::MixFormat, [](SyntheticBackend& b) {
             WAVEFORMATEXTENSIBLE format;
             return b.GetDefaultRenderEndpoint()->Activate()->GetMixFormat(format);
         }},
        {Step::Initialize, [](SyntheticBackend& b) {
             return b.GetDefaultRenderEndpoint()->Activate()->Initialize(AUDCLNT_STREAMFLAGS_LOOPBACK, Pcm16(2));
         }},
        {Step::Start, [](SyntheticBackend& b) {
             auto client = b.GetDefaultRenderEndpoint()->Activate();
             return client->Initialize(AUDCLNT_STREAMFLAGS_LOOPBACK, Pcm16(2)) && client->Start();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        // Clears the step left by the previous turn. Otherwise the FriendlyName case would call
        // through the null endpoint that the DefaultEndpoint case provokes. The passing attempt
        // also shows that the failure below comes from the named step alone.
        backend.FailAt(Step::None);
        EXPECT_TRUE(c.attempt(backend));
        backend.FailAt(c.step);
        EXPECT_FALSE(c.attempt(backend));
    }
}

// The failures are set after the client has started, so they must take effect at the moment of the
// call. A packet is queued, so an empty queue cannot be the reason for a refusal.
TEST_F(SyntheticBackendTest, CaptureStepsFailOnAStartedClient) {
    auto client = StartedClient();
    backend.QueuePacket({{1, 2}, 0});
    const uint8_t* data = nullptr;
    uint32_t frames = 0;
    uint32_t flags = 0;
    backend.FailAt(Step::NextPacketSize);
    EXPECT_FALSE(client->GetNextPacketSize(frames));
    backend.FailAt(Step::GetBuffer);
    EXPECT_FALSE(client->GetBuffer(data, frames, flags));
    backend.FailAt(Step::ReleaseBuffer);
    EXPECT_FALSE(client->ReleaseBuffer(0));
}

TEST_F(SyntheticBackendTest, CountsClientsThatLiveAndRun) {
    {
        // The inner scope destroys the client, which is what brings the live count back to 0; Stop
        // only ends its running.
        auto client = StartedClient();
        EXPECT_EQ(backend.ActiveClients(), 1);
        EXPECT_EQ(backend.StartedClients(), 1);
        client->Stop();
        EXPECT_EQ(backend.StartedClients(), 0);
    }
    EXPECT_EQ(backend.ActiveClients(), 0);
}

}  // namespace
