#pragma once
// The main window with every device connected, one page made current on demand, and the record
// writes a firmware model has received.
#include <algorithm>
#include <vector>

#include "tests/shell/PageFixture.h"

namespace shelltest {

class DevicePageFixture : public PageFixture {
protected:
    static constexpr uint8_t kWriteRecordCommand = 0x06;

    void SetUp() override
    {
        PageFixture::SetUp();
        OpenWithDevices();
    }
    // Makes the page of the list that the selector shows current.
    void Show(const std::vector<CZelvaronUSBDevice*>& list)
    {
        page = ShownDevice(list);
        ASSERT_NE(page, nullptr);
        MakeCurrent(page);
    }
    // Writes of record 0: its first packet (a record may take more than one).
    static int RecordWrites(const sim::DeviceFirmware& firmware)
    {
        const auto received = firmware.ReceivedPackets();
        return static_cast<int>(std::count_if(received.begin(), received.end(), [](const auto& r) {
            return r.packet.Command() == kWriteRecordCommand && r.packet.Offset() == 0;
        }));
    }
};

}  // namespace shelltest
