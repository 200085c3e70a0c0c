#pragma once
// Identity of one supported HID interface: a row of the supported-interface table, a device
// slot of the main window, and the copy each device object keeps of its own interface.
#include <cstdint>

#include "platform/dui/DuiString.h"

// Device kinds.
inline constexpr std::uint16_t kKindKeyboard = 1;
inline constexpr std::uint16_t kKindMouse = 2;
inline constexpr std::uint16_t kKindMousePad = 3;
inline constexpr std::uint16_t kKindMouseReceiver = 6;
inline constexpr std::uint16_t kKindHeadset = 7;
inline constexpr std::uint16_t kKindKeyboardReceiver = 9;

// Sub-kinds.
inline constexpr std::uint16_t kSubKindCommand = 0;
inline constexpr std::uint16_t kSubKindConsumer = 0xFF;

struct DeviceIdInfo {
    std::uint16_t VendorId = 0;
    std::uint16_t ProductId = 0;
    std::uint16_t InterfaceNumber = 0;
    std::uint16_t CollectionNumber = 0;   // 0 when the path names no collection
    std::uint16_t Kind = 0;
    std::uint16_t SubKind = 0;
    std::uint16_t Present = 0;            // 1 while connected and claimed
    std::uint16_t UsagePage = 0;
    std::uint16_t Usage = 0;
    std::uint16_t HasPartner = 0;         // 1 when PartnerRow is meaningful
    std::uint16_t PartnerRow = 0;         // the same product's other connection path
    CDuiString Path;

    // A device object recognises its interface by these eight numbers whatever its path and
    // state: Present, HasPartner, PartnerRow and Path take no part.
    friend bool operator==(const DeviceIdInfo& a, const DeviceIdInfo& b)
    {
        return a.VendorId == b.VendorId && a.ProductId == b.ProductId &&
               a.InterfaceNumber == b.InterfaceNumber && a.CollectionNumber == b.CollectionNumber &&
               a.Kind == b.Kind && a.SubKind == b.SubKind && a.UsagePage == b.UsagePage &&
               a.Usage == b.Usage;
    }
};
