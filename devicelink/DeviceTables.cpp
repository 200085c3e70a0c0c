/*
 * Fills the constant tables that tie HID interfaces to device kinds and device pages to their skin
 * files, light configuration and model texts. Rows refer to each other and to the page constants
 * by position, so moving one means updating the partner indices or the kTabRow values. The tables
 * are filled at program start, so initializers of globals in other source files must not read
 * them.
 */
#include "devicelink/DeviceTables.h"

#include <cstdint>

namespace {

// partnerRow is an index into HidInterfaceTable, and pairs are mutual: row 0 names row 2 and row 2
// names row 0. Check HasPartner first, because the 0 in a row without a partner is also a valid
// index.
DeviceIdInfo Row(std::uint16_t vendorId, std::uint16_t productId, std::uint16_t interfaceNumber,
                 std::uint16_t collection, std::uint16_t kind, std::uint16_t subKind,
                 std::uint16_t usagePage, std::uint16_t usage, std::uint16_t hasPartner,
                 std::uint16_t partnerRow)
{
    DeviceIdInfo row;
    row.VendorId = vendorId;
    row.ProductId = productId;
    row.InterfaceNumber = interfaceNumber;
    row.CollectionNumber = collection;
    row.Kind = kind;
    row.SubKind = subKind;
    row.UsagePage = usagePage;
    row.Usage = usage;
    row.HasPartner = hasPartner;
    row.PartnerRow = partnerRow;
    return row;
}

DeviceTabInfo TabRow(const wchar_t* folderName, int nameListIndex, int vendorId, int productId, int kind)
{
    return {L"XML/CustomControlXML/DeviceOption.xml", L"tab_header_device", L"device_power_switch",
            folderName, nameListIndex, vendorId, productId, kind, kSubKindCommand};
}

constexpr std::uint16_t kVendorKarvo = 0x320F;
constexpr std::uint16_t kVendorCMedia = 0x0C76;
constexpr std::uint16_t kPageVendor = 0xFF1C;
constexpr std::uint16_t kUsageVendor = 0x92;
// The headset row combines this page with kSubKindCommand, so page and usage alone do not tell the
// sub-kind.
constexpr std::uint16_t kPageConsumer = 0x0C;
constexpr std::uint16_t kUsageConsumer = 0x01;

}  // namespace

// The keyboard's receiver rows carry product id 0x0000: they match only an interface that gives
// exactly that. The headset's consumer-control collection serves as its command interface.
const std::array<DeviceIdInfo, HidInterfaceTableCount> HidInterfaceTable = {
    Row(kVendorKarvo, 0x505B, 1, 4, kKindKeyboard, kSubKindCommand, kPageVendor, kUsageVendor, 1, 2),
    Row(kVendorKarvo, 0x505B, 1, 3, kKindKeyboard, kSubKindConsumer, kPageConsumer, kUsageConsumer, 1, 3),
    Row(kVendorKarvo, 0x0000, 1, 4, kKindKeyboardReceiver, kSubKindCommand, kPageVendor, kUsageVendor, 1, 0),
    Row(kVendorKarvo, 0x0000, 1, 3, kKindKeyboardReceiver, kSubKindConsumer, kPageConsumer, kUsageConsumer, 1, 1),
    Row(kVendorKarvo, 0x50EF, 1, 4, kKindMouse, kSubKindCommand, kPageVendor, kUsageVendor, 1, 6),
    Row(kVendorKarvo, 0x50EF, 1, 3, kKindMouse, kSubKindConsumer, kPageConsumer, kUsageConsumer, 1, 7),
    Row(kVendorKarvo, 0x221D, 1, 4, kKindMouseReceiver, kSubKindCommand, kPageVendor, kUsageVendor, 1, 4),
    Row(kVendorKarvo, 0x221D, 1, 3, kKindMouseReceiver, kSubKindConsumer, kPageConsumer, kUsageConsumer, 1, 5),
    Row(kVendorKarvo, 0x1004, 1, 4, kKindMousePad, kSubKindCommand, kPageVendor, kUsageVendor, 0, 0),
    Row(kVendorKarvo, 0x1004, 1, 3, kKindMousePad, kSubKindConsumer, kPageConsumer, kUsageConsumer, 0, 0),
    Row(kVendorCMedia, 0x1630, 3, 0, kKindHeadset, kSubKindCommand, kPageConsumer, kUsageConsumer, 0, 0),
};

// The name list index is not the row number: the mouse is row 0 with index 1, the keyboard row 1
// with index 0.
const std::array<DeviceTabInfo, DeviceTabTableCount> DeviceTabTable = {
    TabRow(L"mouse", 1, kVendorKarvo, 0x50EF, kKindMouse),
    TabRow(L"keyboard", 0, kVendorKarvo, 0x505B, kKindKeyboard),
    TabRow(L"MousePad", 2, kVendorKarvo, 0x1004, kKindMousePad),
    TabRow(L"HD", 3, kVendorCMedia, 0x1630, kKindHeadset),
};

// The outer double braces are needed because each row is itself a braced list inside std::array's
// inner array.
const std::array<DeviceXmlInfo, DeviceTabTableCount> DeviceXmlTable = {{
    {15, 11, 1, -1, L"XML/DeviceXml/mousedevice.xml", L"tavix_light"},
    {170, 170, 0, -1, L"XML/DeviceXml/keyboarddevice.xml", L"tavix_light"},
    {15, 0, 0, -1, L"XML/DeviceXml/mousepaddevice.xml", L"tavix_light"},
    {13, 0, 0, -1, L"XML/DeviceXml/hs6533device.xml", L"tavix_light"},
}};

// Index 3 is the program's own row here, although kTabRowHeadset is also 3: the headset page has
// no model row.
const std::array<DeviceModelInfo, DeviceModelTableCount> DeviceModelTable = {{
    {1, 1, 0, L"TAVIX", L"QM2071", L"MS", L"MS", L""},
    {1, 1, 0, L"TAVIX", L"QM2072", L"Gaming device", L"Gaming device", L""},
    {2, 1, 0, L"TAVIX", L"QM2073_1", L"R40", L"R40", L""},
    {0, 1, 0, L"TAVIX", L"ALL", L"KARVO Sela V2", L"AP", L"V0100"},
}};
