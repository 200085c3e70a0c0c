#pragma once
// One key assignment as the devices and the key tables hold it.
#include <cstdint>

struct KeyAssignCode {
    uint16_t KeyId = 0;
    uint8_t FunctionType = 0;
    uint8_t Param1 = 0;
    uint8_t Param2 = 0;
    uint8_t Extra = 0;

    // The same function: type and both parameters equal; key id and extra byte are not compared.
    static bool IsSameAssignment(const KeyAssignCode& a, const KeyAssignCode& b) {
        return a.FunctionType == b.FunctionType && a.Param1 == b.Param1 && a.Param2 == b.Param2;
    }
};

static_assert(sizeof(KeyAssignCode) == 6, "KeyAssignCode is six bytes: key id, type, two parameters, extra");
