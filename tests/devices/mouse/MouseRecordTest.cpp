/*
 * The mouse's settings are written to a simulated device as a 71-byte record and read back, over
 * the cable and through the receiver. The tests set stages, system values and light info on the
 * mouse object, call WriteDeviceRecord, and compare the firmware's memory with a record built by
 * hand; reads go the other way, from firmware memory into the light state and the light info.
 * Connecting comes first, because it reads the device's info block, key tables and current record.
 * A closed or broken link must leave both sides as they were.
 */
#include <cstring>

#include "platform/dui/EditUI.h"
#include "platform/dui/SliderUI.h"
#include "platform/win/Utf8.h"
#include "tests/devices/mouse/MouseDeviceFixture.h"

namespace mousetest {
namespace {

// The device code of each mouse light-mode row, as the default light file gives them; a row the
// file does not list is stored as its own number.
uint8_t ModeCodeOfRow(int row) {
    // The expected codes come from the shipped file and are not written out here, so the tests
    // follow a change of that file.
    const Json::Value lights =
        CJsonFile::ReadJson(CDuiString(win::Utf8ToWide(testsupport::SourcePath("res/DefaultData/default_light.json"))));
    const Json::Value rows = lights["DefaultLightName"][1];
    return rows.isArray() && static_cast<Json::ArrayIndex>(row) < rows.size()
               ? static_cast<uint8_t>(rows[static_cast<Json::ArrayIndex>(row)]["value"].asInt())
               : static_cast<uint8_t>(row);
}

// SetProfileSettings and ExpectedRecord belong together: the second spells out the bytes that the
// first must produce, so a change in one needs the same change in the other.
class MouseRecord : public MousePage {
protected:
    // Adds members to the device element of the profile file and loads it again.
    void PatchProfile(const char* key, const Json::Value& value) {
        // Works on the file and not on the mouse's settings, so anything not yet saved is lost in
        // the reload; callers save the profile first.
        Json::Value file = CJsonFile::ReadJson(mouse->GetProfilePath());
        file["Device"][0][key] = value;
        ASSERT_EQ(CJsonFile::WriteJson(mouse->GetProfilePath(), file), 0);
        mouse->ReloadProfile();
    }
    // The record bounds stage codes to the sensor's highest code: 0x1FF lets the codes below
    // carry a high byte.
    void WidenSensorRange() { firmware->SetMemory(sim::Region::InfoBlock, 12, {0xFF, 0x01}); }
    void SetProfileSettings() {
        std::vector<DpiStageRecord> stages(5);
        // Stage 3 alone is switched off, and the codes run from 300 to 340, so each needs both of
        // its bytes.
        for (int i = 0; i < 5; ++i)
            stages[i] = {static_cast<uint8_t>(i != 3), static_cast<uint8_t>(i), static_cast<uint16_t>(10 * i + 300),
                         static_cast<uint16_t>(i + 1), static_cast<uint8_t>(i), 0x22, static_cast<uint8_t>(0xF0 + i)};
        mouse->SetDpiStages(stages);
        mouse->SelectDpiStage(2);
        // The upper half of the third word, 4, is the report rate that ExpectedRecord puts in byte
        // 11.
        mouse->SetSystemStages(400 | 7u << 16, 1, 3 | 4u << 16);
        // Mode row 3, brightness 3, speed level 1, direction 1, one colour (1, 2, 3).
        mouse->SetLightInfo(3 | 3u << 8 | 1u << 16 | 1u << 24, 0 | 1u << 8 | 2u << 16 | 3u << 24, 0, 0);
    }
    std::vector<uint8_t> ExpectedRecord() const {
        // Starts from zeros, so the bytes not set below are checked to be zero as well.
        std::vector<uint8_t> record(71, 0);
        record[1] = ModeCodeOfRow(3);
        record[2] = 3;
        // Speed level 1 is stored as 3: level and byte add up to 4, just as the factory's byte 2
        // is level 2.
        record[3] = 3;
        record[4] = 1;
        record[6] = 1;
        record[7] = 2;
        record[8] = 3;
        record[11] = 4;
        record[12] = 2;
        for (int i = 0; i < 5; ++i) {
            // Five stages of nine bytes start at 14, 23, 32, 41 and 50 and end just before byte
            // 59. Stage 2, for example, sits at 32 with code 320, which is 0x140 and is stored as
            // 0x40, 0x01.
            uint8_t* stage = record.data() + 14 + 9 * i;
            const int code = 10 * i + 300;
            const uint8_t bytes[9] = {static_cast<uint8_t>(i != 3), static_cast<uint8_t>(i), static_cast<uint8_t>(code),
                                      static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(i + 1), 0,
                                      static_cast<uint8_t>(i), 0x22, static_cast<uint8_t>(0xF0 + i)};
            std::memcpy(stage, bytes, 9);
        }
        record[59] = 1;
        // Width and height are stored low byte first: 1920 is 0x780, so 0x80 then 0x07.
        record[60] = 1920 & 0xFF;
        record[61] = 1920 >> 8;
        record[62] = 1080 & 0xFF;
        record[63] = 1080 >> 8;
        return record;
    }
};

TEST_F(MouseRecord, ConnectionReadsTheTablesAndTheRecord) {
    PlugCable();
    mouse->OnDeviceConnected();
    EXPECT_EQ(mouse->GetInfoBlock().ModelId(), 0x3325);
    for (int k = 0; k < kMouseKeyCount; ++k)
        EXPECT_EQ(mouse->GetKeyPositionMap().at(k), kKeyPositions[k]) << k;
    // Position 3 holds no factory code.
    EXPECT_EQ(mouse->GetKeyPositionMap().at(13), kNoKeyPosition);
    for (int i = 0; i < 5; ++i) {
        auto* slider = static_cast<CSliderUI*>(Find((L"DPI_slider_" + std::to_wstring(i)).c_str()));
        auto* edit = static_cast<CEditUI*>(Find((L"DPI_edit_" + std::to_wstring(i)).c_str()));
        EXPECT_EQ(slider->GetMinValue(), 0);
        EXPECT_EQ(slider->GetMaxValue(), 128);
        EXPECT_EQ(edit->GetMaxValue(), 20900) << "the number the slider shows at the highest code";
    }
    // The factory record: brightness 4, speed byte 2 (level 2), red, report rate 3, stage 1.
    const std::array<uint8_t, 23>& state = mouse->GetLightState().bytes;
    // The state holds the profile index in byte 0, brightness in 2, speed level in 3 and the first
    // colour part in 6.
    EXPECT_EQ(state[0], 0);
    EXPECT_EQ(state[2], 4);
    EXPECT_EQ(state[3], 2);
    EXPECT_EQ(state[6], 0xFF);
    EXPECT_EQ(mouse->GetProfileRecord().bytes[11], 3);
    EXPECT_EQ(mouse->Profile().GetActiveDpiStage(), 1);
    EXPECT_EQ(mouse->GetLightInfo().Light, 4);
}

TEST_F(MouseRecord, WriteOnTheCableGoesInTwoPackets) {
    PlugCable();
    // Must come before Connect, which reads the info block; with the old limit the stage codes
    // would be cut down.
    WidenSensorRange();
    Connect();
    SetProfileSettings();
    Json::Value correct;
    correct[0]["CorrectSelect"] = 0;
    correct[0]["CorrectMinSq"] = 9;
    correct[0]["CorrectPixThresh"] = 8;
    // The second entry is the selected one, so its 5 and 6 must reach bytes 64 and 65, while the 9
    // and 8 of the first must not.
    correct[1]["CorrectSelect"] = 1;
    correct[1]["CorrectMinSq"] = 5;
    correct[1]["CorrectPixThresh"] = 6;
    // Saved first, since PatchProfile reloads the file and would otherwise drop the settings made
    // above.
    mouse->SaveProfile();
    PatchProfile("CorrectInfo", correct);
    firmware->ClearReceived();
    ASSERT_EQ(mouse->WriteDeviceRecord(0, 0, 1, 1920, 1080), 1);
    // The two 0x06 writes stand between one 0x01 and one 0x02. The first carries 56 bytes and the
    // second starts at offset 56 with the remaining 15.
    EXPECT_EQ(Commands(), (std::vector<uint8_t>{0x01, 0x06, 0x06, 0x02}));
    const auto packets = firmware->ReceivedPackets();
    EXPECT_EQ(packets[1].packet.Length(), 56);
    EXPECT_EQ(packets[2].packet.Offset(), 56);
    std::vector<uint8_t> expected = ExpectedRecord();
    expected[64] = 5;
    expected[65] = 6;
    EXPECT_EQ(firmware->ProfileRecord(0), expected);
    EXPECT_EQ(firmware->CurrentProfile(), 0);
}

TEST_F(MouseRecord, WriteThroughTheReceiverWaitsForTheLink) {
    PlugReceiver();
    WidenSensorRange();
    Connect();
    SetProfileSettings();
    ASSERT_EQ(mouse->WriteDeviceRecord(0, 0, 1, 1920, 1080), 1);
    EXPECT_EQ(Count(Commands(), 0x06), 3);  // 24-byte chunks
    EXPECT_EQ(firmware->ProfileRecord(0), ExpectedRecord());
    firmware->SetLinkUp(false);
    // Makes the next record differ from the stored one, so a write that slipped through a down
    // link would show in the firmware's memory.
    mouse->SetLightInfo(5, 0, 0, 0);
    firmware->ClearReceived();
    EXPECT_EQ(mouse->WriteDeviceRecord(0, 0, 1, 1920, 1080), 0);
    EXPECT_EQ(Count(Commands(), 0x06), 0);
    EXPECT_EQ(firmware->ProfileRecord(0), ExpectedRecord());
    int index = -1;
    EXPECT_EQ(mouse->ReadDeviceRecord(index), 0);
    EXPECT_EQ(Count(Commands(), 0x05), 0);
}

TEST_F(MouseRecord, ModeAndSpeedReadBackAsWritten) {
    PlugCable();
    Connect();
    for (int row : {11, 0, 7}) {
        mouse->SetLightInfo(static_cast<uint32_t>(row) | 1u << 16, 0, 0, 0);  // speed level 1
        ASSERT_EQ(mouse->WriteDeviceRecord(0, 0, 1, 0, 0), 1);
        EXPECT_EQ(firmware->ProfileRecord(0)[1], ModeCodeOfRow(row)) << row;
        EXPECT_EQ(firmware->ProfileRecord(0)[3], 3) << row;
        // Wipes the mode and speed, so that the values checked below can only come from the read.
        mouse->SetLightInfo(0, 0, 0, 0);
        int index = -1;
        ASSERT_EQ(mouse->ReadDeviceRecord(index), 1);
        EXPECT_EQ(index, 0);
        EXPECT_EQ(mouse->GetLightInfo().SelectItem, row);
        EXPECT_EQ(mouse->GetLightInfo().Speed, 1);
        EXPECT_EQ(mouse->GetLightState().bytes[3], 1);
    }
    // A custom effect row is stored as the first mode.
    mouse->SetLightInfo(14, 0, 0, 0);
    mouse->WriteDeviceRecord(0, 0, 1, 0, 0);
    // The mouse does not hold custom effects, so row 14 must not be sent as a code of its own.
    EXPECT_EQ(firmware->ProfileRecord(0)[1], ModeCodeOfRow(0));
}

TEST_F(MouseRecord, BytesFromTheDeviceAreBoundedOrKeptRaw) {
    PlugCable();
    Connect();
    // The first byte of profile memory names the current profile, and the read hands it back
    // through index.
    firmware->SetMemory(sim::Region::ProfileMemory, 0, {2});
    // Profile 2: a mode code no row holds, brightness 9 and speed byte 7.
    firmware->SetMemory(sim::Region::ProfileMemory, 256 + 1, {200, 9, 7});
    // The light state keeps the unknown mode code 200 as it came. Brightness 9 is cut to the
    // highest level, 4, and speed byte 7, which would fall below zero when turned into a level,
    // becomes 0.
    int index = -1;
    ASSERT_EQ(mouse->ReadDeviceRecord(index), 1);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(mouse->GetLightState().bytes[0], 2);
    EXPECT_EQ(mouse->GetProfileRecord().bytes[0], 2);
    EXPECT_EQ(mouse->GetLightState().bytes[1], 200);
    EXPECT_EQ(mouse->GetLightInfo().Light, 4);
    EXPECT_EQ(mouse->GetLightInfo().Speed, 0);
}

TEST_F(MouseRecord, AClosedChannelChangesNothing) {
    PlugCable();
    Connect();
    const LightInfoRecord before = mouse->GetLightInfo();
    const std::array<uint8_t, 23> state = mouse->GetLightState().bytes;
    page->DetachCommand();
    // Set to 1 beforehand so the clearing shows: even a read that fails for want of a channel
    // resets the light sync.
    mouse->CommandChannel().SetLightSync(1);
    int index = -1;
    EXPECT_EQ(mouse->ReadDeviceRecord(index), 0);
    EXPECT_EQ(mouse->CommandChannel().GetLightSync(), 0);
    const LightInfoRecord after = mouse->GetLightInfo();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof(before)), 0);
    EXPECT_EQ(mouse->GetLightState().bytes, state);
    // On a closed cable the write sends nothing and says the record waits for the mouse.
    EXPECT_EQ(mouse->WriteDeviceRecord(0, 0, 1, 0, 0), 0);
    EXPECT_TRUE(mouse->IsWritePending(CZelvaronUSBDevice::kPendingRecord));
}

TEST_F(MouseRecord, DefaultProfileRestoresTheFactoryStagesAndKeys) {
    PlugCable();
    Connect();
    // Five zeroed stages are saved, so neither the object nor the file holds the factory values
    // when the default is loaded.
    mouse->SetDpiStages(std::vector<DpiStageRecord>(5));
    mouse->SaveProfile();
    mouse->LoadDefaultProfile();
    ASSERT_EQ(mouse->GetDpiStages().size(), 5u);
    EXPECT_EQ(mouse->GetDpiStages()[4].StageDPIX, 55);
    ASSERT_EQ(mouse->GetKeyList().size(), 11u);
    for (int k = 0; k < kMouseKeyCount; ++k) {
        const KeyAssignCode code = mouse->GetKeyList()[k].Default;
        EXPECT_EQ((std::array<uint8_t, 3>{code.FunctionType, code.Param1, code.Param2}), MouseDefaultKeyTable[k]) << k;
    }
    EXPECT_EQ(mouse->GetSystemStages()[2] >> 16, 3u);
    // The stages come from the file this time, so the 55 shows that loading the default also
    // replaced the zeroed stages saved there.
    mouse->ReloadProfile();
    EXPECT_EQ(mouse->GetDpiStages()[4].StageDPIX, 55);
}

}  // namespace
}  // namespace mousetest
