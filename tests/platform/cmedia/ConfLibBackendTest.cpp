/*
 * Drives ConfLibBackend through its C-style calls, with a table of plain values as the mixer and a
 * JSON file in a scoped folder as the store. Equalizer, effect and voice properties go to the file
 * under the device key and the flow, while volume and mute properties go to the mixer. Start
 * builds a fresh backend on the same file, which is how the tests act out a restart. ConfLibInit
 * and CreateDeviceList must both succeed before properties are used.
 */
#include "platform/cmedia/ConfLibBackend.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestEnvironment.h"

namespace {

using cmedia::ConfLibBackend;
using cmedia::MixerSide;

// A mixer whose controls are plain values; the monitor can be absent.
class TableMixer final : public cmedia::MixerControls {
public:
    struct Side {
        float scalar[2] = {0.5f, 0.5f};
        float decibels = -6.0f;
        bool muted = false;
        // -2 means no write so far, since -1 is a real argument that stands for all channels.
        int lastChannel = -2;
    };
    Side sides[2];
    bool hasMonitor = true;

    // The microphone side is present in every case; clearing hasMonitor takes away only the other
    // side.
    bool Has(MixerSide side) const override { return side == MixerSide::Microphone || hasMonitor; }
    bool GetScalar(MixerSide side, int channel, float& scalar) override {
        // Channel -1 reads the first value, as channel 0 does.
        scalar = At(side).scalar[channel == 1 ? 1 : 0];
        return true;
    }
    bool SetScalar(MixerSide side, int channel, float scalar) override {
        At(side).lastChannel = channel;
        // The two tests overlap on purpose: channel 0 changes the first value, 1 the second, and
        // -1 passes both conditions and changes both.
        if (channel != 1) At(side).scalar[0] = scalar;
        if (channel != 0) At(side).scalar[1] = scalar;
        return true;
    }
    bool GetDecibels(MixerSide side, int, float& decibels) override {
        decibels = At(side).decibels;
        return true;
    }
    bool SetDecibels(MixerSide side, int, float decibels) override {
        At(side).decibels = decibels;
        return true;
    }
    // One fixed range for both sides, which the range properties must report as it stands.
    bool GetDecibelRange(MixerSide, float& minimum, float& maximum, float& step) override {
        minimum = -12.0f;
        maximum = 24.0f;
        step = 0.5f;
        return true;
    }
    bool GetMuted(MixerSide side, bool& muted) override {
        muted = At(side).muted;
        return true;
    }
    bool SetMuted(MixerSide side, bool muted) override {
        At(side).muted = muted;
        return true;
    }

private:
    // Index 0 is the microphone and 1 the monitor; the volume test reads `sides` by these numbers.
    Side& At(MixerSide side) { return sides[side == MixerSide::Microphone ? 0 : 1]; }
};

// The second number is the device type (1 render, 2 capture) and the last the state, matching what
// the backend lists.
constexpr ConfLibDeviceInfo kRender{0, 1, 0, 1};
constexpr ConfLibDeviceInfo kCapture{0, 2, 1, 1};

class ConfLibBackendTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }

    void Start() {
        auto mixer = std::make_unique<TableMixer>();
        // The raw pointer is taken before the move because the backend owns the mixer from then
        // on. It is valid only until backend_ is replaced.
        mixer_ = mixer.get();
        backend_ = std::make_unique<ConfLibBackend>(std::move(mixer), StorePath(), "0c76:1630");
        ASSERT_EQ(backend_->ConfLibInit(), 0);
        ASSERT_EQ(backend_->CreateDeviceList(), 0);
    }

    std::string StorePath() const { return folders_.Root() + "/ConfLib.json"; }
    // Returns a null value when the file is absent or does not parse, so lookups in it find
    // nothing.
    Json::Value SavedFile() const {
        std::ifstream file(StorePath());
        Json::Value root;
        Json::CharReaderBuilder builder;
        std::string errors;
        return Json::parseFromStream(builder, file, &root, &errors) ? root : Json::Value();
    }

    // The text a read answers, or nullopt when it fails.
    std::optional<std::wstring> Read(ConfLibDeviceInfo device, const wchar_t* name, int channel = -1,
                                     bool withChannel = false) {
        // Cleared first, so that no text from an earlier call can pass for this answer, and the
        // result ends at a zero.
        std::memset(value_, 0, sizeof value_);
        void* value = value_;
        // The channel travels as the first int of a block, handed over through a pointer to a
        // pointer like the value itself.
        int block[3] = {channel, 0, 0};
        void* extra = block;
        if (backend_->PropertyControl(device, name, &value, withChannel ? &extra : nullptr, kConfPropertyRead) != 0)
            return std::nullopt;
        return std::wstring(reinterpret_cast<wchar_t*>(value_));
    }

    // Copies the number's raw bytes, so the literal's type matters: mixer levels need a float such
    // as 1.0f, switches and sliders an int. Returns the backend's code, where 0 is success.
    template <typename T>
    int Write(ConfLibDeviceInfo device, const wchar_t* name, T number, int channel = -1, bool withChannel = false) {
        std::memset(value_, 0, sizeof value_);
        std::memcpy(value_, &number, sizeof number);
        void* value = value_;
        int block[3] = {channel, 0, 0};
        void* extra = block;
        return backend_->PropertyControl(device, name, &value, withChannel ? &extra : nullptr, kConfPropertyWrite);
    }

    // Declared first and so destroyed last: the folder outlives the backend and keeps the file
    // across calls of Start.
    testsupport::ScopedUserFolders folders_;
    TableMixer* mixer_ = nullptr;
    std::unique_ptr<ConfLibBackend> backend_;
    alignas(int) unsigned char value_[kConfPropertyBufferSize] = {};
};

TEST_F(ConfLibBackendTest, ListsOneRenderAndOneCaptureDevice) {
    for (int flow : {kConfFlowRender, kConfFlowCapture}) {
        unsigned count = 0;
        ASSERT_EQ(backend_->GetDeviceCount(flow, &count), 0);
        EXPECT_EQ(count, 1u);
        ConfLibDeviceInfo info;
        ASSERT_EQ(backend_->GetDeviceById(flow, 0, &info), 0);
        EXPECT_EQ(info.Type, flow == kConfFlowRender ? 1u : 2u);
        EXPECT_EQ(info.State, 1u);
        // One device per flow, so index 1 is already past the end.
        EXPECT_NE(backend_->GetDeviceById(flow, 1, &info), 0);
    }
    EXPECT_NE(backend_->GetDeviceCount(2, nullptr), 0);
    ASSERT_TRUE(Read(kCapture, L"GetSupportFeature"));
}

TEST_F(ConfLibBackendTest, NothingAnswersBeforeStartOrWithoutMixer) {
    ConfLibBackend without(nullptr, StorePath(), "0c76:1630");
    EXPECT_NE(without.ConfLibInit(), 0);
    EXPECT_NE(without.CreateDeviceList(), 0);
    // An odd start value, to show that a failed call leaves the caller's count alone.
    unsigned count = 7;
    EXPECT_NE(without.GetDeviceCount(kConfFlowRender, &count), 0);
    EXPECT_EQ(count, 7u);
}

TEST_F(ConfLibBackendTest, StoredPropertiesSurviveARestart) {
    EXPECT_EQ(Write(kRender, L"EQ_Slider3", -7), 0);
    EXPECT_EQ(Write(kRender, L"Enable_EQ_GFX", 1), 0);
    EXPECT_EQ(Write(kCapture, L"MagicVoice_Selection", 2), 0);
    EXPECT_EQ(Read(kRender, L"EQ_Slider3"), L"-7");

    Start();
    EXPECT_EQ(Read(kRender, L"EQ_Slider3"), L"-7");
    EXPECT_EQ(Read(kRender, L"Enable_EQ_GFX"), L"1");
    EXPECT_EQ(Read(kCapture, L"MagicVoice_Selection"), L"2");
    // Properties belong to their own device.
    EXPECT_FALSE(Read(kCapture, L"EQ_Slider3"));
    EXPECT_FALSE(Read(kRender, L"MagicVoice_Selection"));
}

// What a fresh account's start would write property by property, 0 everywhere, is there from the
// one save of the listed devices, beside what the file already holds.
TEST_F(ConfLibBackendTest, UnsetPropertiesStartAtZeroInOneSave) {
    // The names are in string order, as jsoncpp returns an object's members, so EQ_Slider10 comes
    // before EQ_Slider2.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"render",
         {"EQ_Slider1", "EQ_Slider10", "EQ_Slider2", "EQ_Slider3", "EQ_Slider4", "EQ_Slider5", "EQ_Slider6",
          "EQ_Slider7", "EQ_Slider8", "EQ_Slider9", "Enable_EQ_GFX", "Enable_RFX_GFX", "RFX_ENVIRONMENT",
          "RFX_ROOMSIZE", "VirtualSurroundEffectControl"}},
        {"capture", {"Enable_ENC_LFX", "Enable_MAGICVOICE", "MagicVoice_Selection"}}};
    // Read before any Write, so the zeros can only come from the start itself.
    const Json::Value fresh = SavedFile()["0c76:1630"];
    for (const auto& [flow, names] : expected) {
        EXPECT_EQ(fresh[flow].getMemberNames(), names) << flow;
        for (const std::string& name : names) EXPECT_EQ(fresh[flow][name], 0) << name;
    }
    EXPECT_EQ(Read(kRender, L"RFX_ROOMSIZE"), L"0");
    EXPECT_EQ(Read(kCapture, L"MagicVoice_Selection"), L"0");
    EXPECT_FALSE(Read(kCapture, L"Enable_MICECHO")) << "the echo switch has no start value";
    EXPECT_EQ(Write(kCapture, L"Enable_MICECHO", 1), 0);
    EXPECT_EQ(Read(kCapture, L"Enable_MICECHO"), L"1");

    {
        // Replaces the whole file with one other device and a partial entry for this one. The
        // block closes the stream, so the text is on disk before Start reads it.
        std::ofstream file(StorePath());
        file << R"({ "1111:2222": { "render": { "EQ_Slider1": 5 } },
                     "0c76:1630": { "render": { "EQ_Slider2": -4 }, "capture": { "Enable_MICECHO": 1 } } })";
    }
    Start();
    EXPECT_EQ(Read(kRender, L"EQ_Slider2"), L"-4");
    EXPECT_EQ(Read(kRender, L"EQ_Slider1"), L"0");
    EXPECT_EQ(Read(kCapture, L"Enable_MICECHO"), L"1");
    // The start fills gaps only: -4 stays, EQ_Slider1 of this device becomes 0, and the 5 of the
    // other device is not mixed up with it.
    const Json::Value merged = SavedFile();
    EXPECT_EQ(merged["1111:2222"]["render"]["EQ_Slider1"], 5);
    EXPECT_EQ(merged["0c76:1630"]["render"]["EQ_Slider2"], -4);
    EXPECT_EQ(merged["0c76:1630"]["render"]["EQ_Slider1"], 0);
}

TEST_F(ConfLibBackendTest, PropertyFileKeepsOtherDevicesAndSurvivesGarbage) {
    {
        std::ofstream file(StorePath());
        file << "{ \"1111:2222\": { \"render\": { \"EQ_Slider1\": 5 } } }";
    }
    Start();
    ASSERT_EQ(Write(kRender, L"EQ_Slider1", 3), 0);
    std::ifstream file(StorePath());
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("1111:2222"), std::string::npos);
    EXPECT_NE(text.str().find("0c76:1630"), std::string::npos);

    {
        // JSON cut off in the middle. It must count as an empty store, so the 3 written above is
        // gone, yet later writes have to work and survive a restart.
        std::ofstream broken(StorePath());
        broken << "{ \"0c76:1630\": { \"render\": ";
    }
    Start();
    EXPECT_EQ(Read(kRender, L"EQ_Slider1"), L"0") << "the broken file's value is not taken";
    EXPECT_EQ(Write(kRender, L"EQ_Slider1", 4), 0);
    Start();
    EXPECT_EQ(Read(kRender, L"EQ_Slider1"), L"4");
}

TEST_F(ConfLibBackendTest, StoredWriteThatCannotBeSavedFails) {
    auto mixer = std::make_unique<TableMixer>();
    // No folder named "missing" is created, so saving fails. mixer_ is not updated here, so the
    // rest of the test leaves it alone.
    backend_ = std::make_unique<ConfLibBackend>(std::move(mixer), folders_.Root() + "/missing/ConfLib.json", "k");
    backend_->ConfLibInit();
    backend_->CreateDeviceList();
    EXPECT_FALSE(Read(kRender, L"EQ_Slider1")) << "a start value that cannot be saved is not kept";
    EXPECT_NE(Write(kRender, L"EQ_Slider1", 4), 0);
    // The value must not linger in memory after a failed save, or it would seem stored until the
    // next start.
    EXPECT_FALSE(Read(kRender, L"EQ_Slider1"));
}

// Plain names act on the microphone and AA names on the monitor, though both are addressed through
// the capture device. Values are written as floats but read back as text with six decimals, so
// 0.53 answers "0.530000".
TEST_F(ConfLibBackendTest, VolumeAndMuteGoToTheMixer) {
    EXPECT_EQ(Write(kCapture, L"VolumeScalarControl", 0.53f, -1, true), 0);
    EXPECT_FLOAT_EQ(mixer_->sides[0].scalar[0], 0.53f);
    EXPECT_FLOAT_EQ(mixer_->sides[0].scalar[1], 0.53f);
    EXPECT_EQ(mixer_->sides[0].lastChannel, -1);
    EXPECT_EQ(Read(kCapture, L"VolumeScalarControl", -1, true), L"0.530000");

    EXPECT_EQ(Write(kCapture, L"AAVolumeScalarControl", 0.25f, 0, true), 0);
    EXPECT_EQ(mixer_->sides[1].lastChannel, 0);
    EXPECT_FLOAT_EQ(mixer_->sides[1].scalar[0], 0.25f);
    // Only channel 0 was named, so the second channel keeps its starting 0.5.
    EXPECT_FLOAT_EQ(mixer_->sides[1].scalar[1], 0.5f);

    // A scalar above 1 is limited, not refused, so 3.0 arrives as 1.0.
    EXPECT_EQ(Write(kCapture, L"VolumeScalarControl", 3.0f), 0);
    EXPECT_FLOAT_EQ(mixer_->sides[0].scalar[0], 1.0f);

    EXPECT_EQ(Write(kCapture, L"MuteControl", 1), 0);
    EXPECT_TRUE(mixer_->sides[0].muted);
    EXPECT_EQ(Read(kCapture, L"MuteControl"), L"1");
    EXPECT_EQ(Write(kCapture, L"AAMuteControl", 0), 0);
    EXPECT_EQ(Read(kCapture, L"AAMuteControl"), L"0");

    EXPECT_EQ(Write(kCapture, L"VolumeControl", -3.5f, -1, true), 0);
    EXPECT_EQ(Read(kCapture, L"VolumeControl"), L"-3.500000");
    EXPECT_EQ(Read(kCapture, L"GetMaxVol"), L"24.000000");
    EXPECT_EQ(Read(kCapture, L"GetAAMinVol"), L"-12.000000");
    EXPECT_EQ(Read(kCapture, L"GetVolStep"), L"0.500000");
}

TEST_F(ConfLibBackendTest, RefusedPropertyCalls) {
    // The Get names can only be read.
    EXPECT_NE(Write(kCapture, L"GetMaxVol", 1.0f), 0);
    EXPECT_NE(Write(kCapture, L"GetSupportFeature", 1), 0);
    // Two channels exist, so 2 is out of range; NaN is refused instead of being limited as 3.0 is.
    EXPECT_NE(Write(kCapture, L"VolumeScalarControl", 0.5f, 2, true), 0);
    EXPECT_NE(Write(kCapture, L"VolumeScalarControl", std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_NE(Write(kRender, L"VolumeScalarControl", 0.5f), 0);
    EXPECT_NE(Write(kCapture, L"NoSuchProperty", 1), 0);
    // An empty device info names neither flow, so it answers nothing, not even properties the
    // mixer could supply.
    EXPECT_FALSE(Read(ConfLibDeviceInfo{}, L"GetSupportFeature"));
    EXPECT_FALSE(Read(ConfLibDeviceInfo{}, L"MuteControl"));
    // Both levels are tried: a value pointer that is null, then no pointer to it at all.
    void* value = nullptr;
    EXPECT_NE(backend_->PropertyControl(kCapture, L"MuteControl", &value, nullptr, kConfPropertyRead), 0);
    EXPECT_NE(backend_->PropertyControl(kCapture, L"MuteControl", nullptr, nullptr, kConfPropertyRead), 0);

    // Losing the monitor fails only the AA names; the microphone's still answer.
    mixer_->hasMonitor = false;
    EXPECT_FALSE(Read(kCapture, L"GetAAMaxVol"));
    EXPECT_NE(Write(kCapture, L"AAMuteControl", 1), 0);
    EXPECT_TRUE(Read(kCapture, L"GetMaxVol"));
}

}  // namespace
