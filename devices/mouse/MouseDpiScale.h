#pragma once
// The mouse's conversion between device DPI codes and the DPI numbers the page shows, from the
// sensor fields of the information block. Sensor 0x3325 steps by 200 above code 48; the two
// directions are exact inverses, so a shown number converts back to its own code.
#include <cstdint>

#include "devicelink/DeviceInfoBlock.h"

class MouseDpiScale {
public:
    static constexpr std::uint16_t kWideStepSensor = 0x3325;
    static constexpr int kWideStepFrom = 48;
    static constexpr int kWideStep = 200;

    // highest 0: the highest code is not known yet, and codes are not bounded above.
    MouseDpiScale(std::uint16_t sensorId, int step, int lowest, int highest = 0)
        : sensorId_(sensorId), step_(step), lowest_(lowest), highest_(highest) {}
    explicit MouseDpiScale(const DeviceInfoBlock& block)
        : MouseDpiScale(block.ModelId(), block.DpiStep(), block.LowestDpi(), block.HighestDpiCode()) {}

    int ToNumber(int code) const;
    // A number below the lowest counts as the lowest, one above the highest code's as the
    // highest; before the sensor is known (step 0) every number gives code 0.
    int ToCode(int number) const;
    // A code read from a file or typed, within the sensor's codes.
    int BoundCode(int code) const;

private:
    bool WideSteps() const { return sensorId_ == kWideStepSensor; }

    std::uint16_t sensorId_;
    int step_;
    int lowest_;
    int highest_;
};
