/*
 * Drives the keyboard page against a virtual keyboard and judges it by the packets that arrive,
 * the bytes left in device memory and the state and files the page keeps. The usual path is to set
 * device memory, open the channel with PlugCable or PlugReceiver, call the page and compare. A
 * read returns what memory holds at that moment, so memory is prepared before the call that reads
 * it. The tests follow the connection sequence, the key picture drawn from the key table, the
 * light record in both directions, and failed or closed links.
 */
#include <atomic>
#include <thread>

#include "devicelink/WindowMessages.h"
#include "devices/keyboard/KeyboardPositionCodeTable.h"
#include "panels/DeviceKeyButtonUI.h"
#include "tests/devices/keyboard/KeyboardDeviceFixture.h"

namespace keyboardtest {
namespace {

using CommandList = std::vector<uint8_t>;

TEST_F(KeyboardPage, PageBindsButtonsAndProfileBar) {
    CDeviceKeyButtonUI* button = keyboard->GetKeyButton(7);
    ASSERT_NE(button, nullptr);
    // Key and LED numbers are the same here, so both lookups must end at one button object.
    EXPECT_EQ(keyboard->GetLedButton(7), button);
    EXPECT_TRUE(button->IsLightShown());
    EXPECT_EQ(button->GetLightColor(), 0xFFFFFFu);
    // Keys run from 0 to 125, which makes 126 the first number without a button.
    EXPECT_EQ(keyboard->GetKeyButton(126), nullptr);
    ASSERT_NE(keyboard->GetKeyLayoutContainer(), nullptr);
    EXPECT_EQ(keyboard->GetKeyLayoutContainer()->GetName(), L"keyboard_device_key_light");
    EXPECT_NE(keyboard->GetProfilePanel(), nullptr);
    EXPECT_NE(keyboard->GetLightPanel(), nullptr);
    EXPECT_FALSE(keyboard->GetProfileFileName().IsEmpty());
    // The profile list is parsed as JSON in spite of its .ini ending.
    EXPECT_FALSE(CJsonFile::ReadJson(UserFile(L"ProfileList.ini")).isNull());
}

// No cable or receiver is plugged in, so the channel stays closed. Both writes then return 0,
// where a completed one returns 1, and each leaves its own pending mark.
TEST_F(KeyboardPage, ClosedChannelSendsNothing) {
    keyboard->OnDeviceConnected();
    EXPECT_TRUE(firmware->ReceivedPackets().empty());
    // Nothing reached the keyboard: the record and the key table wait for it.
    EXPECT_EQ(keyboard->WriteDeviceRecord(0, 0, 1, 0, 0), 0);
    EXPECT_EQ(keyboard->WriteCurrentKeyTable(0), 0);
    EXPECT_TRUE(keyboard->IsWritePending(CZelvaronUSBDevice::kPendingRecord));
    EXPECT_TRUE(keyboard->IsWritePending(CZelvaronUSBDevice::kPendingKeyTable));
    EXPECT_TRUE(firmware->ReceivedPackets().empty());
    EXPECT_FALSE(keyboard->IsLinkOnline());
}

// The order of commands is part of the check: the tables come before the record, and the info
// block is written back last, once everything else has been read.
TEST_F(KeyboardPage, ConnectionReadsTablesThenTheRecordAndSetsTheLinkByte) {
    PlugCable();
    keyboard->OnDeviceConnected();
    CommandList expected = {0x01, 0x03};
    // Three bytes for each of 126 positions make 378: six full chunks and one of 42. The second
    // table has one byte per position, so it takes two full chunks and one of 14.
    expected.insert(expected.end(), 7, 0x07);  // 378 bytes in 56-byte chunks
    expected.insert(expected.end(), 3, 0x1B);  // 126 bytes
    // 0x02 closes what 0x01 opened. The two 0x05 reads fetch the current profile index and then
    // that profile's record, and 0x04 writes the info block back with its link byte set.
    expected.insert(expected.end(), {0x02, 0x05, 0x05, 0x04});
    EXPECT_EQ(Commands(), expected);
    // The virtual keyboard starts with 0 in this byte, so the 1 can come only from the write-back.
    EXPECT_EQ(firmware->InfoBlock()[7], 1);
    const auto messages = page->MessagesOf(WM_REFRESH_LINK_STATE);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].wParam, 1u);
    // Both ends of the key range and the neighbours of key 62, which is left out because this
    // board lacks it.
    for (int key : {0, 1, 61, 63, 125}) {
        EXPECT_EQ(keyboard->GetKeyPositionMap().at(key), PositionOfKey(key)) << key;
        EXPECT_EQ(keyboard->GetFramePositionMap().at(key), FramePlaceOfKey(key)) << key;
    }
    // Keys without a key of their own map to the first position holding the empty code: on the
    // ANSI board, the place of the Japanese conversion key. Keys the board lacks have none.
    EXPECT_EQ(keyboard->GetKeyPositionMap().at(104), PositionOfKey(79));
    EXPECT_EQ(keyboard->GetKeyPositionMap().at(130), PositionOfKey(79));
    // 255 means no position. It cannot be mistaken for a real one, since those end at 125.
    EXPECT_EQ(keyboard->GetKeyPositionMap().at(62), 255);
}

// The board the virtual keyboard models, or another one: its key table holds one layout's keys
// (a code at a position of the matrix). The page draws the keys the table holds and hides the
// others, and the keys beside a missing one take its room as that board prints them.
struct BoardCase {
    const char* board;
    // Laid over the ANSI table, so a case lists just what its board changes; an empty list leaves
    // the ANSI board.
    std::vector<std::pair<int, uint8_t>> usages;  // key, HID usage
    std::vector<int> shown;
    std::vector<int> hidden;
    // Key and expected rectangle; keys not listed here have their place unchecked.
    std::vector<std::pair<int, RECT>> places;
};

// Right and bottom are derived from the size: a button at 505, 63 that is 64 wide and 30 high
// gives {505, 63, 569, 93}.
RECT PlaceOf(const CDeviceKeyButtonUI* button) {
    const SIZE at = button->GetFixedXY();
    return RECT{at.cx, at.cy, at.cx + button->GetFixedWidth(), at.cy + button->GetFixedHeight()};
}

// Finds a board by the text of its name. An unknown name fails the test without stopping it, and
// the empty list returned then is static so that the reference stays valid.
const std::vector<std::pair<int, uint8_t>>& Usages(const char* board) {
    for (const testsupport::KeyboardBoard& other : testsupport::OtherKeyboardBoards())
        if (std::string(other.name) == board) return other.usages;
    ADD_FAILURE() << "no board " << board;
    static const std::vector<std::pair<int, uint8_t>> none;
    return none;
}

TEST_F(KeyboardPage, TheBoardDrawsOnlyTheKeysItsTableHoldsInTheirPlaces) {
    // The tall Enter reaches from 97 to 161 and so covers two key rows, while the ANSI one starts
    // at 131.
    constexpr RECT kWideBackspace{505, 63, 569, 93}, kTallEnter{522, 97, 569, 161};
    const BoardCase cases[] = {
        {"ANSI (the virtual keyboard)",
         {},
         {55, 75, 84, 95, 108, 110, 119},
         {62, 79, 80, 81, 82, 83, 100, 101, 102, 103},
         {{34, kWideBackspace}, {75, {496, 131, 569, 161}}, {84, {63, 165, 136, 195}}, {95, {480, 165, 569, 195}},
          {108, {190, 199, 390, 229}}, {119, {811, 97, 841, 161}}}},
        {"iso",
         Usages("iso"),
         {62, 102},
         {55, 79, 80, 100, 101},
         {{34, kWideBackspace}, {75, kTallEnter}, {84, {63, 165, 102, 195}}, {108, {190, 199, 390, 229}}}},
        {"japanese",
         Usages("japanese"),
         {62, 79, 80, 83, 100, 101},
         {55, 81, 82, 102, 103},
         {{34, {539, 63, 569, 93}}, {75, kTallEnter}, {95, {514, 165, 569, 195}}, {108, {232, 199, 322, 229}}}},
        {"korean",
         Usages("korean"),
         {55, 81, 82},
         {62, 79, 80, 83, 102},
         {{75, {496, 131, 569, 161}}, {108, {224, 199, 352, 229}}}},
    };
    // Until a board's table is read, the picture is the ANSI board.
    EXPECT_FALSE(keyboard->GetKeyButton(62)->IsOwnVisible());
    // Checked before the cable is plugged in, when no table can have been read.
    EXPECT_EQ(PlaceOf(keyboard->GetKeyButton(75)).left, 496);
    PlugCable();
    // A copy of the factory table, taken before the first case changes it.
    const std::vector<uint8_t> ansi = firmware->KeyTable();
    for (const BoardCase& c : cases) {
        SCOPED_TRACE(c.board);
        // Starts again from the ANSI table, as keys added by the board before would otherwise
        // still be shown.
        firmware->SetMemory(sim::Region::KeyTable, 0, ansi);
        // An entry has three bytes, so position 2 begins at byte 6. The HID usage is the last of
        // the three.
        for (const auto& [key, usage] : c.usages)
            firmware->SetMemory(sim::Region::KeyTable, static_cast<std::size_t>(3 * PositionOfKey(key)), {0x20, 0x00, usage});
        // Changing device memory alone does not alter the picture; the page has to read the tables
        // again.
        keyboard->ReadDeviceTables();
        for (int key : c.shown) EXPECT_TRUE(keyboard->GetKeyButton(key)->IsOwnVisible()) << key;
        for (int key : c.hidden) EXPECT_FALSE(keyboard->GetKeyButton(key)->IsOwnVisible()) << key;
        for (const auto& [key, place] : c.places) {
            const RECT drawn = PlaceOf(keyboard->GetKeyButton(key));
            EXPECT_TRUE(drawn.left == place.left && drawn.top == place.top && drawn.right == place.right &&
                        drawn.bottom == place.bottom)
                << key << " at " << drawn.left << "," << drawn.top << "," << drawn.right << "," << drawn.bottom;
        }
        // The tall Enter is an L, its lower left the ISO key's.
        const CDeviceKeyButtonUI* enter = keyboard->GetKeyButton(75);
        // Holds in both directions: the cut shape is expected with the top at 97 (iso, japanese)
        // and refused with the top at 131 (ANSI, korean).
        EXPECT_EQ(enter->IsCutShape(), PlaceOf(enter).top == kTallEnter.top);
    }
}

// The listener threads look keys up in the key-position map while the UI thread reads the
// device's tables on a connection; looking a key up never adds one.
TEST_F(KeyboardPage, KeyEventsMeetTheKeyMapBeingRebuilt) {
    // One macro with one event.
    WriteMacros({1});
    keyboard->ReloadProfile();
    keyboard->CollectUsedMacros();
    // CollectUsedMacros has run by now, yet the map is still empty: before the first table read
    // there are no entries, and asking for a key must not create one.
    EXPECT_TRUE(keyboard->GetKeyPositionMap().empty());
    PlugCable();
    std::atomic<bool> stop{false};
    // Stands in for a listener thread. The low part of the codes is a matrix position and not a
    // key number, so handling them needs the map that the loop below keeps rebuilding.
    std::thread listener([&] {
        while (!stop.load()) {
            keyboard->HandleReportCode(static_cast<uint16_t>(0x500 + PositionOfKey(51)));
            keyboard->HandleReportCode(static_cast<uint16_t>(0x600 + PositionOfKey(51)));
        }
    });
    // No ASSERT belongs in this loop: its early return would destroy a std::thread that is still
    // joinable, which terminates the process.
    for (int round = 0; round < 20; ++round) {
        keyboard->ReadDeviceTables();
        keyboard->CollectUsedMacros();
    }
    // The listener has to be stopped and joined before the map is inspected, so that nothing else
    // touches it and the captured locals outlive the thread.
    stop.store(true);
    listener.join();
    // An exact size, because an entry added by a lookup would show up as a surplus.
    EXPECT_EQ(keyboard->GetKeyPositionMap().size(), static_cast<std::size_t>(kKeyboardPositionCount));
    EXPECT_EQ(keyboard->GetKeyPositionMap().at(51), PositionOfKey(51));
}

// With the link byte already 1, writing the block would change nothing, so 0x04 is not sent. The
// page is still told that the link is up.
TEST_F(KeyboardPage, LinkedBlockIsNotWrittenBack) {
    firmware->SetMemory(sim::Region::InfoBlock, 7, {1});
    PlugCable();
    keyboard->OnDeviceConnected();
    const CommandList sent = Commands();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 0x04), 0);
    EXPECT_EQ(page->MessagesOf(WM_REFRESH_LINK_STATE).at(0).wParam, 1u);
}

// The write-back sends the block as it was read. When the read (0x03) fails there is nothing valid
// to send, so 0x04 must be left out and the device's byte 7 stays 0.
TEST_F(KeyboardPage, BlockIsWrittenBackOnlyWhenReadInThisConnection) {
    PlugCable();
    firmware->InjectFault({sim::FaultKind::StatusError, 1, 0x03});
    keyboard->OnDeviceConnected();
    const CommandList sent = Commands();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 0x04), 0);
    EXPECT_EQ(firmware->InfoBlock()[7], 0);
}

// Follows a record from device memory through the light settings and system flags into the profile
// file.
TEST_F(KeyboardPage, RecordReadTakesTheCurrentProfilesRecord) {
    std::vector<uint8_t> record(34, 0);
    record[1] = 7;   // the device code of mode row 7
    record[2] = 3;   // brightness
    record[3] = 1;   // 4 - speed level 3
    record[6] = 200;
    record[18] = 2;
    record[19] = 1;  // W flag
    record[21] = 1;  // Windows-key lock
    record[25] = 3;
    // Byte 0 of the memory selects the profile. Records start every 33 bytes, so profile 2 begins
    // at 2 * 33 = 66; being 34 bytes long, a record shares its last byte with the start of the
    // next.
    firmware->SetMemory(sim::Region::ProfileMemory, 0, {2});
    firmware->SetMemory(sim::Region::ProfileMemory, 66, record);
    PlugCable();
    keyboard->ReloadProfile();
    // An impossible index, so that the 2 below must have come from the device.
    int index = -1;
    int unused = 0;
    ASSERT_EQ(keyboard->ReadDeviceRecord(index, unused), 1);
    EXPECT_EQ(index, 2);
    // The device holds 0 in this byte of the record; the page's copy carries the profile index
    // instead.
    EXPECT_EQ(keyboard->GetProfileRecord().bytes[0], 2);
    const LightInfoRecord light = keyboard->GetLightInfo();
    EXPECT_EQ(light.SelectItem, 7);
    EXPECT_EQ(light.Light, 3);
    // Speed is stored reversed: device byte 1 becomes level 4 - 1 = 3.
    EXPECT_EQ(light.Speed, 3);
    EXPECT_EQ(light.Red, 200);
    EXPECT_EQ(light.ZZCCLedMode, 2);
    EXPECT_EQ(light.CustomGroup, 3);
    EXPECT_EQ(keyboard->GetSystemStages().WFlag, 1);
    EXPECT_EQ(keyboard->GetSystemStages().WinFlag, 1);
    // What the device holds became the profile's light.
    const Json::Value saved = CJsonFile::ReadJson(keyboard->GetProfilePath());
    EXPECT_EQ(saved["Device"][0]["LightInfo"]["SelectItem"].asInt(), 7);
}

// Modes 29 and 30 share the device code 0xFE, as the write test shows for 30. The code cannot tell
// which was chosen, so a read that finds it must leave the selected mode alone.
TEST_F(KeyboardPage, StreamedModeCodeKeepsThePcsMode) {
    PlugCable();
    keyboard->SetLightInfo(29, 0, 0, 0);
    firmware->SetMemory(sim::Region::ProfileMemory, 1, {0xFE});
    int index = 0;
    int unused = 0;
    keyboard->ReadDeviceRecord(index, unused);
    EXPECT_EQ(keyboard->GetLightInfo().SelectItem, 29);
}

TEST_F(KeyboardPage, FailedRecordReadKeepsStateAndSavesNothing) {
    PlugCable();
    keyboard->ReloadProfile();
    // Mode 5 in the lowest byte and brightness 2 in the next.
    keyboard->SetLightInfo(5 | 2 << 8, 0, 0, 0);
    keyboard->SaveProfile();
    const Json::Value before = CJsonFile::ReadJson(keyboard->GetProfilePath());
    // The record read (0x05) gets no reply. The result is then 0, and neither the settings in
    // memory nor the saved file may change.
    firmware->InjectFault({sim::FaultKind::NoReply, 1, 0x05});
    int index = 0;
    int unused = 0;
    EXPECT_EQ(keyboard->ReadDeviceRecord(index, unused), 0);
    EXPECT_EQ(keyboard->GetLightInfo().SelectItem, 5);
    EXPECT_EQ(keyboard->GetLightInfo().Light, 2);
    EXPECT_EQ(CJsonFile::ReadJson(keyboard->GetProfilePath()), before);
}

// A write starts from the bytes read before and replaces those the profile controls. The pattern
// 0xA0 + i makes each byte recognisable, so a lost one is seen at once.
TEST_F(KeyboardPage, RecordWriteKeepsTheDevicesBytesAndSendsProfileValues) {
    std::vector<uint8_t> record(34);
    for (int i = 0; i < 34; ++i)
        record[i] = static_cast<uint8_t>(0xA0 + i);
    firmware->SetMemory(sim::Region::ProfileMemory, 0, {0});
    firmware->SetMemory(sim::Region::ProfileMemory, 0, record);
    PlugCable();
    int index = 0;
    int unused = 0;
    // Byte 0 of the memory is the current profile index: 0xA0 points beyond the memory's
    // records, so read the record of profile 0 instead.
    firmware->SetMemory(sim::Region::ProfileMemory, 0, {0});
    // This read must succeed first, because it supplies the bytes that the write has to preserve.
    ASSERT_EQ(keyboard->ReadDeviceRecord(index, unused), 1);
    // Packed as 0x030406, with the mode lowest.
    keyboard->SetLightInfo(6 | 4 << 8 | 3 << 16, 0, 0, 0);  // mode 6, brightness 4, speed level 3
    ASSERT_EQ(keyboard->WriteDeviceRecord(0, 0, 1, 1920, 1080), 1);
    const std::vector<uint8_t> written = firmware->ProfileRecord(0);
    EXPECT_EQ(written[0], 0);
    EXPECT_EQ(written[1], 6);
    EXPECT_EQ(written[2], 4);
    // Speed level 3 goes out as 4 - 3 = 1.
    EXPECT_EQ(written[3], 1);
    EXPECT_EQ(written[16], 0);
    // Bytes that no profile value replaces must come back as read; byte 9, for example, is still
    // 0xA9.
    for (int i : {9, 10, 11, 12, 13, 14, 15, 17, 23, 24, 26, 33})
        EXPECT_EQ(written[i], 0xA0 + i) << i;
    keyboard->SetLightInfo(30, 0, 0, 0);
    keyboard->WriteDeviceRecord(0, 0, 1, 0, 0);
    EXPECT_EQ(firmware->ProfileRecord(0)[1], 0xFE);
    // Mode and brightness are 0 here. 4 - 5 is -1, which a byte holds as 0xFF: the level is not
    // clamped.
    keyboard->SetLightInfo(5u << 16, 0, 0, 0);  // speed level 5
    keyboard->WriteDeviceRecord(0, 0, 1, 0, 0);
    EXPECT_EQ(firmware->ProfileRecord(0)[3], 0xFF);
}

TEST_F(KeyboardPage, RecordWriteThroughTheReceiverGoesInTwoChunks) {
    PlugReceiver();
    // Drops whatever plugging in has sent, so the packets below belong to this write.
    firmware->ClearReceived();
    keyboard->WriteDeviceRecord(1, 0, 1, 0, 0);
    std::vector<std::pair<int, int>> chunks;
    for (const auto& received : firmware->ReceivedPackets())
        if (received.packet.Command() == 0x06)
            chunks.push_back({received.packet.Length(), received.packet.Offset()});
    // Profile 1 starts at offset 33. The first 24 of its 34 bytes end before 57, where the
    // remaining 10 follow.
    EXPECT_EQ(chunks, (std::vector<std::pair<int, int>>{{24, 33}, {10, 57}}));
    EXPECT_EQ(Commands().front(), 0x01);
    EXPECT_EQ(Commands().back(), 0x02);
}

// Over the cable the answer is false even though the keyboard is attached; through the receiver it
// follows the state of the radio link.
TEST_F(KeyboardPage, LinkCheckOnlyThroughTheReceiver) {
    PlugCable();
    EXPECT_FALSE(keyboard->IsLinkOnline());
    // The cable is detached first, so that the receiver becomes the page's channel.
    page->DetachCommand();
    PlugReceiver();
    EXPECT_TRUE(keyboard->IsLinkOnline());
    firmware->SetLinkUp(false);
    EXPECT_FALSE(keyboard->IsLinkOnline());
}

TEST_F(KeyboardPage, DefaultsComeFromTheDeviceFoldersDefaultProfile) {
    // Saves another mode first, so the profile file has to be rewritten as well as the settings in
    // memory.
    keyboard->SetLightInfo(9, 0, 0, 0);
    keyboard->SaveProfile();
    keyboard->LoadDefaultProfile();
    const Json::Value defaults = CJsonFile::ReadJson(keyboard->GetDefaultProfilePath());
    EXPECT_EQ(keyboard->GetLightInfo().SelectItem, defaults["Device"][0]["LightInfo"]["SelectItem"].asInt());
    EXPECT_EQ(CJsonFile::ReadJson(keyboard->GetProfilePath())["Device"][0]["LightInfo"],
              defaults["Device"][0]["LightInfo"]);
}

}  // namespace
}  // namespace keyboardtest
