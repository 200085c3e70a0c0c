#pragma once
// A mouse page wired to a virtual mouse over the bus, on the fake clock.
#include <gtest/gtest.h>

#include "devicelink/DeviceTables.h"
#include "devices/mouse/MouseDefaultKeyTable.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "profile/JsonFile.h"
#include "sim/MouseFirmware.h"
#include "tests/devices/DevicePageTest.h"

namespace mousetest {

// HidInterfaceTable rows of the mouse.
inline constexpr int kCableCommandRow = 4;
inline constexpr int kCableConsumerRow = 5;
inline constexpr int kReceiverCommandRow = 6;
inline constexpr int kReceiverConsumerRow = 7;

// Where the virtual mouse lists each key's factory code.
inline constexpr int kKeyPositions[kMouseKeyCount] = {1, 0, 2, 5, 4, 6, 7, 9, 10, 11, 12};

using devicetest::Count;
using devicetest::PumpUntil;
using devicetest::WaitUntil;

class MousePage : public devicetest::DevicePageTest<CZelvaronMouseDevice, sim::MouseFirmware, kTabRowMouse, kCableCommandRow,
                                                    kReceiverCommandRow> {
protected:
    CControlUI* Find(const wchar_t* name) { return page->Manager().FindSubControlByName(mouse, name); }

    CZelvaronMouseDevice*& mouse = device;
};

}  // namespace mousetest
