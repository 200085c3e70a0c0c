#pragma once
// The static device tables: the supported HID interfaces, and per device page its tab item,
// page XML and model row. Read-only; code that walks a table uses its row count.
#include <array>

#include "devicelink/DeviceIdInfo.h"
#include "platform/dui/DuiString.h"

struct DeviceTabInfo {
    CDuiString OptionXml;        // skin file of the device's tab item in the selector
    CDuiString OptionGroup;      // selector group the tab item joins
    CDuiString PowerTabName;     // tab layout holding the device's power page
    CDuiString FolderName;       // default profile "<name>.Json" and the per-user folder
    int NameListIndex = 0;       // index into the per-device arrays of the light files
    int VendorId = 0;
    int ProductId = 0;
    int Kind = 0;
    int SubKind = 0;
};

struct DeviceXmlInfo {
    int LedCount = 0;
    int KeyCount = 0;
    int PowerReporting = 0;      // 1 when the device reports battery and charging state
    int LogoLedIndex = -1;       // -1: no separately shown logo LED
    CDuiString PageXml;          // skin file of the device's page
    CDuiString LightConfigName;  // light configuration file, without ".config"
};

struct DeviceModelInfo {
    int Type = 0;
    int LinkState = 1;           // the firmware list sets -1 for a device reached through its receiver
    int Version = 0;
    CDuiString Vendor;
    CDuiString ModelCode;
    CDuiString Name;
    CDuiString DisplayName;
    CDuiString VersionText;
};

inline constexpr int HidInterfaceTableCount = 11;
inline constexpr int DeviceTabTableCount = 4;
inline constexpr int DeviceModelTableCount = 4;

// Rows of the pages, in the order of DeviceTabTable (DeviceXmlTable shares it).
inline constexpr int kTabRowMouse = 0;
inline constexpr int kTabRowKeyboard = 1;
inline constexpr int kTabRowMousePad = 2;
inline constexpr int kTabRowHeadset = 3;

// The row index of HidInterfaceTable is also the index of the device slot for that interface.
extern const std::array<DeviceIdInfo, HidInterfaceTableCount> HidInterfaceTable;
extern const std::array<DeviceTabInfo, DeviceTabTableCount> DeviceTabTable;
extern const std::array<DeviceXmlInfo, DeviceTabTableCount> DeviceXmlTable;
// The three device models in page order, then the program's own row.
extern const std::array<DeviceModelInfo, DeviceModelTableCount> DeviceModelTable;
