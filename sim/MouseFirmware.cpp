/*
 * Builds a mouse whose memory starts out with factory contents: profile records, sensor fields, a
 * key table and a power status. The constructor passes the USB identities of cable and receiver to
 * the base class, then writes each region through it. Afterwards the typed views in the header
 * read those same regions. Profile switches don't touch the memory here; they only pack their
 * indexes into a consumer code and send it.
 */
#include "sim/MouseFirmware.h"

#include "sim/ReportDescriptors.h"
#include "sim/WirelessModel.h"

namespace sim {

namespace {

// The factory codes of the eleven keys, placed as the mouse's memory lists them: not in key
// order, with unused positions between them.
constexpr uint8_t kFactoryKeys[MouseFirmware::kPositions][3] = {
    {0x10, 0x02, 0x00}, {0x10, 0x01, 0x00}, {0x10, 0x04, 0x00}, {0x00, 0x00, 0x00},
    {0x10, 0x08, 0x00}, {0x10, 0x10, 0x00}, {0x13, 0x01, 0x00}, {0x13, 0x02, 0x00},
    {0x00, 0x00, 0x00}, {0x13, 0x03, 0x00}, {0xA0, 0x1B, 0x00}, {0x16, 0x90, 0x01},
    {0x14, 0x78, 0x02}, {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00},
};

// The factory record: light mode code 1, brightness 4, speed level 2, red; report rate 3; five
// enabled stages of 400, 800, 1600, 3200 and 6300 DPI (codes of the 0x3325 scale), stage 1 active.
std::vector<uint8_t> FactoryRecord(int profile) {
    // Bytes not set below stay zero. The five stages take bytes 14 to 58 of the 71.
    std::vector<uint8_t> record(MouseFirmware::kRecordSize, 0);
    // In the record at offset 0 of the profile memory, this is the byte that CurrentProfile reads
    // as the selector.
    record[0] = static_cast<uint8_t>(profile);
    record[1] = 1;
    record[2] = 4;
    record[3] = 2;
    record[5] = 0;
    record[6] = 0xFF;
    record[11] = 3;
    record[12] = 1;
    // Up to code 48 the DPI is (code + 1) × 100, so 3 means 400 and 31 means 3200. Above it each
    // code adds 200: 55 gives 4900 + 7 × 200 = 6300.
    constexpr uint16_t kCodes[5] = {3, 7, 15, 31, 55};
    constexpr uint8_t kColors[5][3] = {{0xFF, 0, 0}, {0, 0xFF, 0}, {0, 0, 0xFF}, {0xFF, 0xFF, 0}, {0xFF, 0, 0xFF}};
    for (int i = 0; i < 5; ++i) {
        // Each stage takes nine bytes: the enabled flag, a zero, the DPI code twice with its low
        // byte first, then the three colour bytes. Stage index 4 starts at 14 + 36 = 50.
        uint8_t* stage = record.data() + 14 + 9 * i;
        stage[0] = 1;
        stage[1] = 0;
        stage[2] = static_cast<uint8_t>(kCodes[i]);
        stage[3] = static_cast<uint8_t>(kCodes[i] >> 8);
        stage[4] = static_cast<uint8_t>(kCodes[i]);
        stage[5] = static_cast<uint8_t>(kCodes[i] >> 8);
        stage[6] = kColors[i][0];
        stage[7] = kColors[i][1];
        stage[8] = kColors[i][2];
    }
    return record;
}

constexpr uint16_t kVersion = 0x0102;

FirmwareConfig MouseConfig() {
    FirmwareConfig config;
    config.cable = VendorDevice(MouseFirmware::kVendorId, MouseFirmware::kCableProductId, kVersion, true);
    config.receiver = VendorDevice(MouseFirmware::kVendorId, MouseFirmware::kReceiverProductId, kVersion, true);
    return config;
}

}  // namespace

MouseFirmware::MouseFirmware(hid::VirtualBus& bus) : DeviceFirmware(MouseConfig(), bus) {
    SetFactoryProfiles(kPositions, kMacroPages, kProfiles, kRecordStride, FactoryRecord);
    SetSensor(kSensorId, kDpiStep, kHighestDpiCode, kLowestDpi);
    std::vector<uint8_t> table;
    // Flattens the 16 rows of three into the 48 bytes that KeyTable reads back. Unused positions
    // must stay in as zeros, or later keys would shift.
    for (const auto& key : kFactoryKeys) table.insert(table.end(), key, key + 3);
    SetMemory(Region::KeyTable, 0, table);
    SetMemory(Region::PowerStatus, 0, {75, 1, 0, 0, 3, 0});
}

// Fills bytes 9 to 15 of the information block, 16-bit values low byte first. The sensor id 0x3325
// is thus stored as 0x25, 0x33.
void MouseFirmware::SetSensor(uint16_t sensorId, uint8_t step, uint16_t highestCode, uint16_t lowestDpi) {
    SetMemory(Region::InfoBlock, 9,
              {static_cast<uint8_t>(sensorId), static_cast<uint8_t>(sensorId >> 8), step,
               static_cast<uint8_t>(highestCode), static_cast<uint8_t>(highestCode >> 8),
               static_cast<uint8_t>(lowestDpi), static_cast<uint8_t>(lowestDpi >> 8)});
}

bool MouseFirmware::SendProfileSwitch(int profile) {
    // Only the low four bits of the profile are kept, so they cannot spill into the code's upper
    // part: 2 sends 0x1002, and 17 sends 0x1001.
    return SendConsumerCode(static_cast<uint16_t>(0x1000 | (profile & 0x0F)));
}

bool MouseFirmware::SendProfileSwitch(int profile, int stage) {
    // The stage takes bits 4 to 7 and the profile bits 0 to 3: profile 2 with stage 3 sends
    // 0x1132.
    return SendConsumerCode(static_cast<uint16_t>(0x1100 | (stage & 0x0F) << 4 | (profile & 0x0F)));
}

void RegisterMouseModel(hid::VirtualBus& bus, const std::string& memoryFolder) {
    RegisterWirelessModel<MouseFirmware>(bus, "mouse", "mouse-receiver", memoryFolder);
}

}  // namespace sim
